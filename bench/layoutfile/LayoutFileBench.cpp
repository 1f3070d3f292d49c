// Loading and saving layout files against the pugixml floor: the same UTF-8
// document parsed and walked, or built and serialised, by pugixml alone. After
// the runs the program prints the ratios and one line per target:
// "TARGET <name> <measured> <limit>", met when measured <= limit. Each
// figure is a median of five runs in random order unless the command line
// sets --benchmark_repetitions itself.
#include <malloc.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "common/xmlbag/CXmlPropertyBag.h"
#include "designer/model/CEntityLabel.h"
#include "designer/model/CStrings.h"
#include "designer/model/mdlCommon.h"
#include "platform/system/CodePage.h"
#include "platform/system/FileAccess.h"

namespace {

// Bytes in use on the heap, for the memory comparison: every operator new and
// every pugixml allocation goes through these counters while g_counting is on
// (only then, so that the timed runs do not pay for them).
std::atomic<bool> g_counting{false};
std::atomic<long long> g_inUse{0};
std::atomic<long long> g_peak{0};

void* CountedAlloc(std::size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p || !g_counting.load(std::memory_order_relaxed)) return p;
  const long long now = g_inUse += static_cast<long long>(malloc_usable_size(p));
  long long peak = g_peak.load();
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
  return p;
}

void CountedFree(void* p) {
  if (!p) return;
  if (g_counting.load(std::memory_order_relaxed))
    g_inUse -= static_cast<long long>(malloc_usable_size(p));
  std::free(p);
}

