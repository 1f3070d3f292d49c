#pragma once

#include <QRect>
#include <algorithm>
#include <cmath>

namespace tfcanvas {

// How one view shows the page: page pixels (the unit the label stores its
// page size and borders in, element places divided by twips per pixel),
// less the view's scroll origin, times the zoom. Everything a gesture
// computes stays in page pixels; only what is drawn and where the mouse is
// passes through this, so a move at any zoom stores what it stores at 100 %.
// At a zoom of 1 both directions are the identity.
class ScreenMapping {
public:
  static constexpr double kMinZoom = 0.25;
  static constexpr double kMaxZoom = 4.0;
  // Screen positions stay where Qt's integer geometry holds them.
  static constexpr double kScreenLimit = 16777215;

  double Zoom() const { return zoom_; }
  // Clamped to kMinZoom..kMaxZoom; a value that is no number is refused
  // (false, nothing changes).
  bool setZoom(double zoom) {
    if (!std::isfinite(zoom)) return false;
    zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
    return true;
  }

  double ToScreen(double page) const { return page * zoom_; }
  double ToPage(double screen) const { return screen / zoom_; }
  // The whole screen pixel nearest to a page position, within Qt's range.
  int ScreenPixel(double page) const {
    return static_cast<int>(
        std::clamp(std::nearbyint(ToScreen(page)), -kScreenLimit, kScreenLimit));
  }
  // Both corners mapped, so that rectangles sharing an edge on the page
  // share it on the screen.
  QRect ToScreen(const QRect& page) const {
    if (zoom_ == 1.0) return page;
    const int left = ScreenPixel(page.x());
    const int top = ScreenPixel(page.y());
    const int right = ScreenPixel(double(page.x()) + page.width());
    const int bottom = ScreenPixel(double(page.y()) + page.height());
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
  }

private:
  double zoom_ = 1.0;
};

}  // namespace tfcanvas
