#include "platform/ui/ControlLayer.h"

#include <QChildEvent>
#include <QRegion>
#include <algorithm>
#include <cstdint>

#include "platform/ui/Control.h"

namespace ui {
namespace {

// The widgets that take part in the stacking of a container's children.
QWidget* StackedWidget(QObject* o) {
  auto* w = qobject_cast<QWidget*>(o);
  return w && !w->isWindow() ? w : nullptr;
}

int StackedCount(const QObject* parent) {
  int count = 0;
  for (QObject* o : parent->children())
    if (StackedWidget(o)) ++count;
  return count;
}

// The smallest rectangle holding both, unless it is too large for a widget
// (or for the int arithmetic of the positions inside it).
bool UniteWithin(const QRect& a, const QRect& b, QRect& united) {
  const int64_t left = std::min<int64_t>(a.left(), b.left());
  const int64_t top = std::min<int64_t>(a.top(), b.top());
  const int64_t right =
      std::max<int64_t>(int64_t(a.left()) + a.width(), int64_t(b.left()) + b.width());
  const int64_t bottom =
      std::max<int64_t>(int64_t(a.top()) + a.height(), int64_t(b.top()) + b.height());
  if (right - left > QWIDGETSIZE_MAX || bottom - top > QWIDGETSIZE_MAX) return false;
  united = QRect(int(left), int(top), int(right - left), int(bottom - top));
  return true;
}

}  // namespace

ControlLayer::ControlLayer(QWidget* container) : QWidget(container) {
  // Moves without a button are dropped at a widget that does not track
  // them; tracked here, they pass on to the container like every other input.
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  setGeometry(0, 0, 0, 0);
  show();
}

ControlLayer::~ControlLayer() = default;

ControlLayer* ControlLayer::Of(const QWidget* control) {
  return control ? qobject_cast<ControlLayer*>(control->parentWidget()) : nullptr;
}

QWidget* ControlLayer::ParentFor(QWidget* container) {
  return container ? TopOf(container) : nullptr;
}

ControlLayer* ControlLayer::TopOf(QWidget* container) {
  const QObjectList& children = container->children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    QWidget* w = StackedWidget(*it);
    if (!w) continue;
    auto* layer = qobject_cast<ControlLayer*>(w);
    if (layer && layer->m_Retired) continue;
    if (layer && layer->Open()) return layer;
    break;
  }
  return new ControlLayer(container);
}

ControlLayer* ControlLayer::BottomOf(QWidget* container) {
  for (QObject* o : container->children()) {
    QWidget* w = StackedWidget(o);
    if (!w) continue;
    auto* layer = qobject_cast<ControlLayer*>(w);
    if (layer && layer->m_Retired) continue;
    if (layer && layer->Open()) return layer;
    break;
  }
  auto* layer = new ControlLayer(container);
  layer->lower();
  return layer;
}

int ControlLayer::ControlCount() const {
  return StackedCount(this);
}

void ControlLayer::Translate(const QPoint& offset) {
  if (!offset.isNull()) move(pos() + offset);
}

bool ControlLayer::Open() const {
  return !m_Retired && StackedCount(this) < kCapacity;
}

void ControlLayer::Place(Control* control, const QRect& rect) {
  // An empty control still needs a position the layer can express.
  const QRect probe = rect.isEmpty() ? QRect(rect.topLeft(), QSize(1, 1)) : rect;
  QRect box;
  if (StackedCount(this) == 1) {
    box = probe;  // the only one: the layer follows it
  } else if (geometry().contains(probe)) {
    box = geometry();
  } else if (!UniteWithin(geometry(), probe, box)) {
    // Too far from the rest to share a layer: the control becomes a plain
    // child of the container, in its place in the stacking.
    QWidget* container = parentWidget();
    const QObjectList& siblings = container->children();
    QWidget* above = nullptr;
    for (qsizetype i = siblings.indexOf(this) + 1; i < siblings.size() && !above; ++i)
      above = StackedWidget(siblings[i]);
    const bool shown = !control->isHidden();
    control->setParent(container);
    if (above) control->stackUnder(above);
    control->setGeometry(rect);
    if (shown) control->show();
    RetireIfEmpty();
    return;
  }
  Grow(box);
  control->setGeometry(rect.translated(-box.topLeft()));
}

