#include "designer/widgets/epHeader.h"

#include <QMouseEvent>
#include <algorithm>
#include <cmath>

#include "platform/automation/Currency.h"
#include "platform/automation/Error.h"
#include "platform/automation/PropertyBag.h"
#include "platform/automation/Rounding.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/EventDispatch.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Input.h"
#include "platform/ui/ScreenMetrics.h"

namespace tfcanvas {
namespace {

using automation::RoundHalfEven;

constexpr int16_t kInitialAlign = 5;
constexpr uint32_t kInitialBackColor = ui::kButtonFace;
constexpr int64_t kFontPoints = 11;
// Drawing coordinates are kept well inside the device range, so a host's
// huge scale sizes draw as "beyond the edge" rather than overflow.
constexpr double kDrawLimit = 1e7;

double Drawn(double v) {
  return std::clamp(v, -kDrawLimit, kDrawLimit);
}

bool Near(double a, double b) {
  return b - epHeader::kGrab <= a && a <= b + epHeader::kGrab;
}

}  // namespace

epHeader::epHeader(QWidget* parent)
    : ui::Surface(parent), font_(std::make_shared<automation::Font>()) {
  setScaleMode(ui::ScaleModeCode::smPixels);
  setAutoRedraw(true);
  // The picture follows a size set while the header is hidden, too.
  setResizeWhileHidden(true);
  // Connected first, so that the picture is current when the host's own
  // Resize handlers run.
  connect(this, &ui::Control::Resize, this, [this] { RefreshView(); });
  RefreshView();
}

epHeader::~epHeader() = default;

void epHeader::RefreshView() {
  // A host that asks for a repaint from inside OnScalePaint gets the one in
  // progress.
  if (painting_) return;
  painting_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{painting_};
  paintScales();
}

void epHeader::paintScales() {
  Cls();
  const double W = width();
  const double H = height();
  if (vertical())
    Box(-1, 0, W - 1, H, ui::kBlack);
  else
    Box(0, -1, W, H - 1, ui::kBlack);

  double nearB = -1;
  for (int32_t k = 1;; ++k) {
    font_->setName(automation::Font::DefaultName);
    font_->setSize(automation::Currency::fromInteger(kFontPoints));
    font_->setBold(false);
    font_->setItalic(false);
    font_->setUnderline(false);
    font_->setStrikethrough(false);
    font_->setCharset(automation::Font::DefaultCharset);

    std::string text = std::to_string(k) + (vertical() ? "行" : "列");
    automation::FontPtr fontArg = font_;  // a different object put here is ignored
    int16_t align = kInitialAlign;
    uint32_t fore = ui::kBlack;
    uint32_t back = kInitialBackColor;
    emit OnScalePaint(k, text, fontArg, align, fore, back);
    setDrawFont(ui::ToQFont(*font_));
    setForeColor(fore);

    double farB;
    if (k + 1 <= count()) {
      farB = RoundHalfEven(element(k + 1));
    } else {
      farB = nearB + defaultSize();
      boundaries_.push_back(farB);
    }
    const double n = Drawn(nearB), f = Drawn(farB);

    double x, y;
    if (vertical()) {
      Box(0, n + 3, W - 2, f, back, true);
      const double w = TextWidth(text), h = TextHeight(text);
      x = RoundHalfEven((W - w) / 2);
      y = RoundHalfEven((n + f - h) / 2 + 2);
    } else {
      Box(n + 3, 0, f, H - 2, back, true);
      const double w = TextWidth(text);
      switch (align) {
        case 0:
          x = n + 2;
          break;
        case 1:
          x = f - w + 2;
          break;
        // Centred, also for the initial 5 and every other code.
        default:
          x = (n + f - w) / 2 + 2;
          break;
      }
      x = RoundHalfEven(x);
      y = RoundHalfEven((H - TextHeight("W")) / 2);
    }
    setCurrentX(x);
    setCurrentY(y);
    Print(text);

    const bool inside = vertical() ? H > farB : W > farB;
    if (!inside) break;
    if (vertical()) {
      Line(0, f + 1, W, f + 1, ui::kBlack);
      Line(0, f + 2, W, f + 2, ui::kWhite);
      Line(0, 1, W, 1, ui::kWhite);
    } else {
      Line(f + 1, 0, f + 1, H, ui::kBlack);
      Line(f + 2, 0, f + 2, H, ui::kWhite);
      Line(1, 0, 1, H, ui::kWhite);
    }
    if (scaleLimit_ >= 1 && k >= scaleLimit_) break;
    nearB = farB;
  }
}

void epHeader::extendTo(double p) {
  // No scale lies before the leading boundary: a list that host sizes drove
  // below it grows from there, not from far below (which would never end).
  double last = std::max(RoundHalfEven(boundaries_.back()), -1.0);
  while (p > last) {
    last += defaultSize();
    boundaries_.push_back(last);
  }
}

epHeader::Located epHeader::locate(double p) {
  extendTo(p);
  Located at{boundaries_.front(), 1, boundaries_.back(), count()};
  for (int32_t i = 1; i <= count(); ++i) {
    if (element(i) <= p) {
      at.left = element(i);
      at.leftIndex = i;
    } else {
      at.right = element(i);
      at.rightIndex = i;
      break;
    }
  }
  at.left = RoundHalfEven(at.left);
  at.right = RoundHalfEven(at.right);
  return at;
}

bool epHeader::borderHit(QPointF pos) {
  const double p = RoundHalfEven(axis(pos));
  const Located at = locate(p);
  pressPosition_ = static_cast<float>(p);
  int32_t resized;  // the scale whose far border is grabbed
  double grabbed;
  if (Near(p, at.left)) {
    if (at.leftIndex == 1) return false;
    resized = at.leftIndex - 1;
    grabbed = at.left;
  } else if (Near(p, at.right) && at.rightIndex >= 2) {
    resized = at.rightIndex - 1;
    grabbed = at.right;
  } else {
    return false;
  }
  if (scaleLimit_ >= 1 && resized > scaleLimit_) return false;
  grabbedPosition_ = static_cast<float>(grabbed);
  lowerBound_ = static_cast<float>(element(resized) + kMinScaleSize);
  return true;
}

bool epHeader::edgeHit(QPointF pos) {
  const double t = RoundHalfEven(thickness());
  if (!Near(RoundHalfEven(cross(pos)), t)) return false;
  edgePressPosition_ = static_cast<float>(cross(pos));
  edgePressThickness_ = static_cast<float>(thickness());
  return true;
}

void epHeader::scaleClick(QPointF pos) {
  const Located at = locate(RoundHalfEven(axis(pos)));
  if (scaleLimit_ >= 1 && at.leftIndex > scaleLimit_) return;
  const auto l = static_cast<float>(at.left), r = static_cast<float>(at.right);
  if (vertical())
    emit OnScaleClick(at.leftIndex, 0, static_cast<float>(width()), l, r);
  else
    emit OnScaleClick(at.leftIndex, l, r, 0, static_cast<float>(height()));
}

void epHeader::showCursor(bool alongAxis) {
  const bool westEast = alongAxis != vertical();
  setMousePointer(westEast ? ui::ccSizeWE : ui::ccSizeNS);
}

void epHeader::mousePressEvent(QMouseEvent* event) {
  event->accept();
  ui::DispatchEvent(this, "MouseDown", [&] { pointerPressed(event); });
}

void epHeader::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  ui::DispatchEvent(this, "MouseMove", [&] { pointerMoved(event->position()); });
}

