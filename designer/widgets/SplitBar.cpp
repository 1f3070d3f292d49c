#include "designer/widgets/SplitBar.h"

#include <QMouseEvent>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "platform/automation/Error.h"
#include "platform/automation/PropertyBag.h"
#include "platform/automation/Rounding.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/EventDispatch.h"
#include "platform/ui/ScreenMetrics.h"

namespace tfcanvas {

using automation::RoundHalfEven;

namespace {

// Lengths become whole pixels on the screen. A length that must be at least
// `units` takes the smallest whole number of pixels that covers it, so the
// minimum holds at every resolution (150 twips are 10 pixels at 15 twips per
// pixel, 13 at 12); the result is in units again. The small allowance keeps
// a length that is a whole number of pixels but for the last bit from
// growing by one.
double AtLeastInPixels(double units, double unitsPerPixel) {
  return std::ceil(units / unitsPerPixel - 1e-9) * unitsPerPixel;
}

}  // namespace

SplitBar::SplitBar(QWidget* parent) : ui::Control(parent) {
  // The thickness rule holds from creation on, shown or not.
  setResizeWhileHidden(true);
  showCursor();
  forceThickness();
}

SplitBar::~SplitBar() = default;

void SplitBar::Init(QWidget* OwnerOne, QWidget* objA, QWidget* objB) {
  if (!OwnerOne || !objA || !objB) automation::Raise(automation::err::ObjectRequired);
  auto* owner = qobject_cast<ui::Control*>(OwnerOne);
  if (!owner) automation::Raise(automation::err::TypeMismatch);
  owner_ = owner;
  objA_ = objA;
  objB_ = objB;
}

// Panes are placed in the owner's units; a control takes them itself, any
// other window in pixels. An owner too small for both minimums could ask for
// a negative size, which becomes 0.
void SplitBar::placePane(QWidget* pane, double left, double top, double width, double height) {
  if (!pane) return;
  width = std::max(0.0, width);
  height = std::max(0.0, height);
  if (auto* control = qobject_cast<ui::Control*>(pane);
      control && control->parentWidget() == owner_) {
    control->Move(left, top, width, height);
    return;
  }
  pane->setGeometry(automation::RoundToInt32(owner_->ToPixelX(left)),
                    automation::RoundToInt32(owner_->ToPixelY(top)),
                    automation::RoundToInt32(owner_->ToPixelX(width)),
                    automation::RoundToInt32(owner_->ToPixelY(height)));
}

void SplitBar::Resize() {
  if (!owner_) automation::Raise(automation::err::ObjectNotSet);
  // A size the host gave while the bar was hidden gets its thickness first.
  ApplyPendingResize();
  ui::Control& owner = *owner_;
  // The owner's units in one pixel of its client area and of its container.
  const double unitX = owner.ToUnitX(1), unitY = owner.ToUnitY(1);
  const double outerX = 1 / owner.ContainerPixelsPerUnitX();
  const double minPaneX = AtLeastInPixels(kMinPane, unitX);
  const double minPaneY = AtLeastInPixels(kMinPane, unitY);
  if (horOrVer_) {
    const double W = owner.ScaleWidth();
    const double border = owner.Height() - owner.ScaleHeight();
    const double minClient = AtLeastInPixels(kMinOwnerClientHeight, unitY);
    double H;
    if (owner.ScaleHeight() < kMinOwnerClientHeight) {
      owner.setHeight(border + minClient);
      H = border + minClient;
    } else {
      H = owner.ScaleHeight();
    }
    double top = static_cast<double>(automation::RoundToInt32(Top()));
    setLeft(0);
    setWidth(W);
    if (top < minPaneY) {
      top = minPaneY;
      setTop(top);
    }
    const double b = Height();
    if (H - (b + top) < minPaneY) {
      top = RoundHalfEven(H - minPaneY - b);
      setTop(top);
    }
    placePane(objA_, 0, 0, W, top);
    placePane(objB_, 0, b + top, W, H - top - b);
  } else {
    double W;
    if (owner.Width() < kMinOwnerWidth) {
      const double minWidth = AtLeastInPixels(kMinOwnerWidth, outerX);
      owner.setWidth(minWidth);
      W = minWidth;
    } else {
      W = owner.ScaleWidth();
    }
    const double H = owner.ScaleHeight();
    double left = static_cast<double>(automation::RoundToInt32(Left()));
    setHeight(H);
    setTop(0);
    if (left < minPaneX) {
      left = minPaneX;
      setLeft(left);
    }
    const double b = Width();
    if (W - (b + left) < minPaneX) {
      left = RoundHalfEven(W - minPaneX - b);
      setLeft(left);
    }
    placePane(objA_, 0, 0, left, H);
    placePane(objB_, b + left, 0, W - left - b, H);
  }
}

void SplitBar::setHorOrVer(bool value) {
  horOrVer_ = value;
  PropertyChanged("HorOrVer");
  // The size swaps in whole twips, then the thickness rule applies.
  const double tx = ui::ScreenTwipsPerPixelX(), ty = ui::ScreenTwipsPerPixelY();
  const int w = automation::RoundToInt32(RoundHalfEven(height() * ty) / tx);
  const int h = automation::RoundToInt32(RoundHalfEven(width() * tx) / ty);
  showCursor();
  resize(w, h);
  // A hidden bar gets no resize event of its own before it is shown.
  ApplyPendingResize();
  forceThickness();
}

void SplitBar::setSplitBarOfSize(int16_t sizeValue) {
  splitBarOfSize_ =
      sizeValue > kMaxSplitBarOfSize || sizeValue < 0 ? kMaxSplitBarOfSize : sizeValue;
}

void SplitBar::showCursor() {
  setMousePointer(horOrVer_ ? ui::ccSizeNS : ui::ccSizeWE);
}

void SplitBar::forceThickness() {
  if (horOrVer_) {
    const double ty = ui::ScreenTwipsPerPixelY();
    const int h = automation::RoundToInt32(AtLeastInPixels(kThicknessTwips, ty) / ty);
    if (height() != h) resize(width(), h);
  } else {
    const double tx = ui::ScreenTwipsPerPixelX();
    const int w = automation::RoundToInt32(AtLeastInPixels(kThicknessTwips, tx) / tx);
    if (width() != w) resize(w, height());
  }
}

void SplitBar::resizeEvent(QResizeEvent* event) {
  forceThickness();
  Control::resizeEvent(event);
}

void SplitBar::mousePressEvent(QMouseEvent* event) {
  Control::mousePressEvent(event);
  dragging_ = true;
}

// The bar follows the pointer by its position within the bar; the panes wait
// for the release.
void SplitBar::mouseMoveEvent(QMouseEvent* event) {
  Control::mouseMoveEvent(event);
  if (!dragging_) return;
  ZOrder(0);
  const QPoint by = event->position().toPoint();
  if (horOrVer_)
    move(x(), y() + by.y());
  else
    move(x() + by.x(), y());
}

void SplitBar::mouseReleaseEvent(QMouseEvent* event) {
  Control::mouseReleaseEvent(event);
  if (!dragging_) return;
  dragging_ = false;
  // Without an owner there is nothing to lay out; the bar stays where it was
  // dropped.
  if (owner_) ui::DispatchEvent(this, "MouseUp", [this] { Resize(); });
}

void SplitBar::InitProperties() {
  horOrVer_ = false;
  showCursor();
  forceThickness();
}

void SplitBar::ReadProperties(automation::PropertyBag& bag) {
  try {
    setHorOrVer(bag.ReadProperty("HorOrVer", false).ToBoolean());
  } catch (const automation::Error&) {
  }
}

void SplitBar::WriteProperties(automation::PropertyBag& bag) {
  bag.WriteProperty("HorOrVer", horOrVer_, false);
}

}  // namespace tfcanvas
