#pragma once

#include "automation_export.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/automation/Currency.h"
#include "platform/automation/Date.h"
#include "platform/automation/Object.h"

namespace automation {

// Kind codes as the classic platform numbers them (VarType). An array reports
// vtArray | element kind.
enum VarKind : int {
  vtEmpty = 0,
  vtNull = 1,
  vtInteger = 2,
  vtLong = 3,
  vtSingle = 4,
  vtDouble = 5,
  vtCurrency = 6,
  vtDate = 7,
  vtString = 8,
  vtObject = 9,
  vtError = 10,
  vtBoolean = 11,
  vtVariant = 12,
  vtByte = 17,
  vtArray = 0x2000,
};

// A dynamically typed value with the classic conversion rules.
//
// Text read as a number (IsNumeric, ToDouble, ...): blanks around; a sign;
// digits with an optional decimal point (".5", "5." allowed); an optional
// exponent "E" or "D" with sign and digits; or "&H" hex / "&O" octal digits
// (read as a 32-bit two's-complement value, like the classic). "True" and
// "False" are NOT numbers: CInt("True") is a type mismatch; ToBoolean accepts
// them. Empty text is not a number (converting it raises 13). A decimal text
// beyond the double range ("1e999") does not read as a number either, but
// converting it is an Overflow (6), as the classic reports it.
//
// Text read as a date (IsDate, ToDate): "yyyy/m/d" or "yyyy-m-d", optionally
// followed by a time; or a time alone: "h:mm" or "h:mm:ss", optionally with
// "AM"/"PM". ToDate also takes numeric text as a day count.
//
// Text form of a date (ToString): "yyyy/mm/dd" at midnight, "yyyy/mm/dd hh:mm:ss"
// with a time, "hh:mm:ss" when the day part is 0 (24-hour clock).
class AUTOMATION_EXPORT Variant {
public:
  Variant() = default;
  Variant(std::int16_t v) : vt_(vtInteger), v_(v) {}
  Variant(std::int32_t v) : vt_(vtLong), v_(v) {}
  // Wider or unsigned integers: a Long when the value fits, else a Double.
  Variant(long v);
  Variant(long long v);
  Variant(unsigned int v);
  Variant(unsigned long v);
  Variant(unsigned long long v);
  Variant(float v) : vt_(vtSingle), v_(v) {}
  Variant(double v) : vt_(vtDouble), v_(v) {}
  Variant(bool v) : vt_(vtBoolean), v_(v) {}
  Variant(std::uint8_t v) : vt_(vtByte), v_(v) {}
  Variant(Currency v) : vt_(vtCurrency), v_(v) {}
  Variant(Date v) : vt_(vtDate), v_(v) {}
  Variant(const char* v) : vt_(vtString), v_(std::string(v ? v : "")) {}
  Variant(std::string v) : vt_(vtString), v_(std::move(v)) {}
  Variant(std::string_view v) : vt_(vtString), v_(std::string(v)) {}
  // An object reference; a null pointer is the unset reference (Nothing).
  Variant(ObjectPtr v) : vt_(vtObject), v_(std::move(v)) {}
  template <class T>
  requires(std::derived_from<T, Object> && !std::same_as<T, Object>) Variant(std::shared_ptr<T> v)
      : Variant(ObjectPtr(std::move(v))) {}
  Variant(std::nullptr_t) : vt_(vtObject), v_(ObjectPtr()) {}
  // Array of bytes (vtArray | vtByte).
  Variant(std::vector<std::uint8_t> bytes) : vt_(vtArray | vtByte), v_(std::move(bytes)) {}
  // Array of values with the given element kind (vtVariant by default). The
  // items are kept as given; the element kind is only reported.
  explicit Variant(std::vector<Variant> items, int elementKind = vtVariant);

  static Variant Null();
  static Variant Nothing() { return Variant(nullptr); }
  // The "missing optional argument": an Error value with ParamNotFound.
  static Variant Missing();
  static Variant ErrorValue(long code);

  int VarType() const { return vt_; }

