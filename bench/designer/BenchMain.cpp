// bench_designer: the benchmarks of this folder in one process, with a
// QApplication on the offscreen platform, and their targets as ratios.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <map>
#include <string>

#include "bench/designer/BenchTargets.h"

namespace benchtargets {

std::vector<Target>& Targets() {
  static std::vector<Target> targets;
  return targets;
}

}  // namespace benchtargets

namespace {

// Keeps each benchmark's best time per iteration.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.iterations <= 0 || r.error_occurred) continue;
      const double t = r.real_accumulated_time / static_cast<double>(r.iterations);
      std::string name = r.benchmark_name();
      name = name.substr(0, name.find("/min_time"));
      auto [it, fresh] = times.emplace(name, t);
      if (!fresh && t < it->second) it->second = t;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const benchtargets::Target& t : benchtargets::Targets()) {
    const auto a = reporter.times.find(t.numerator), b = reporter.times.find(t.denominator);
    if (a == reporter.times.end() || b == reporter.times.end() || b->second <= 0) continue;
    const double ratio = a->second / b->second;
    std::printf("ratio %s / %s = %.3f\n", t.numerator.c_str(), t.denominator.c_str(), ratio);
    std::printf("TARGET %s %.3f %.3f\n", t.name.c_str(), ratio, t.limit);
  }
  benchmark::Shutdown();
  return 0;
}
