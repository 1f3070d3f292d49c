#pragma once

#include "automation_export.h"

#include <stdexcept>
#include <string>

namespace automation {

// Error numbers of the automation runtime. Positive numbers are the classic
// run-time errors; negative ones are result codes of the component layer.
namespace err {
constexpr long InvalidProcedureCall = 5;    // "Invalid procedure call or argument"
constexpr long Overflow = 6;                // "Overflow"
constexpr long OutOfMemory = 7;             // "Out of memory"
constexpr long SubscriptOutOfRange = 9;     // "Subscript out of range"
constexpr long TypeMismatch = 13;           // "Type mismatch"
constexpr long FileNotFound = 53;           // "File not found"
constexpr long PathFileAccess = 75;         // "Path/File access error"
constexpr long PathNotFound = 76;           // "Path not found"
constexpr long ObjectNotSet = 91;           // "Object variable or With block variable not set"
constexpr long InvalidUseOfNull = 94;       // "Invalid use of Null"
constexpr long InvalidPropertyValue = 380;  // "Invalid property value"
constexpr long SetNotAtRunTime = 382;       // "Property cannot be set at run time"
constexpr long GetNotAtRunTime = 393;       // "Property cannot be read at run time"
constexpr long ObjectRequired = 424;        // "Object required"
constexpr long CannotCreateObject = 429;    // a registered class whose factory failed
constexpr long KeyAlreadyAssociated =
    457;  // "This key is already associated with an element of this collection"
constexpr long ObjectErrorBase = -2147221504;     // 0x80040000, base of a library's own errors
constexpr long ClassNotAvailable = -2147221231;   // 0x80040111, class not served by this library
constexpr long ClassNotRegistered = -2147221164;  // 0x80040154, class id not in the registry
constexpr long InvalidClassString = -2147221005;  // 0x800401F3, identifier that names no class
constexpr long ParamNotFound = -2147352572;  // 0x80020004, the "missing optional argument" value
}  // namespace err

// A numbered error with a description; every failure of the runtime and of the
// libraries built on it travels as one of these.
class AUTOMATION_EXPORT Error : public std::runtime_error {
public:
  Error(long number, std::string description);

  long Number() const { return number_; }
  const std::string& Description() const { return description_; }

private:
  long number_;
  std::string description_;
};

// The standard description of a number ("Type mismatch" for 13); a generic text
// for numbers without one.
AUTOMATION_EXPORT std::string StandardDescription(long number);

[[noreturn]] AUTOMATION_EXPORT void Raise(long number);
[[noreturn]] AUTOMATION_EXPORT void Raise(long number, std::string description);

}  // namespace automation
