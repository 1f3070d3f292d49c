#include "common/collections/SortedTable.h"

#include <algorithm>
#include <limits>
#include <new>
#include <utility>

#include "platform/automation/Collection.h"
#include "platform/automation/Error.h"
#include "platform/automation/LeadingNumber.h"

namespace tallycore {

namespace {
SortedTable::GrowthHook g_growthHook = nullptr;
}

void SortedTable::setGrowthHookForTesting(GrowthHook hook) {
  g_growthHook = hook;
}

SortedTable::SortedTable(automation::Variant vacant) : vacant_(std::move(vacant)) {}

void SortedTable::setSortMode(EnumSortMode mode) {
  if (mode != EnumSortMode::smString && mode != EnumSortMode::smNumber) {
    automation::Raise(automation::err::InvalidPropertyValue);
  }
  mode_ = mode;
}

SortedTable::Probe SortedTable::MakeProbe(std::string_view key) {
  return Probe{automation::FoldCase(key), automation::LeadingNumber(key)};
}

int SortedTable::Compare(const Probe& a, const Probe& b) const {
  if (mode_ == EnumSortMode::smNumber) {
    if (a.number < b.number) return -1;
    return a.number > b.number ? 1 : 0;
  }
  const int c = a.folded.compare(b.folded);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

SortedTable::SearchResult SortedTable::Search(const Probe& probe) const {
  std::int32_t lo = 0;
  std::int32_t hi = count_ - 1;
  SearchResult r;
  while (hi >= lo) {
    r.position = lo + (hi - lo) / 2;
    const int c = Compare(probe, probes_[static_cast<std::size_t>(r.position)]);
    if (c > 0) {
      lo = r.position + 1;
    } else if (c < 0) {
      hi = r.position - 1;
    } else {
      r.found = true;
      return r;
    }
  }
  return r;
}

void SortedTable::Resize(std::size_t n) {
  try {
    if (g_growthHook && n > keys_.size()) g_growthHook(n);
    // Reserving first makes the resize all or none: after the three
    // reservations succeed, nothing below allocates.
    keys_.reserve(n);
    values_.reserve(n);
    probes_.reserve(n);
  } catch (const std::bad_alloc&) {
    automation::Raise(automation::err::OutOfMemory);
  } catch (const std::length_error&) {
    automation::Raise(automation::err::OutOfMemory);
  }
  keys_.resize(n);
  values_.resize(n, vacant_);
  probes_.resize(n);
}

void SortedTable::SetItem(std::string_view key, automation::Variant value) {
  Probe probe = MakeProbe(key);
  const SearchResult s = Search(probe);
  if (s.found) {
    values_[static_cast<std::size_t>(s.position)] = std::move(value);
    return;
  }
  std::int32_t p = -1;
  if (count_ > 0) {
    p = s.position;
    if (Compare(probes_[static_cast<std::size_t>(p)], probe) > 0) --p;
  }
  std::string text(key);
  if (count_ + 1 > Capacity()) Resize(static_cast<std::size_t>(Capacity()) + 10);

  const auto at = static_cast<std::size_t>(p + 1);
  const auto end = static_cast<std::size_t>(count_);
  std::move_backward(keys_.begin() + at, keys_.begin() + end, keys_.begin() + end + 1);
  std::move_backward(values_.begin() + at, values_.begin() + end, values_.begin() + end + 1);
  std::move_backward(probes_.begin() + at, probes_.begin() + end, probes_.begin() + end + 1);
  keys_[at] = std::move(text);
  values_[at] = std::move(value);
  probes_[at] = std::move(probe);
  ++count_;
}

void SortedTable::setCapacity(std::int32_t n) {
  if (n < 1) return;
  if (n < count_) {
    // Clear the dropped slots first so that shrinking the arrays holds no
    // stale references.
    for (std::int32_t i = n; i < count_; ++i) {
      keys_[static_cast<std::size_t>(i)].clear();
      values_[static_cast<std::size_t>(i)] = vacant_;
    }
  }
  Resize(static_cast<std::size_t>(n));
  count_ = std::min(count_, n);
}

const automation::Variant* SortedTable::Find(std::string_view key) const {
  const SearchResult s = Search(MakeProbe(key));
  return s.found ? &values_[static_cast<std::size_t>(s.position)] : nullptr;
}

void SortedTable::RemoveItem(std::string_view key) {
  const SearchResult s = Search(MakeProbe(key));
  if (s.found) Remove(s.position);
}

void SortedTable::CheckIndex(std::int32_t index) const {
  if (index < 0 || index >= count_) automation::Raise(automation::err::SubscriptOutOfRange);
}

void SortedTable::Remove(std::int32_t index) {
  CheckIndex(index);
  const auto at = static_cast<std::size_t>(index);
  const auto end = static_cast<std::size_t>(count_);
  std::move(keys_.begin() + at + 1, keys_.begin() + end, keys_.begin() + at);
  std::move(values_.begin() + at + 1, values_.begin() + end, values_.begin() + at);
  std::move(probes_.begin() + at + 1, probes_.begin() + end, probes_.begin() + at);
  keys_[end - 1].clear();
  values_[end - 1] = vacant_;
  probes_[end - 1] = Probe{};
  --count_;
}

const automation::Variant& SortedTable::Item(std::int32_t index) const {
  CheckIndex(index);
  return values_[static_cast<std::size_t>(index)];
}

const std::string& SortedTable::Key(std::int32_t index) const {
  CheckIndex(index);
  return keys_[static_cast<std::size_t>(index)];
}

std::int32_t SortedTable::IndexOfItem(std::string_view key) const {
  const SearchResult s = Search(MakeProbe(key));
  return s.found ? s.position : -1;
}

void SortedTable::Clear() {
  count_ = 0;
  keys_ = {};
  values_ = {};
  probes_ = {};
}

}  // namespace tallycore
