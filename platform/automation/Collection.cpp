#include "platform/automation/Collection.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <cmath>

#include "platform/automation/Error.h"
#include "platform/automation/Rounding.h"

namespace automation {

namespace {

// glibc's C.UTF-8 locale carries the Unicode case tables; we use it through a
// locale object of our own so that the host's global locale does not matter.
locale_t CaseLocale() {
    static locale_t loc = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        return l ? l : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
    }();
    return loc;
}

// Decodes one code point; returns the bytes consumed, 0 for an invalid sequence.
std::size_t DecodeUtf8(std::string_view s, std::size_t i, char32_t& cp) {
    auto b = static_cast<unsigned char>(s[i]);
    std::size_t len;
    char32_t min;
    if (b < 0x80) {
        cp = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        len = 2, cp = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        len = 3, cp = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        len = 4, cp = b & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

void EncodeUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string FoldCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    locale_t loc = CaseLocale();
    for (std::size_t i = 0; i < text.size();) {
        auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out += (b >= 'A' && b <= 'Z') ? static_cast<char>(b - 'A' + 'a') : static_cast<char>(b);
            ++i;
            continue;
        }
        char32_t cp;
        std::size_t len = DecodeUtf8(text, i, cp);
        if (len == 0) {
            out += text[i++];  // not UTF-8: kept as it is
            continue;
        }
        // Upper first, then lower, so that forms like U+017F (long s) and the
        // Greek final sigma meet their ordinary letter.
        auto w = static_cast<wint_t>(cp);
        w = towlower_l(towupper_l(w, loc), loc);
        EncodeUtf8(static_cast<char32_t>(w), out);
        i += len;
    }
    return out;
}

Collection::Collection() = default;

Collection::Collection(const Collection& other) : Object(other) { *this = other; }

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

Collection::~Collection() { Clear(); }

std::size_t Collection::PositionOf(const Entry* entry) const {
    auto it = std::find(entries_.begin(), entries_.end(), entry);
    return static_cast<std::size_t>(it - entries_.begin());
}

std::string Collection::ClassName() const { return "Collection"; }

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
    if (!(index >= 1 && index <= static_cast<double>(entries_.size()))) Raise(err::SubscriptOutOfRange);
    return static_cast<std::size_t>(index) - 1;
}

void Collection::Add(Variant item, const Variant& key, const Variant& before, const Variant& after) {
    bool hasKey = !key.IsMissing() && !key.IsEmpty();
    std::string folded;
    if (hasKey) {
        if (!key.IsString()) Raise(err::TypeMismatch);
        folded = FoldCase(key.ToString());
        if (byKey_.count(folded)) Raise(err::KeyAlreadyAssociated);
    }
    std::size_t pos = entries_.size();
    if (!before.IsMissing() && !after.IsMissing()) Raise(err::InvalidProcedureCall);
    if (!before.IsMissing()) pos = Locate(before);
    else if (!after.IsMissing()) pos = Locate(after) + 1;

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
    if (index < 1 || static_cast<std::size_t>(index) > entries_.size()) Raise(err::SubscriptOutOfRange);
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

bool Collection::Exists(std::string_view key) const { return byKey_.count(FoldCase(key)) != 0; }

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
    if (index < 1 || static_cast<std::size_t>(index) > entries_.size()) Raise(err::SubscriptOutOfRange);
    return entries_[static_cast<std::size_t>(index) - 1]->key;
}

}  // namespace automation
