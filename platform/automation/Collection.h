#pragma once

#include "automation_export.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/automation/CaseFolding.h"
#include "platform/automation/Object.h"
#include "platform/automation/Variant.h"

namespace automation {

// The classic Collection: ordered values counted from 1, each with an optional
// unique text key. Keys compare without regard to letter case (Unicode simple
// case folding, see FoldCase); a key is found through a hash map, not a scan.
//
// Arguments that name an entry (Item, Remove, before/after of Add) are a number
// (index, 1-based, fractions rounded half to even) or a text (key). A bad index
// raises Subscript out of range (9), an unknown key Invalid procedure call (5),
// any other kind of argument Type mismatch (13).
class AUTOMATION_EXPORT Collection : public Object {
  struct Entry {
    Variant value;
    std::string key;  // as given; meaningful when hasKey
    bool hasKey = false;
  };
  // Owning raw pointers: shifting them on insert and removal is a plain
  // memory move, which matters for collections of thousands of entries.
  using Entries = std::vector<Entry*>;

public:
  Collection();
  // Copies the entries (values are copied, objects stay shared).
  Collection(const Collection& other);
  Collection& operator=(const Collection& other);
  ~Collection() override;

  // Appends `item`, or inserts it before / after the named entry (not both:
  // 5). `key` is Missing or Empty for none, else a text (13 otherwise); a key
  // that is present raises 457 and nothing is added.
  void Add(Variant item, const Variant& key = Variant::Missing(),
           const Variant& before = Variant::Missing(), const Variant& after = Variant::Missing());
  const Variant& Item(const Variant& indexOrKey) const;
  const Variant& Item(std::int32_t index) const;
  void Remove(const Variant& indexOrKey);
  std::int32_t Count() const { return static_cast<std::int32_t>(entries_.size()); }
  void Clear();

  // Lookups for callers that must not pay an exception.
  bool Exists(std::string_view key) const;
  const Variant* TryItem(std::string_view key) const;
  const Variant* TryItem(std::int32_t index) const;
  // 1-based position of the entry with this key; 0 when absent.
  std::int32_t IndexOfKey(std::string_view key) const;
  // Key of the entry at `index` (9 when out of range); empty when it has none.
  std::string KeyAt(std::int32_t index) const;

  std::string ClassName() const override;

  class const_iterator {
  public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = Variant;
    using difference_type = std::ptrdiff_t;
    using pointer = const Variant*;
    using reference = const Variant&;

    const_iterator() = default;
    reference operator*() const { return (*it_)->value; }
    pointer operator->() const { return &(*it_)->value; }
    const_iterator& operator++() {
      ++it_;
      return *this;
    }
    const_iterator operator++(int) {
      auto t = *this;
      ++it_;
      return t;
    }
    const_iterator& operator--() {
      --it_;
      return *this;
    }
    difference_type operator-(const const_iterator& o) const { return it_ - o.it_; }
    bool operator==(const const_iterator& o) const { return it_ == o.it_; }

  private:
    friend class Collection;
    using Inner = Entries::const_iterator;
    explicit const_iterator(Inner it) : it_(it) {}
    Inner it_{};
  };
  const_iterator begin() const { return const_iterator(entries_.begin()); }
  const_iterator end() const { return const_iterator(entries_.end()); }

private:
  // Position of the entry named by `where` (0-based), raising as documented.
  std::size_t Locate(const Variant& where) const;
  std::size_t PositionOf(const Entry* entry) const;

  Entries entries_;
  std::unordered_map<std::string, Entry*> byKey_;  // folded key -> entry
};

using CollectionPtr = std::shared_ptr<Collection>;

}  // namespace automation
