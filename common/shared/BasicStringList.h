#pragma once

#include "sharedcollections_export.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/automation/Collection.h"
#include "platform/automation/Error.h"
#include "platform/automation/PersistableObject.h"
#include "platform/automation/PropertyBag.h"
#include "platform/automation/Variant.h"

namespace tallycore {

// An ordered list of texts counted from 0. The count is a signed 16-bit number
// in the interface and in stored files, so the list holds at most 32767 items.
//
// TallyCore and tfcanvas each instantiate this template once under their own
// class (`Derived` supplies kClassName and kProgId), so that each library has
// its own copy and a stored list is re-created as the class that wrote it.
// Every failing call leaves the list as it was.
template <class Derived>
class SHAREDCOLLECTIONS_EXPORT BasicStringList : public automation::PersistableObject {
public:
  using Ptr = std::shared_ptr<Derived>;
  using ConstPtr = std::shared_ptr<const Derived>;
  static constexpr std::size_t MaxCount = 32767;

  void Add(std::string_view item) {
    EnsureRoomFor(1);
    Materialize();
    items_.emplace_back(item);
    ++revision_;
  }

  // Splits at every exact occurrence of `delimiter`; n delimiters give n + 1
  // parts, empty ones included. An empty text adds nothing; an empty
  // delimiter adds the whole text as one item.
  void AddItems(std::string_view items, std::string_view delimiter = ",") {
    if (items.empty()) return;
    std::vector<std::string> parts;
    if (delimiter.empty()) {
      parts.emplace_back(items);
    } else {
      std::size_t start = 0;
      for (;;) {
        const std::size_t at = items.find(delimiter, start);
        if (at == std::string_view::npos) break;
        parts.emplace_back(items.substr(start, at - start));
        start = at + delimiter.size();
      }
      parts.emplace_back(items.substr(start));
    }
    Append(std::move(parts));
  }

  // Items are converted with the standard text conversion (numbers in
  // decimal); all are converted before any is appended.
  void AddCollection(const automation::CollectionPtr& oneColl) {
    if (!oneColl) automation::Raise(automation::err::ObjectNotSet);
    std::vector<std::string> parts;
    parts.reserve(static_cast<std::size_t>(oneColl->Count()));
    for (const automation::Variant& v : *oneColl) parts.push_back(v.ToString());
    Append(std::move(parts));
  }

  // Removes the first item that IndexOf finds.
  void Delete(std::string_view item) {
    const std::int16_t at = IndexOf(item);
    if (at < 0) return;
    Materialize();
    items_.erase(items_.begin() + at);
    ++revision_;
  }

  void Del(std::int16_t index) {
    CheckIndex(index);
    Materialize();
    items_.erase(items_.begin() + index);
    ++revision_;
  }

  // First position whose item equals `item` without regard to letter case;
  // -1 when there is none.
  std::int16_t IndexOf(std::string_view item) const {
    const std::string wanted = automation::FoldCase(item);
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (automation::FoldCase(items_[i]) == wanted) return static_cast<std::int16_t>(i);
    }
    if (wanted.empty() && emptyTail_ > 0) return static_cast<std::int16_t>(items_.size());
    return -1;
  }

  // The default member: indexing the list reads an item.
  const std::string& items(std::int32_t index) const { return Item(index); }
  const std::string& operator[](std::int32_t index) const { return Item(index); }

  const std::string& Item(std::int32_t index) const {
    CheckIndex(index);
    static const std::string empty;
    const auto at = static_cast<std::size_t>(index);
    return at < items_.size() ? items_[at] : empty;
  }
  void setItem(std::int32_t index, std::string text) {
    CheckIndex(index);
    Materialize();
    items_[static_cast<std::size_t>(index)] = std::move(text);
    ++revision_;
  }

  std::int16_t Count() const { return static_cast<std::int16_t>(items_.size() + emptyTail_); }

  // Goes up with every change of the items, so that a reader that keeps
  // what it made of them knows when to read them again.
  std::uint64_t Revision() const { return revision_; }

  void Clear() {
    items_.clear();
    items_.shrink_to_fit();
    emptyTail_ = 0;
    ++revision_;
  }

  // Same count and the same items position by position, letter case
  // included; false for no list.
  bool IsEqual(const ConstPtr& vOne) const {
    if (!vOne) return false;
    const BasicStringList& other = Base(*vOne);
    if (other.Count() != Count()) return false;
    for (std::int32_t i = 0; i < Count(); ++i)
      if (other.Item(i) != Item(i)) return false;
    return true;
  }

  Ptr Clone() const {
    auto copy = std::make_shared<Derived>();
    Base(*copy).items_ = items_;
    Base(*copy).emptyTail_ = emptyTail_;
    return copy;
  }

