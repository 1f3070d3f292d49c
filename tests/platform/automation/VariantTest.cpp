#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/automation/Error.h"
#include "platform/automation/Rounding.h"
#include "platform/automation/Variant.h"
#include "tests/support/ErrorOf.h"

using namespace automation;

namespace {

// Runs `f` and returns the automation error number it raised, 0 for none.
using testsupport::ErrorOf;

Variant Cur(const char* text) {
  return Variant(Currency::fromString(text));
}

}  // namespace

TEST(Variant, ConstructorsPickTheExpectedKind) {
  struct Case {
    Variant v;
    int kind;
  };
  std::vector<Case> cases = {
      {Variant(), vtEmpty},
      {Variant::Null(), vtNull},
      {Variant(short(5)), vtInteger},
      {Variant(5), vtLong},
      {Variant(std::size_t(5)), vtLong},
      {Variant(std::int64_t(1) << 40), vtDouble},  // does not fit a Long: nothing is cut off
      {Variant(1.5f), vtSingle},
      {Variant(1.5), vtDouble},
      {Variant(Currency::fromInteger(9)), vtCurrency},
      {Variant(Date{1.0}), vtDate},
      {Variant("x"), vtString},
      {Variant(std::string("x")), vtString},
      {Variant(nullptr), vtObject},
      {Variant::Missing(), vtError},
      {Variant(true), vtBoolean},
      {Variant(std::uint8_t(7)), vtByte},
      {Variant(std::vector<std::uint8_t>{1, 2}), vtArray | vtByte},
      {Variant(std::vector<Variant>{Variant(1), Variant("a")}), vtArray | vtVariant},
  };
  for (const auto& c : cases) EXPECT_EQ(c.v.VarType(), c.kind) << c.v;
  EXPECT_TRUE(Variant(nullptr).IsNothing());
  EXPECT_TRUE(Variant::Missing().IsMissing());
  EXPECT_FALSE(Variant::ErrorValue(5).IsMissing());
  EXPECT_EQ(Variant(std::int64_t(1) << 40).ToDouble(), 1099511627776.0);
}

TEST(Variant, ToStringForms) {
  struct Case {
    Variant v;
    std::string text;
  };
  std::vector<Case> cases = {
      {Variant(), ""},
      {Variant(short(-5)), "-5"},
      {Variant(-2147483647 - 1), "-2147483648"},
      {Variant(std::uint8_t(255)), "255"},
      {Variant(100.0), "100"},
      {Variant(-0.0), "0"},
      {Variant(0.5), "0.5"},
      {Variant(-12.25), "-12.25"},
      {Variant(0.1 + 0.2), "0.30000000000000004"},  // round trip: nothing lost
      {Variant(123456789012345.0), "123456789012345"},
      {Variant(1e15), "1E+15"},
      {Variant(1.5e-7), "1.5E-07"},
      {Variant(0.00001), "0.00001"},
      {Variant(1.0f / 3.0f), "0.3333333"},
      {Variant(0.1f), "0.1"},
      {Variant(1e7f), "1E+07"},
      {Cur("10.5"), "10.5"},
      {Cur("9"), "9"},
      {Cur("-0.0001"), "-0.0001"},
      {Variant(Currency::fromScaled(INT64_MIN)), "-922337203685477.5808"},
      {Variant(true), "True"},
      {Variant(false), "False"},
      {Variant(Date::FromParts(2026, 12, 31)), "2026/12/31"},
      {Variant(Date::FromParts(2026, 12, 31, 13, 5, 0)), "2026/12/31 13:05:00"},
      {Variant(Date::FromParts(1899, 12, 30, 13, 5, 9)), "13:05:09"},
      {Variant(Date::FromParts(1899, 12, 29, 6, 0, 0)), "1899/12/29 06:00:00"},
      {Variant("text"), "text"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.v.ToString(), c.text) << c.v;
    EXPECT_EQ(Variant(c.v).ToString(), c.text) << c.v;  // a temporary gives its text up
  }

  EXPECT_EQ(Date::FromParts(1899, 12, 29, 6, 0, 0).value, -1.25);
  EXPECT_EQ(ErrorOf([] { Variant::Null().ToString(); }), err::InvalidUseOfNull);
  EXPECT_EQ(ErrorOf([] { Variant(nullptr).ToString(); }), err::ObjectNotSet);
  EXPECT_EQ(ErrorOf([] { Variant::Missing().ToString(); }), err::TypeMismatch);
  EXPECT_EQ(ErrorOf([] { Variant(std::vector<std::uint8_t>{1}).ToString(); }), err::TypeMismatch);
  EXPECT_EQ(ErrorOf([] { Variant(Date{1e12}).ToString(); }), err::Overflow);
  EXPECT_EQ(ErrorOf([] { Variant(Date{std::nan("")}).ToString(); }), err::Overflow);
}

