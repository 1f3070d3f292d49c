#pragma once

#include "automation_export.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/IPropertyBag.h"
#include "platform/automation/Variant.h"

namespace automation {

// An IPropertyBag in memory, for tests of persistable classes. It records
// writes in order (a name written twice is kept twice) and keeps a persistable
// object as a nested bag under its programmatic identifier; reading such an
// entry creates the object through the registry and lets it load from the
// nested bag. Reading takes the first entry of that name, without regard to
// letter case.
//
// With `storeAsText`, scalars are kept as their text form, as a file-backed bag
// would give them back (Empty, Null and Nothing read back as empty text, byte
// arrays stay bytes).
class AUTOMATION_EXPORT MemoryPropertyBag : public IPropertyBag {
public:
  struct Entry {
    std::string name;
    Variant value;                              // scalars
    std::string progId;                         // nested objects
    std::shared_ptr<MemoryPropertyBag> nested;  // nested objects
  };

  explicit MemoryPropertyBag(bool storeAsText = false);

  void Read(std::string_view name, Variant& value, IErrorLog* errorLog) override;
  // An object that is not persistable, or has no registered identifier, and
  // Error values raise ObjectErrorBase (-2147221504); nothing is written.
  void Write(std::string_view name, const Variant& value) override;

  const std::vector<Entry>& Entries() const { return entries_; }
  // Names in writing order (top level only).
  std::vector<std::string> Names() const;
  const Entry* Find(std::string_view name) const;
  void Clear() { entries_.clear(); }

private:
  bool storeAsText_;
  std::vector<Entry> entries_;
};

}  // namespace automation