// Peak of the bytes in use while `work` runs, above what was in use before.
template <class F>
long long PeakDuring(F&& work) {
  g_inUse = 0;
  g_peak = 0;
  g_counting = true;
  work();
  g_counting = false;
  return g_peak.load();
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* p = CountedAlloc(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = CountedAlloc(size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  CountedFree(p);
}
void operator delete[](void* p) noexcept {
  CountedFree(p);
}
void operator delete(void* p, std::size_t) noexcept {
  CountedFree(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  CountedFree(p);
}

namespace {

namespace fs = std::filesystem;

constexpr int kSizes[] = {1000, 10000, 100000};

// An element of the worked example's kind with twelve stored keys.
std::shared_ptr<tfcanvas::CEntityElement> MakeElement(int i) {
  auto e = std::make_shared<tfcanvas::CEntityElement>();
  e->setName("制表元素_" + std::to_string(i));
  e->setTypeCode(tfcanvas::betLabel);
  e->setValue("数量");
  e->setDataSource("Quantity");
  e->SetBound(150 + (i % 40) * 15, 150 + (i / 40) * 15, 1500, 345);
  e->setAlign(2);
  e->setBorder(1);
  e->setTabIndex(i);
  e->Font()->setBold(true);
  return e;
}

std::shared_ptr<tfcanvas::CEntityLabel> MakeLabel(int elements) {
  auto label = std::make_shared<tfcanvas::CEntityLabel>();
  label->setBillWidth(300);
  label->setBillHeight(150);
  label->ColScales()->AddItems("-1,54,109");
  label->RowScales()->AddItems("-1,22");
  for (int i = 1; i <= elements; ++i)
    label->BillElements()->Add(automation::Variant(MakeElement(i)));
  return label;
}

struct Layout {
  std::shared_ptr<tfcanvas::CEntityLabel> label;
  std::string path;  // the layout file, GBK
  std::string utf8;  // the same document in UTF-8, without the declaration
};

// The files live in memory where the system offers a memory file system: a
// save ends with fsync, and what the disk takes for it is the disk's figure,
// not the code's (the floor writes no file at all).
fs::path Folder() {
  static const fs::path dir = [] {
    std::error_code ec;
    const fs::path shm = "/dev/shm";
    const fs::path base = fs::is_directory(shm, ec) && ::access(shm.c_str(), W_OK) == 0
                              ? shm
                              : fs::temp_directory_path();
    fs::path d = base / ("bench_layoutfile-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

const Layout& LayoutOf(int elements) {
  static std::map<int, Layout> layouts;
  auto it = layouts.find(elements);
  if (it != layouts.end()) return it->second;
  Layout l;
  l.label = MakeLabel(elements);
  l.path = (Folder() / ("layout-" + std::to_string(elements) + ".xml")).string();
  lumerak::SaveLabelFile(l.label, l.path);
  const std::string text = sys::CodePage::FromGbk(sys::FileAccess::ReadWholeFile(l.path));
  l.utf8 = text.substr(text.find('\n') + 1);
  return layouts.emplace(elements, std::move(l)).first->second;
}

// Touches every element of the document, its name and its text, as a reader
// of all keys must.
std::size_t Walk(const pugi::xml_node& node) {
  std::size_t n = 0;
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    n += 1 + std::char_traits<char>::length(child.name()) +
         std::char_traits<char>::length(child.child_value());
    if (pugi::xml_attribute a = child.attribute("progid"))
      n += std::char_traits<char>::length(a.value());
    n += Walk(child);
  }
  return n;
}

void BuildRaw(pugi::xml_document& doc, tfcanvas::CEntityLabel& label) {
  auto text = [](pugi::xml_node parent, const char* name, const std::string& value) {
    parent.append_child(name).append_child(pugi::node_pcdata).set_value(value.c_str());
  };
  pugi::xml_node bag = doc.append_child("PropertyBag");
  pugi::xml_node l = bag.append_child("CEntityLabel");
  l.append_attribute("progid") = "tfcanvas.CEntityLabel";
  text(l, "BillWidth", std::to_string(label.BillWidth()));
  text(l, "BillHeight", std::to_string(label.BillHeight()));
  for (const char* key : {"ColScales", "RowScales"}) {
    auto& scales = key[0] == 'C' ? *label.ColScales() : *label.RowScales();
    pugi::xml_node s = l.append_child(key);
    s.append_attribute("progid") = "tfcanvas.CStrings";
    text(s, "Count", std::to_string(scales.Count()));
    for (int i = 0; i < scales.Count(); ++i)
      text(s, ("Item" + std::to_string(i)).c_str(), scales.Item(i));
  }
  const int count = label.BillElements()->Count();
  text(l, "BillElementsCount", std::to_string(count));
  for (int i = 1; i <= count; ++i) {
    auto e = label.BillElement(i);
    pugi::xml_node x = l.append_child(("BillElements" + std::to_string(i)).c_str());
    x.append_attribute("progid") = "tfcanvas.CEntityElement";
    text(x, "Name", e->Name());
    text(x, "TypeCode", std::to_string(e->TypeCode()));
    text(x, "Value", e->value());
    text(x, "DataSource", e->DataSource());
    text(x, "Left", std::to_string(e->Left()));
    text(x, "Top", std::to_string(e->Top()));
    text(x, "Width", std::to_string(e->Width()));
    text(x, "Height", std::to_string(e->Height()));
    text(x, "Align", std::to_string(e->Align()));
    text(x, "Border", std::to_string(e->Border()));
    text(x, "TabIndex", std::to_string(e->TabIndex()));
    text(x, "FontBold", e->Font()->Bold() ? "True" : "False");
  }
}

struct StringWriter : pugi::xml_writer {
  std::string out;
  void write(const void* data, std::size_t size) override {
    out.append(static_cast<const char*>(data), size);
  }
};

void BM_LoadLabelFile(benchmark::State& state) {
  const Layout& l = LayoutOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto label = lumerak::LoadLabelFile(l.path);
    benchmark::DoNotOptimize(label);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * l.utf8.size()));
}

void BM_RawPugixmlLoad(benchmark::State& state) {
  const Layout& l = LayoutOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    pugi::xml_document doc;
    doc.load_buffer(l.utf8.data(), l.utf8.size(), pugi::parse_default, pugi::encoding_utf8);
    benchmark::DoNotOptimize(Walk(doc));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * l.utf8.size()));
}

void BM_SaveLabelFile(benchmark::State& state) {
  const Layout& l = LayoutOf(static_cast<int>(state.range(0)));
  const std::string out =
      (Folder() / ("saved-" + std::to_string(state.range(0)) + ".xml")).string();
  for (auto _ : state) lumerak::SaveLabelFile(l.label, out);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * l.utf8.size()));
}