TEST(Variant, NumericConversionsRoundHalfEvenAndCheckRange) {
  struct Case {
    Variant v;
    long integer;  // ToInteger result, or the error number when `error`
    bool error;
  };
  std::vector<Case> cases = {
      {Variant(46.5), 46, false},
      {Variant(47.5), 48, false},
      {Variant(-2.5), -2, false},
      {Variant(-3.5), -4, false},
      {Variant(2.4999), 2, false},
      {Cur("2.5"), 2, false},
      {Cur("3.5"), 4, false},
      {Cur("-2.5"), -2, false},
      {Variant(true), -1, false},
      {Variant(), 0, false},
      {Variant("  12  "), 12, false},
      {Variant("-1.5e1"), -15, false},
      {Variant("1D2"), 100, false},
      {Variant(".5"), 0, false},
      {Variant("&HFF"), 255, false},
      {Variant("&o17"), 15, false},
      {Variant("&HFFFFFFFF"), -1, false},
      {Variant(32767.5), err::Overflow, true},
      {Variant(-32768.5), -32768, false},
      {Variant(40000), err::Overflow, true},
      {Variant("True"), err::TypeMismatch, true},
      {Variant(""), err::TypeMismatch, true},
      {Variant("   "), err::TypeMismatch, true},
      {Variant("abc"), err::TypeMismatch, true},
      {Variant("1.5.2"), err::TypeMismatch, true},
      {Variant("1e"), err::TypeMismatch, true},
      {Variant("1,000"), err::TypeMismatch, true},
      {Variant("1e999"), err::Overflow, true},  // a number, but beyond any double
      {Variant("-1e999"), err::Overflow, true},
      {Variant::Null(), err::InvalidUseOfNull, true},
      {Variant::Missing(), err::TypeMismatch, true},
      {Variant(nullptr), err::ObjectNotSet, true},
  };
  for (const auto& c : cases) {
    if (c.error) {
      EXPECT_EQ(ErrorOf([&] { c.v.ToInteger(); }), c.integer) << c.v;
    } else {
      EXPECT_EQ(c.v.ToInteger(), c.integer) << c.v;
    }
  }

  EXPECT_EQ(Variant(2147483646.5).ToLong(), 2147483646);
  EXPECT_EQ(ErrorOf([] { Variant(2147483647.5).ToLong(); }), err::Overflow);
  EXPECT_EQ(Variant("&HFFFFFFFF").ToLong(), -1);
  EXPECT_EQ(Variant(255.4).ToByte(), 255);
  EXPECT_EQ(ErrorOf([] { Variant(256).ToByte(); }), err::Overflow);
  EXPECT_EQ(ErrorOf([] { Variant(-1).ToByte(); }), err::Overflow);
  EXPECT_EQ(ErrorOf([] { Variant(1e300).ToSingle(); }), err::Overflow);
  EXPECT_EQ(Variant("0.1").ToDouble(), 0.1);
  EXPECT_EQ(ErrorOf([] { Variant("1e400").ToDouble(); }), err::Overflow);
  EXPECT_EQ(ErrorOf([] { Variant("1e400").ToDate(); }), err::Overflow);
  EXPECT_EQ(Variant("1e-400").ToDouble(), 0.0);
  EXPECT_EQ(Variant(Date{45000.5}).ToDouble(), 45000.5);
}

