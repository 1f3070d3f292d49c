#pragma once

#include "tallycore_export.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/collections/EnumSortMode.h"
#include "platform/automation/Variant.h"

namespace tallycore {

// The store behind CHashObject and CHashVariant: keys kept in ascending order
// in arrays with an explicit capacity, found by bisection. Positions count from
// 0. A key compares as text without regard to letter case (smString) or as the
// number its text starts with (smNumber); changing the mode does not re-sort.
// Failing calls raise and change nothing.
class TALLYCORE_EXPORT SortedTable {
public:
  // `vacant` is the value of a slot without entry (Nothing or Null).
  explicit SortedTable(automation::Variant vacant);

  EnumSortMode SortMode() const { return mode_; }
  void setSortMode(EnumSortMode mode);

  // Replaces the value of an existing key (keeping the stored key text), else
  // inserts at the key's sorted position, growing the capacity by 10 when
  // full. Out of memory (7) when growing fails.
  void SetItem(std::string_view key, automation::Variant value);

  std::int32_t Capacity() const { return static_cast<std::int32_t>(keys_.size()); }
  // Resizes to `n` slots keeping the entries from position 0 (dropping those
  // at n and above); n below 1 is ignored. Out of memory (7) when it fails.
  void setCapacity(std::int32_t n);

  const automation::Variant* Find(std::string_view key) const;
  void RemoveItem(std::string_view key);
  // Subscript out of range (9) outside 0 .. count - 1.
  void Remove(std::int32_t index);
  std::int32_t Count() const { return count_; }
  const automation::Variant& Item(std::int32_t index) const;
  const std::string& Key(std::int32_t index) const;
  // 0-based position of `key`, or -1.
  std::int32_t IndexOfItem(std::string_view key) const;
  void Clear();

  // Tests only: called with the new slot count before the arrays grow; it
  // may throw std::bad_alloc to stand for an exhausted heap.
  using GrowthHook = void (*)(std::size_t slots);
  static void setGrowthHookForTesting(GrowthHook hook);

private:
  // What a key compares by, worked out once per key.
  struct Probe {
    std::string folded;
    double number = 0;
  };
  struct SearchResult {
    bool found = false;
    std::int32_t position = 0;  // where found, else the last position probed
  };

  static Probe MakeProbe(std::string_view key);
  int Compare(const Probe& a, const Probe& b) const;
  SearchResult Search(const Probe& probe) const;
  void CheckIndex(std::int32_t index) const;
  // Resizes every array to `n` slots, all or none.
  void Resize(std::size_t n);

  EnumSortMode mode_ = EnumSortMode::smString;
  automation::Variant vacant_;
  std::int32_t count_ = 0;
  std::vector<std::string> keys_;
  std::vector<automation::Variant> values_;
  std::vector<Probe> probes_;
};

}  // namespace tallycore
