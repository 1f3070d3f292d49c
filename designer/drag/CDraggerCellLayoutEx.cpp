#include "designer/drag/CDraggerCellLayoutEx.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "designer/drag/CDraggerDriver.h"
#include "designer/drag/IDragTarget.h"
#include "platform/automation/Error.h"
#include "platform/automation/LeadingNumber.h"
#include "platform/automation/Rounding.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Input.h"
#include "platform/ui/Surface.h"

namespace tfcanvas {

using automation::Collection;
using automation::CollectionPtr;
using G = CellGeometry;

// Every fractional value becomes an integer rounded half to even and range
// checked (overflow 6), so a stored huge border cannot wrap.
using automation::RoundToInt32;

CDraggerCellLayoutEx::CDraggerCellLayoutEx(QObject* parent)
    : QObject(parent),
      colScales_(G::MakeList({kFirstBorder})),
      rowScales_(G::MakeList({kFirstBorder})) {}

CDraggerCellLayoutEx::~CDraggerCellLayoutEx() = default;

void CDraggerCellLayoutEx::SetDriver(ui::Surface* ContainerPictureBox, CDraggerDriver* dragger) {
  Disconnect(driverConnections_);
  m_Container = ContainerPictureBox;
  m_Dragger = dragger;
  driverConnections_ = ListenTo(dragger, this, this);
  if (ContainerPictureBox) {
    ContainerPictureBox->setScaleMode(ui::ScaleModeCode::smPixels);
    driverConnections_.push_back(
        connect(ContainerPictureBox, &ui::Control::Resize, this, [this] { Refresh(0, 0); }));
  }
}

void CDraggerCellLayoutEx::SetScaleHeader(ui::Surface* ColScalePictureBox,
                                          ui::Surface* RowScalePictureBox) {
  Disconnect(headerConnections_);
  m_ColScaleHeader = ColScalePictureBox;
  m_RowScaleHeader = RowScalePictureBox;
  auto wire = [this](ui::Surface* ruler, bool rows) {
    if (!ruler) return;
    ruler->setScaleMode(ui::ScaleModeCode::smPixels);
    auto& out = headerConnections_;
    out.push_back(connect(ruler, &ui::Control::Resize, this, [this] { Refresh(0, 0); }));
    out.push_back(
        connect(ruler, &ui::Control::MouseDown, this,
                [this, rows](int, int, float x, float y) { rulerMouseDown(rows, rows ? y : x); }));
    out.push_back(connect(ruler, &ui::Control::MouseMove, this,
                          [this, rows](int button, int, float x, float y) {
                            rulerMouseMove(rows, button, rows ? y : x);
                          }));
    out.push_back(connect(ruler, &ui::Control::MouseUp, this,
                          [this](int, int, float, float) { rulerMouseUp(); }));
  };
  wire(ColScalePictureBox, false);
  wire(RowScalePictureBox, true);
}

void CDraggerCellLayoutEx::Start() {
  active_ = true;
  redraw();
}

void CDraggerCellLayoutEx::ShutDown() {
  active_ = false;
  ClearBackground(m_Container);
}

void CDraggerCellLayoutEx::Refresh(int32_t OriX, int32_t OriY) {
  if (!active_) return;
  oriX_ = OriX;
  oriY_ = OriY;
  redraw();
}

void CDraggerCellLayoutEx::ResetScale_() {
  if (!active_) return;
  store(false, G::MakeList({kFirstBorder}));
  store(true, G::MakeList({kFirstBorder}));
  redraw();
}

void CDraggerCellLayoutEx::setScaleSource(IScaleSource* source) {
  source_ = source;
  sourceRead_[0] = sourceRead_[1] = false;
}

const CollectionPtr& CDraggerCellLayoutEx::list(bool rows) const {
  CollectionPtr& held = rows ? rowScales_ : colScales_;
  if (!source_) return held;
  const std::size_t axis = rows ? 1 : 0;
  const std::uint64_t revision = source_->ScalesRevision(rows);
  if (sourceRead_[axis] && sourceRevision_[axis] == revision) return held;
  CollectionPtr read = ReadList(source_->ReadScales(rows));
  held = read ? std::move(read) : G::MakeList({kFirstBorder});
  sourceRead_[axis] = true;
  sourceRevision_[axis] = revision;
  return held;
}

void CDraggerCellLayoutEx::store(bool rows, CollectionPtr list) {
  (rows ? rowScales_ : colScales_) = std::move(list);
  if (!source_) return;
  const std::size_t axis = rows ? 1 : 0;
  source_->WriteScales(rows, rows ? rowScales_ : colScales_);
  sourceRead_[axis] = true;
  sourceRevision_[axis] = source_->ScalesRevision(rows);
}

CellSpan CDraggerCellLayoutEx::lookup(bool rows, Collection& list, int32_t v) const {
  return rows ? G::LookupWithOrigin(list, v, oriY_, kRowHeight)
              : G::LookupWithOrigin(list, v, oriX_, kColumnWidth);
}

DragRect CDraggerCellLayoutEx::GetLocalCell(int32_t X, int32_t Y) {
  if (!active_) return {};
  const CellSpan col = lookup(false, *list(false), X);
  const CellSpan row = lookup(true, *list(true), Y);
  return {col.lo, row.lo, col.hi, row.hi};
}

void CDraggerCellLayoutEx::m_Dragger_OnMoving(bool& /*cancel*/, float& xLeft, float& yTop) {
  if (!active_) return;
  const CellSpan col = lookup(false, *list(false), RoundToInt32(xLeft));
  const CellSpan row = lookup(true, *list(true), RoundToInt32(yTop));
  xLeft = static_cast<float>(G::Snap(col, xLeft));
  yTop = static_cast<float>(G::Snap(row, yTop));
}

void CDraggerCellLayoutEx::m_Dragger_OnResizing(bool& cancel, DragRect& lRect) {
  if (!active_) return;
  auto& cols = *list(false);
  auto& rows = *list(true);
  const CellSpan left = lookup(false, cols, lRect.Left);
  const CellSpan right = lookup(false, cols, lRect.Right);
  const CellSpan top = lookup(true, rows, lRect.Top);
  const CellSpan bottom = lookup(true, rows, lRect.Bottom);
  if (!G::SnapResize(lRect, left, right, top, bottom)) cancel = true;
}

CollectionPtr CDraggerCellLayoutEx::ReadList(const CollectionPtr& NewOne) {
  if (!NewOne || NewOne->Count() == 0) return nullptr;
  auto list = std::make_shared<Collection>();
  for (const automation::Variant& item : *NewOne) {
    double value = 0;
    try {
      value = automation::LeadingNumber(item.ToString());
    } catch (const automation::Error&) {
      value = 0;
    }
    // Reading a scale list is forgiving: a border beyond the 32-bit range is
    // taken as the nearest one within it rather than refused.
    G::Append(*list, G::Clamp32(value));
  }
  return list;
}

void CDraggerCellLayoutEx::setColScales(const CollectionPtr& NewOne) {
  if (auto read = ReadList(NewOne)) store(false, std::move(read));
}

void CDraggerCellLayoutEx::setRowScales(const CollectionPtr& NewOne) {
  if (auto read = ReadList(NewOne)) store(true, std::move(read));
}

// The whole number nearest to v, a half going to the even one; any size.
static double Whole(double v) {
  return std::nearbyint(v);
}

// The next border after `last` on one axis: the list's own while it has
// one, else one default step further (false when no further border can be).
// Drawing reads the list and never lengthens it: the lists are what the label
// stores.
static bool NextBorder(const Collection& list, long i, int64_t& border, int32_t step) {
  if (i + 1 <= list.Count()) {
    border = G::IntBorderAt(list, i + 1);
    return true;
  }
  if (i + 1 > G::kMaxBorders || border + step > INT32_MAX) return false;
  border += step;
  return true;
}

void CDraggerCellLayoutEx::ReleaseRedraw() {
  if (redrawHolds_ <= 0 || --redrawHolds_ > 0 || !redrawDue_) return;
  redrawDue_ = false;
  if (active_) drawTable();
}

void CDraggerCellLayoutEx::redraw() {
  if (redrawHolds_ > 0) {
    redrawDue_ = true;
    return;
  }
  drawTable();
}

void CDraggerCellLayoutEx::drawTable() {
  ui::Surface* page = m_Container;
  ui::Surface* top = m_ColScaleHeader;
  ui::Surface* left = m_RowScaleHeader;
  if (!page) return;
  const int32_t W = page->width(), H = page->height();
  const int32_t hw = left ? left->width() : 0;
  const int32_t hh = top ? top->height() : 0;
  const double zoom = mapping_ ? mapping_->Zoom() : 1.0;
  // Page pixels from the origin to the screen; labels may be left out only
  // where a zoom below 100 % leaves them no room.
  const auto screen = [zoom](double fromOrigin) { return fromOrigin * zoom; };
  ui::Surface* surfaces[] = {page, top, left};
  for (ui::Surface* s : surfaces) {
    if (!s) continue;
    s->setAutoRedraw(true);
    s->Cls();
    s->setFillColor(ui::kButtonFace);
    s->setFillStyle(ui::fsSolid);
  }
  page->setDrawStyle(ui::dsSolid);
  page->Box(0, 0, W, H, ui::kWhite, true);
  if (top) top->BoxStep(0, -1, W, hh, ui::kBlack);
  if (left) left->BoxStep(-1, 0, hw, H, ui::kBlack);
  // Below 100 % the rulers' labels get smaller with the cells, down to a
  // size still read easily.
  const double labelSize = zoom < 1 ? kLabelFontSize * std::max(zoom, 0.6) : kLabelFontSize;
  for (ui::Surface* s : surfaces) {
    if (!s) continue;
    s->setFontSize(s == page ? kLabelFontSize : labelSize);
    s->setForeColor(ui::kBlack);
  }
  const int32_t ty = top ? RoundToInt32((hh - top->TextHeight("W")) / 2.0) : 0;
  const double letterHeight = page->TextHeight("W");
  const double reachX = W / zoom, reachY = H / zoom;

  // Sums with the origin are taken in 64 bits: a border and an origin may each
  // be anywhere in the 32-bit range.
  const Collection& cols = *list(false);
  int64_t x = kFirstBorder;
  for (long i = 1;; ++i) {
    const int64_t prev = x;
    if (!NextBorder(cols, i, x, kColumnWidth)) break;
    // A column wholly before the visible area is counted, not drawn: a list
    // read from a file may begin far to the left of it. (A capital is never
    // wider than twice the line height.)
    const double labelBound = static_cast<double>((i - 1) / 26 + 1) * 2 * letterHeight / zoom;
    const bool seen =
        (static_cast<double>(prev) + static_cast<double>(x)) / 2 + labelBound >= oriX_;
    if (seen && top) {
      const std::string label = G::ColumnName(i);
      const double from = screen(static_cast<double>(prev - oriX_));
      const double to = screen(static_cast<double>(x - oriX_));
      const double width = top->TextWidth(label);
      if (zoom >= 1 || to - from >= width) {
        // Rounded where the page point lies, as at 100 %, then moved by the
        // origin.
        const double ori = screen(static_cast<double>(oriX_));
        const double at = Whole((from + to - width) / 2.0 + ori) - Whole(ori);
        // A label wholly off the ruler is not drawn (at 400 % a border far
        // out lies beyond what a drawing position can hold).
        if (at + width >= 0 && at <= W) {
          top->setCurrentX(at);
          top->setCurrentY(ty);
          top->Print(label);
        }
      }
    }
    if (static_cast<double>(x - oriX_) >= reachX) break;
    if (!seen) continue;
    const double cx = Whole(screen(static_cast<double>(x - oriX_)));
    if (top) {
      top->Line(cx + 1, 0, cx + 1, hh, ui::kBlack);
      top->Line(cx + 2, 0, cx + 2, hh, ui::kWhite);
    }
    page->Line(cx, 0, cx, H, ui::kButtonFace);
  }

  const Collection& rows = *list(true);
  int64_t y = kFirstBorder;
  for (long i = 1;; ++i) {
    const int64_t prev = y;
    if (!NextBorder(rows, i, y, kRowHeight)) break;
    const bool seen =
        (static_cast<double>(prev) + static_cast<double>(y) + letterHeight / zoom) / 2 >= oriY_;
    if (seen && left) {
      const std::string label = std::to_string(i);
      const double from = screen(static_cast<double>(prev - oriY_));
      const double to = screen(static_cast<double>(y - oriY_));
      const double height = left->TextHeight(label);
      if (zoom >= 1 || to - from >= height) {
        left->setCurrentX(RoundToInt32((hw - left->TextWidth(label)) / 2.0));
        const double ori = screen(static_cast<double>(oriY_));
        const double at = Whole((from + to - height) / 2.0 + ori) - Whole(ori);
        if (at + height >= 0 && at <= H) {
          left->setCurrentY(at);
          left->Print(label);
        }
      }
    }
    if (static_cast<double>(y - oriY_) >= reachY) break;
    if (!seen) continue;
    const double cy = Whole(screen(static_cast<double>(y - oriY_)));
    if (left) {
      left->Line(0, cy + 1, hw, cy + 1, ui::kBlack);
      left->Line(0, cy + 2, hw, cy + 2, ui::kWhite);
    }
    page->Line(0, cy, W, cy, ui::kButtonFace);
  }

  for (ui::Surface* s : surfaces)
    if (s) s->setAutoRedraw(false);
}

// A ruler's mouse position in whole page pixels from the origin: borders
// dragged at any zoom stay whole numbers.
int32_t CDraggerCellLayoutEx::toPage(float screen) const {
  return RoundToInt32(mapping_ ? mapping_->ToPage(screen) : screen);
}

CDraggerCellLayoutEx::RulerHit CDraggerCellLayoutEx::hitTest(bool rows, float coordinate) {
  RulerHit h;
  auto& borders = *list(rows);
  const int32_t c = toPage(coordinate);
  const int32_t d = rows ? oriY_ : oriX_;
  const double minSize = rows ? kMinRowHeight : kMinColumnWidth;
  const double grab = kGrabDistance / (mapping_ ? mapping_->Zoom() : 1.0);
  const CellSpan cell = lookup(rows, borders, c);
  h.rows = rows;
  h.down = c;
  if (cell.lo - grab <= c && c <= cell.lo + grab) {
    if (cell.loIndex <= 1) return h;
    h.border = cell.lo;
    h.minimum = G::BorderAt(borders, cell.loIndex - 1) + minSize - d;
  } else if (cell.hi - grab <= c && c <= cell.hi + grab && cell.hiIndex > 1) {
    h.border = cell.hi;
    h.minimum = G::BorderAt(borders, cell.hiIndex - 1) + minSize - d;
  } else {
    return h;
  }
  h.hit = true;
  return h;
}

void CDraggerCellLayoutEx::rulerMouseDown(bool rows, float c) {
  const RulerHit h = hitTest(rows, c);
  if (!h.hit) return;
  dragging_ = true;
  drag_ = h;
  oldBorders_ = list(rows);
}

void CDraggerCellLayoutEx::rulerMouseMove(bool rows, int button, float coordinate) {
  ui::Surface* ruler = rows ? m_RowScaleHeader : m_ColScaleHeader;
  if (!dragging_) {
    const RulerHit h = hitTest(rows, coordinate);
    if (h.hit) {
      if (ruler) ruler->setMousePointer(rows ? ui::ccSizeNS : ui::ccSizeWE);
      sizingCursorShown_ = true;
    } else if (sizingCursorShown_) {
      if (m_ColScaleHeader) m_ColScaleHeader->setMousePointer(ui::ccDefault);
      if (m_RowScaleHeader) m_RowScaleHeader->setMousePointer(ui::ccDefault);
      sizingCursorShown_ = false;
    }
    return;
  }
  if (button != ui::MaskOf(ui::MouseButton::mbLeft)) {
    endRulerDrag();
    return;
  }
  // Moves over the other ruler during a drag carry no coordinate of this axis.
  if (rows != drag_.rows) return;
  if (ruler) ruler->setMousePointer(rows ? ui::ccSizeNS : ui::ccSizeWE);
  const int32_t c = toPage(coordinate);
  const double delta = c - drag_.down;
  if (drag_.border + delta < drag_.minimum) return;
  const int32_t d = rows ? oriY_ : oriX_;
  auto shifted = G::ShiftBorders(*oldBorders_, drag_.border + d, delta);
  store(rows, std::move(shifted));
  redraw();
}

void CDraggerCellLayoutEx::rulerMouseUp() {
  if (dragging_) endRulerDrag();
}

void CDraggerCellLayoutEx::endRulerDrag() {
  dragging_ = false;
  resnapElements();
  // Both lists as the drag leaves them, with every border added on demand,
  // are what a source keeps.
  if (source_) {
    store(false, list(false));
    store(true, list(true));
  }
  if (m_Dragger) m_Dragger->Refresh();
  emit OnCellResized();
}

void CDraggerCellLayoutEx::resnapElements() {
  if (!m_Container || !oldBorders_) return;
  const bool rows = drag_.rows;
  Collection& oldList = *oldBorders_;
  Collection& newList = *list(rows);
  const int32_t d = rows ? oriY_ : oriX_;
  const int32_t step = rows ? kRowHeight : kColumnWidth;
  const int32_t minCell = RoundToInt32(rows ? kMinRowHeight : kMinColumnWidth);
  const int32_t handle = m_Container->hWnd();
  for (ui::Control* c : m_Container->ControlsOfOwner()) {
    if (c == m_Container || c->ContainerHandle() != handle) continue;
    // A target keeps its place in page pixels (the screen may show it
    // zoomed); any other control is placed in the container's pixels.
    auto* target = dynamic_cast<IDragTarget*>(c);
    QRect placed = target ? target->DragPlacement() : c->GeometryInContainer();
    const double nearEdge = rows ? placed.y() : placed.x();
    const int32_t farEdge = RoundToInt32(nearEdge + (rows ? placed.height() : placed.width()));
    const int32_t snappedNear = G::Snap(lookup(rows, oldList, RoundToInt32(nearEdge)), nearEdge);
    const int32_t snappedFar = G::Snap(lookup(rows, oldList, farEdge), farEdge);
    const double newNear = G::MapBorderWithOrigin(oldList, newList, snappedNear, d, step);
    const int32_t mappedFar =
        RoundToInt32(G::MapBorderWithOrigin(oldList, newList, snappedFar, d, step));
    // Stored borders need not ascend, so the mapped edges may meet or cross;
    // the element then keeps the smallest cell a drag can make.
    const int32_t newFar = G::ResnapFarEdge(RoundToInt32(newNear), mappedFar, minCell);
    const int32_t from = RoundToInt32(newNear);
    const int32_t extent = std::max<int32_t>(0, RoundToInt32(double(newFar) - from + 1));
    if (rows) {
      placed.moveTop(from);
      placed.setHeight(extent);
    } else {
      placed.moveLeft(from);
      placed.setWidth(extent);
    }
    if (target)
      target->setDragPlacement(placed);
    else
      c->setGeometryInContainer(placed);
  }
  oldBorders_.reset();
}

}  // namespace tfcanvas