// The controls keep their place in the container when the layer's corner
// moves.
void ControlLayer::Grow(const QRect& box) {
  if (box == geometry()) return;
  const QPoint shift = pos() - box.topLeft();
  if (!shift.isNull())
    for (QObject* o : children())
      if (QWidget* w = StackedWidget(o)) w->move(w->pos() + shift);
  setGeometry(box);
}

void ControlLayer::Take(Control* control) {
  const QRect rect = control->GeometryInContainer();
  const bool shown = !control->isHidden();
  ControlLayer* from = Of(control);
  control->setParent(this);  // on top of this layer's controls
  Place(control, rect);
  if (shown) control->show();
  if (from) from->RetireIfEmpty();
}

bool ControlLayer::IsTopOf(const QWidget* container) const {
  const QObjectList& children = container->children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    QWidget* w = StackedWidget(*it);
    if (!w) continue;
    auto* layer = qobject_cast<ControlLayer*>(w);
    if (layer && layer != this && layer->m_Retired) continue;
    return w == this;
  }
  return false;
}

bool ControlLayer::IsBottomOf(const QWidget* container) const {
  for (QObject* o : container->children()) {
    QWidget* w = StackedWidget(o);
    if (!w) continue;
    auto* layer = qobject_cast<ControlLayer*>(w);
    if (layer && layer != this && layer->m_Retired) continue;
    return w == this;
  }
  return false;
}

void ControlLayer::BringToFront(Control* control) {
  QWidget* container = parentWidget();
  if (IsTopOf(container)) {
    control->raise();
    return;
  }
  TopOf(container)->Take(control);
}

void ControlLayer::SendToBack(Control* control) {
  QWidget* container = parentWidget();
  if (IsBottomOf(container)) {
    control->lower();
    return;
  }
  ControlLayer* bottom = BottomOf(container);
  bottom->Take(control);
  control->lower();
}

void ControlLayer::childEvent(QChildEvent* event) {
  QWidget::childEvent(event);
  QObject* child = event->child();
  if (event->added() && child->isWidgetType()) child->installEventFilter(this);
  if (event->removed()) {
    child->removeEventFilter(this);
    shapeChanged();
  }
}

bool ControlLayer::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
      shapeChanged();
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

// Once for all the changes of one pass of the event loop (a page loading or
// a ruler drag moves many controls at once), before the next input.
void ControlLayer::shapeChanged() {
  if (m_ShapePending) return;
  m_ShapePending = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (!m_ShapePending) return;
        m_ShapePending = false;
        updateShape();
      },
      Qt::QueuedConnection);
}

void ControlLayer::SettleShapes(QWidget* container) {
  if (!container) return;
  for (QObject* o : container->children())
    if (auto* layer = qobject_cast<ControlLayer*>(o); layer && layer->m_ShapePending) {
      layer->m_ShapePending = false;
      layer->updateShape();
    }
}

// Qt finds the widget under the pointer by geometry and mask: without a
// mask the whole box of a layer takes the input over its gaps and hands it
// to the container, so a control of a lower layer lying in that box could
// not be pressed.
void ControlLayer::updateShape() {
  QRegion shape;
  for (QObject* o : children())
    if (QWidget* w = StackedWidget(o); w && !w->isHidden()) shape += w->geometry();
  // Covered whole (one control, as a layer of one follows it): no mask,
  // which costs nothing to paint or to hit.
  if (shape == QRegion(rect())) {
    if (!mask().isEmpty()) clearMask();
    return;
  }
  // An empty region would mean no mask at all, the whole box.
  if (shape.isEmpty()) shape = QRegion(-1, -1, 1, 1);
  if (shape != mask()) setMask(shape);
}

void ControlLayer::Leaving(const QWidget* control) {
  RetireIfEmpty(control);
}

// A layer left empty goes; a container's next control starts a new one.
void ControlLayer::RetireIfEmpty(const QWidget* leaving) {
  if (m_Retired) return;
  for (QObject* o : children())
    if (o != leaving && StackedWidget(o)) return;
  m_Retired = true;
  hide();
  deleteLater();
}

}  // namespace ui