void BM_RawPugixmlSave(benchmark::State& state) {
  const Layout& l = LayoutOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    pugi::xml_document doc;
    BuildRaw(doc, *l.label);
    StringWriter w;
    doc.save(w, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    benchmark::DoNotOptimize(w.out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * l.utf8.size()));
}

// The three phases of a load, to show where its time goes: the file read and
// decoded from GBK, the document parsed by the bag, the objects read from it.
void BM_LoadPhaseReadText(benchmark::State& state) {
  const Layout& l = LayoutOf(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(sys::FileAccess::ReadTextFile(l.path));
}

void BM_LoadPhaseParse(benchmark::State& state) {
  const Layout& l = LayoutOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    tallycore::CXmlPropertyBag bag;
    bag.setContents(l.utf8);
  }
}

void BM_LoadPhaseObjects(benchmark::State& state) {
  const Layout& l = LayoutOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto bag = std::make_unique<tallycore::CXmlPropertyBag>();
    bag->setContents(l.utf8);
    state.ResumeTiming();
    benchmark::DoNotOptimize(bag->ReadProperty(lumerak::LabelFileKey));
    state.PauseTiming();
    bag.reset();
    state.ResumeTiming();
  }
}

// A file of nested labels that claim the largest counts: every label says it
// holds 2147483647 elements and two scale lists of 32767 items, and holds two
// labels. A reader that reads up to the stored counts spends its time on keys
// that are not there; reading must cost what the file holds.
struct SizedFile {
  std::string path;
  std::size_t bytes = 0;
};

std::string AmplifyingLabel(int depth) {
  std::string s =
      "<ColScales progid=\"tfcanvas.CStrings\"><Count>32767</Count></ColScales>"
      "<RowScales progid=\"tfcanvas.CStrings\"><Count>32767</Count></RowScales>"
      "<BillElementsCount>2147483647</BillElementsCount>";
  if (depth > 0) {
    const std::string inner = AmplifyingLabel(depth - 1);
    for (const char* key : {"BillElements1", "BillElements2"})
      s += std::string("<") + key + " progid=\"tfcanvas.CEntityLabel\">" + inner + "</" + key + ">";
  }
  return s;
}

const SizedFile& AmplifyingFile() {
  static const SizedFile file = [] {
    int depth = 1;
    while (AmplifyingLabel(depth).size() < 1000000) ++depth;
    SizedFile f;
    f.path = (Folder() / "amplifying.xml").string();
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<PropertyBag>"
        "<CEntityLabel progid=\"tfcanvas.CEntityLabel\">" +
        AmplifyingLabel(depth) + "</CEntityLabel></PropertyBag>";
    sys::FileAccess::WriteFileAtomic(f.path, text);
    f.bytes = text.size();
    return f;
  }();
  return file;
}

// A plain layout of about the same size.
const SizedFile& PlainFile() {
  static const SizedFile file = [] {
    const Layout& small = LayoutOf(1000);
    const int elements = static_cast<int>(1000.0 * 1e6 / static_cast<double>(small.utf8.size()));
    SizedFile f;
    f.path = (Folder() / "plain.xml").string();
    lumerak::SaveLabelFile(MakeLabel(elements), f.path);
    f.bytes = sys::FileAccess::ReadWholeFile(f.path).size();
    return f;
  }();
  return file;
}

