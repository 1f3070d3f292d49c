// Our conversions against a bare iconv call on the same layout-sized text:
// the wrapper's checks and buffer handling should cost next to nothing.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <string>

#include "platform/system/CodePage.h"

namespace {

// About 3.4 MB of UTF-8 shaped like a layout document: tags in ASCII, values
// in Chinese.
const std::string& Document() {
  static const std::string doc = [] {
    std::string d = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<PropertyBag>";
    while (d.size() < 3400000) {
      d += "<BillElements1 progid=\"tfcanvas.CEntityElement\"><Name>制表元素_1</Name>"
           "<TypeCode>2</TypeCode><Value>数量們</Value><Left>150</Left></BillElements1>";
    }
    return d + "</PropertyBag>";
  }();
  return doc;
}

std::string RawIconv(const char* to, const char* from, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  std::string out(in.size() * 2 + 16, '\0');
  char* inPtr = const_cast<char*>(in.data());
  size_t inLeft = in.size();
  char* outPtr = out.data();
  size_t outLeft = out.size();
  iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

void BM_ToGbk(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(sys::CodePage::ToGbk(Document()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Document().size()));
}

void BM_RawIconvToGbk(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(RawIconv("CP936", "UTF-8", Document()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Document().size()));
}

void BM_FromGbk(benchmark::State& state) {
  const std::string gbk = sys::CodePage::ToGbk(Document());
  for (auto _ : state) benchmark::DoNotOptimize(sys::CodePage::FromGbk(gbk));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * gbk.size()));
}

void BM_RawIconvFromGbk(benchmark::State& state) {
  const std::string gbk = sys::CodePage::ToGbk(Document());
  for (auto _ : state) benchmark::DoNotOptimize(RawIconv("UTF-8", "CP936", gbk));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * gbk.size()));
}

BENCHMARK(BM_ToGbk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawIconvToGbk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FromGbk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawIconvFromGbk)->Unit(benchmark::kMillisecond);

}  // namespace
