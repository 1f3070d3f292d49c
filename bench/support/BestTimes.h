#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// Remembers the best time per iteration of each benchmark (by its name
// without the "/min_time" part), so that a program can print ratios of runs
// made in this same process: the fastest run is the least disturbed one.
class BestTimes : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations <= 0 || run.error_occurred) continue;
      std::string name = run.benchmark_name();
      name = name.substr(0, name.find("/min_time"));
      const double perIteration = run.real_accumulated_time / static_cast<double>(run.iterations);
      auto [it, added] = best_.emplace(name, perIteration);
      if (!added) it->second = std::min(it->second, perIteration);
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // The best time of `measured` over that of `against`; nothing when either
  // was not measured (filtered out, failed).
  std::optional<double> Ratio(const std::string& measured, const std::string& against) const {
    const auto a = best_.find(measured), b = best_.find(against);
    if (a == best_.end() || b == best_.end() || b->second <= 0) return std::nullopt;
    return a->second / b->second;
  }

  // "ratio MEASURED / AGAINST = R", when both were measured.
  std::optional<double> PrintRatio(const std::string& measured, const std::string& against) const {
    const std::optional<double> ratio = Ratio(measured, against);
    if (ratio) std::printf("ratio %s / %s = %.3f\n", measured.c_str(), against.c_str(), *ratio);
    return ratio;
  }

  // The ratio line and "TARGET NAME R LIMIT", when both were measured.
  void PrintTarget(const char* name, const std::string& measured, const std::string& against,
                   double limit) const {
    if (const std::optional<double> ratio = PrintRatio(measured, against))
      std::printf("TARGET %s %.3f %.3f\n", name, *ratio, limit);
  }

private:
  std::map<std::string, double> best_;
};

}  // namespace bench
