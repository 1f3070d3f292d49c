#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "platform/automation/Error.h"

// Expects `call` to raise automation::Error with `number`.
inline ::testing::AssertionResult RaisesError(const std::function<void()>& call, long number) {
  try {
    call();
  } catch (const automation::Error& e) {
    if (e.Number() == number) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "raised " << e.Number() << " (" << e.Description() << ")";
  } catch (const std::exception& e) {
    return ::testing::AssertionFailure() << "threw a non-automation exception: " << e.what();
  }
  return ::testing::AssertionFailure() << "raised nothing";
}
