#include "designer/drag/CellGeometry.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "platform/automation/Error.h"
#include "platform/automation/Rounding.h"

namespace tfcanvas {

using automation::Collection;
using automation::CollectionPtr;

// Every fractional value becomes an integer rounded half to even and range
// checked (overflow 6), so a stored huge border cannot wrap.
using automation::RoundToInt32;

namespace {
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

int32_t Checked(int64_t v) {
  if (v < kInt32Min || v > kInt32Max) automation::Raise(automation::err::Overflow);
  return static_cast<int32_t>(v);
}
}  // namespace

long CellGeometry::Count(const Collection& borders) {
  return borders.Count();
}

double CellGeometry::BorderAt(const Collection& borders, long index) {
  return borders.Item(static_cast<int32_t>(index)).ToDouble();
}

int32_t CellGeometry::IntBorderAt(const Collection& borders, long index) {
  return RoundToInt32(BorderAt(borders, index));
}

void CellGeometry::Append(Collection& borders, double value) {
  borders.Add(automation::Variant(value));
}

bool CellGeometry::CanGrow(const Collection& borders, int64_t last, int32_t step) {
  return borders.Count() < kMaxBorders && last + step <= kInt32Max;
}

double CellGeometry::Clamp32(double value) {
  return std::clamp(value, static_cast<double>(kInt32Min), static_cast<double>(kInt32Max));
}

CollectionPtr CellGeometry::MakeList(std::initializer_list<double> values) {
  auto list = std::make_shared<Collection>();
  for (double v : values) Append(*list, v);
  return list;
}

CellSpan CellGeometry::FindCell(const Collection& borders, int32_t v) {
  CellSpan cell;
  const long n = borders.Count();
  if (n == 0) return cell;
  cell.lo = IntBorderAt(borders, 1);
  cell.loIndex = 1;
  cell.hi = IntBorderAt(borders, n);
  cell.hiIndex = n;
  long i = 1;
  for (const automation::Variant& item : borders) {
    // The border itself is compared, so a fractional one just after v
    // (40.5 against 40) is the cell's far border even though it rounds to v.
    const double p = item.ToDouble();
    if (p <= v) {
      cell.lo = RoundToInt32(p);
      cell.loIndex = i;
    } else {
      cell.hi = RoundToInt32(p);
      cell.hiIndex = i;
      break;
    }
    ++i;
  }
  return cell;
}

int32_t CellGeometry::Snap(const CellSpan& cell, double v) {
  const double mid = (static_cast<double>(cell.lo) + cell.hi) / 2.0;
  return v <= mid ? cell.lo : cell.hi;
}

CollectionPtr CellGeometry::ShiftBorders(const Collection& old, double b, double d) {
  auto shifted = std::make_shared<Collection>();
  for (const automation::Variant& item : old) {
    const double p = item.ToDouble();
    Append(*shifted, p >= b ? Clamp32(p + d) : p);
  }
  return shifted;
}

double CellGeometry::MapBorder(const Collection& oldBorders, const Collection& newBorders,
                               double v) {
  long i = 1;
  for (const automation::Variant& item : oldBorders) {
    if (automation::RoundHalfEven(item.ToDouble()) == v) {
      if (i <= newBorders.Count()) return BorderAt(newBorders, i);
      return v;
    }
    ++i;
  }
  return v;
}

void CellGeometry::GrowTo(Collection& borders, int32_t v, int32_t step) {
  if (borders.Count() == 0 || step <= 0) return;
  int64_t last = IntBorderAt(borders, borders.Count());
  while (last <= v && CanGrow(borders, last, step)) {
    last += step;
    Append(borders, static_cast<double>(last));
  }
}

CellSpan CellGeometry::LookupWithOrigin(Collection& borders, int32_t v, int32_t d, int32_t step) {
  const int32_t page = Checked(int64_t{v} + d);
  GrowTo(borders, page, step);
  CellSpan cell = FindCell(borders, page);
  cell.lo = Checked(int64_t{cell.lo} - d);
  cell.hi = Checked(int64_t{cell.hi} - d);
  return cell;
}

double CellGeometry::MapBorderWithOrigin(const Collection& oldBorders, Collection& newBorders,
                                         double v, int32_t d, int32_t step) {
  long found = 0;
  long i = 1;
  for (const automation::Variant& item : oldBorders) {
    if (automation::RoundHalfEven(item.ToDouble()) == v + d) {
      found = i;
      break;
    }
    ++i;
  }
  const long k = oldBorders.Count() - newBorders.Count();
  if (k > 0 && newBorders.Count() > 0) {
    const int32_t last = IntBorderAt(newBorders, newBorders.Count());
    for (long j = 1; j <= k; ++j)
      Append(newBorders, Clamp32(static_cast<double>(last) + static_cast<double>(j) * step));
  }
  if (found > 0 && found <= newBorders.Count()) return BorderAt(newBorders, found) - d;
  return v;
}

int32_t CellGeometry::ResnapFarEdge(int32_t nearEdge, int32_t farEdge, int32_t minCell) {
  if (farEdge > nearEdge) return farEdge;
  return Checked(int64_t{nearEdge} + minCell);
}

bool CellGeometry::SnapResize(DragRect& r, const CellSpan& left, const CellSpan& right,
                              const CellSpan& top, const CellSpan& bottom) {
  DragRect s{Snap(left, r.Left), Snap(top, r.Top), Snap(right, r.Right), Snap(bottom, r.Bottom)};
  if (s.Left == s.Right || s.Top == s.Bottom) return false;
  WidenGreaterEdges(s);
  r = s;
  return true;
}

std::string CellGeometry::ColumnName(long n) {
  if (n < 1) return std::string();
  std::string name(static_cast<size_t>((n - 1) / 26), 'A');
  const long place = n % 26;
  name += static_cast<char>('A' + (place == 0 ? 25 : place - 1));
  return name;
}

double CellGeometry::SnapToGrid(double v, int32_t gridSize) {
  if (gridSize <= 0) return v;
  return automation::RoundHalfEven(v / gridSize) * gridSize;
}

void CellGeometry::WidenGreaterEdges(DragRect& r) {
  if (r.Left < r.Right)
    r.Right += 1;
  else
    r.Left += 1;
  if (r.Top < r.Bottom)
    r.Bottom += 1;
  else
    r.Top += 1;
}

}  // namespace tfcanvas