void epHeader::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  ui::DispatchEvent(this, "MouseUp", [&] { pointerReleased(); });
}

void epHeader::pointerPressed(QMouseEvent* event) {
  const QPointF pos = event->position();
  if (borderHit(pos)) {
    mode_ = Mode::DraggingBorder;
    snapshot_ = boundaries_;
  } else if (edgeHit(pos)) {
    mode_ = Mode::DraggingEdge;
  } else {
    scaleClick(pos);
    auto button = static_cast<int16_t>(ui::ButtonMaskOf(event->button()));
    auto shift = static_cast<int16_t>(ui::ShiftMaskOf(event->modifiers()));
    auto x = static_cast<float>(pos.x());
    auto y = static_cast<float>(pos.y());
    emit MouseDown(button, shift, x, y);
  }
}

void epHeader::pointerMoved(QPointF pos) {
  switch (mode_) {
    case Mode::DraggingBorder: {
      showCursor(true);
      const auto a = static_cast<float>(axis(pos));
      const float moved = grabbedPosition_ + (a - pressPosition_);
      if (moved < lowerBound_) return;
      // Every step starts from the list as it was at the press.
      const double delta = a - pressPosition_;
      std::vector<double> next = snapshot_;
      for (double& b : next)
        if (b >= grabbedPosition_) b += delta;
      boundaries_ = std::move(next);
      RefreshView();
      return;
    }
    case Mode::DraggingEdge: {
      const double s = (static_cast<float>(cross(pos)) - edgePressPosition_) + edgePressThickness_;
      if (s < kMinThickness) return;
      showCursor(false);
      const int px = automation::RoundToInt32(std::min(s, double(QWIDGETSIZE_MAX)));
      if (vertical())
        setOuterSizePixels(px, height());
      else
        setOuterSizePixels(width(), px);
      return;
    }
    case Mode::Idle:
      if (borderHit(pos)) {
        showCursor(true);
        resizeCursorShown_ = true;
      } else if (edgeHit(pos)) {
        showCursor(false);
        resizeCursorShown_ = true;
      } else if (resizeCursorShown_) {
        setMousePointer(ui::ccDefault);
        resizeCursorShown_ = false;
      }
      return;
  }
}

