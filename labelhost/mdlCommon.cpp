#include "labelhost/mdlCommon.h"

#include "common/xmlbag/CXmlPropertyBag.h"
#include "platform/automation/Error.h"

namespace lumerak {

std::shared_ptr<tfcanvas::CEntityLabel> LoadLabelFile(const std::string& path) {
    tallycore::CXmlPropertyBag bag;
    bag.LoadFromFile(path);
    const automation::Variant value = bag.ReadProperty(LabelFileKey, automation::Variant::Nothing());
    // Anything but a label under the key (a text, another class) is no label.
    if (!value.IsObject()) return nullptr;
    return std::dynamic_pointer_cast<tfcanvas::CEntityLabel>(value.ToObject());
}

void SaveLabelFile(const std::shared_ptr<tfcanvas::CEntityLabel>& label, const std::string& path) {
    if (!label) automation::Raise(automation::err::ObjectRequired);
    tallycore::CXmlPropertyBag bag;
    bag.WriteProperty(LabelFileKey, automation::Variant(label));
    bag.SaveToFile(path);
}

}  // namespace lumerak
