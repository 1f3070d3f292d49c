#include "platform/ui/Control.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QResizeEvent>
#include <cmath>
#include <unordered_map>

#include "platform/automation/Error.h"
#include "platform/automation/Rounding.h"
#include "platform/ui/ControlLayer.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/EventDispatch.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Input.h"
#include "platform/ui/ScreenMetrics.h"

namespace ui {
namespace {

std::unordered_map<int32_t, Control*>& Handles() {
  static std::unordered_map<int32_t, Control*> handles;
  return handles;
}

int32_t NextHandle() {
  static int32_t next = 0;
  return ++next;
}

// Twips in one unit of each scale mode, horizontally or vertically.
double TwipsPerUnit(ScaleModeCode mode, bool horizontal) {
  using enum ScaleModeCode;
  switch (mode) {
    case smTwips:
      return 1.0;
    case smPoints:
      return 20.0;
    case smPixels:
      return horizontal ? ScreenTwipsPerPixelX() : ScreenTwipsPerPixelY();
    case smCharacters:
      return horizontal ? 120.0 : 240.0;
    case smInches:
      return 1440.0;
    case smMillimeters:
      return 1440.0 / 25.4;
    case smCentimeters:
      return 1440.0 / 2.54;
    case smHimetric:
      return 1440.0 / 2540.0;
    default:
      automation::Raise(automation::err::InvalidProcedureCall);
  }
}

double Convert(double value, ScaleModeCode from, ScaleModeCode to, bool horizontal) {
  if (from == to) return value;
  return value * TwipsPerUnit(from, horizontal) / TwipsPerUnit(to, horizontal);
}

int ToPixels(double value) {
  if (!std::isfinite(value)) automation::Raise(automation::err::Overflow);
  return automation::RoundToInt32(value);
}

void CheckExtent(int pixels) {
  if (pixels < 0) automation::Raise(automation::err::InvalidPropertyValue);
  if (pixels > QWIDGETSIZE_MAX) automation::Raise(automation::err::Overflow);
}

enum MouseKind { kDown, kMove, kUp };

}  // namespace

Control::Control(QWidget* parent) : QWidget(parent), m_Handle(NextHandle()) {
  static const bool installed = [] {
    InstallScreenMetrics();
    InstallFontSubstitutions();
    return true;
  }();
  (void)installed;
  Handles().emplace(m_Handle, this);
  // Moves without a button held are events of the classic model too.
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
}

Control::~Control() {
  Handles().erase(m_Handle);
  if (ControlLayer* layer = ControlLayer::Of(this)) layer->Leaving(this);
}

Control* Control::FromHandle(int32_t handle) {
  const auto it = Handles().find(handle);
  return it == Handles().end() ? nullptr : it->second;
}

QWidget* Control::container() const {
  if (const ControlLayer* layer = ControlLayer::Of(this)) return layer->parentWidget();
  return parentWidget();
}

QRect Control::GeometryInContainer() const {
  const ControlLayer* layer = ControlLayer::Of(this);
  return layer ? geometry().translated(layer->pos()) : geometry();
}

void Control::setGeometryInContainer(const QRect& rect) {
  if (ControlLayer* layer = ControlLayer::Of(this))
    layer->Place(this, rect);
  else
    setGeometry(rect);
  if (m_ResizeWhileHidden) ApplyPendingResize();
}

bool Control::event(QEvent* event) {
  if (event->type() != QEvent::Resize) return QWidget::event(event);
  // Qt clears its held-back flag only after the event was handled.
  const bool was = m_InResize;
  m_InResize = true;
  const bool handled = QWidget::event(event);
  m_InResize = was;
  return handled;
}

void Control::ApplyPendingResize() {
  if (m_InResize) return;
  // A rule that resizes the control again holds the next event back too;
  // that one is delivered as well, a few rounds at most.
  for (int round = 0; round < 4 && testAttribute(Qt::WA_PendingResizeEvent); ++round) {
    setAttribute(Qt::WA_PendingResizeEvent, false);
    QResizeEvent event(size(), QSize());
    QCoreApplication::sendEvent(this, &event);
  }
}

double Control::ContainerPixelsPerUnitX() const {
  const auto* parent = qobject_cast<const Control*>(container());
  const ScaleModeCode mode = parent ? parent->ScaleMode() : ScaleModeCode::smTwips;
  return mode == ScaleModeCode::smPixels ? 1.0
                                         : 1.0 / Convert(1.0, ScaleModeCode::smPixels, mode, true);
}

double Control::ContainerPixelsPerUnitY() const {
  const auto* parent = qobject_cast<const Control*>(container());
  const ScaleModeCode mode = parent ? parent->ScaleMode() : ScaleModeCode::smTwips;
  return mode == ScaleModeCode::smPixels ? 1.0
                                         : 1.0 / Convert(1.0, ScaleModeCode::smPixels, mode, false);
}

double Control::Left() const {
  return GeometryInContainer().x() / ContainerPixelsPerUnitX();
}
double Control::Top() const {
  return GeometryInContainer().y() / ContainerPixelsPerUnitY();
}
double Control::Width() const {
  return width() / ContainerPixelsPerUnitX();
}
double Control::Height() const {
  return height() / ContainerPixelsPerUnitY();
}

void Control::setLeft(double value) {
  const int x = ToPixels(value * ContainerPixelsPerUnitX());
  if (ControlLayer* layer = ControlLayer::Of(this)) {
    QRect r = GeometryInContainer();
    r.moveLeft(x);
    layer->Place(this, r);
  } else {
    move(x, y());
  }
}
void Control::setTop(double value) {
  const int y = ToPixels(value * ContainerPixelsPerUnitY());
  if (ControlLayer* layer = ControlLayer::Of(this)) {
    QRect r = GeometryInContainer();
    r.moveTop(y);
    layer->Place(this, r);
  } else {
    move(x(), y);
  }
}

void Control::setWidth(double value) {
  const int w = ToPixels(value * ContainerPixelsPerUnitX());
  CheckExtent(w);
  if (ControlLayer* layer = ControlLayer::Of(this)) {
    QRect r = GeometryInContainer();
    r.setWidth(w);
    layer->Place(this, r);
  } else {
    resize(w, height());
  }
  if (m_ResizeWhileHidden) ApplyPendingResize();
}

void Control::setHeight(double value) {
  const int h = ToPixels(value * ContainerPixelsPerUnitY());
  CheckExtent(h);
  if (ControlLayer* layer = ControlLayer::Of(this)) {
    QRect r = GeometryInContainer();
    r.setHeight(h);
    layer->Place(this, r);
  } else {
    resize(width(), h);
  }
  if (m_ResizeWhileHidden) ApplyPendingResize();
}

void Control::Move(double left, double top, double width, double height) {
  const double px = ContainerPixelsPerUnitX();
  const double py = ContainerPixelsPerUnitY();
  const int w = ToPixels(width * px);
  const int h = ToPixels(height * py);
  CheckExtent(w);
  CheckExtent(h);
  setGeometryInContainer(QRect(ToPixels(left * px), ToPixels(top * py), w, h));
}

void Control::Move(double left, double top) {
  const int x = ToPixels(left * ContainerPixelsPerUnitX());
  const int y = ToPixels(top * ContainerPixelsPerUnitY());
  if (ControlLayer* layer = ControlLayer::Of(this))
    layer->Place(this, QRect(QPoint(x, y), size()));
  else
    move(x, y);
}

void Control::setScaleMode(ScaleModeCode mode) {
  if (mode < ScaleModeCode::smTwips || mode > ScaleModeCode::smHimetric)
    automation::Raise(automation::err::InvalidPropertyValue);
  m_ScaleMode = mode;
}

double Control::ScaleWidth() const {
  return ToUnitX(width());
}
double Control::ScaleHeight() const {
  return ToUnitY(height());
}

double Control::ScaleX(double value, ScaleModeCode fromMode, ScaleModeCode toMode) {
  return Convert(value, fromMode, toMode, true);
}

double Control::ScaleY(double value, ScaleModeCode fromMode, ScaleModeCode toMode) {
  return Convert(value, fromMode, toMode, false);
}

double Control::ToUnitX(double pixels) const {
  return m_ScaleMode == ScaleModeCode::smPixels
             ? pixels
             : Convert(pixels, ScaleModeCode::smPixels, m_ScaleMode, true);
}
double Control::ToUnitY(double pixels) const {
  return m_ScaleMode == ScaleModeCode::smPixels
             ? pixels
             : Convert(pixels, ScaleModeCode::smPixels, m_ScaleMode, false);
}
double Control::ToPixelX(double units) const {
  return m_ScaleMode == ScaleModeCode::smPixels
             ? units
             : Convert(units, m_ScaleMode, ScaleModeCode::smPixels, true);
}
double Control::ToPixelY(double units) const {
  return m_ScaleMode == ScaleModeCode::smPixels
             ? units
             : Convert(units, m_ScaleMode, ScaleModeCode::smPixels, false);
}

bool Control::Enabled() const {
  return !testAttribute(Qt::WA_ForceDisabled);
}

void Control::setMousePointer(int code) {
  if (!IsCursorCode(code)) automation::Raise(automation::err::InvalidPropertyValue);
  m_MousePointer = code;
  if (code == ccDefault)
    unsetCursor();
  else
    setCursor(CursorShapeFor(code));
}

void Control::SetFocus() {
  setFocus(Qt::OtherFocusReason);
}

void Control::ZOrder(int position) {
  ControlLayer* layer = ControlLayer::Of(this);
  if (position == 0) {
    if (layer)
      layer->BringToFront(this);
    else
      raise();
  } else {
    if (layer)
      layer->SendToBack(this);
    else
      lower();
  }
}

int32_t Control::ContainerHandle() const {
  const auto* parent = qobject_cast<const Control*>(container());
  return parent ? parent->hWnd() : 0;
}

std::vector<Control*> Control::ControlsOfOwner() const {
  const QList<Control*> found = window()->findChildren<Control*>();
  return {found.begin(), found.end()};
}

void Control::emitMouse(int kind, QMouseEvent* event) {
  const int shift = ShiftMaskOf(event->modifiers());
  const float x = float(ToUnitX(event->position().x()));
  const float y = float(ToUnitY(event->position().y()));
  switch (kind) {
    case kDown:
      emit MouseDown(ButtonMaskOf(event->button()), shift, x, y);
      break;
    case kMove:
      emit MouseMove(ButtonMaskOf(event->buttons()), shift, x, y);
      break;
    default:
      emit MouseUp(ButtonMaskOf(event->button()), shift, x, y);
      break;
  }
}

// Every handler runs through DispatchEvent: an error one of them raises is
// reported there and must not reach Qt's event loop.
void Control::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_PressedInside = true;
  event->accept();
  DispatchEvent(this, "MouseDown", [&] { emitMouse(kDown, event); });
}

