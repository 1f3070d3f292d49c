#pragma once

#include "automation_export.h"

#include <string_view>

#include "platform/automation/Error.h"

namespace automation {

// Receives the problems a property bag meets while an object loads itself.
class AUTOMATION_EXPORT IErrorLog {
public:
  virtual ~IErrorLog() = default;
  virtual void AddError(std::string_view propertyName, const Error& error) = 0;
};

}  // namespace automation
