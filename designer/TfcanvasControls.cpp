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

const struct ControlRegistration {
  ControlRegistration() {
    // Add a line per control.
    automation::DeclareClasses(
        Library(), {
                       ui::ControlClass::Creatable<tfDesigner>("tfDesigner"),
                       ui::ControlClass::Creatable<layoutField>("layoutField"),
                       ui::ControlClass::Creatable<layoutFieldEx>("layoutFieldEx"),
                       ui::ControlClass::Creatable<epHeader>("epHeader", epHeader::kClassId),
                   });
  }
} g_controlRegistration;

}  // namespace
}  // namespace tfcanvas
