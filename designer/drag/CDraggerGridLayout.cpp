#include "designer/drag/CDraggerGridLayout.h"

#include <algorithm>

#include "designer/drag/CDraggerDriver.h"
#include "designer/drag/CellGeometry.h"
#include "platform/ui/Control.h"
#include "platform/ui/FillPattern.h"
#include "platform/ui/Surface.h"

namespace tfcanvas {

CDraggerGridLayout::CDraggerGridLayout(QObject* parent) : QObject(parent) {
  setGridSize(8);
}

CDraggerGridLayout::~CDraggerGridLayout() = default;

void CDraggerGridLayout::SetDriver(ui::Surface* container, CDraggerDriver* dragger) {
  Disconnect(connections_);
  m_Container = container;
  m_Dragger = dragger;
  connections_ = ListenTo(dragger, this, this);
  if (container) container->setScaleMode(ui::ScaleModeCode::smPixels);
}

void CDraggerGridLayout::Start() {
  drawGrid();
  active_ = true;
}

void CDraggerGridLayout::ShutDown() {
  active_ = false;
  ClearBackground(m_Container);
}

void CDraggerGridLayout::Refresh(int32_t /*OriX*/, int32_t /*OriY*/) {
  if (active_) drawGrid();
}

DragRect CDraggerGridLayout::GetLocalCell(int32_t X, int32_t Y) {
  if (!active_) return {};
  // Floor division, so that a point left of or above the container lies in
  // the square before the origin.
  const auto start = [this](int32_t v) {
    const int32_t q = v / gridSize_;
    return (v % gridSize_ < 0 ? q - 1 : q) * gridSize_;
  };
  const int32_t left = start(X), top = start(Y);
  return {left, top, left + gridSize_, top + gridSize_};
}

void CDraggerGridLayout::setGridSize(int32_t value) {
  int32_t size = std::clamp(value, kMinGridSize, kMaxGridSize);
  if (!ui::FillPattern::LargePatternsSupported) size = std::min(size, kSmallPatternLimit);
  gridSize_ = size;
  pattern_ = std::make_unique<ui::FillPattern>(ui::FillPattern::Dot(size));
  if (active_) drawGrid();
}

void CDraggerGridLayout::drawGrid() {
  if (!m_Container || !pattern_) return;
  ui::Surface& s = *m_Container;
  s.setAutoRedraw(true);
  s.Cls();
  // The set pixel of each tile takes the foreground colour, the rest the
  // background, so a dot stands on every grid point.
  s.PatternFill(0, 0, s.width() - 1, s.height() - 1, *pattern_, s.ForeColor(), s.BackColor());
  s.setAutoRedraw(false);
}

void CDraggerGridLayout::m_Dragger_OnMoving(bool& /*cancel*/, float& xLeft, float& yTop) {
  if (!active_) return;
  xLeft = static_cast<float>(CellGeometry::SnapToGrid(xLeft, gridSize_));
  yTop = static_cast<float>(CellGeometry::SnapToGrid(yTop, gridSize_));
}

void CDraggerGridLayout::m_Dragger_OnResizing(bool& /*cancel*/, DragRect& lRect) {
  if (!active_) return;
  auto snap = [this](int32_t v) {
    return static_cast<int32_t>(CellGeometry::SnapToGrid(v, gridSize_));
  };
  lRect = {snap(lRect.Left), snap(lRect.Top), snap(lRect.Right), snap(lRect.Bottom)};
  CellGeometry::WidenGreaterEdges(lRect);
}

}  // namespace tfcanvas
