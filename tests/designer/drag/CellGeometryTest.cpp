#include <gtest/gtest.h>

#include <vector>

#include "designer/drag/CellGeometry.h"

namespace tfcanvas {
namespace {

using G = CellGeometry;

std::vector<double> Values(const automation::Collection& c) {
  std::vector<double> out;
  for (const auto& v : c) out.push_back(v.ToDouble());
  return out;
}

TEST(CellGeometry, FindCellAndSnapTieToLowerBorder) {
  const auto list = G::MakeList({30, 85, 140});
  struct Case {
    int32_t v;
    double value;
    CellSpan cell;
    int32_t snapped;
  } cases[] = {
      {57, 57, {30, 85, 1, 2}, 30},      {58, 58, {30, 85, 1, 2}, 85},
      {57, 57.5, {30, 85, 1, 2}, 30},    {30, 30, {30, 85, 1, 2}, 30},
      {85, 85, {85, 140, 2, 3}, 85},     {10, 10, {30, 30, 1, 1}, 30},
      {140, 140, {140, 140, 3, 3}, 140}, {500, 500, {140, 140, 3, 3}, 140},
  };
  for (const auto& c : cases) {
    const CellSpan cell = G::FindCell(*list, c.v);
    EXPECT_EQ(cell, c.cell) << c.v;
    EXPECT_EQ(G::Snap(cell, c.value), c.snapped) << c.value;
  }
  EXPECT_EQ(G::FindCell(automation::Collection(), 5), CellSpan{});

  // Fractional borders (from stored scales) are compared as they are: 40.5
  // lies after 40 although it rounds to it.
  const auto fractional = G::MakeList({30, 40.5, 85});
  struct Fractional {
    int32_t v;
    CellSpan cell;
  } fractions[] = {{40, {30, 40, 1, 2}}, {41, {40, 85, 2, 3}}, {29, {30, 30, 1, 1}}};
  for (const auto& c : fractions) EXPECT_EQ(G::FindCell(*fractional, c.v), c.cell) << c.v;
}

TEST(CellGeometry, ResizeSnapsEdgesRefusesEmptyCellsAndWidensGreaterEdge) {
  const auto cols = G::MakeList({30, 85, 140});
  const auto rows = G::MakeList({20, 40, 60});
  auto snap = [&](DragRect r) {
    const bool ok = G::SnapResize(r, G::FindCell(*cols, r.Left), G::FindCell(*cols, r.Right),
                                  G::FindCell(*rows, r.Top), G::FindCell(*rows, r.Bottom));
    return std::pair{ok, r};
  };
  EXPECT_EQ(snap({31, 21, 80, 39}), std::pair(true, DragRect{30, 20, 86, 41}));
  // Right edge dragged left of the left edge: the greater edge is Left.
  EXPECT_EQ(snap({84, 21, 32, 58}), std::pair(true, DragRect{86, 20, 30, 61}));
  // Collapses to one border on an axis: refused, rectangle untouched.
  EXPECT_EQ(snap({31, 21, 50, 39}), std::pair(false, DragRect{31, 21, 50, 39}));
  EXPECT_EQ(snap({31, 21, 80, 25}), std::pair(false, DragRect{31, 21, 80, 25}));
}

TEST(CellGeometry, ShiftBordersMovesLaterBordersAndLeavesOldList) {
  const auto old = G::MakeList({30, 85, 140, 195});
  const auto shifted = G::ShiftBorders(*old, 85, 40);
  EXPECT_EQ(Values(*shifted), (std::vector<double>{30, 125, 180, 235}));
  EXPECT_EQ(Values(*old), (std::vector<double>{30, 85, 140, 195}));
  EXPECT_EQ(Values(*G::ShiftBorders(*old, 140, -20)), (std::vector<double>{30, 85, 120, 175}));
}

TEST(CellGeometry, MapBorderFollowsTheFirstEqualOldBorder) {
  const auto old = G::MakeList({30, 85, 85, 140});
  const auto shifted = G::MakeList({30, 125, 126, 180});
  EXPECT_EQ(G::MapBorder(*old, *shifted, 85), 125);
  EXPECT_EQ(G::MapBorder(*old, *shifted, 140), 180);
  EXPECT_EQ(G::MapBorder(*old, *shifted, 100), 100);
  // A new list shorter than the old one maps the missing tail to itself.
  EXPECT_EQ(G::MapBorder(*old, *G::MakeList({30}), 140), 140);
}

TEST(CellGeometry, LookupWithOriginGrowsTheListOnDemand) {
  auto list = G::MakeList({-1, 54});
  const CellSpan cell = G::LookupWithOrigin(*list, 1000, 0, 55);
  EXPECT_EQ(cell.lo, 989);
  EXPECT_EQ(cell.hi, 1044);
  const auto values = Values(*list);
  ASSERT_EQ(values.size(), 20u);
  EXPECT_EQ(values[2], 109);
  EXPECT_EQ(values.back(), 1044);
  // The origin shifts the lookup into page coordinates and back.
  auto page = G::MakeList({-1, 54, 109, 164});
  const CellSpan shifted = G::LookupWithOrigin(*page, 30, 100, 55);
  EXPECT_EQ(shifted, (CellSpan{9, 64, 3, 4}));
  EXPECT_EQ(Values(*page).size(), 4u);
}

TEST(CellGeometry, MapBorderWithOriginLengthensTheNewList) {
  const auto old = G::MakeList({-1, 54, 109, 164, 219});
  auto shifted = G::MakeList({-1, 74, 129});
  EXPECT_EQ(G::MapBorderWithOrigin(*old, *shifted, 164, 0, 55), 184);
  EXPECT_EQ(Values(*shifted), (std::vector<double>{-1, 74, 129, 184, 239}));
  EXPECT_EQ(G::MapBorderWithOrigin(*old, *shifted, 9, 100, 55), 29);
  EXPECT_EQ(G::MapBorderWithOrigin(*old, *shifted, 50, 0, 55), 50);
}

TEST(CellGeometry, ColumnNames) {
  struct Case {
    long n;
    const char* name;
  } cases[] = {{1, "A"},   {2, "B"},   {26, "Z"},   {27, "AA"},
               {28, "AB"}, {52, "AZ"}, {53, "AAA"}, {0, ""}};
  for (const auto& c : cases) EXPECT_EQ(G::ColumnName(c.n), c.name) << c.n;
}

TEST(CellGeometry, GridSnapRoundsHalfToEvenMultiple) {
  struct Case {
    double v, snapped;
  } cases[] = {{12, 16}, {20, 16}, {28, 32}, {3, 0}, {4, 0}, {5, 8}, {-12, -16}};
  for (const auto& c : cases) EXPECT_EQ(G::SnapToGrid(c.v, 8), c.snapped) << c.v;
}

}  // namespace
}  // namespace tfcanvas
