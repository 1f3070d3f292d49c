#include "designer/drag/CDraggerDriver.h"

#include <cmath>

#include "platform/automation/Display.h"
#include "platform/automation/Error.h"
#include "platform/automation/Rounding.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Input.h"
#include "platform/ui/Surface.h"
#include "platform/ui/Window.h"

namespace tfcanvas {

// Every fractional value becomes an integer rounded half to even and range
// checked (overflow 6), so a stored huge border cannot wrap.
using automation::RoundToInt32;

CDraggerDriver::CDraggerDriver(QObject* parent) : QObject(parent) {}

CDraggerDriver::~CDraggerDriver() {
  // Give the target back its state; the container may already be gone.
  attach(nullptr);
}

IDragTarget* CDraggerDriver::Target() const {
  return targetControl() ? target_ : nullptr;
}

int32_t CDraggerDriver::TargethWnd() const {
  ui::Control* c = targetControl();
  return c ? c->hWnd() : 0;
}

ui::Control* CDraggerDriver::targetControl() const {
  return target_ ? targetControl_.data() : nullptr;
}

void CDraggerDriver::attach(IDragTarget* target) {
  if (target_) {
    if (ui::Control* c = targetControl()) {
      c->setMousePointer(savedCursor_);
      c->setEnabled(savedEnabled_);
      target_->BindStyleToolBar(nullptr);
    }
    for (auto& connection : connections_) QObject::disconnect(connection);
    connections_.clear();
    target_ = nullptr;
    targetControl_ = nullptr;
    m_Container = nullptr;
    dragging_ = false;
  }
  if (!target) return;
  ui::Control* control = target->DragControl();
  auto* container = control ? qobject_cast<ui::Surface*>(control->container()) : nullptr;
  if (!container) automation::Raise(automation::err::ObjectRequired);

  target_ = target;
  targetControl_ = control;
  m_Container = container;
  container->setScaleMode(ui::ScaleModeCode::smPixels);
  connections_.push_back(connect(container, &ui::Control::MouseDown, this,
                                 &CDraggerDriver::containerMouseDown, Qt::DirectConnection));
  connections_.push_back(connect(container, &ui::Control::MouseMove, this,
                                 &CDraggerDriver::containerMouseMove, Qt::DirectConnection));
  connections_.push_back(connect(container, &ui::Control::MouseUp, this,
                                 &CDraggerDriver::containerMouseUp, Qt::DirectConnection));
  connections_.push_back(connect(container, &ui::Surface::Paint, this,
                                 &CDraggerDriver::containerPaint, Qt::DirectConnection));
  // A target destroyed while bound is simply forgotten.
  connections_.push_back(connect(control, &QObject::destroyed, this, [this] {
    for (auto& connection : connections_) QObject::disconnect(connection);
    connections_.clear();
    target_ = nullptr;
    dragging_ = false;
    if (m_Container) m_Container->Invalidate(true);
    m_Container = nullptr;
  }));

  savedEnabled_ = control->Enabled();
  savedCursor_ = control->MousePointer();
  control->setEnabled(false);
  control->setMousePointer(ui::ccArrow);
}

void CDraggerDriver::BindTarget(IDragTarget* Target, float X, float Y) {
  if (!Target || !Target->DragControl()) {
    attach(nullptr);
    automation::Raise(automation::err::ObjectNotSet);
  }
  attach(Target);
  ui::Control* control = targetControl();
  const QPoint client(RoundToInt32(X / automation::TwipsPerPixelX()),
                      RoundToInt32(Y / automation::TwipsPerPixelY()));
  const QPoint down = ui::ScreenToClient(m_Container, ui::ClientToScreen(control, client));
  downX_ = toPage(static_cast<float>(down.x()));
  downY_ = toPage(static_cast<float>(down.y()));
  dragging_ = true;
  mode_ = Mode::ModeMove;
  const QRect placed = Target->DragPlacement();
  startLeft_ = placed.x();
  startTop_ = placed.y();
  handleSize_ = DragGeometry::kHandleSize;
  computeHandles();
  redrawContainer();
}

void CDraggerDriver::UnBindTarget() {
  QPointer<ui::Surface> former = m_Container;
  attach(nullptr);
  if (former) former->Refresh();
}

void CDraggerDriver::Refresh() {
  if (!targetControl()) return;
  const DragGeometry::Handles before = handles_;
  computeHandles();
  redrawHandles(before);
}

bool CDraggerDriver::IsResizeCtrlVertex(float X, float Y) const {
  if (!targetControl()) return false;
  return DragGeometry::HitTest(handles_, X, Y) != DragHandle::None;
}

void CDraggerDriver::computeHandles() {
  ui::Control* c = targetControl();
  if (!c) return;
  // Around what the screen shows, whatever the zoom.
  const QRect shown = c->GeometryInContainer();
  handles_ = DragGeometry::ComputeHandles(shown.x(), shown.y(), shown.width(), shown.height(),
                                          handleSize_);
}

void CDraggerDriver::redrawContainer() {
  if (m_Container) m_Container->Invalidate(true);
}

// Only the squares change between two handle sets: repainting them, not the
// whole page, keeps a move step cheap on a large page. The target's own move
// is repainted by the window system.
void CDraggerDriver::redrawHandles(const DragGeometry::Handles& before) {
  if (!m_Container) return;
  // A square covers both corners; its outline may reach out by the pen width.
  const int pen = m_Container->DrawWidth();
  const int side = handleSize_ + 1 + 2 * pen;
  QRegion squares;
  for (const DragGeometry::Handles* set :
       {&before, static_cast<const DragGeometry::Handles*>(&handles_)})
    for (const DragRect& h : *set) squares += QRect(h.Left - pen, h.Top - pen, side, side);
  m_Container->Invalidate(squares, true);
}

void CDraggerDriver::endDrag() {
  dragging_ = false;
  if (ui::Control* c = targetControl()) c->setEnabled(savedEnabled_);
}

void CDraggerDriver::containerMouseDown(int /*button*/, int /*shift*/, float x, float y) {
  ui::Control* c = targetControl();
  if (!c) return;
  const DragHandle hit = DragGeometry::HitTest(handles_, x, y);
  if (hit == DragHandle::None) return;
  activeHandle_ = hit;
  downX_ = toPage(static_cast<float>(RoundToInt32(x)));
  downY_ = toPage(static_cast<float>(RoundToInt32(y)));
  const QRect placed = target_->DragPlacement();
  startRect_ = {placed.x(), placed.y(), placed.x() + placed.width(), placed.y() + placed.height()};
  lastRect_ = startRect_;
  mode_ = Mode::ModeResize;
  dragging_ = true;
}

void CDraggerDriver::containerMouseMove(int button, int /*shift*/, float x, float y) {
  if (!targetControl() || !m_Container) return;
  const DragHandle hit = DragGeometry::HitTest(handles_, x, y);
  if (hit != DragHandle::None) {
    m_Container->setMousePointer(DragGeometry::CursorFor(hit));
    sizingCursorShown_ = true;
  } else if (sizingCursorShown_) {
    m_Container->setMousePointer(ui::ccArrow);
    sizingCursorShown_ = false;
  }
  if (!dragging_) return;
  if (button != ui::MaskOf(ui::MouseButton::mbLeft)) {
    endDrag();
    return;
  }
  const bool changed = mode_ == Mode::ModeResize ? resizeStep(x, y) : moveStep(x, y);
  // A listener may have released the target while handling the step.
  if (changed && targetControl()) {
    emit OnDraged();
    Refresh();
  }
}

// A release gives the target its saved enabled state back whether or not a
// drag was running.
void CDraggerDriver::containerMouseUp(int /*button*/, int /*shift*/, float /*x*/, float /*y*/) {
  endDrag();
}

bool CDraggerDriver::moveStep(float x, float y) {
  bool cancel = false;
  auto xLeft = static_cast<float>(toPage(x) + startLeft_ - downX_);
  auto yTop = static_cast<float>(toPage(y) + startTop_ - downY_);
  emit OnMoving(cancel, xLeft, yTop);
  if (cancel || !targetControl()) return false;
  if (!std::isfinite(xLeft) || !std::isfinite(yTop)) return false;
  const QRect placed = target_->DragPlacement();
  // Placed as the window system would have rounded a position in pixels.
  const QPoint to(RoundToInt32(xLeft), RoundToInt32(yTop));
  if (to == placed.topLeft()) return false;
  target_->setDragPlacement(QRect(to, placed.size()));
  return true;
}

bool CDraggerDriver::resizeStep(float x, float y) {
  const int32_t dx = RoundToInt32(toPage(static_cast<float>(RoundToInt32(x))) - downX_);
  const int32_t dy = RoundToInt32(toPage(static_cast<float>(RoundToInt32(y))) - downY_);
  DragRect lRect = DragGeometry::ResizeProposal(startRect_, activeHandle_, dx, dy);
  bool cancel = false;
  emit OnResizing(cancel, lRect);
  ui::Control* c = targetControl();
  if (cancel || !c) return false;
  if (DragGeometry::MovedEdgesEqual(activeHandle_, lRect, lastRect_)) return false;
  lastRect_ = lRect;
  const DragRect n = DragGeometry::Normalised(lRect);
  // One repaint of the target for the four geometry writes.
  ui::SuspendDrawing(m_Container);
  target_->setDragPlacement(QRect(n.Left, n.Top, n.Width(), n.Height()));
  ui::ResumeDrawing(m_Container);
  return true;
}

void CDraggerDriver::containerPaint() {
  if (!targetControl() || !m_Container) return;
  ui::Surface& s = *m_Container;
  const int savedStyle = s.FillStyle();
  const uint32_t savedColor = s.FillColor();
  s.setFillStyle(ui::fsSolid);
  s.setFillColor(ui::kBlack);
  for (const DragRect& h : handles_) s.BoxStep(h.Left, h.Top, handleSize_, handleSize_, ui::kWhite);
  s.setFillStyle(savedStyle);
  s.setFillColor(savedColor);
}

}  // namespace tfcanvas
