#include "platform/automation/ComponentRegistry.h"

#include <array>
#include <atomic>
#include <cstdint>

#include "platform/automation/Collection.h"
#include "platform/automation/Error.h"
#include "platform/automation/IPersistPropertyBag.h"

namespace automation {

namespace {

// Counts the registry's changes; bumped under its lock, so that a look-up
// remembered at one count is known to hold exactly while the count stays.
std::atomic<std::uint64_t> g_generation{1};

// The last few identifiers one thread looked up, as given (case and all),
// with what they led to: a file names the same few classes thousands of
// times, and this spares each the lock, the case folding and the hashing.
// Factories are held weakly so that a cache never keeps an unregistered
// class (and the code its factory calls) alive.
template <class Found>
class RecentLookups {
public:
  const Found* Find(std::string_view key) {
    const std::uint64_t now = g_generation.load(std::memory_order_acquire);
    for (const Entry& e : entries_)
      if (e.generation == now && e.key == key) return &e.found;
    return nullptr;
  }
  void Remember(std::string_view key, std::uint64_t generation, Found found) {
    Entry& e = entries_[next_++ % entries_.size()];
    e.generation = generation;
    e.key.assign(key);
    e.found = std::move(found);
  }

private:
  struct Entry {
    std::uint64_t generation = 0;
    std::string key;
    Found found{};
  };
  std::array<Entry, 4> entries_;
  std::size_t next_ = 0;
};

RecentLookups<std::weak_ptr<ClassFactory>>& FactoriesByProgId() {
  thread_local RecentLookups<std::weak_ptr<ClassFactory>> lookups;
  return lookups;
}

RecentLookups<std::string>& ProgIdsByClassId() {
  thread_local RecentLookups<std::string> lookups;
  return lookups;
}

}  // namespace

ComponentRegistry& ComponentRegistry::Instance() {
  static ComponentRegistry registry;
  return registry;
}

void ComponentRegistry::Register(ClassFactoryPtr factory) {
  if (!factory) Raise(err::InvalidProcedureCall);
  std::string clsid = FoldCase(factory->ClassId());
  std::string progId = FoldCase(factory->ProgId());
  std::lock_guard lock(mutex_);
  auto old = classIdByProgId_.find(progId);
  if (old != classIdByProgId_.end() && old->second != clsid) byClassId_.erase(old->second);
  auto prev = byClassId_.find(clsid);
  if (prev != byClassId_.end()) {
    std::string prevProg = FoldCase(prev->second->ProgId());
    if (prevProg != progId) classIdByProgId_.erase(prevProg);
  }
  byClassId_[clsid] = factory;
  classIdByProgId_[progId] = clsid;
  g_generation.fetch_add(1, std::memory_order_release);
}

void ComponentRegistry::Unregister(std::string_view classId) {
  std::string clsid = FoldCase(classId);
  std::lock_guard lock(mutex_);
  auto it = byClassId_.find(clsid);
  if (it == byClassId_.end()) return;
  auto prog = classIdByProgId_.find(FoldCase(it->second->ProgId()));
  if (prog != classIdByProgId_.end() && prog->second == clsid) classIdByProgId_.erase(prog);
  byClassId_.erase(it);
  g_generation.fetch_add(1, std::memory_order_release);
}

bool ComponentRegistry::IsRegistered(std::string_view progId) const {
  std::lock_guard lock(mutex_);
  return classIdByProgId_.count(FoldCase(progId)) != 0;
}

std::string ComponentRegistry::ClassIdFromProgId(std::string_view progId) const {
  std::lock_guard lock(mutex_);
  auto it = classIdByProgId_.find(FoldCase(progId));
  if (it == classIdByProgId_.end()) Raise(err::InvalidClassString);
  return byClassId_.at(it->second)->ClassId();
}

std::optional<std::string> ComponentRegistry::TryProgIdFromClassId(std::string_view classId) const {
  auto& recent = ProgIdsByClassId();
  if (const std::string* progId = recent.Find(classId)) return *progId;
  std::lock_guard lock(mutex_);
  auto it = byClassId_.find(FoldCase(classId));
  if (it == byClassId_.end()) return std::nullopt;
  recent.Remember(classId, g_generation.load(std::memory_order_relaxed), it->second->ProgId());
  return it->second->ProgId();
}

std::string ComponentRegistry::ProgIdFromClassId(std::string_view classId) const {
  auto progId = TryProgIdFromClassId(classId);
  if (!progId) Raise(err::ClassNotRegistered);
  return *progId;
}

ClassFactoryPtr ComponentRegistry::GetClassObject(std::string_view classId) const {
  std::lock_guard lock(mutex_);
  auto it = byClassId_.find(FoldCase(classId));
  if (it == byClassId_.end()) Raise(err::ClassNotRegistered);
  return it->second;
}

ObjectPtr ComponentRegistry::CreateInstance(std::string_view classId) const {
  // The factory runs outside the lock: constructors may create objects too.
  return GetClassObject(classId)->CreateInstance();
}

ObjectPtr ComponentRegistry::CreateObject(std::string_view progId) const {
  auto& recent = FactoriesByProgId();
  ClassFactoryPtr factory;
  if (const auto* known = recent.Find(progId)) factory = known->lock();
  if (!factory) {
    std::lock_guard lock(mutex_);
    auto it = classIdByProgId_.find(FoldCase(progId));
    if (it == classIdByProgId_.end()) Raise(err::InvalidClassString);
    factory = byClassId_.at(it->second);
    recent.Remember(progId, g_generation.load(std::memory_order_relaxed), factory);
  }
  // The factory runs outside the lock: constructors may create objects too.
  return factory->CreateInstance();
}

std::optional<std::string> ComponentRegistry::ProgIdOf(const Object& object) const {
  auto* persist = dynamic_cast<const IPersistPropertyBag*>(&object);
  if (!persist) return std::nullopt;
  std::string clsid = persist->ClassId();
  if (clsid.empty()) return std::nullopt;
  return TryProgIdFromClassId(clsid);
}

ObjectPtr CreateObject(std::string_view progId) {
  return ComponentRegistry::Instance().CreateObject(progId);
}

}  // namespace automation
