#include "platform/automation/MemoryPropertyBag.h"

#include "platform/automation/Collection.h"
#include "platform/automation/ComponentRegistry.h"
#include "platform/automation/Error.h"
#include "platform/automation/IPersistPropertyBag.h"

namespace automation {

namespace {

[[noreturn]] void RaiseInvalidType() {
  Raise(err::ObjectErrorBase, "Invalid PropertyValue Type.");
}

}  // namespace

MemoryPropertyBag::MemoryPropertyBag(bool storeAsText) : storeAsText_(storeAsText) {}

void MemoryPropertyBag::Write(std::string_view name, const Variant& value) {
  Entry entry;
  entry.name = std::string(name);
  if (value.IsObject() && !value.IsNothing()) {
    ObjectPtr obj = value.ToObject();
    auto persist = std::dynamic_pointer_cast<IPersistPropertyBag>(obj);
    if (!persist) RaiseInvalidType();
    auto progId = ComponentRegistry::Instance().ProgIdOf(*obj);
    if (!progId) RaiseInvalidType();
    entry.progId = *progId;
    entry.nested = std::make_shared<MemoryPropertyBag>(storeAsText_);
    entries_.push_back(entry);
    persist->Save(*entry.nested, false, true);
    return;
  }
  if (value.IsError() || (value.IsArray() && value.VarType() != (vtArray | vtByte)))
    RaiseInvalidType();
  if (!storeAsText_ || value.IsArray()) {
    entry.value = value;
  } else if (value.IsEmpty() || value.IsNull() || value.IsNothing()) {
    entry.value = std::string();
  } else {
    try {
      entry.value = value.ToString();
    } catch (const Error&) {
      RaiseInvalidType();
    }
  }
  entries_.push_back(std::move(entry));
}

void MemoryPropertyBag::Read(std::string_view name, Variant& value, IErrorLog*) {
  const Entry* entry = Find(name);
  if (!entry) return;
  if (!entry->nested) {
    if (!entry->value.IsEmpty()) value = entry->value;
    return;
  }
  ObjectPtr obj;
  try {
    obj = ComponentRegistry::Instance().CreateObject(entry->progId);
  } catch (const Error& e) {
    if (e.Number() == err::CannotCreateObject)
      return;  // registered but not creatable: the default stays
    throw;
  }
  auto persist = std::dynamic_pointer_cast<IPersistPropertyBag>(obj);
  if (!persist) return;
  persist->Load(*entry->nested, nullptr);
  value = obj;
}

std::vector<std::string> MemoryPropertyBag::Names() const {
  std::vector<std::string> names;
  for (const auto& e : entries_) names.push_back(e.name);
  return names;
}

const MemoryPropertyBag::Entry* MemoryPropertyBag::Find(std::string_view name) const {
  std::string folded = FoldCase(name);
  for (const auto& e : entries_)
    if (FoldCase(e.name) == folded) return &e;
  return nullptr;
}

}  // namespace automation
