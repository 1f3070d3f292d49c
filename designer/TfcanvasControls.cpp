// The creatable classes of tfcanvas that need Qt (the controls), declared into
// the "tfcanvas" component library when this library is loaded. The model's
// classes are declared by the layout model library itself, so that a tool
// without Qt can read layout files.
#include "designer/model/TfcanvasLibrary.h"
#include "designer/surface/layoutField.h"
#include "designer/surface/layoutFieldEx.h"
#include "designer/surface/tfDesigner.h"
#include "designer/widgets/epHeader.h"
#include "platform/automation/CreatableClass.h"
#include "platform/ui/ControlClass.h"

namespace tfcanvas {
namespace {

// A control is created on a host's window: its identifier gives the maker of
// such controls. A control with a fixed class id is registered under it.
automation::CreatableClass Control(const char* name, ui::ControlClass::Make make,
                                   const char* classId = nullptr) {
  return {name,
          [name, make] {
            return automation::ObjectPtr(std::make_shared<ui::ControlClass>(name, make));
          },
          classId};
}

const struct ControlRegistration {
  ControlRegistration() {
    // Add a line per control.
    automation::DeclareClasses(
        Library(),
        {
            Control("tfDesigner",
                    [](QWidget* parent) -> QWidget* { return new tfDesigner(parent); }),
            Control("layoutField",
                    [](QWidget* parent) -> QWidget* { return new layoutField(parent); }),
            Control("layoutFieldEx",
                    [](QWidget* parent) -> QWidget* { return new layoutFieldEx(parent); }),
            Control(
                "epHeader", [](QWidget* parent) -> QWidget* { return new epHeader(parent); },
                epHeader::kClassId),
        });
  }
} g_controlRegistration;

}  // namespace
}  // namespace tfcanvas