  bool IsEmpty() const { return vt_ == vtEmpty; }
  bool IsNull() const { return vt_ == vtNull; }
  bool IsObject() const { return vt_ == vtObject; }
  bool IsNothing() const;
  bool IsError() const { return vt_ == vtError; }
  bool IsMissing() const {
    return vt_ == vtError && std::get<ErrorCodeValue>(v_).code == kMissingCode;
  }
  bool IsArray() const { return (vt_ & vtArray) != 0; }
  bool IsString() const { return vt_ == vtString; }
  // Reads as a number: the numeric kinds, Boolean, Empty (it reads as 0) and
  // numeric text; not Date, Null, Error, Object or arrays.
  bool IsNumeric() const;
  // Reads as a date: Date kind and text in one of the date forms.
  bool IsDate() const;

  // Conversions. Type mismatch (13) when the value does not convert, Overflow
  // (6) when it does not fit, Invalid use of Null (94) for Null. Empty reads
  // as 0, "" and False; True reads as -1.
  std::string ToString() const&;
  // As above; a text is moved out rather than copied.
  std::string ToString() &&;
  std::int16_t ToInteger() const;
  std::int32_t ToLong() const;
  std::uint8_t ToByte() const;
  float ToSingle() const;
  double ToDouble() const;
  Currency ToCurrency() const;
  bool ToBoolean() const;
  Date ToDate() const;
  // The object reference (may be null for Nothing); 424 for any other kind.
  ObjectPtr ToObject() const;
  // The object as T; Type mismatch (13) when it is another class, 424 when
  // the value is no object. Nothing gives a null pointer.
  template <class T>
  std::shared_ptr<T> ToObjectAs() const {
    ObjectPtr o = ToObject();
    if (!o) return nullptr;
    auto t = std::dynamic_pointer_cast<T>(o);
    if (!t) RaiseTypeMismatch();
    return t;
  }

  // The code of an Error value; 13 for other kinds.
  long ErrorCode() const;
  // Byte array contents; 13 for other kinds.
  const std::vector<std::uint8_t>& Bytes() const;
  // Items of an array of values (not a byte array); 13 for other kinds.
  const std::vector<Variant>& Items() const;
  std::vector<Variant>& Items();
  // Element kind of an array (vtByte, vtVariant, ...); 13 for other kinds.
  int ArrayElementKind() const { return IsArray() ? (vt_ & ~vtArray) : (RaiseTypeMismatch(), 0); }

  // Identity for tests and containers: same kind and equal contents (objects
  // by pointer, arrays item by item). Not the classic "=".
  friend AUTOMATION_EXPORT bool operator==(const Variant& a, const Variant& b);
  friend AUTOMATION_EXPORT bool EqualByValue(const Variant& a, const Variant& b);

  // Makes this a String holding `text`, without a temporary value.
  void AssignString(std::string text) {
    vt_ = vtString;
    v_ = std::move(text);
  }

  // The text held by a String value, without a copy; null for other kinds.
  const std::string* StringIfText() const {
    return vt_ == vtString ? &std::get<std::string>(v_) : nullptr;
  }

private:
  // err::ParamNotFound, here so that IsMissing, asked on every default,
  // needs no call.
  static constexpr long kMissingCode = -2147352572;
  struct ErrorCodeValue {
    long code;
    bool operator==(const ErrorCodeValue&) const = default;
  };
  using Storage = std::variant<std::monostate, std::int16_t, std::int32_t, float, double, Currency,
                               Date, std::string, ObjectPtr, ErrorCodeValue, bool, std::uint8_t,
                               std::vector<std::uint8_t>, std::vector<Variant>>;

  [[noreturn]] static void RaiseTypeMismatch();
  double NumberForConversion() const;

  int vt_ = vtEmpty;
  // Arrays of values live in the storage too: a member of their own would be
  // built, copied and destroyed with every scalar.
  Storage v_;
};

// Same kind and equal value. A comparison that fails (Null, objects, errors,
// arrays) counts as different.
AUTOMATION_EXPORT bool SameTypeAndValue(const Variant& a, const Variant& b);

// The classic Variant "=": numeric kinds (with Boolean, Currency and Date)
// compare as numbers across kinds, text with text exactly, Empty equals 0 and
// "", and a number never equals a text. A comparison that fails (Null,
// objects, errors, arrays) counts as different.
AUTOMATION_EXPORT bool EqualByValue(const Variant& a, const Variant& b);

// Debug form, e.g. Long(5), String("x"); also used by GoogleTest.
AUTOMATION_EXPORT std::ostream& operator<<(std::ostream& os, const Variant& v);

}  // namespace automation
