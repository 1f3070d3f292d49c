#include "platform/automation/Collection.h"

#include <algorithm>
#include <cmath>

#include "platform/automation/Error.h"
#include "platform/automation/Rounding.h"

namespace automation {

Collection::Collection() = default;

Collection::Collection(const Collection& other) : Object(other) {
  *this = other;
}

Collection& Collection::operator=(const Collection& other) {
  if (this == &other) return *this;
  Collection copy;
  copy.entries_.reserve(other.entries_.size());
  for (const Entry* e : other.entries_) {
    auto entry = std::make_unique<Entry>(*e);
    copy.entries_.push_back(entry.get());
    entry.release();
    if (e->hasKey) copy.byKey_.emplace(FoldCase(e->key), copy.entries_.back());
  }
  std::swap(entries_, copy.entries_);
  std::swap(byKey_, copy.byKey_);
  return *this;
}

Collection::~Collection() {
  Clear();
}

std::size_t Collection::PositionOf(const Entry* entry) const {
  auto it = std::find(entries_.begin(), entries_.end(), entry);
  return static_cast<std::size_t>(it - entries_.begin());
}

std::string Collection::ClassName() const {
  return "Collection";
}

std::size_t Collection::Locate(const Variant& where) const {
  if (where.IsString()) {
    auto it = byKey_.find(FoldCase(where.ToString()));
    if (it == byKey_.end()) Raise(err::InvalidProcedureCall);
    return PositionOf(it->second);
  }
  if (where.IsMissing() || where.IsEmpty()) Raise(err::InvalidProcedureCall);
  if (!where.IsNumeric()) Raise(err::TypeMismatch);
  double index;
  try {
    index = RoundHalfEven(where.ToDouble());
  } catch (const Error&) {
    Raise(err::TypeMismatch);
  }
  if (!(index >= 1 && index <= static_cast<double>(entries_.size())))
    Raise(err::SubscriptOutOfRange);
  return static_cast<std::size_t>(index) - 1;
}

void Collection::Add(Variant item, const Variant& key, const Variant& before,
                     const Variant& after) {
  bool hasKey = !key.IsMissing() && !key.IsEmpty();
  std::string folded;
  if (hasKey) {
    if (!key.IsString()) Raise(err::TypeMismatch);
    folded = FoldCase(key.ToString());
    if (byKey_.count(folded)) Raise(err::KeyAlreadyAssociated);
  }
  std::size_t pos = entries_.size();
  if (!before.IsMissing() && !after.IsMissing()) Raise(err::InvalidProcedureCall);
  if (!before.IsMissing())
    pos = Locate(before);
  else if (!after.IsMissing())
    pos = Locate(after) + 1;

  auto entry = std::make_unique<Entry>();
  entry->value = std::move(item);
  entry->hasKey = hasKey;
  if (hasKey) entry->key = key.ToString();
  Entry* raw = entry.get();
  if (hasKey) byKey_.emplace(folded, raw);
  try {
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(pos), raw);
  } catch (...) {
    if (hasKey) byKey_.erase(folded);
    throw;
  }
  entry.release();
}

const Variant& Collection::Item(const Variant& indexOrKey) const {
  if (indexOrKey.IsString()) {
    auto it = byKey_.find(FoldCase(indexOrKey.ToString()));
    if (it == byKey_.end()) Raise(err::InvalidProcedureCall);
    return it->second->value;
  }
  return entries_[Locate(indexOrKey)]->value;
}

const Variant& Collection::Item(std::int32_t index) const {
  if (index < 1 || static_cast<std::size_t>(index) > entries_.size())
    Raise(err::SubscriptOutOfRange);
  return entries_[static_cast<std::size_t>(index) - 1]->value;
}

void Collection::Remove(const Variant& indexOrKey) {
  std::size_t pos = Locate(indexOrKey);
  std::unique_ptr<Entry> entry(entries_[pos]);
  if (entry->hasKey) byKey_.erase(FoldCase(entry->key));
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(pos));
}

void Collection::Clear() {
  byKey_.clear();
  Entries entries;
  std::swap(entries, entries_);
  // Values may hold objects whose destructors touch this collection again.
  for (Entry* e : entries) delete e;
}

bool Collection::Exists(std::string_view key) const {
  return byKey_.count(FoldCase(key)) != 0;
}

const Variant* Collection::TryItem(std::string_view key) const {
  auto it = byKey_.find(FoldCase(key));
  return it == byKey_.end() ? nullptr : &it->second->value;
}

const Variant* Collection::TryItem(std::int32_t index) const {
  if (index < 1 || static_cast<std::size_t>(index) > entries_.size()) return nullptr;
  return &entries_[static_cast<std::size_t>(index) - 1]->value;
}

std::int32_t Collection::IndexOfKey(std::string_view key) const {
  auto it = byKey_.find(FoldCase(key));
  if (it == byKey_.end()) return 0;
  return static_cast<std::int32_t>(PositionOf(it->second) + 1);
}

std::string Collection::KeyAt(std::int32_t index) const {
  if (index < 1 || static_cast<std::size_t>(index) > entries_.size())
    Raise(err::SubscriptOutOfRange);
  return entries_[static_cast<std::size_t>(index) - 1]->key;
}

}  // namespace automation
