#pragma once

#include <functional>

#include "platform/automation/Error.h"

namespace testsupport {

// The number of the automation error that f raises, or 0 when it raises none.
inline long ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const automation::Error& e) {
    return e.Number();
  }
  return 0;
}

}  // namespace testsupport
