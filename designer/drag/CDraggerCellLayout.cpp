#include "designer/drag/CDraggerCellLayout.h"

#include <cmath>

#include "designer/drag/CDraggerDriver.h"
#include "platform/automation/Rounding.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Input.h"
#include "platform/ui/Surface.h"

namespace tfcanvas {

using G = CellGeometry;

// Every fractional value becomes an integer rounded half to even and range
// checked (overflow 6), so a stored huge border cannot wrap.
using automation::RoundToInt32;

CDraggerCellLayout::CDraggerCellLayout(QObject* parent)
    : QObject(parent),
      colBorders_(G::MakeList({kHeaderWidth})),
      rowBorders_(G::MakeList({kHeaderHeight})) {}

CDraggerCellLayout::~CDraggerCellLayout() = default;

void CDraggerCellLayout::SetDriver(ui::Surface* container, CDraggerDriver* dragger) {
  Disconnect(connections_);
  m_Container = container;
  m_Dragger = dragger;
  connections_ = ListenTo(dragger, this, this);
  if (container) {
    connections_.push_back(connect(container, &ui::Control::MouseDown, this,
                                   &CDraggerCellLayout::containerMouseDown, Qt::DirectConnection));
    connections_.push_back(connect(container, &ui::Control::MouseMove, this,
                                   &CDraggerCellLayout::containerMouseMove, Qt::DirectConnection));
    connections_.push_back(connect(container, &ui::Control::MouseUp, this,
                                   &CDraggerCellLayout::containerMouseUp, Qt::DirectConnection));
    container->setScaleMode(ui::ScaleModeCode::smPixels);
  }
}

void CDraggerCellLayout::Start() {
  active_ = true;
  drawTable();
}

void CDraggerCellLayout::ShutDown() {
  active_ = false;
  ClearBackground(m_Container);
}

void CDraggerCellLayout::Refresh(int32_t /*OriX*/, int32_t /*OriY*/) {
  if (active_) drawTable();
}

void CDraggerCellLayout::ResetScale() {
  if (!active_) return;
  colBorders_ = G::MakeList({kHeaderWidth});
  rowBorders_ = G::MakeList({kHeaderHeight});
  drawTable();
}

DragRect CDraggerCellLayout::GetLocalCell(int32_t X, int32_t Y) {
  if (!active_) return {};
  const CellSpan col = G::FindCell(*colBorders_, X);
  const CellSpan row = G::FindCell(*rowBorders_, Y);
  return {col.lo, row.lo, col.hi, row.hi};
}

void CDraggerCellLayout::m_Dragger_OnMoving(bool& /*cancel*/, float& xLeft, float& yTop) {
  if (!active_) return;
  const CellSpan col = G::FindCell(*colBorders_, RoundToInt32(xLeft));
  const CellSpan row = G::FindCell(*rowBorders_, RoundToInt32(yTop));
  xLeft = static_cast<float>(G::Snap(col, xLeft));
  yTop = static_cast<float>(G::Snap(row, yTop));
}

void CDraggerCellLayout::m_Dragger_OnResizing(bool& cancel, DragRect& lRect) {
  if (!active_) return;
  const auto& cols = *colBorders_;
  const auto& rows = *rowBorders_;
  if (!G::SnapResize(lRect, G::FindCell(cols, lRect.Left), G::FindCell(cols, lRect.Right),
                     G::FindCell(rows, lRect.Top), G::FindCell(rows, lRect.Bottom)))
    cancel = true;
}

void CDraggerCellLayout::drawTable() {
  if (!m_Container) return;
  ui::Surface& s = *m_Container;
  const int32_t W = s.width(), H = s.height();
  s.setAutoRedraw(true);
  s.Cls();
  s.setFillColor(ui::kButtonFace);
  s.setFillStyle(ui::fsSolid);
  s.Box(0, 0, W, H, ui::kWhite, true);
  s.BoxStep(kHeaderWidth, 0, W, kHeaderHeight, ui::kBlack);
  s.BoxStep(0, kHeaderHeight, kHeaderWidth, H, ui::kBlack);
  s.BoxStep(0, 0, kHeaderWidth, kHeaderHeight, ui::kBlack);
  s.setFontSize(12);
  s.setForeColor(ui::kBlack);

  auto& cols = *colBorders_;
  int64_t x = kHeaderWidth;
  for (long i = 1;;) {
    s.setCurrentX(static_cast<double>(x + 1));
    s.setCurrentY(0);
    s.Print(G::ColumnName(i));
    ++i;
    if (i <= cols.Count()) {
      x = G::IntBorderAt(cols, i);
    } else {
      if (!G::CanGrow(cols, x, kDrawnColumnWidth)) break;
      x += kDrawnColumnWidth;
      G::Append(cols, static_cast<double>(x));
    }
    if (x >= W) break;
    const double lx = static_cast<double>(x);
    s.Line(lx, 0, lx, kHeaderHeight, ui::kBlack);
    s.Line(lx, kHeaderHeight, lx, H, ui::kButtonFace);
  }

  auto& rows = *rowBorders_;
  int64_t y = kHeaderHeight;
  for (long i = 1;;) {
    s.setCurrentX(0);
    s.setCurrentY(static_cast<double>(y + 1));
    s.Print(" " + std::to_string(i));
    ++i;
    if (i <= rows.Count()) {
      y = G::IntBorderAt(rows, i);
    } else {
      if (!G::CanGrow(rows, y, kDrawnRowHeight)) break;
      y += kDrawnRowHeight;
      G::Append(rows, static_cast<double>(y));
    }
    if (y >= H) break;
    const double ly = static_cast<double>(y);
    s.Line(0, ly, kHeaderWidth, ly, ui::kBlack);
    s.Line(kHeaderWidth, ly, W, ly, ui::kButtonFace);
  }
  s.setAutoRedraw(false);
}

CDraggerCellLayout::HeaderHit CDraggerCellLayout::hitTest(float x, float y) const {
  HeaderHit h;
  if (!((x <= kHeaderWidth || y <= kHeaderHeight) && (x >= kHeaderWidth || y >= kHeaderHeight)))
    return h;
  h.rows = !(x > kHeaderWidth);
  const double c = h.rows ? y : x;
  const auto& list = h.rows ? *rowBorders_ : *colBorders_;
  const double minSize = h.rows ? kMinRowHeight : kMinColumnWidth;
  const CellSpan cell = G::FindCell(list, RoundToInt32(c));
  h.down = c;
  if (cell.lo - kGrabDistance <= c && c <= cell.lo + kGrabDistance) {
    if (cell.loIndex <= 1) return h;
    h.border = cell.lo;
    h.minimum = G::BorderAt(list, cell.loIndex - 1) + minSize;
  } else if (cell.hi - kGrabDistance <= c && c <= cell.hi + kGrabDistance && cell.hiIndex > 1) {
    h.border = cell.hi;
    h.minimum = G::BorderAt(list, cell.hiIndex - 1) + minSize;
  } else {
    return h;
  }
  h.hit = true;
  return h;
}

void CDraggerCellLayout::containerMouseDown(int /*button*/, int /*shift*/, float x, float y) {
  const HeaderHit h = hitTest(x, y);
  if (!h.hit) return;
  dragging_ = true;
  drag_ = h;
  oldBorders_ = h.rows ? rowBorders_ : colBorders_;
}

void CDraggerCellLayout::containerMouseMove(int button, int /*shift*/, float x, float y) {
  if (!m_Container) return;
  if (!dragging_) {
    const HeaderHit h = hitTest(x, y);
    if (h.hit) {
      m_Container->setMousePointer(h.rows ? ui::ccSizeNS : ui::ccSizeWE);
      sizingCursorShown_ = true;
    } else if (sizingCursorShown_) {
      m_Container->setMousePointer(ui::ccDefault);
      sizingCursorShown_ = false;
    }
    return;
  }
  if (button != ui::MaskOf(ui::MouseButton::mbLeft)) {
    dragging_ = false;
    resnapElements();
    return;
  }
  m_Container->setMousePointer(drag_.rows ? ui::ccSizeNS : ui::ccSizeWE);
  const double c = drag_.rows ? y : x;
  const double delta = c - drag_.down;
  if (drag_.border + delta < drag_.minimum) return;
  auto shifted = G::ShiftBorders(*oldBorders_, drag_.border, delta);
  (drag_.rows ? rowBorders_ : colBorders_) = std::move(shifted);
  drawTable();
}

void CDraggerCellLayout::containerMouseUp(int /*button*/, int /*shift*/, float /*x*/, float /*y*/) {
  if (!dragging_) return;
  dragging_ = false;
  resnapElements();
}

void CDraggerCellLayout::resnapElements() {
  if (m_Container && oldBorders_) {
    const bool rows = drag_.rows;
    const auto& oldList = *oldBorders_;
    const auto& newList = rows ? *rowBorders_ : *colBorders_;
    const int32_t handle = m_Container->hWnd();
    for (ui::Control* c : m_Container->ControlsOfOwner()) {
      if (c == m_Container || c->ContainerHandle() != handle) continue;
      const double nearEdge = rows ? c->Top() : c->Left();
      const int32_t farEdge = RoundToInt32(nearEdge + (rows ? c->Height() : c->Width()));
      const int32_t snappedNear = G::Snap(G::FindCell(oldList, RoundToInt32(nearEdge)), nearEdge);
      const double newNear = G::MapBorder(oldList, newList, snappedNear);
      const int32_t snappedFar = G::Snap(G::FindCell(oldList, farEdge), farEdge);
      const int32_t mappedFar = RoundToInt32(G::MapBorder(oldList, newList, snappedFar));
      // Borders need not ascend, so the mapped edges may meet or cross; the
      // element then keeps the smallest cell a drag can make.
      const int32_t newFar = G::ResnapFarEdge(RoundToInt32(newNear), mappedFar,
                                              RoundToInt32(rows ? kMinRowHeight : kMinColumnWidth));
      if (rows) {
        c->setTop(newNear);
        c->setHeight(newFar - c->Top() + 1);
      } else {
        c->setLeft(newNear);
        c->setWidth(newFar - c->Left() + 1);
      }
    }
  }
  oldBorders_.reset();
  if (m_Dragger) m_Dragger->Refresh();
}

}  // namespace tfcanvas
