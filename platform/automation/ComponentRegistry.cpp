#include "platform/automation/ComponentRegistry.h"

#include "platform/automation/Collection.h"
#include "platform/automation/Error.h"
#include "platform/automation/IPersistPropertyBag.h"

namespace automation {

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
}

void ComponentRegistry::Unregister(std::string_view classId) {
    std::string clsid = FoldCase(classId);
    std::lock_guard lock(mutex_);
    auto it = byClassId_.find(clsid);
    if (it == byClassId_.end()) return;
    auto prog = classIdByProgId_.find(FoldCase(it->second->ProgId()));
    if (prog != classIdByProgId_.end() && prog->second == clsid) classIdByProgId_.erase(prog);
    byClassId_.erase(it);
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
    std::lock_guard lock(mutex_);
    auto it = byClassId_.find(FoldCase(classId));
    if (it == byClassId_.end()) return std::nullopt;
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
    ClassFactoryPtr factory;
    {
        std::lock_guard lock(mutex_);
        auto it = classIdByProgId_.find(FoldCase(progId));
        if (it == classIdByProgId_.end()) Raise(err::InvalidClassString);
        factory = byClassId_.at(it->second);
    }
    return factory->CreateInstance();
}

std::optional<std::string> ComponentRegistry::ProgIdOf(const Object& object) const {
    auto* persist = dynamic_cast<const IPersistPropertyBag*>(&object);
    if (!persist) return std::nullopt;
    std::string clsid = persist->ClassId();
    if (clsid.empty()) return std::nullopt;
    return TryProgIdFromClassId(clsid);
}

ObjectPtr CreateObject(std::string_view progId) { return ComponentRegistry::Instance().CreateObject(progId); }

}  // namespace automation