TEST(Variant, CurrencyIsExactDecimal) {
  struct Case {
    const char* text;
    std::int64_t scaled;
  };
  std::vector<Case> cases = {
      {"10.5", 105000},
      {" -3.14159 ", -31416},
      {"0.00005", 0},
      {"0.00015", 2},
      {"0.000051", 1},
      {"1e2", 1000000},
      {"12.5e-1", 12500},
      {"0", 0},
      {"&H10", 160000},
      {"922337203685477.5807", INT64_MAX},
      {"-922337203685477.5808", INT64_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(Currency::fromString(c.text).scaled, c.scaled) << c.text;
  EXPECT_EQ(ErrorOf([] { Currency::fromString("922337203685477.5808"); }), err::Overflow);
  EXPECT_EQ(ErrorOf([] { Currency::fromString("1e20"); }), err::Overflow);
  EXPECT_EQ(ErrorOf([] { Currency::fromString("ten"); }), err::TypeMismatch);
  EXPECT_EQ(Variant("10.5").ToCurrency().scaled, 105000);
  EXPECT_EQ(Variant(short(9)).ToCurrency(), Currency::fromInteger(9));
  EXPECT_EQ(Variant(2.00005).ToCurrency().scaled, 20000);
  EXPECT_EQ(ErrorOf([] { Variant(1e300).ToCurrency(); }), err::Overflow);
}

TEST(Variant, BooleanConversion) {
  EXPECT_TRUE(Variant("true").ToBoolean());
  EXPECT_FALSE(Variant(" FALSE ").ToBoolean());
  EXPECT_FALSE(Variant("0").ToBoolean());
  EXPECT_TRUE(Variant("-2.5").ToBoolean());
  EXPECT_FALSE(Variant(0.0).ToBoolean());
  EXPECT_TRUE(Variant(Currency::fromScaled(1)).ToBoolean());
  EXPECT_FALSE(Variant().ToBoolean());
  EXPECT_EQ(ErrorOf([] { Variant("yes").ToBoolean(); }), err::TypeMismatch);
  EXPECT_EQ(ErrorOf([] { Variant::Null().ToBoolean(); }), err::InvalidUseOfNull);
}

TEST(Variant, DateTextAndRange) {
  struct Case {
    const char* text;
    Date date;
  };
  std::vector<Case> cases = {
      {"2026/12/31", Date::FromParts(2026, 12, 31)},
      {"2026-1-5 13:05", Date::FromParts(2026, 1, 5, 13, 5)},
      {" 2026/12/31 13:05:09 ", Date::FromParts(2026, 12, 31, 13, 5, 9)},
      {"13:05:00", Date::FromParts(1899, 12, 30, 13, 5)},
      {"1:05 PM", Date::FromParts(1899, 12, 30, 13, 5)},
      {"12:00 am", Date::FromParts(1899, 12, 30, 0, 0)},
      {"2024/2/29", Date::FromParts(2024, 2, 29)},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(Variant(c.text).IsDate()) << c.text;
    EXPECT_EQ(Variant(c.text).ToDate(), c.date) << c.text;
  }
  for (const char* bad :
       {"2026/13/01", "2023/2/29", "2026/12/31x", "25:00", "13:5", "13:05 XM", "abc", "", "45000"})
    EXPECT_FALSE(Variant(bad).IsDate()) << bad;
  EXPECT_EQ(Variant("45000").ToDate().value,
            45000.0);  // a day count is still accepted on conversion
  EXPECT_EQ(ErrorOf([] { Variant("2026/13/01").ToDate(); }), err::TypeMismatch);
  EXPECT_EQ(ErrorOf([] { Variant(1e9).ToDate(); }), err::Overflow);
  EXPECT_EQ(ErrorOf([] { Date::FromParts(2026, 2, 30); }), err::InvalidProcedureCall);
  EXPECT_FALSE(Variant(5).IsDate());

  // The text form reads back as the same date.
  Date d = Date::FromParts(1987, 6, 5, 4, 3, 2);
  EXPECT_EQ(Variant(Variant(d).ToString()).ToDate(), d);
}

TEST(Variant, IsNumeric) {
  for (const Variant& v :
       {Variant("1"), Variant(" -1.5e3 "), Variant(".5"), Variant("5."), Variant("&H1F"),
        Variant(true), Variant(short(1)), Variant(Currency{}), Variant(std::uint8_t(0)), Variant()})
    EXPECT_TRUE(v.IsNumeric()) << v;
  for (const Variant& v :
       {Variant(""), Variant("True"), Variant("1,000"), Variant("abc"), Variant("+"), Variant("&H"),
        Variant("&HG"), Variant(Date{1}), Variant::Null(), Variant(nullptr), Variant::Missing(),
        Variant(std::vector<std::uint8_t>{})})
    EXPECT_FALSE(v.IsNumeric()) << v;
}

// Whole-number text has a short path of its own; with "e0" after its digits
// the same number takes the general one, and both must agree in value, sign of zero
// and errors.
TEST(Variant, WholeNumberTextReadsAsTheGeneralFormDoes) {
  for (const char* text : {"0",
                           "-0",
                           "+0",
                           "007",
                           " 42 ",
                           "\t-17\r\n",
                           "+2147483647",
                           "-2147483648",
                           "2147483648",
                           "-2147483649",
                           "999999999999999",
                           "-123456789012345",
                           "1234567890123456",
                           "98765432109876543210",
                           "",
                           " ",
                           "+",
                           "-",
                           "1-",
                           "--1",
                           "1 2",
                           "12a",
                           "999999999",
                           "-999999999",
                           "1000000000",
                           "000000001",
                           "-000000000",
                           "1.5",
                           "-2.5"}) {
    SCOPED_TRACE(text);
    const Variant plain(text);
    std::string exponent(text);
    const std::size_t lastDigit = exponent.find_last_of("0123456789");
    exponent.insert(lastDigit == std::string::npos ? exponent.size() : lastDigit + 1, "e0");
    const Variant general(exponent);
    EXPECT_EQ(plain.IsNumeric(), general.IsNumeric());
    EXPECT_EQ(ErrorOf([&] { plain.ToLong(); }), ErrorOf([&] { general.ToLong(); }));
    if (!plain.IsNumeric()) continue;
    if (ErrorOf([&] { plain.ToLong(); }) == 0) {
      EXPECT_EQ(plain.ToLong(), general.ToLong());
    }
    EXPECT_EQ(plain.ToDouble(), general.ToDouble());
    EXPECT_EQ(std::signbit(plain.ToDouble()), std::signbit(general.ToDouble()));
  }
}

TEST(Variant, EqualByValueAndSameTypeAndValueDiffer) {
  struct Case {
    Variant a, b;
    bool byValue, sameType;
  };
  Variant cur9 = Cur("9");
  std::vector<Case> cases = {
      {cur9, Variant(short(9)), true, false},
      {cur9, Cur("9"), true, true},
      {Variant(5), Variant(5), true, true},
      {Variant(5), Variant(short(5)), true, false},
      {Variant(5), Variant(5.0), true, false},
      {Variant(5), Variant("5"), false, false},  // a number never equals a text
      // same kinds, compared as they are held
      {Variant(5), Variant(6), false, false},
      {Variant(short(-3)), Variant(short(-3)), true, true},
      {Variant(short(3)), Variant(short(4)), false, false},
      {Variant(true), Variant(true), true, true},
      {Variant(true), Variant(false), false, false},
      {Variant(std::uint8_t{7}), Variant(std::uint8_t{7}), true, true},
      {Variant(std::uint8_t{7}), Variant(std::uint8_t{8}), false, false},
      {Variant(""), Variant(""), true, true},
      {Variant("a"), Variant("ab"), false, false},
      {Variant("a"), Variant("a"), true, true},
      {Variant("a"), Variant("A"), false, false},
      {Variant(), Variant(0), true, false},
      {Variant(), Variant(""), true, false},
      {Variant(), Variant(), true, true},
      {Variant(true), Variant(-1), true, false},
      {Variant(0.1f), Variant(0.1), false, false},
      {Variant(Date{2.5}), Variant(2.5), true, false},
      {Variant::Null(), Variant::Null(), false, false},  // comparisons that fail count as different
      {Variant(nullptr), Variant(nullptr), false, false},
      {Variant::Missing(), Variant::Missing(), false, false},
      {Variant(std::vector<std::uint8_t>{1}), Variant(std::vector<std::uint8_t>{1}), false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EqualByValue(c.a, c.b), c.byValue) << c.a << " = " << c.b;
    EXPECT_EQ(EqualByValue(c.b, c.a), c.byValue) << c.b << " = " << c.a;
    EXPECT_EQ(SameTypeAndValue(c.a, c.b), c.sameType) << c.a << " same " << c.b;
  }
}

TEST(Variant, ArraysAndAccessors) {
  Variant bytes(std::vector<Variant>{Variant(1), Variant(255)}, vtByte);
  EXPECT_EQ(bytes.VarType(), vtArray | vtByte);
  EXPECT_EQ(bytes.Bytes(), (std::vector<std::uint8_t>{1, 255}));
  EXPECT_EQ(ErrorOf([] { Variant(std::vector<Variant>{Variant(256)}, vtByte); }), err::Overflow);

  Variant list(std::vector<Variant>{Variant("a"), Variant(2)}, vtVariant);
  EXPECT_EQ(list.Items().size(), 2u);
  EXPECT_EQ(list.ArrayElementKind(), vtVariant);
  EXPECT_EQ(ErrorOf([&] { list.Bytes(); }), err::TypeMismatch);
  EXPECT_EQ(ErrorOf([&] { bytes.Items(); }), err::TypeMismatch);
  EXPECT_EQ(ErrorOf([] { Variant(5).ToObject(); }), err::ObjectRequired);
  EXPECT_EQ(ErrorOf([] { Variant(5).ErrorCode(); }), err::TypeMismatch);
  EXPECT_EQ(Variant::ErrorValue(7).ErrorCode(), 7);
}

TEST(Rounding, HalfToEvenEverywhere) {
  struct Case {
    double in, out;
  };
  for (const auto& c : std::vector<Case>{{46.5, 46},
                                         {47.5, 48},
                                         {-2.5, -2},
                                         {-3.5, -4},
                                         {0.5, 0},
                                         {1.5, 2},
                                         {-0.5, -0.0},
                                         {2.5000001, 3},
                                         {1e300, 1e300},
                                         {-7.2, -7}})
    EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
  EXPECT_EQ(RoundToInt32(22.5), 22);
  EXPECT_EQ(RoundToInt32(23.5), 24);
  EXPECT_EQ(ErrorOf([] { RoundToInt32(std::nan("")); }), err::Overflow);
  EXPECT_EQ(ErrorOf([] { RoundToInt16(32767.5); }), err::Overflow);
}

TEST(Error, CarriesNumberAndStandardDescription) {
  try {
    Raise(err::KeyAlreadyAssociated);
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), 457);
    EXPECT_EQ(e.Description(), "This key is already associated with an element of this collection");
    EXPECT_STREQ(e.what(), e.Description().c_str());
  }
  EXPECT_EQ(StandardDescription(err::InvalidClassString), "Invalid class string");
  EXPECT_EQ(StandardDescription(err::ObjectNotSet),
            "Object variable or With block variable not set");
}

// Assigning a text in place gives what assigning a new String value gives,
// whatever the value held before.
TEST(Variant, AssignStringReplacesAnyKind) {
  for (Variant v :
       {Variant(), Variant(5), Variant("old"), Variant(std::vector<Variant>{Variant(1)}),
        Variant(std::vector<std::uint8_t>{1}), Variant::Null(), Variant::Missing()}) {
    SCOPED_TRACE(::testing::PrintToString(v));
    v.AssignString("new");
    EXPECT_EQ(v, Variant("new"));
    EXPECT_EQ(v.VarType(), vtString);
  }
}
