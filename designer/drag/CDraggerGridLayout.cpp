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
  for (auto& c : m_Connections) QObject::disconnect(c);
  m_Connections.clear();
  m_Container = container;
  m_Dragger = dragger;
  if (dragger) {
    m_Connections.push_back(connect(dragger, &CDraggerDriver::OnMoving, this,
                                    &CDraggerGridLayout::m_Dragger_OnMoving, Qt::DirectConnection));
    m_Connections.push_back(connect(dragger, &CDraggerDriver::OnResizing, this,
                                    &CDraggerGridLayout::m_Dragger_OnResizing, Qt::DirectConnection));
  }
  if (container) container->setScaleMode(ui::smPixels);
}

void CDraggerGridLayout::Start() {
  drawGrid();
  m_Active = true;
}

void CDraggerGridLayout::ShutDown() {
  m_Active = false;
  if (!m_Container) return;
  m_Container->setAutoRedraw(true);
  m_Container->Cls();
  m_Container->setAutoRedraw(false);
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
