// Print runs for label printers. Ours: the bundled sample with its records
// drawn by labelrender. ZPL (one Z64 graphic field per label, what a label
// printer is sent) is measured against PNG files of the same labels at the
// same 203 dpi; ten chunks of 1,000 records, each read, bound and written as
// a job runner does, against one run of 10,000; and eight labelfile runner
// processes over eight chunks side by side against one runner doing the
// same chunks one after the other.
#include "PrintRunBench.h"

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "designer/model/mdlCommon.h"
#include "render/output/LabelBatch.h"
#include "render/output/LabelOutput.h"
#include "render/paint/LabelPainter.h"
#include "render/sources/CsvTable.h"

extern char** environ;

namespace fs = std::filesystem;

namespace printrunbench {
namespace {

constexpr int kRunners = 8;
constexpr int kRunnerChunk = 500;

fs::path Folder() {
  static const fs::path folder = [] {
    const fs::path shm("/dev/shm");
    const fs::path base = fs::is_directory(shm) ? shm : fs::temp_directory_path();
    fs::path f = base / ("bench_printrun-" + std::to_string(::getpid()));
    fs::create_directories(f);
    return f;
  }();
  return folder;
}

std::string Layout() {
  return std::string(LDS_SOURCE_DIR) + "/examples/sample.xml";
}

std::string CsvFile(int n) {
  const fs::path path = Folder() / ("records-" + std::to_string(n) + ".csv");
  if (!fs::exists(path)) {
    std::ofstream f(path, std::ios::binary);
    f << "cInvCode,cInvName,allowQty\n";
    for (int i = 1; i <= n; ++i)
      f << "A-" << 100000 + i << ",螺丝钉 M3×" << i % 50 << "," << i * 7 % 5000 << "\n";
  }
  return path.string();
}

// Records `first` to `last` of the n-record file into `out`, as one run of
// labelfile render does it: the data read, the painter bound, the labels
// drawn, the output committed.
void RenderRun(int n, std::size_t first, std::size_t last, const std::string& out, int dpi) {
  static auto label = lumerak::LoadLabelFile(Layout());
  const render::CsvTable table = render::CsvTable::Read(CsvFile(n));
  render::LabelPainter painter(*label);
  render::LabelBatch::Bind(painter, table, "records");
  auto output = render::LabelOutput::Open(out, painter.PageSizeTwips(), dpi, true);
  render::LabelBatch::Run(painter, &table, first, last, *output);
  output->Commit();
}

void BM_Zpl203(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) RenderRun(n, 1, 0, (Folder() / "labels.zpl").string(), 203);
}
void BM_Png203(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    RenderRun(n, 1, 0, (Folder() / "png" / "labels.png").string(), 203);
  }
}
void BM_ZplChunked(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  constexpr int chunks = 10;
  for (auto _ : state)
    for (int c = 0; c < chunks; ++c) {
      const auto size = static_cast<std::size_t>(n / chunks);
      RenderRun(n, static_cast<std::size_t>(c) * size + 1, (static_cast<std::size_t>(c) + 1) * size,
                (Folder() / ("chunk-" + std::to_string(c) + ".zpl")).string(), 203);
    }
}
void BM_ZplSingle(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) RenderRun(n, 1, 0, (Folder() / "single.zpl").string(), 203);
}

pid_t Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

bool Reap(pid_t pid) {
  int status = 0;
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// `side` runner processes at a time over kRunners chunks of the records:
// eight side by side, or one chunk after the other.
void BM_Runners(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const std::string data = CsvFile(kRunners * kRunnerChunk);
  for (auto _ : state) {
    for (int start = 0; start < kRunners; start += side) {
      std::vector<pid_t> running;
      for (int c = start; c < std::min(kRunners, start + side); ++c) {
        const std::string records =
            std::to_string(c * kRunnerChunk + 1) + "-" + std::to_string((c + 1) * kRunnerChunk);
        running.push_back(
            Spawn({LABELFILE_EXE, "render", Layout(), "--data", data, "--records", records, "-o",
                   (Folder() / ("runner-" + std::to_string(c) + ".zpl")).string()}));
      }
      for (const pid_t pid : running)
        if (!Reap(pid)) state.SkipWithError("a labelfile runner failed");
    }
  }
}

BENCHMARK(BM_Zpl203)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Png203)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ZplChunked)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ZplSingle)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Runners)
    ->Arg(1)
    ->Arg(kRunners)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

double Ratio(double a, double b) {
  if (std::isnan(a) || std::isnan(b) || b <= 0) return std::numeric_limits<double>::infinity();
  return a / b;
}

}  // namespace

void Prepare() {
  fs::create_directories(Folder() / "png");
  for (const int n : {1000, 10000, kRunners * kRunnerChunk}) CsvFile(n);
  RenderRun(1000, 1, 10, (Folder() / "warm.zpl").string(), 203);
}

void PrintTargets(const std::function<double(const std::string&, int)>& time) {
  const double zpl = time("BM_Zpl203", 1000), png = time("BM_Png203", 1000);
  const double chunked = time("BM_ZplChunked", 10000), single = time("BM_ZplSingle", 10000);
  const double parallel = time("BM_Runners", kRunners), serial = time("BM_Runners", 1);
  // The cores this process may run on (a CI runner or taskset may give
  // fewer than the machine has).
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  const unsigned cores = ::sched_getaffinity(0, sizeof allowed, &allowed) == 0
                             ? std::max(1u, static_cast<unsigned>(CPU_COUNT(&allowed)))
                             : std::max(1u, std::thread::hardware_concurrency());
  std::printf("  1000 labels at 203 dpi: ZPL %.0f ms, PNG %.0f ms\n", zpl, png);
  std::printf("  10000 records: ten chunks %.0f ms, one run %.0f ms\n", chunked, single);
  std::printf(
      "  %d runners of %d labels on %u cores: side by side %.0f ms, one after the other "
      "%.0f ms\n\n",
      kRunners, kRunnerChunk, cores, parallel, serial);
  std::printf("TARGET render_zpl_1000_vs_png_1000 %.2f 1\n", Ratio(zpl, png));
  std::printf("TARGET chunked_1000x10_vs_single_10000 %.2f 1.1\n", Ratio(chunked, single));
  std::printf("TARGET parallel_8_runners_vs_1 %.3f %.3f\n", Ratio(parallel, serial),
              1.0 / (0.7 * std::min(8u, cores)));
  std::error_code ec;
  fs::remove_all(Folder(), ec);
}

}  // namespace printrunbench
