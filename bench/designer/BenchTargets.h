#pragma once

#include <string>
#include <vector>

namespace benchtargets {

// A target printed after the run as "TARGET name measured limit", measured
// being the time of `numerator` over that of `denominator` in this process.
struct Target {
  std::string name;
  std::string numerator;
  std::string denominator;
  double limit;
};

std::vector<Target>& Targets();

// Registers a target from a benchmark file: static AddTarget x{...};
struct AddTarget {
  explicit AddTarget(Target target) { Targets().push_back(std::move(target)); }
};

}  // namespace benchtargets
