#include "designer/model/mdlCommon.h"

#include "common/xmlbag/CXmlPropertyBag.h"
#include "platform/automation/Error.h"
#include "platform/system/FileAccess.h"

namespace lumerak {

namespace {

// Runs a load or a save of `path` so that each of its errors names the file.
template <class Work>
auto NamingTheFile(const std::string& path, Work&& work) -> decltype(work()) {
  try {
    return work();
  } catch (const automation::Error& e) {
    if (e.Description().find(path) != std::string::npos) throw;
    throw automation::Error(e.Number(), e.Description() + " (in " + path + ")");
  }
}

// A save cut off while it wrote the file in place left the file neither old
// nor new; it is put back as it was before that save, and the user told.
void RestoreCutOffSave(const std::string& path) {
  if (!sys::FileAccess::RestoreCutOffSave(path)) return;
  throw automation::Error(automation::err::PathFileAccess,
                          "Path/File access error: " + path +
                              " (an earlier save of this file was cut off before it was complete; "
                              "the file holds again what it held before that save)");
}

}  // namespace

std::shared_ptr<tfcanvas::CEntityLabel> LoadLabelFile(const std::string& path) {
  return NamingTheFile(path, [&]() -> std::shared_ptr<tfcanvas::CEntityLabel> {
    RestoreCutOffSave(path);
    tallycore::CXmlPropertyBag bag;
    bag.LoadFromFile(path);
    const automation::Variant value =
        bag.ReadProperty(LabelFileKey, automation::Variant::Nothing());
    // Anything but a label under the key (a text, another class) is no label.
    if (!value.IsObject()) return nullptr;
    return std::dynamic_pointer_cast<tfcanvas::CEntityLabel>(value.ToObject());
  });
}

void SaveLabelFile(const std::shared_ptr<tfcanvas::CEntityLabel>& label, const std::string& path) {
  if (!label) automation::Raise(automation::err::ObjectRequired);
  NamingTheFile(path, [&] {
    RestoreCutOffSave(path);
    tallycore::CXmlPropertyBag bag;
    bag.WriteProperty(LabelFileKey, automation::Variant(label));
    bag.SaveToFile(path);
  });
}

}  // namespace lumerak
