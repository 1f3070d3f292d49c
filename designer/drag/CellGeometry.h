// Internal header: not installed. Part of tfcanvas's own code and its tests.
#pragma once

#include "tfcanvas_export.h"

#include <cstdint>
#include <string>

#include "designer/drag/DragRect.h"
#include "platform/automation/Collection.h"

namespace tfcanvas {

// A cell found on one axis: the last border at or before the value (lo) and
// the first border after it (hi), as integers, with their 1-based indices.
struct TFCANVAS_EXPORT CellSpan {
  int32_t lo = 0;
  int32_t hi = 0;
  long loIndex = 0;
  long hiIndex = 0;

  friend bool operator==(const CellSpan&, const CellSpan&) = default;
};

// Cell and grid arithmetic shared by the layout strategies. Border lists are
// Collections of numbers in ascending order.
class TFCANVAS_EXPORT CellGeometry {
public:
  // A border list never grows beyond what a label can store of it (a scale
  // list holds at most 32767 items), so growth that starts far away from the
  // place asked for ends instead of filling memory.
  static constexpr long kMaxBorders = 32767;

  static long Count(const automation::Collection& borders);
  // Borders are taken as integers through the range-checked rounding: a
  // border beyond the 32-bit range raises overflow (6).
  static double BorderAt(const automation::Collection& borders, long index);
  static int32_t IntBorderAt(const automation::Collection& borders, long index);
  static void Append(automation::Collection& borders, double value);
  // Whether one more border `step` after `last` may be appended.
  static bool CanGrow(const automation::Collection& borders, int64_t last, int32_t step);
  // A stored number brought into the 32-bit range, for readers that take
  // what they can from a value instead of refusing it.
  static double Clamp32(double value);

  // A list holding the given numbers.
  static automation::CollectionPtr MakeList(std::initializer_list<double> values);

  // lo is the last border <= v, hi the first border > v (borders compared as
  // they are, returned as integers); before the first border both are the
  // first, at or after the last both are the last. An empty list yields
  // zeros with index 0.
  static CellSpan FindCell(const automation::Collection& borders, int32_t v);  // fixed name

  // lo when v is at or before the middle of the cell (a tie goes to lo), else hi.
  static int32_t Snap(const CellSpan& cell, double v);

  // A new list in which every border >= b is moved by d (kept in the 32-bit
  // range); `old` is untouched.
  static automation::CollectionPtr ShiftBorders(const automation::Collection& old,
                                                double b,  // fixed name
                                                double d);

  // The new border at the index of the first old border equal to v, or v when
  // no old border equals it (or the new list has no such index). v is a
  // snapped edge, an integer, so an old border is compared as the integer it
  // snaps to (a stored 100.5 is the border at 100).
  static double MapBorder(const automation::Collection& oldBorders,  // fixed name
                          const automation::Collection& newBorders, double v);

  // The lookup of a list shown with an origin `d` that grows on demand:
  // grows the list by `step` until it reaches v + d, looks v + d up and
  // returns lo and hi as container coordinates (minus d).
  static CellSpan LookupWithOrigin(automation::Collection& borders, int32_t v, int32_t d,
                                   int32_t step);

  // MapBorder for a list shown with an origin: v is a container coordinate;
  // when the old list has grown beyond the new one, the new one is lengthened
  // by `step` per border so every old border has a counterpart.
  static double MapBorderWithOrigin(const automation::Collection& oldBorders,
                                    automation::Collection& newBorders, double v, int32_t d,
                                    int32_t step);

  // The cell resize rule: snaps each edge in its cell; refuses (returns false,
  // `r` untouched) when an axis would collapse to one border, else stores the
  // snapped edges in `r` and widens the greater edges.
  static bool SnapResize(DragRect& r, const CellSpan& left, const CellSpan& right,
                         const CellSpan& top, const CellSpan& bottom);

  // Grows `borders` by `step` from its last border (as an integer) until the
  // last border lies beyond v, so that v has a cell with a far border, or
  // the list is as long as it may get.
  static void GrowTo(automation::Collection& borders, int32_t v, int32_t step);

  // The far edge of a re-snapped element: `farEdge` when it lies beyond
  // `nearEdge`; otherwise (stored borders need not ascend, so the mapped
  // edges may meet or cross) the smallest cell the layout lets a drag make,
  // `minCell` beyond the near edge, instead of a size below it.
  static int32_t ResnapFarEdge(int32_t nearEdge, int32_t farEdge, int32_t minCell);

  // Column label: "A".."Z", then "AA".."AZ", "AAA"...: (n - 1) div 26 letters
  // A followed by the letter of n mod 26 (0 meaning Z).
  static std::string ColumnName(long n);  // fixed name

  // The grid point nearest to v, a half going to the even multiple.
  static double SnapToGrid(double v, int32_t gridSize);

  // The +1 on the greater edge of each axis, so that a snapped element covers
  // both of its border lines.
  static void WidenGreaterEdges(DragRect& r);
};

}  // namespace tfcanvas
