// Fuzzes the layout-file reader: the input becomes a bag's Contents (as UTF-8
// text, and once more decoded from the code page as a file would be), and the
// label is read from it, in sequential and in searching mode. A label that
// reads back is written out again, so the writer sees every odd value the
// reader lets through. Numbered errors are the expected outcome of bad input;
// anything else (a crash, a sanitizer report, another exception) is a finding.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/xmlbag/CXmlPropertyBag.h"
#include "platform/automation/Error.h"
#include "platform/system/CodePage.h"

#ifdef LDS_FUZZ_WITH_TFCANVAS
#include "designer/TfcanvasLibrary.h"
#else
#include "platform/automation/ComponentLibrary.h"
#include "platform/automation/PersistableObject.h"
#include "platform/automation/PropertyBag.h"
#endif

namespace {

#ifndef LDS_FUZZ_WITH_TFCANVAS
// Stands in for the layout classes: reads their keys forgivingly, one at a
// time, recursing into nested objects.
class StandIn : public automation::PersistableObject {
 public:
  explicit StandIn(std::string progId) : progId_(std::move(progId)) {}
  std::string ProgId() const override { return progId_; }
  void WriteProperties(automation::PropertyBag& bag) override {
    for (std::size_t i = 0; i < values_.size(); ++i) bag.WriteProperty("K" + std::to_string(i), values_[i]);
  }
  void ReadProperties(automation::PropertyBag& bag) override {
    static const char* const keys[] = {"BillWidth", "BillHeight", "ColScales", "RowScales", "BillElementsCount",
                                       "BillElements1", "BillElements2", "Count", "Item0", "Item1", "Name",
                                       "TypeCode", "Value", "DataSource", "Left", "Top", "Width", "Height",
                                       "Border", "FontName", "FontSize", "FontBold", "BackColor"};
    for (const char* key : keys) {
      try {
        values_.push_back(bag.ReadProperty(key, 0));
      } catch (const automation::Error&) {
      }
    }
  }

 private:
  std::string progId_;
  std::vector<automation::Variant> values_;
};
#endif

void Register() {
#ifdef LDS_FUZZ_WITH_TFCANVAS
  tfcanvas::RegisterServer();
#else
  static automation::ComponentLibrary library("tfcanvas");
  for (const char* name : {"CEntityLabel", "CEntityElement", "CStrings"}) {
    const std::string progId = std::string("tfcanvas.") + name;
    library.DeclareClass(name, [progId] { return std::make_shared<StandIn>(progId); });
  }
  library.RegisterServer();
#endif
}

void ReadLabel(std::string_view text, bool sequenceMode) {
  tallycore::CXmlPropertyBag bag;
  try {
    bag.setContents(text);
    bag.setSequenceMode(sequenceMode);
    const automation::Variant label = bag.ReadProperty("CEntityLabel");
    (void)bag.Contents();
    if (label.IsObject() && label.ToObject()) {
      tallycore::CXmlPropertyBag out;
      out.WriteProperty("CEntityLabel", label);
      (void)out.Contents();
    }
  } catch (const automation::Error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = (Register(), true);
  (void)registered;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ReadLabel(bytes, true);
  ReadLabel(bytes, false);
  try {
    ReadLabel(sys::CodePage::FromGbk(bytes), true);
  } catch (const automation::Error&) {
  }
  return 0;
}
