#pragma once

#include "sharedcollections_export.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/automation/Collection.h"
#include "platform/automation/Error.h"
#include "platform/automation/Object.h"
#include "platform/automation/Variant.h"

namespace tallycore {

// Values under text keys in insertion order, counted from 1. Keys are unique
// without regard to letter case (the Collection key rule); setting a key that
// is present moves its entry to the end. Object values are held by reference.
//
// Two parallel collections hold the values and the key texts under the same
// keys, so a position gives both. TallyCore and tfcanvas each instantiate the
// template once under their own class (`Derived` supplies kClassName).
template <class Derived>
class SHAREDCOLLECTIONS_EXPORT BasicKeyedTable : public automation::Object {
public:
  using ConstPtr = std::shared_ptr<const Derived>;
  static constexpr std::int32_t MaxCount = 32767;

  // The value under `keyName`; `defValue` when there is none. The default
  // also says how the value is handed back: an object default asks for an
  // object reference, any other default for a plain value. A stored value of
  // the other kind cannot be handed back that way (an object has no plain
  // value), so it gives `defValue` too, like a missing key.
  automation::Variant GetKeyValue(std::string_view keyName,
                                  const automation::Variant& defValue) const {
    const automation::Variant* found = values_->TryItem(keyName);
    if (!found || found->IsObject() != defValue.IsObject()) return defValue;
    return *found;
  }

  // Stores `keyVal` under `keyName`, replacing and moving to the end any
  // entry with that key; the key text is kept as given in the latest call.
  void SetKeyValue(std::string_view keyName, automation::Variant keyVal) {
    RemoveByKey(keyName);
    const automation::Variant key{std::string(keyName)};
    values_->Add(std::move(keyVal), key);
    try {
      keys_->Add(key, key);
    } catch (...) {
      values_->Remove(key);
      throw;
    }
  }

  // Nothing happens when the key is absent.
  void RemoveByKey(std::string_view keyName) {
    if (!values_->Exists(keyName) && !keys_->Exists(keyName)) return;
    const automation::Variant key{std::string(keyName)};
    if (values_->Exists(keyName)) values_->Remove(key);
    if (keys_->Exists(keyName)) keys_->Remove(key);
  }

  // Nothing happens when there is no entry at `index`.
  void Remove(std::int32_t index) {
    const automation::Variant at{index};
    if (values_->TryItem(index)) values_->Remove(at);
    if (keys_->TryItem(index)) keys_->Remove(at);
  }

  // Overflow (6) past 32767 entries: the count is a signed 16-bit number.
  std::int16_t Count() const {
    const std::int32_t n = values_->Count();
    if (n > MaxCount) automation::Raise(automation::err::Overflow);
    return static_cast<std::int16_t>(n);
  }

  automation::Variant Item(std::int16_t index) const {
    const automation::Variant* v = values_->TryItem(static_cast<std::int32_t>(index));
    if (!v) automation::Raise(automation::err::SubscriptOutOfRange);
    return *v;
  }

  std::string Key(std::int16_t index) const {
    const automation::Variant* k = keys_->TryItem(static_cast<std::int32_t>(index));
    if (!k) automation::Raise(automation::err::SubscriptOutOfRange);
    return k->ToString();
  }

  void Clear() {
    values_ = std::make_shared<automation::Collection>();
    keys_ = std::make_shared<automation::Collection>();
  }

  // Makes this table a copy of `sourceOne` (object values end up shared).
  // The copy is built aside and then taken over, so a missing source (91)
  // leaves this table as it was and cloning a table from itself keeps it.
  void Clone(const ConstPtr& sourceOne) {
    if (!sourceOne) automation::Raise(automation::err::ObjectNotSet);
    const BasicKeyedTable& src = *sourceOne;
    auto values = std::make_shared<automation::Collection>();
    auto keys = std::make_shared<automation::Collection>();
    const std::int32_t n = src.values_->Count();
    for (std::int32_t i = 1; i <= n; ++i) {
      const automation::Variant key = src.keys_->Item(i);
      values->Add(src.values_->Item(i), key);
      keys->Add(key, key);
    }
    values_ = std::move(values);
    keys_ = std::move(keys);
  }

  // Position of `key` under an exact comparison (letter case counts), else
  // of the nearest neighbour asked for, else 0. Keys are ordered by UTF-16
  // code units. With both flags, both kinds of neighbour compete for the one
  // answer and the order of the entries decides.
  std::int32_t Find(std::string_view key, bool minLarger = false, bool maxSmaller = false) const {
    std::int32_t r = 0;
    std::string atR;
    const std::int32_t n = keys_->Count();
    for (std::int32_t i = 1; i <= n; ++i) {
      const std::string k = keys_->Item(i).ToString();
      const int c = CompareCodeUnits(k, key);
      if (c == 0) return i;
      if (c > 0 && minLarger) {
        if (r == 0 || CompareCodeUnits(atR, k) > 0) {
          r = i;
          atR = k;
        }
      } else if (c < 0 && maxSmaller) {
        if (r == 0 || CompareCodeUnits(atR, k) < 0) {
          r = i;
          atR = k;
        }
      }
    }
    return r;
  }

  std::string ClassName() const override { return std::string(Derived::kClassName); }

  // UTF-16 code-unit order of two UTF-8 texts: code point order, except that
  // characters above U+FFFF (surrogate pairs) sort before U+E000..U+FFFF.
  static int CompareCodeUnits(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
      const std::uint32_t ca = UnitOrder(NextCodePoint(a, i));
      const std::uint32_t cb = UnitOrder(NextCodePoint(b, j));
      if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
  }

private:
  static std::uint32_t UnitOrder(std::uint32_t cp) {
    return (cp >= 0xE000 && cp <= 0xFFFF) ? cp + 0x110000 : cp;
  }

  // Decodes one code point and advances `i`; a byte that starts no valid
  // sequence stands for itself, so any byte string has an order.
  static std::uint32_t NextCodePoint(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    std::size_t len = 0;
    std::uint32_t cp = 0;
    if (b0 < 0x80) {
      ++i;
      return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
      len = 2;
      cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
      len = 3;
      cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
      len = 4;
      cp = b0 & 0x07;
    } else {
      ++i;
      return b0;
    }
    if (i + len > s.size()) {
      ++i;
      return b0;
    }
    for (std::size_t k = 1; k < len; ++k) {
      if ((byte(i + k) & 0xC0) != 0x80) {
        ++i;
        return b0;
      }
      cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += len;
    return cp;
  }

  std::shared_ptr<automation::Collection> values_ = std::make_shared<automation::Collection>();
  std::shared_ptr<automation::Collection> keys_ = std::make_shared<automation::Collection>();
};

}  // namespace tallycore
