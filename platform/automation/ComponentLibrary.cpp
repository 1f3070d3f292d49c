#include "platform/automation/ComponentLibrary.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/automation/Collection.h"
#include "platform/automation/ComponentRegistry.h"
#include "platform/automation/CreatableClass.h"
#include "platform/automation/Error.h"

namespace automation {

struct ComponentLibrary::State {
  std::string name;
  mutable std::mutex mutex;
  bool registered = false;
  long locks = 0;
  // Objects handed out and not yet destroyed. Each object counts itself
  // out as it goes, so a library keeps no reference to what it made (a weak
  // one would hold each object's memory until it was looked at again).
  std::shared_ptr<std::atomic<long>> live = std::make_shared<std::atomic<long>>(0);
  // folded class name -> factory, in declaration order for registration
  std::vector<std::pair<std::string, ClassFactoryPtr>> classes;
};

namespace {

class LibraryClassFactory : public ClassFactory {
public:
  LibraryClassFactory(std::weak_ptr<ComponentLibrary::State> state, std::string progId,
                      std::string classId, Create create)
      : state_(std::move(state)),
        progId_(std::move(progId)),
        classId_(std::move(classId)),
        create_(std::move(create)) {}

  ObjectPtr CreateInstance() override {
    ObjectPtr obj;
    try {
      obj = create_ ? create_() : nullptr;
    } catch (const Error& e) {
      Raise(err::CannotCreateObject,
            StandardDescription(err::CannotCreateObject) + ": " + e.Description());
    } catch (const std::exception& e) {
      Raise(err::CannotCreateObject,
            StandardDescription(err::CannotCreateObject) + ": " + e.what());
    }
    if (!obj) Raise(err::CannotCreateObject);
    if (auto state = state_.lock(); state && obj) Object::CountAsLive(*obj, state->live);
    return obj;
  }

  void LockServer(bool lock) override {
    auto state = state_.lock();
    if (!state) return;
    std::lock_guard guard(state->mutex);
    if (lock)
      ++state->locks;
    else if (state->locks > 0)
      --state->locks;
  }

  const std::string& ClassId() const override { return classId_; }
  const std::string& ProgId() const override { return progId_; }

private:
  std::weak_ptr<ComponentLibrary::State> state_;
  std::string progId_;
  std::string classId_;
  Create create_;
};

}  // namespace

ComponentLibrary::ComponentLibrary(std::string name) : state_(std::make_shared<State>()) {
  // The registry must outlive every library object, whose destructor
  // unregisters: construct it first so that it is destroyed last.
  ComponentRegistry::Instance();
  state_->name = std::move(name);
}

ComponentLibrary::~ComponentLibrary() {
  UnregisterServer();
}

const std::string& ComponentLibrary::Name() const {
  return state_->name;
}

void ComponentLibrary::DeclareClass(std::string_view className, ClassFactory::Create create,
                                    std::string classId) {
  std::string progId = state_->name + "." + std::string(className);
  if (classId.empty()) classId = ClassIdForProgId(progId);
  auto factory =
      std::make_shared<LibraryClassFactory>(state_, progId, std::move(classId), std::move(create));
  std::string folded = FoldCase(className);
  bool registered;
  ClassFactoryPtr replaced;
  {
    std::lock_guard lock(state_->mutex);
    registered = state_->registered;
    auto it = std::find_if(state_->classes.begin(), state_->classes.end(),
                           [&](const auto& c) { return c.first == folded; });
    if (it != state_->classes.end()) {
      replaced = it->second;
      it->second = factory;
    } else {
      state_->classes.emplace_back(folded, factory);
    }
  }
  if (registered) {
    if (replaced) ComponentRegistry::Instance().Unregister(replaced->ClassId());
    ComponentRegistry::Instance().Register(factory);
  }
}

void ComponentLibrary::RegisterServer() {
  std::vector<ClassFactoryPtr> factories;
  {
    std::lock_guard lock(state_->mutex);
    state_->registered = true;
    for (const auto& c : state_->classes) factories.push_back(c.second);
  }
  for (const auto& f : factories) ComponentRegistry::Instance().Register(f);
}

void ComponentLibrary::UnregisterServer() {
  std::vector<ClassFactoryPtr> factories;
  {
    std::lock_guard lock(state_->mutex);
    if (!state_->registered) return;
    state_->registered = false;
    for (const auto& c : state_->classes) factories.push_back(c.second);
  }
  auto& registry = ComponentRegistry::Instance();
  for (const auto& f : factories) {
    // Only our own entry: another library may have taken the identifier
    // since, or the class may be out of the registry already. This runs in
    // the destructor, so it must not raise.
    ClassFactoryPtr current;
    try {
      current = registry.GetClassObject(f->ClassId());
    } catch (const Error&) {
      continue;
    }
    if (current == f) registry.Unregister(f->ClassId());
  }
}

bool ComponentLibrary::IsRegistered() const {
  std::lock_guard lock(state_->mutex);
  return state_->registered;
}

ClassFactoryPtr ComponentLibrary::GetClassObject(std::string_view classId) const {
  std::string folded = FoldCase(classId);
  std::lock_guard lock(state_->mutex);
  for (const auto& c : state_->classes)
    if (FoldCase(c.second->ClassId()) == folded) return c.second;
  Raise(err::ClassNotAvailable);
}

long ComponentLibrary::LiveObjects() const {
  return state_->live->load(std::memory_order_relaxed);
}

long ComponentLibrary::Locks() const {
  std::lock_guard lock(state_->mutex);
  return state_->locks;
}

bool ComponentLibrary::CanUnloadNow() const {
  return Locks() == 0 && LiveObjects() == 0;
}

std::string ClassIdForProgId(std::string_view progId) {
  // Every object saved asks for its class id: the last few answers are kept
  // per thread, since a file holds thousands of objects of a few classes.
  struct Known {
    std::string progId, classId;
  };
  thread_local std::array<Known, 4> known;
  thread_local std::size_t next = 0;
  for (const Known& k : known)
    if (!k.classId.empty() && k.progId == progId) return k.classId;

  // Two FNV-1a passes with different offsets give 128 bits; collisions among
  // a handful of class names are not a practical concern.
  std::string folded = FoldCase(progId);
  std::uint64_t h1 = 14695981039346656037ull, h2 = 0x6c62272e07bb0142ull;
  for (unsigned char c : folded) {
    h1 = (h1 ^ c) * 1099511628211ull;
    h2 = (h2 ^ c) * 1099511628211ull;
    h2 ^= h2 >> 29;
  }
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%04X-%012llX}", static_cast<unsigned>(h1 >> 32),
                static_cast<unsigned>((h1 >> 16) & 0xFFFF), static_cast<unsigned>(h1 & 0xFFFF),
                static_cast<unsigned>(h2 >> 48),
                static_cast<unsigned long long>(h2 & 0xFFFFFFFFFFFFull));
  Known& slot = known[next++ % known.size()];
  slot.progId.assign(progId);
  slot.classId = buf;
  return buf;
}

LibraryDeclaration::RegistryFirst::RegistryFirst() {
  ComponentRegistry::Instance();
}

LibraryDeclaration::LibraryDeclaration(std::string name,
                                       std::initializer_list<CreatableClass> classes)
    : library(std::move(name)) {
  DeclareClasses(library, classes);
}

}  // namespace automation