void Control::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  DispatchEvent(this, "MouseMove", [&] { emitMouse(kMove, event); });
}

void Control::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  DispatchEvent(this, "MouseUp", [&] { emitMouse(kUp, event); });
  const bool click = event->button() == Qt::LeftButton && m_PressedInside &&
                     rect().contains(event->position().toPoint());
  if (event->button() == Qt::LeftButton) m_PressedInside = false;
  if (click) DispatchEvent(this, "Click", [&] { emit Click(); });
}

// The second press of a double-click raises DblClick in place of MouseDown.
void Control::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton) DispatchEvent(this, "DblClick", [&] { emit DblClick(); });
}

void Control::keyPressEvent(QKeyEvent* event) {
  event->accept();
  int code = KeyCodeOf(*event);
  const int shift = ShiftMaskOf(event->modifiers());
  if (code != 0) DispatchEvent(this, "KeyDown", [&] { emit KeyDown(code, shift); });
  int ascii = KeyAsciiOf(*event);
  if (ascii != 0) DispatchEvent(this, "KeyPress", [&] { emit KeyPress(ascii); });
}

void Control::keyReleaseEvent(QKeyEvent* event) {
  event->accept();
  int code = KeyCodeOf(*event);
  const int shift = ShiftMaskOf(event->modifiers());
  if (code != 0) DispatchEvent(this, "KeyUp", [&] { emit KeyUp(code, shift); });
}

void Control::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  DispatchEvent(this, "Resize", [&] { emit Resize(); });
}

}  // namespace ui
