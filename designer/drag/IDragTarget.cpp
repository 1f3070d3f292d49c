#include "designer/drag/IDragTarget.h"

#include "platform/ui/Control.h"

namespace tfcanvas {

QRect IDragTarget::DragPlacement() const {
  auto* self = const_cast<IDragTarget*>(this);
  ui::Control* c = self->DragControl();
  return c ? c->GeometryInContainer() : QRect();
}

void IDragTarget::setDragPlacement(const QRect& placement) {
  if (ui::Control* c = DragControl()) c->setGeometryInContainer(placement);
}

}  // namespace tfcanvas