  void Copy(const ConstPtr& srcOne) {
    if (!srcOne) automation::Raise(automation::err::ObjectNotSet);
    std::vector<std::string> copy = Base(*srcOne).items_;
    const std::size_t tail = Base(*srcOne).emptyTail_;
    items_ = std::move(copy);
    emptyTail_ = tail;
    ++revision_;
  }

  // Joins the items; no delimiter is put in while the text built so far is
  // still empty, so leading empty items vanish ("", "a" gives "a").
  std::string toString(std::string_view delimiter = ",") const {
    std::string result;
    for (const std::string& item : items_) {
      if (!result.empty()) result.append(delimiter);
      result.append(item);
    }
    if (!result.empty())
      for (std::size_t i = 0; i < emptyTail_; ++i) result.append(delimiter);
    return result;
  }

  // A new collection of the items as texts, in order, without keys.
  automation::CollectionPtr toCollection() const {
    auto coll = std::make_shared<automation::Collection>();
    for (const std::string& item : items_) coll->Add(automation::Variant(item));
    for (std::size_t i = 0; i < emptyTail_; ++i) coll->Add(automation::Variant(std::string()));
    return coll;
  }

  // Read-only view of the items for C++ callers.
  const std::vector<std::string>& Items() const {
    Materialize();
    return items_;
  }

  std::string ClassName() const override { return std::string(Derived::kClassName); }
  std::string ProgId() const override { return std::string(Derived::kProgId); }

  // "Count" (default 0), then "Item0", "Item1", ... (default empty text); the
  // bag wrapper leaves out values equal to their defaults.
  void WriteProperties(automation::PropertyBag& bag) override {
    bag.WriteProperty("Count", automation::Variant(Count()), automation::Variant(std::int16_t{0}));
    for (std::size_t i = 0; i < items_.size(); ++i) {
      bag.WriteProperty(ItemKey(i), automation::Variant(items_[i]),
                        automation::Variant(std::string()));
    }
  }

  // A count that does not convert or is out of range, or an item that does
  // not convert to text, ends the read with its error; the list is replaced
  // only when every value was read.
  void ReadProperties(automation::PropertyBag& bag) override {
    const std::int16_t count =
        bag.ReadProperty("Count", automation::Variant(std::int16_t{0})).ToInteger();
    if (count < 0) {
      automation::Raise(automation::err::SubscriptOutOfRange,
                        "Stored string list count " + std::to_string(count) + " is negative");
    }
    // Keys the bag can no longer find keep their empty text unread, and
    // the empty items after the last one found are only counted: a count
    // claimed far beyond the stored items costs neither time nor memory.
    std::vector<std::string> read;
    for (std::int64_t i = bag.NextNumberedKey("Item", 0, count); i >= 0;
         i = bag.NextNumberedKey("Item", i + 1, count)) {
      const auto at = static_cast<std::size_t>(i);
      std::string item =
          bag.ReadProperty(ItemKey(at), automation::Variant(std::string())).ToString();
      if (item.empty()) continue;
      read.resize(at + 1);
      read[at] = std::move(item);
    }
    emptyTail_ = static_cast<std::size_t>(count) - read.size();
    items_ = std::move(read);
    if (items_.empty()) items_.shrink_to_fit();
    ++revision_;
  }

private:
  static const BasicStringList& Base(const Derived& d) { return d; }
  static BasicStringList& Base(Derived& d) { return d; }

  static std::string ItemKey(std::size_t i) { return "Item" + std::to_string(i); }

  void CheckIndex(std::int32_t index) const {
    if (index < 0 || index >= Count()) {
      automation::Raise(automation::err::SubscriptOutOfRange);
    }
  }

  void EnsureRoomFor(std::size_t more) const {
    if (more > MaxCount - static_cast<std::size_t>(Count()))
      automation::Raise(automation::err::Overflow);
  }

  // The counted empty items become stored ones, before a change.
  void Materialize() const {
    if (emptyTail_ == 0) return;
    items_.resize(items_.size() + emptyTail_);
    emptyTail_ = 0;
  }

  void Append(std::vector<std::string> parts) {
    EnsureRoomFor(parts.size());
    Materialize();
    items_.reserve(items_.size() + parts.size());
    for (std::string& p : parts) items_.push_back(std::move(p));
    ++revision_;
  }

  // The items, then emptyTail_ empty ones that are only counted (a list
  // read from a file that claims more items than it holds).
  mutable std::vector<std::string> items_;
  mutable std::size_t emptyTail_ = 0;
  std::uint64_t revision_ = 0;
};

}  // namespace tallycore
