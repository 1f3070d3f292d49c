// Key lookup in a Collection of many controls, against a plain hash map of
// already folded keys (the floor: what a lookup costs without case folding)
// and a linear scan (what the collection must not degrade to).

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/automation/Collection.h"
#include "platform/automation/Variant.h"

namespace {

std::vector<std::string> Keys(int n) {
  std::vector<std::string> keys;
  for (int i = 0; i < n; ++i) keys.push_back("制表元素_" + std::to_string(i));
  return keys;
}

void CollectionItemByKey(benchmark::State& state) {
  auto keys = Keys(static_cast<int>(state.range(0)));
  automation::Collection c;
  for (const auto& k : keys) c.Add(automation::Variant(1), automation::Variant(k));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(c.TryItem(keys[i]));
    i = (i + 7919) % keys.size();
  }
}

void HashMapFloor(benchmark::State& state) {
  auto keys = Keys(static_cast<int>(state.range(0)));
  std::unordered_map<std::string, automation::Variant> map;
  for (const auto& k : keys) map.emplace(k, automation::Variant(1));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.find(keys[i]));
    i = (i + 7919) % keys.size();
  }
}

void LinearScan(benchmark::State& state) {
  auto keys = Keys(static_cast<int>(state.range(0)));
  std::vector<std::pair<std::string, automation::Variant>> list;
  for (const auto& k : keys) list.emplace_back(automation::FoldCase(k), automation::Variant(1));
  std::size_t i = 0;
  for (auto _ : state) {
    std::string folded = automation::FoldCase(keys[i]);
    for (const auto& e : list)
      if (e.first == folded) {
        benchmark::DoNotOptimize(&e);
        break;
      }
    i = (i + 7919) % keys.size();
  }
}

void CollectionAddAndRemove(benchmark::State& state) {
  auto keys = Keys(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    automation::Collection c;
    for (const auto& k : keys) c.Add(automation::Variant(1), automation::Variant(k));
    for (const auto& k : keys) c.Remove(automation::Variant(k));
  }
}

}  // namespace

BENCHMARK(CollectionItemByKey)->Arg(100)->Arg(5000);
BENCHMARK(HashMapFloor)->Arg(100)->Arg(5000);
BENCHMARK(LinearScan)->Arg(100)->Arg(5000);
BENCHMARK(CollectionAddAndRemove)->Arg(1000)->Arg(5000);
