#pragma once

#include "automation_export.h"

#include <cstdint>
#include <string_view>

#include "platform/automation/Variant.h"

namespace automation {

class IErrorLog;

// A store of named values that persistable objects write themselves into and
// read themselves back from. Names are UTF-8 text (the project's text type); a
// bag that stores names in another code page converts them itself.
class AUTOMATION_EXPORT IPropertyBag {
public:
  virtual ~IPropertyBag() = default;

  // Stores the value found under `name` into `value`; leaves `value` exactly
  // as passed when the bag holds no value under that name.
  virtual void Read(std::string_view name, Variant& value, IErrorLog* errorLog) = 0;
  // Stores `value` under `name`; a bag never leaves a value out on this path.
  virtual void Write(std::string_view name, const Variant& value) = 0;

  // For readers of numbered keys (`prefix` followed by a decimal number) up
  // to a stored count, which a file may claim far beyond what it holds: the
  // first number n in [from, to) for which a read of that key may still
  // find a value, or -1 when none can. A bag that cannot tell answers
  // `from` (when from < to).
  virtual std::int64_t NextNumberedKey(std::string_view prefix, std::int64_t from,
                                       std::int64_t to) {
    (void)prefix;
    return from < to ? from : -1;
  }
};

}  // namespace automation
