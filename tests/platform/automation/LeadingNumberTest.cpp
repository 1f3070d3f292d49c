#include <gtest/gtest.h>

#include <limits>

#include "platform/automation/LeadingNumber.h"

namespace {

using automation::LeadingNumber;

// One reader serves the number-ordered keys of the sorted hash and the border
// lists of the cell layout (stored as texts that may hold anything).
TEST(LeadingNumber, ReadsTheNumberThatStartsTheText) {
  struct Case {
    const char* text;
    double expected;
  };
  const Case cases[] = {
      // plain numbers and what may follow them
      {"5", 5},
      {"5.0", 5},
      {"05", 5},
      {"100.5", 100.5},
      {"-7", -7},
      {"+3", 3},
      {" \t12.5px", 12.5},
      {"12,5", 12},
      {"1 2", 1},
      {"5.", 5},
      {".5", 0.5},
      {"-.25", -0.25},
      // exponents: E and the classic D; a letter without digits is not one
      {"  -2.5e1x", -25},
      {"3.25E-2", 0.0325},
      {"1d2", 100},
      {"1D+2", 100},
      {"1e12", 1e12},
      {"1e", 1},
      {"1e+", 1},
      {"1ex", 1},
      // no number at the start
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {".", 0},
      {"e5", 0},
      {"&H10", 0},
      {"\n5", 0},
      // too small for a double
      {"1e-999", 0},
      {"0.0000e99999", 0},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.expected) << '"' << c.text << '"';
}

TEST(LeadingNumber, TooLargeForADoubleIsInfinityOfItsSign) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(LeadingNumber("1e999"), inf);
  EXPECT_EQ(LeadingNumber("-1e999"), -inf);
  EXPECT_EQ(LeadingNumber("1D99999999999999999999"), inf);
  EXPECT_EQ(LeadingNumber(std::string(400, '9')), inf);
}

}  // namespace
