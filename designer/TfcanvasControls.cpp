// The creatable classes of tfcanvas that need Qt (the controls), declared into
// the "tfcanvas" component library when this library is loaded. The model's
// classes are declared by the layout model library itself, so that a tool
// without Qt can read layout files.
#include "designer/model/TfcanvasLibrary.h"
#include "platform/automation/CreatableClass.h"

namespace tfcanvas {
namespace {

const struct ControlRegistration {
  ControlRegistration() {
    // Add a line per control, e.g. automation::Creatable<tfDesigner>("tfDesigner").
    automation::DeclareClasses(Library(), {});
  }
} g_controlRegistration;

}  // namespace
}  // namespace tfcanvas
