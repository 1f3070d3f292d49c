#include "designer/drag/CDraggerGridLayout.h"

#include <algorithm>

#include "designer/drag/CDraggerDriver.h"
#include "designer/drag/CellGeometry.h"
#include "platform/ui/Control.h"
#include "platform/ui/FillPattern.h"
#include "platform/ui/Surface.h"

namespace tfcanvas {

CDraggerGridLayout::CDraggerGridLayout(QObject* parent) : QObject(parent) { setGridSize(8); }

CDraggerGridLayout::~CDraggerGridLayout() = default;

void CDraggerGridLayout::SetDriver(ui::Surface* container, CDraggerDriver* dragger) {
  Disconnect(m_Connections);
  m_Container = container;
  m_Dragger = dragger;
  m_Connections = ListenTo(dragger, this, this);
  if (container) container->setScaleMode(ui::ScaleModeCode::smPixels);
}

void CDraggerGridLayout::Start() {
  drawGrid();
  m_Active = true;
}

void CDraggerGridLayout::ShutDown() {
  m_Active = false;
  ClearBackground(m_Container);
}

void CDraggerGridLayout::Refresh(int32_t /*OriX*/, int32_t /*OriY*/) {
  if (m_Active) drawGrid();
}

DragRect CDraggerGridLayout::GetLocalCell(int32_t X, int32_t Y) {
  if (!m_Active) return {};
  // Floor division, so that a point left of or above the container lies in
  // the square before the origin.
  const auto start = [this](int32_t v) {
    const int32_t q = v / m_GridSize;
    return (v % m_GridSize < 0 ? q - 1 : q) * m_GridSize;
  };
  const int32_t left = start(X), top = start(Y);
  return {left, top, left + m_GridSize, top + m_GridSize};
}

void CDraggerGridLayout::setGridSize(int32_t value) {
  int32_t size = std::clamp(value, kMinGridSize, kMaxGridSize);
  if (!ui::FillPattern::LargePatternsSupported) size = std::min(size, kSmallPatternLimit);
  m_GridSize = size;
  m_Pattern = std::make_unique<ui::FillPattern>(ui::FillPattern::Dot(size));
  if (m_Active) drawGrid();
}

void CDraggerGridLayout::drawGrid() {
  if (!m_Container || !m_Pattern) return;
  ui::Surface& s = *m_Container;
  s.setAutoRedraw(true);
  s.Cls();
  // The set pixel of each tile takes the foreground colour, the rest the
  // background, so a dot stands on every grid point.
  s.PatternFill(0, 0, s.width() - 1, s.height() - 1, *m_Pattern, s.ForeColor(), s.BackColor());
  s.setAutoRedraw(false);
}

void CDraggerGridLayout::m_Dragger_OnMoving(bool& /*cancel*/, float& xLeft, float& yTop) {
  if (!m_Active) return;
  xLeft = static_cast<float>(CellGeometry::SnapToGrid(xLeft, m_GridSize));
  yTop = static_cast<float>(CellGeometry::SnapToGrid(yTop, m_GridSize));
}

void CDraggerGridLayout::m_Dragger_OnResizing(bool& /*cancel*/, DragRect& lRect) {
  if (!m_Active) return;
  auto snap = [this](int32_t v) { return static_cast<int32_t>(CellGeometry::SnapToGrid(v, m_GridSize)); };
  lRect = {snap(lRect.Left), snap(lRect.Top), snap(lRect.Right), snap(lRect.Bottom)};
  CellGeometry::WidenGreaterEdges(lRect);
}

}  // namespace tfcanvas
