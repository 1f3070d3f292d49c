#include "designer/drag/IDragLayout.h"

#include "designer/drag/CDraggerDriver.h"
#include "platform/ui/Surface.h"

namespace tfcanvas {

IDragLayout::~IDragLayout() = default;

std::vector<QMetaObject::Connection> IDragLayout::ListenTo(CDraggerDriver* dragger,
                                                           QObject* context, IDragLayout* layout) {
  if (!dragger) return {};
  return {
      QObject::connect(
          dragger, &CDraggerDriver::OnMoving, context,
          [layout](bool& cancel, float& xLeft, float& yTop) {
            layout->m_Dragger_OnMoving(cancel, xLeft, yTop);
          },
          Qt::DirectConnection),
      QObject::connect(
          dragger, &CDraggerDriver::OnResizing, context,
          [layout](bool& cancel, DragRect& lRect) { layout->m_Dragger_OnResizing(cancel, lRect); },
          Qt::DirectConnection),
  };
}

void IDragLayout::Disconnect(std::vector<QMetaObject::Connection>& connections) {
  for (auto& c : connections) QObject::disconnect(c);
  connections.clear();
}

void IDragLayout::ClearBackground(ui::Surface* container) {
  if (!container) return;
  container->setAutoRedraw(true);
  container->Cls();
  container->setAutoRedraw(false);
}

}  // namespace tfcanvas