void BM_LoadAmplifying1MB(benchmark::State& state) {
  const SizedFile& f = AmplifyingFile();
  for (auto _ : state) benchmark::DoNotOptimize(lumerak::LoadLabelFile(f.path));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

void BM_LoadPlain1MB(benchmark::State& state) {
  const SizedFile& f = PlainFile();
  for (auto _ : state) benchmark::DoNotOptimize(lumerak::LoadLabelFile(f.path));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n : kSizes) b->Arg(n);
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_LoadLabelFile)->Apply(Sizes);
BENCHMARK(BM_RawPugixmlLoad)->Apply(Sizes);
BENCHMARK(BM_SaveLabelFile)->Apply(Sizes);
BENCHMARK(BM_RawPugixmlSave)->Apply(Sizes);
BENCHMARK(BM_LoadAmplifying1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPlain1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPhaseReadText)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPhaseParse)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPhaseObjects)->Arg(10000)->Unit(benchmark::kMillisecond);

// Keeps the time per iteration of every run by name ("BM_LoadLabelFile/10000");
// with repetitions, the median.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const std::string name = r.run_name.str();
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        times[name] = r.GetAdjustedRealTime();
        medians.insert(name);
      } else if (r.run_type == Run::RT_Iteration && !medians.count(name)) {
        times[name] = r.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
  std::set<std::string> medians;
};

// A figure that was not measured (filtered out, failed) is infinite, so that
// its target never reads as met.
double Time(const CollectingReporter& r, const std::string& name, int n) {
  auto it = r.times.find(name + "/" + std::to_string(n));
  return it == r.times.end() ? std::numeric_limits<double>::quiet_NaN() : it->second;
}

double Ratio(double a, double b) {
  if (std::isnan(a) || std::isnan(b) || b <= 0) return std::numeric_limits<double>::infinity();
  return a / b;
}

}  // namespace

