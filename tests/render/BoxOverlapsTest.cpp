#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "render/paint/BoxOverlaps.h"

namespace {

using render::BoxOverlaps;

std::vector<bool> Naive(const std::vector<QRectF>& boxes) {
  std::vector<bool> overlaps(boxes.size(), false);
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (std::size_t j = 0; j < i && !overlaps[i]; ++j) overlaps[i] = boxes[j].intersects(boxes[i]);
  return overlaps;
}

TEST(BoxOverlaps, OnlyALaterBoxOverAnEarlierOneOverlaps) {
  struct Case {
    const char* what;
    std::vector<QRectF> boxes;
    std::vector<bool> expected;
  };
  const std::vector<Case> cases = {
      {"sides that touch",
       {{0, 0, 10, 10}, {10, 0, 10, 10}, {0, 10, 10, 10}},
       {false, false, false}},
      {"inside an earlier box", {{0, 0, 100, 100}, {40, 40, 1, 1}}, {false, true}},
      {"over many small ones",
       {{0, 0, 1, 1}, {5, 5, 1, 1}, {9, 9, 1, 1}, {-50, -50, 1000, 1000}},
       {false, false, false, true}},
      {"a cross of thin lines", {{0, 50, 1000, 1}, {500, 0, 1, 1000}}, {false, true}},
      {"one box", {{3, 3, 4, 4}}, {false}},
      {"far apart and the same",
       {{-2e9, -2e9, 1, 1}, {2e9, 2e9, 1, 1}, {2e9, 2e9, 1, 1}},
       {false, false, true}},
  };
  for (const Case& c : cases) EXPECT_EQ(BoxOverlaps::WithEarlier(c.boxes), c.expected) << c.what;
}

// Half the boxes as small as any (8 twips at most a side, the bottom level
// of the index), half of every size up to 40000 a side, each side on its
// own; mostly apart, some piled: the same answers as comparing every pair.
TEST(BoxOverlaps, AgreesWithComparingEveryPair) {
  for (unsigned seed : {1u, 2u, 3u}) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> logSide(std::log(8.0), std::log(40000.0));
    std::uniform_int_distribution<int> x(-1000, 200000), y(-1000, 100000), small(1, 8);
    auto side = [&] { return std::round(std::exp(logSide(random))); };
    std::vector<QRectF> boxes;
    for (int i = 0; i < 3000; ++i) {
      if (i % 2)
        boxes.emplace_back(x(random), y(random), 8, small(random));
      else
        boxes.emplace_back(x(random), y(random), side(), side());
    }
    const std::vector<bool> expected = Naive(boxes);
    EXPECT_EQ(BoxOverlaps::WithEarlier(boxes), expected) << seed;
    EXPECT_GT(std::count(expected.begin(), expected.end(), false), 300) << "too few apart";
    EXPECT_GT(std::count(expected.begin(), expected.end(), true), 300) << "too few piled";
  }
}

}  // namespace
