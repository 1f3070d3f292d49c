#include "platform/automation/Variant.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <ostream>
#include <utility>

#include "platform/automation/Error.h"
#include "platform/automation/Rounding.h"
#include "platform/automation/TextForms.h"

namespace automation {

namespace {

constexpr double MinDate = -657434.0;                    // 100-01-01
constexpr double MaxDate = 2958465.0 + 86399.0 / 86400;  // 9999-12-31 23:59:59

template <class I>
Variant FromWide(I v) {
  if (std::cmp_greater_equal(v, std::numeric_limits<std::int32_t>::min()) &&
      std::cmp_less_equal(v, std::numeric_limits<std::int32_t>::max()))
    return Variant(static_cast<std::int32_t>(v));
  return Variant(static_cast<double>(v));
}

// Currency to a whole number, half to even, without going through a double.
std::int64_t RoundCurrency(Currency c) {
  std::int64_t q = c.scaled / Currency::Scale;
  std::int64_t r = c.scaled % Currency::Scale;
  std::int64_t half = Currency::Scale / 2;
  if (r > half || (r == half && q % 2 != 0))
    ++q;
  else if (r < -half || (r == -half && q % 2 != 0))
    --q;
  return q;
}

template <class T>
T CheckedFromInt64(std::int64_t v) {
  if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) Raise(err::Overflow);
  return static_cast<T>(v);
}

// Numeric text as a double: Overflow (6) for a well-formed decimal number
// beyond the double range, Type mismatch (13) for text that is no number.
double NumberFromText(const std::string& s) {
  if (auto n = text::ParseNumber(s)) return *n;
  if (text::SplitDecimal(s)) Raise(err::Overflow);
  Raise(err::TypeMismatch);
}

// Text of at most nine decimal digits, optionally after a minus, the way
// stored files hold whole numbers: its value directly, which is the one
// reading it as a number and rounding gives. Anything else is left to that.
bool ReadPlainInteger(const std::string& s, std::int32_t& out) {
  const std::size_t start = !s.empty() && s[0] == '-' ? 1 : 0;
  if (s.size() == start || s.size() - start > 9) return false;
  std::int32_t v = 0;
  for (std::size_t i = start; i < s.size(); ++i) {
    const char c = s[i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = start ? -v : v;
  return true;
}

Date CheckedDate(double v) {
  if (!(v >= MinDate && v <= MaxDate)) Raise(err::Overflow);
  return Date{v};
}

}  // namespace

Variant::Variant(long v) : Variant(FromWide(v)) {}
Variant::Variant(long long v) : Variant(FromWide(v)) {}
Variant::Variant(unsigned int v) : Variant(FromWide(v)) {}
Variant::Variant(unsigned long v) : Variant(FromWide(v)) {}
Variant::Variant(unsigned long long v) : Variant(FromWide(v)) {}

Variant::Variant(std::vector<Variant> items, int elementKind)
    : vt_(vtArray | (elementKind & ~vtArray)) {
  if ((elementKind & ~vtArray) == vtByte) {
    // A byte array is held as bytes whatever it was built from.
    std::vector<std::uint8_t> bytes;
    bytes.reserve(items.size());
    for (const Variant& item : items) bytes.push_back(item.ToByte());
    v_ = std::move(bytes);
  } else {
    v_ = std::move(items);
  }
}

Variant Variant::Null() {
  Variant v;
  v.vt_ = vtNull;
  return v;
}

Variant Variant::Missing() {
  static_assert(kMissingCode == err::ParamNotFound);
  return ErrorValue(err::ParamNotFound);
}

Variant Variant::ErrorValue(long code) {
  Variant v;
  v.vt_ = vtError;
  v.v_ = ErrorCodeValue{code};
  return v;
}

void Variant::RaiseTypeMismatch() {
  Raise(err::TypeMismatch);
}

bool Variant::IsNothing() const {
  return vt_ == vtObject && !std::get<ObjectPtr>(v_);
}

bool Variant::IsNumeric() const {
  switch (vt_) {
    case vtEmpty:
    case vtInteger:
    case vtLong:
    case vtSingle:
    case vtDouble:
    case vtCurrency:
    case vtBoolean:
    case vtByte:
      return true;
    case vtString:
      return text::ParseNumber(std::get<std::string>(v_)).has_value();
    default:
      return false;
  }
}

bool Variant::IsDate() const {
  if (vt_ == vtDate) return true;
  if (vt_ == vtString) return text::ParseDate(std::get<std::string>(v_)).has_value();
  return false;
}

double Variant::NumberForConversion() const {
  switch (vt_) {
    case vtEmpty:
      return 0.0;
    case vtNull:
      Raise(err::InvalidUseOfNull);
    case vtInteger:
      return std::get<std::int16_t>(v_);
    case vtLong:
      return std::get<std::int32_t>(v_);
    case vtSingle:
      return std::get<float>(v_);
    case vtDouble:
      return std::get<double>(v_);
    case vtCurrency:
      return std::get<Currency>(v_).toDouble();
    case vtDate:
      return std::get<Date>(v_).value;
    case vtBoolean:
      return std::get<bool>(v_) ? -1.0 : 0.0;
    case vtByte:
      return std::get<std::uint8_t>(v_);
    case vtString:
      return NumberFromText(std::get<std::string>(v_));
    case vtObject:
      if (!std::get<ObjectPtr>(v_)) Raise(err::ObjectNotSet);
      Raise(err::TypeMismatch);
    default:
      Raise(err::TypeMismatch);
  }
}

std::string Variant::ToString() && {
  if (vt_ == vtString) return std::move(std::get<std::string>(v_));
  return static_cast<const Variant&>(*this).ToString();
}

std::string Variant::ToString() const& {
  switch (vt_) {
    case vtEmpty:
      return {};
    case vtNull:
      Raise(err::InvalidUseOfNull);
    case vtInteger:
      return std::to_string(std::get<std::int16_t>(v_));
    case vtLong:
      return std::to_string(std::get<std::int32_t>(v_));
    case vtSingle:
      return text::FormatSingle(std::get<float>(v_));
    case vtDouble:
      return text::FormatDouble(std::get<double>(v_));
    case vtCurrency:
      return std::get<Currency>(v_).toString();
    case vtDate:
      return text::FormatDate(std::get<Date>(v_));
    case vtBoolean:
      return std::get<bool>(v_) ? "True" : "False";
    case vtByte:
      return std::to_string(std::get<std::uint8_t>(v_));
    case vtString:
      return std::get<std::string>(v_);
    case vtObject:
      if (!std::get<ObjectPtr>(v_)) Raise(err::ObjectNotSet);
      Raise(err::TypeMismatch);
    default:
      Raise(err::TypeMismatch);
  }
}

std::int16_t Variant::ToInteger() const {
  switch (vt_) {
    case vtInteger:
      return std::get<std::int16_t>(v_);
    case vtCurrency:
      return CheckedFromInt64<std::int16_t>(RoundCurrency(std::get<Currency>(v_)));
    default:
      return RoundToInt16(NumberForConversion());
  }
}

std::int32_t Variant::ToLong() const {
  switch (vt_) {
    case vtLong:
      return std::get<std::int32_t>(v_);
    case vtCurrency:
      return CheckedFromInt64<std::int32_t>(RoundCurrency(std::get<Currency>(v_)));
    case vtString: {
      std::int32_t plain = 0;
      if (ReadPlainInteger(std::get<std::string>(v_), plain)) return plain;
      return RoundToInt32(NumberForConversion());
    }
    default:
      return RoundToInt32(NumberForConversion());
  }
}

std::uint8_t Variant::ToByte() const {
  switch (vt_) {
    case vtByte:
      return std::get<std::uint8_t>(v_);
    case vtCurrency:
      return CheckedFromInt64<std::uint8_t>(RoundCurrency(std::get<Currency>(v_)));
    default:
      return RoundToUInt8(NumberForConversion());
  }
}

float Variant::ToSingle() const {
  if (vt_ == vtSingle) return std::get<float>(v_);
  double d = NumberForConversion();
  if (std::isfinite(d) && std::fabs(d) > FLT_MAX) Raise(err::Overflow);
  return static_cast<float>(d);
}

double Variant::ToDouble() const {
  return NumberForConversion();
}

Currency Variant::ToCurrency() const {
  switch (vt_) {
    case vtCurrency:
      return std::get<Currency>(v_);
    case vtInteger:
      return Currency::fromInteger(std::get<std::int16_t>(v_));
    case vtLong:
      return Currency::fromInteger(std::get<std::int32_t>(v_));
    case vtByte:
      return Currency::fromInteger(std::get<std::uint8_t>(v_));
    case vtBoolean:
      return Currency::fromInteger(std::get<bool>(v_) ? -1 : 0);
    case vtString:
      return Currency::fromString(std::get<std::string>(v_));  // exact decimal
    default:
      return Currency::fromDouble(NumberForConversion());
  }
}

bool Variant::ToBoolean() const {
  switch (vt_) {
    case vtBoolean:
      return std::get<bool>(v_);
    case vtCurrency:
      return std::get<Currency>(v_).scaled != 0;
    case vtString: {
      std::string_view s = text::TrimBlanks(std::get<std::string>(v_));
      if (EqualsAsciiNoCase(s, "True")) return true;
      if (EqualsAsciiNoCase(s, "False")) return false;
      return NumberForConversion() != 0.0;
    }
    default:
      return NumberForConversion() != 0.0;
  }
}

Date Variant::ToDate() const {
  switch (vt_) {
    case vtDate:
      return std::get<Date>(v_);
    case vtString: {
      const std::string& s = std::get<std::string>(v_);
      if (auto d = text::ParseDate(s)) return *d;
      return CheckedDate(NumberFromText(s));
    }
    default:
      return CheckedDate(NumberForConversion());
  }
}

ObjectPtr Variant::ToObject() const {
  if (vt_ != vtObject) Raise(err::ObjectRequired);
  return std::get<ObjectPtr>(v_);
}

long Variant::ErrorCode() const {
  if (vt_ != vtError) RaiseTypeMismatch();
  return std::get<ErrorCodeValue>(v_).code;
}

const std::vector<std::uint8_t>& Variant::Bytes() const {
  if (vt_ != (vtArray | vtByte)) RaiseTypeMismatch();
  return std::get<std::vector<std::uint8_t>>(v_);
}

const std::vector<Variant>& Variant::Items() const {
  if (!IsArray() || vt_ == (vtArray | vtByte)) RaiseTypeMismatch();
  return std::get<std::vector<Variant>>(v_);
}

std::vector<Variant>& Variant::Items() {
  if (!IsArray() || vt_ == (vtArray | vtByte)) RaiseTypeMismatch();
  return std::get<std::vector<Variant>>(v_);
}

bool operator==(const Variant& a, const Variant& b) {
  return a.vt_ == b.vt_ && a.v_ == b.v_;
}

bool SameTypeAndValue(const Variant& a, const Variant& b) {
  if (a.VarType() != b.VarType()) return false;
  switch (a.VarType()) {
    case vtEmpty:
      return true;
    case vtNull:
    case vtObject:
    case vtError:
      return false;
    default:
      if (a.IsArray()) return false;
      return EqualByValue(a, b);
  }
}

namespace {

enum class CompareClass { Empty, Number, Text, Fails };

CompareClass ClassOf(const Variant& v) {
  switch (v.VarType()) {
    case vtEmpty:
      return CompareClass::Empty;
    case vtString:
      return CompareClass::Text;
    case vtInteger:
    case vtLong:
    case vtSingle:
    case vtDouble:
    case vtCurrency:
    case vtDate:
    case vtBoolean:
    case vtByte:
      return CompareClass::Number;
    default:
      return CompareClass::Fails;
  }
}

bool ExactInCurrency(const Variant& v) {
  int t = v.VarType();
  return t == vtInteger || t == vtLong || t == vtCurrency || t == vtBoolean || t == vtByte;
}

}  // namespace

bool EqualByValue(const Variant& a, const Variant& b) {
  // Same kind, the usual case of a value and its default: compared as they
  // are, which is what the general path below arrives at for these kinds.
  if (a.vt_ == b.vt_) {
    switch (a.vt_) {
      case vtLong:
        return std::get<std::int32_t>(a.v_) == std::get<std::int32_t>(b.v_);
      case vtInteger:
        return std::get<std::int16_t>(a.v_) == std::get<std::int16_t>(b.v_);
      case vtBoolean:
        return std::get<bool>(a.v_) == std::get<bool>(b.v_);
      case vtByte:
        return std::get<std::uint8_t>(a.v_) == std::get<std::uint8_t>(b.v_);
      case vtString:
        return std::get<std::string>(a.v_) == std::get<std::string>(b.v_);
      default:
        break;
    }
  }
  CompareClass ca = ClassOf(a), cb = ClassOf(b);
  if (ca == CompareClass::Fails || cb == CompareClass::Fails) return false;
  if (ca == CompareClass::Empty && cb == CompareClass::Empty) return true;
  if (ca == CompareClass::Text && cb == CompareClass::Text) return a.ToString() == b.ToString();
  if (ca == CompareClass::Empty || cb == CompareClass::Empty) {
    const Variant& other = ca == CompareClass::Empty ? b : a;
    return ClassOf(other) == CompareClass::Text ? other.ToString().empty()
                                                : other.ToDouble() == 0.0;
  }
  if (ca != cb) return false;  // a number never equals a text
  if (a.VarType() == vtSingle && b.VarType() == vtSingle) return a.ToSingle() == b.ToSingle();
  if (ExactInCurrency(a) && ExactInCurrency(b)) return a.ToCurrency() == b.ToCurrency();
  return a.ToDouble() == b.ToDouble();
}

std::ostream& operator<<(std::ostream& os, const Variant& v) {
  switch (v.VarType()) {
    case vtEmpty:
      return os << "Empty";
    case vtNull:
      return os << "Null";
    case vtInteger:
      return os << "Integer(" << v.ToString() << ")";
    case vtLong:
      return os << "Long(" << v.ToString() << ")";
    case vtSingle:
      return os << "Single(" << v.ToString() << ")";
    case vtDouble:
      return os << "Double(" << v.ToString() << ")";
    case vtCurrency:
      return os << "Currency(" << v.ToString() << ")";
    case vtDate:
      return os << "Date(" << v.ToString() << ")";
    case vtBoolean:
      return os << "Boolean(" << v.ToString() << ")";
    case vtByte:
      return os << "Byte(" << v.ToString() << ")";
    case vtString:
      return os << "String(\"" << v.ToString() << "\")";
    case vtObject: {
      ObjectPtr o = v.ToObject();
      return o ? os << "Object(" << o->ClassName() << ")" : os << "Nothing";
    }
    case vtError:
      return os << "Error(" << v.ErrorCode() << ")";
    default:
      if (v.VarType() == (vtArray | vtByte)) return os << "Bytes[" << v.Bytes().size() << "]";
      os << "Array(" << v.ArrayElementKind() << ")[";
      for (std::size_t i = 0; i < v.Items().size(); ++i) os << (i ? ", " : "") << v.Items()[i];
      return os << "]";
  }
}

}  // namespace automation
