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
#include "designer/model/TfcanvasLibrary.h"
#include "platform/automation/Error.h"
#include "platform/system/CodePage.h"

namespace {

void Register() { tfcanvas::RegisterServer(); }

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