int main(int argc, char** argv) {
  pugi::set_memory_management_functions(CountedAlloc, CountedFree);
  // Unless told otherwise, every figure is the median of a few runs taken
  // in random order, so that a slow spell of the machine does not fall on
  // one side of a ratio only.
  std::vector<char*> args(argv, argv + argc);
  bool repetitionsGiven = false;
  for (int i = 1; i < argc; ++i)
    repetitionsGiven |= std::string_view(argv[i]).starts_with("--benchmark_repetitions");
  static char repetitions[] = "--benchmark_repetitions=5";
  static char interleaving[] = "--benchmark_enable_random_interleaving=true";
  static char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
  if (!repetitionsGiven) args.insert(args.begin() + 1, {repetitions, interleaving, aggregatesOnly});
  argc = static_cast<int>(args.size());
  args.push_back(nullptr);
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CollectingReporter reporter;
  // Without a filter of the caller's, one size at a time: the runs of a
  // ratio share the state a size leaves the heap in, and random order
  // stays within the size.
  const std::string filter = benchmark::GetBenchmarkFilter();
  if (filter.empty() || filter == "." || filter == "all") {
    for (int n : kSizes)
      benchmark::RunSpecifiedBenchmarks(&reporter, "/" + std::to_string(n) + "$");
    benchmark::RunSpecifiedBenchmarks(&reporter, "1MB$");
  } else {
    benchmark::RunSpecifiedBenchmarks(&reporter);
  }

  std::printf("\nratios (ours / pugixml floor):\n");
  for (int n : kSizes) {
    std::printf(
        "  %6d elements: load %.2f  save %.2f  (file %.1f MB)\n", n,
        Ratio(Time(reporter, "BM_LoadLabelFile", n), Time(reporter, "BM_RawPugixmlLoad", n)),
        Ratio(Time(reporter, "BM_SaveLabelFile", n), Time(reporter, "BM_RawPugixmlSave", n)),
        static_cast<double>(LayoutOf(n).utf8.size()) / 1e6);
  }

  std::printf(
      "  growth from 10000 to 100000 elements: load %.2f, save %.2f (pugixml floor: load %.2f, "
      "save %.2f)\n",
      Ratio(Time(reporter, "BM_LoadLabelFile", 100000), Time(reporter, "BM_LoadLabelFile", 10000)),
      Ratio(Time(reporter, "BM_SaveLabelFile", 100000), Time(reporter, "BM_SaveLabelFile", 10000)),
      Ratio(Time(reporter, "BM_RawPugixmlLoad", 100000),
            Time(reporter, "BM_RawPugixmlLoad", 10000)),
      Ratio(Time(reporter, "BM_RawPugixmlSave", 100000),
            Time(reporter, "BM_RawPugixmlSave", 10000)));

  const double floor10k = Time(reporter, "BM_RawPugixmlLoad", 10000);
  std::printf(
      "  10000-element load by phase, over the pugixml floor: read and decode %.2f, parse %.2f, "
      "objects %.2f\n",
      Ratio(Time(reporter, "BM_LoadPhaseReadText", 10000), floor10k),
      Ratio(Time(reporter, "BM_LoadPhaseParse", 10000), floor10k),
      Ratio(Time(reporter, "BM_LoadPhaseObjects", 10000), floor10k));

  const Layout& l = LayoutOf(10000);
  std::shared_ptr<tfcanvas::CEntityLabel> loaded;
  const long long ours = PeakDuring([&] { loaded = lumerak::LoadLabelFile(l.path); });
  const long long floor = PeakDuring([&] {
    pugi::xml_document doc;
    doc.load_buffer(l.utf8.data(), l.utf8.size(), pugi::parse_default, pugi::encoding_utf8);
  });
  const double fileBytes = static_cast<double>(fs::file_size(l.path));
  std::printf(
      "  peak memory of a 10000-element load: ours %.1f MB, pugixml document %.1f MB, ratio %.2f; "
      "%.2f times the file\n",
      static_cast<double>(ours) / 1e6, static_cast<double>(floor) / 1e6,
      Ratio(static_cast<double>(ours), static_cast<double>(floor)),
      Ratio(static_cast<double>(ours), fileBytes));
  std::printf("  files in %s\n\n", Folder().c_str());

  std::printf(
      "TARGET load_vs_pugixml_10000 %.2f 2.5\n",
      Ratio(Time(reporter, "BM_LoadLabelFile", 10000), Time(reporter, "BM_RawPugixmlLoad", 10000)));
  std::printf(
      "TARGET save_vs_pugixml_10000 %.2f 2.5\n",
      Ratio(Time(reporter, "BM_SaveLabelFile", 10000), Time(reporter, "BM_RawPugixmlSave", 10000)));
  std::printf(
      "TARGET load_growth_100000_vs_10000 %.2f 12\n",
      Ratio(Time(reporter, "BM_LoadLabelFile", 100000), Time(reporter, "BM_LoadLabelFile", 10000)));
  std::printf(
      "TARGET save_growth_100000_vs_10000 %.2f 12\n",
      Ratio(Time(reporter, "BM_SaveLabelFile", 100000), Time(reporter, "BM_SaveLabelFile", 10000)));
  std::printf("TARGET load_peak_memory_vs_pugixml_10000 %.2f 4\n",
              Ratio(static_cast<double>(ours), static_cast<double>(floor)));
  // The file read, its text, the document and the label: all alive at the peak.
  std::printf("TARGET load_peak_memory_vs_file_10000 %.2f 6\n",
              Ratio(static_cast<double>(ours), fileBytes));

  // Time per byte of the amplifying file over that of the plain one.
  const auto named = [&](const char* name) {
    auto it = reporter.times.find(name);
    return it == reporter.times.end() ? std::numeric_limits<double>::quiet_NaN() : it->second;
  };
  const double amplification =
      Ratio(named("BM_LoadAmplifying1MB") / static_cast<double>(AmplifyingFile().bytes),
            named("BM_LoadPlain1MB") / static_cast<double>(PlainFile().bytes));
  std::printf("TARGET amplification_read_1MB_vs_plain_1MB %.2f 3\n", amplification);

  std::error_code ec;
  fs::remove_all(Folder(), ec);
  benchmark::Shutdown();
  return 0;
}