void epHeader::pointerReleased() {
  const Mode was = mode_;
  mode_ = Mode::Idle;
  if (was == Mode::DraggingBorder)
    emit OnScaleResize();
  else if (was == Mode::DraggingEdge)
    RefreshView();
}

void epHeader::setOuterSizePixels(int w, int h) {
  if (QSize(w, h) == size())
    RefreshView();
  else
    resize(w, h);
}

void epHeader::setHeaderType(THeaderType value) {
  if (value == headerType_) return;
  headerType_ = value;
  PropertyChanged("HeaderType");
  boundaries_.assign(1, -1.0);
  // The outer size swaps in twips: the new height is the former width in
  // whole twips, and the reverse.
  const double tx = ui::ScreenTwipsPerPixelX(), ty = ui::ScreenTwipsPerPixelY();
  const int w = automation::RoundToInt32(RoundHalfEven(height() * ty) / tx);
  const int h = automation::RoundToInt32(RoundHalfEven(width() * tx) / ty);
  // A square control keeps its size; it is repainted all the same.
  setOuterSizePixels(w, h);
}

void epHeader::ScalesInitialize(const automation::Collection& scales) {
  std::vector<double> next{-1.0};
  next.reserve(static_cast<size_t>(scales.Count()) + 1);
  double running = -1;
  for (const automation::Variant& v : scales) {
    running += v.ToDouble();
    // Sizes are taken as given, but a sum that is no longer a number could
    // be neither drawn nor hit.
    if (!std::isfinite(running)) automation::Raise(automation::err::Overflow);
    next.push_back(running);
  }
  boundaries_ = std::move(next);
  scaleLimit_ = scales.Count();
  RefreshView();
}

void epHeader::ScaleInsert(int32_t ScaleIndex, const automation::Variant& ScaleSize) {
  const int32_t k = ScaleIndex, c = count();
  if ((scaleLimit_ >= 1 && k > scaleLimit_) || k < 1 || k > c - 1) return;
  float s = ScaleSize.ToSingle();
  if (!std::isfinite(s)) automation::Raise(automation::err::Overflow);
  if (s <= 0) s = static_cast<float>(defaultSize());
  for (int32_t i = k + 1; i <= c; ++i) boundaries_[static_cast<size_t>(i - 1)] += s;
  boundaries_.insert(boundaries_.begin() + k, element(k) + s);
  if (scaleLimit_ >= 1) ++scaleLimit_;
  RefreshView();
}

void epHeader::ScaleDelete(int32_t ScaleIndex) {
  const int32_t k = ScaleIndex, c = count();
  if (scaleLimit_ == 1 || (scaleLimit_ > 1 && k > scaleLimit_) || k < 1 || k > c - 1) return;
  const auto s = static_cast<float>(element(k + 1) - element(k));
  for (int32_t i = k + 2; i <= c; ++i) boundaries_[static_cast<size_t>(i - 1)] -= s;
  boundaries_.erase(boundaries_.begin() + k);
  if (scaleLimit_ >= 1) --scaleLimit_;
  RefreshView();
}

float epHeader::ScaleSize(int32_t ScaleIndex) const {
  if (ScaleIndex < 1 || ScaleIndex + 1 > count())
    automation::Raise(automation::err::SubscriptOutOfRange);
  return static_cast<float>(element(ScaleIndex + 1) - element(ScaleIndex));
}

void epHeader::InitProperties() {
  setHeaderType(THeaderType::htHor);
}

void epHeader::ReadProperties(automation::PropertyBag& bag) {
  const automation::Variant stored = bag.ReadProperty("HeaderType", int32_t{0});
  int32_t value;
  try {
    value = stored.ToLong();
  } catch (const automation::Error&) {
    return;  // a value that does not convert leaves the orientation as it is
  }
  setHeaderType(static_cast<THeaderType>(value));
}

void epHeader::WriteProperties(automation::PropertyBag& bag) {
  bag.WriteProperty("HeaderType", static_cast<int32_t>(headerType_), int32_t{0});
}

}  // namespace tfcanvas
