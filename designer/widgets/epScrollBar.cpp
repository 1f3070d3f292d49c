#include "designer/widgets/epScrollBar.h"

#include <QResizeEvent>
#include <algorithm>

#include "platform/automation/Error.h"
#include "platform/automation/PropertyBag.h"
#include "platform/automation/Rounding.h"
#include "platform/ui/ControlLayer.h"
#include "platform/ui/DesignMode.h"
#include "platform/ui/EventDispatch.h"
#include "platform/ui/ScreenMetrics.h"

namespace tfcanvas {
namespace {

constexpr int32_t kHorizontal = static_cast<int32_t>(ui::ScrollOrientation::Horizontal);

int TwipsToPixelsY(double twips) {
  return automation::RoundToInt32(twips / ui::ScreenTwipsPerPixelY());
}
int TwipsToPixelsX(double twips) {
  return automation::RoundToInt32(twips / ui::ScreenTwipsPerPixelX());
}

}  // namespace

epScrollBar::epScrollBar(QWidget* parent)
    : ui::Control(parent), FlatScrollBar1(new ui::FlatScrollBar(this)) {
  FlatScrollBar1->setOrientation(kHorizontal);
  // The bar notifies from inside its own input handling.
  auto notify = [this] { ui::DispatchEvent(this, "OnValueChange", [this] { scrolled(); }); };
  connect(FlatScrollBar1, &ui::FlatScrollBar::Change, this, notify);
  connect(FlatScrollBar1, &ui::FlatScrollBar::Scroll, this, notify);
  // The thickness rule holds from the moment a size is set, shown or not.
  setResizeWhileHidden(true);
  fitInnerBar();
}

epScrollBar::~epScrollBar() = default;

bool epScrollBar::horizontal() const {
  return FlatScrollBar1->Orientation() == kHorizontal;
}

void epScrollBar::Init(QWidget* ContainerPictureBox) {
  if (!ContainerPictureBox) automation::Raise(automation::err::ObjectRequired);
  auto* picture = qobject_cast<ui::Surface*>(ContainerPictureBox);
  if (!picture) automation::Raise(automation::err::TypeMismatch);
  disconnect(containerResize_);
  m_Container = picture;
  containerResize_ = connect(picture, &ui::Control::Resize, this, &epScrollBar::recomputeRange);
  recomputeRange();
}

// The windows held directly by the bound picture area; a layer moves all
// the controls it holds at once.
std::vector<QWidget*> epScrollBar::children() const {
  std::vector<QWidget*> found;
  if (!m_Container) return found;
  for (QWidget* w : m_Container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!w->isWindow()) found.push_back(w);
  return found;
}

// The rectangles, in the picture area's pixels, of the shown windows whose
// container is the picture area: a layer is no window of its own there, the
// controls it holds are.
std::vector<QRect> epScrollBar::visibleChildren() const {
  std::vector<QRect> found;
  for (QWidget* w : children()) {
    if (w->isHidden()) continue;
    if (qobject_cast<ui::ControlLayer*>(w)) {
      for (QWidget* held : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!held->isWindow() && !held->isHidden())
          found.push_back(held->geometry().translated(w->pos()));
    } else {
      found.push_back(w->geometry());
    }
  }
  return found;
}

void epScrollBar::recomputeRange() {
  if (!m_Container) return;
  m_Container->setScaleMode(ui::ScaleModeCode::smPixels);
  updating_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{updating_};

  const bool across = horizontal();
  const int64_t length = across ? m_Container->width() : m_Container->height();
  int64_t extent = 0;
  for (const QRect& g : visibleChildren()) {
    extent = std::max<int64_t>(extent,
                               across ? int64_t{g.x()} + g.width() : int64_t{g.y()} + g.height());
  }
  // The current shift is added back, so scrolling does not shrink the range.
  extent = lastValue_ + extent + kMargin;
  extent_ = static_cast<int32_t>(std::clamp<int64_t>(extent, INT32_MIN, INT32_MAX));
  scrollable_ = length < extent;
  if (scrollable_) {
    FlatScrollBar1->setMax(static_cast<int32_t>(std::min<int64_t>(extent - length, INT32_MAX)));
    const double large = static_cast<double>(FlatScrollBar1->Max()) * static_cast<double>(length) /
                         static_cast<double>(extent);
    FlatScrollBar1->setLargeChange(automation::RoundToInt32(large));
    FlatScrollBar1->setSmallChange(kSmallChange);
  } else {
    FlatScrollBar1->setMax(FlatScrollBar1->Min());
    FlatScrollBar1->setSmallChange(1);
    FlatScrollBar1->setLargeChange(1);
  }
}

void epScrollBar::scrolled() {
  if (!m_Container || updating_) return;
  const int32_t now = FlatScrollBar1->Value();
  const int32_t delta = now - lastValue_;
  const bool across = horizontal();
  for (QWidget* w : children()) {
    if (across)
      w->move(w->x() - delta, w->y());
    else
      w->move(w->x(), w->y() - delta);
  }
  lastValue_ = now;
  emit OnValueChange(now);
}

void epScrollBar::fitInnerBar() {
  FlatScrollBar1->setGeometry(0, 0, width(), height());
}

void epScrollBar::resizeEvent(QResizeEvent* event) {
  if (m_AutoSize) {
    if (horizontal()) {
      const int h = TwipsToPixelsY(kAutoThicknessTwips);
      if (height() != h) resize(width(), h);
    } else {
      const int w = TwipsToPixelsX(kAutoThicknessTwips);
      if (width() != w) resize(w, height());
    }
  }
  fitInnerBar();
  Control::resizeEvent(event);
}

int32_t epScrollBar::Orientation() const {
  if (!ui::InDesignMode(this)) automation::Raise(automation::err::GetNotAtRunTime);
  return FlatScrollBar1->Orientation();
}

void epScrollBar::setOrientation(int32_t value) {
  if (!ui::InDesignMode(this)) automation::Raise(automation::err::SetNotAtRunTime);
  const int32_t code = value == kHorizontal ? kHorizontal : 0;
  if (code == FlatScrollBar1->Orientation()) return;
  ApplyPendingResize();
  FlatScrollBar1->setOrientation(code);
  // The outer size swaps in whole twips.
  const double tx = ui::ScreenTwipsPerPixelX(), ty = ui::ScreenTwipsPerPixelY();
  const int w = automation::RoundToInt32(automation::RoundHalfEven(height() * ty) / tx);
  const int h = automation::RoundToInt32(automation::RoundHalfEven(width() * tx) / ty);
  resize(w, h);
  ApplyPendingResize();
  fitInnerBar();
  PropertyChanged("Orientation");
}

void epScrollBar::setAutoSize(bool value) {
  m_AutoSize = value;
  QResizeEvent again(size(), size());
  resizeEvent(&again);
  PropertyChanged("AutoSize");
}

void epScrollBar::InitProperties() {
  FlatScrollBar1->setOrientation(kHorizontal);
  m_AutoSize = true;
}

void epScrollBar::ReadProperties(automation::PropertyBag& bag) {
  // Each value on its own: one that does not convert leaves its property.
  try {
    FlatScrollBar1->setOrientation(bag.ReadProperty("Orientation", kHorizontal).ToLong());
  } catch (const automation::Error&) {
  }
  fitInnerBar();
  try {
    setAutoSize(bag.ReadProperty("m_AutoSize", true).ToBoolean());
  } catch (const automation::Error&) {
  }
}

void epScrollBar::WriteProperties(automation::PropertyBag& bag) {
  bag.WriteProperty("Orientation", FlatScrollBar1->Orientation(), kHorizontal);
  bag.WriteProperty("m_AutoSize", m_AutoSize, true);
}

}  // namespace tfcanvas
