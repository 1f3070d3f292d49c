#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

#include "platform/automation/ComponentLibrary.h"
#include "platform/automation/ComponentRegistry.h"
#include "platform/automation/Error.h"
#include "platform/automation/IPersistPropertyBag.h"
#include "tests/support/ErrorOf.h"

using namespace automation;

namespace {

using testsupport::ErrorOf;

class Thing : public Object, public IPersistPropertyBag {
public:
  explicit Thing(std::string classId = ClassIdForProgId("regtest.Thing"))
      : classId_(std::move(classId)) {}
  std::string ClassName() const override { return "Thing"; }
  std::string ClassId() const override { return classId_; }
  void Load(IPropertyBag&, IErrorLog*) override {}
  void Save(IPropertyBag&, bool, bool) override {}

private:
  std::string classId_;
};

class Plain : public Object {};

// A library of three classes: one that works, one whose construction throws
// and one whose factory yields nothing.
struct TestLibrary {
  ComponentLibrary lib{"regtest"};
  TestLibrary() {
    lib.DeclareClass("Thing", [] { return std::make_shared<Thing>(); });
    lib.DeclareClass("Broken", []() -> ObjectPtr { throw std::runtime_error("no resources"); });
    lib.DeclareClass("Hollow", [] { return ObjectPtr(); });
    lib.RegisterServer();
  }
};

}  // namespace

TEST(Registry, CreatesByIdentifierAndMapsClassIds) {
  TestLibrary t;
  auto& reg = ComponentRegistry::Instance();
  ObjectPtr obj = CreateObject("regtest.Thing");
  ASSERT_TRUE(std::dynamic_pointer_cast<Thing>(obj));
  EXPECT_TRUE(std::dynamic_pointer_cast<Thing>(reg.CreateObject("REGTEST.thing")));

  std::string clsid = reg.ClassIdFromProgId("regtest.Thing");
  EXPECT_EQ(clsid, ClassIdForProgId("regtest.Thing"));
  EXPECT_EQ(clsid.size(), 38u);
  EXPECT_NE(clsid, ClassIdForProgId("regtest.Broken"));
  EXPECT_EQ(reg.ProgIdFromClassId(clsid), "regtest.Thing");
  EXPECT_TRUE(std::dynamic_pointer_cast<Thing>(reg.CreateInstance(clsid)));
  EXPECT_EQ(reg.ProgIdOf(*obj), "regtest.Thing");
}

// Look-ups are remembered per thread; every change of the registry, made by
// any thread, must show in the very next look-up.
TEST(Registry, LookupsFollowEveryChange) {
  TestLibrary t;
  auto& reg = ComponentRegistry::Instance();
  const std::string clsid = ClassIdForProgId("regtest.Thing");
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(std::dynamic_pointer_cast<Thing>(CreateObject("regtest.Thing")));
  EXPECT_EQ(reg.TryProgIdFromClassId(clsid), "regtest.Thing");

  // Declaring the class again replaces its factory.
  t.lib.DeclareClass("Thing", [] { return std::make_shared<Plain>(); });
  EXPECT_TRUE(std::dynamic_pointer_cast<Plain>(CreateObject("regtest.Thing")));

  std::thread([&] { t.lib.UnregisterServer(); }).join();
  EXPECT_EQ(ErrorOf([] { CreateObject("regtest.Thing"); }), err::InvalidClassString);
  EXPECT_EQ(reg.TryProgIdFromClassId(clsid), std::nullopt);

  // The same class id under another identifier.
  ComponentLibrary other("regtest2");
  other.DeclareClass(
      "Other", [] { return std::make_shared<Thing>(); }, clsid);
  other.RegisterServer();
  EXPECT_EQ(reg.TryProgIdFromClassId(clsid), "regtest2.Other");
  EXPECT_TRUE(std::dynamic_pointer_cast<Thing>(CreateObject("REGTEST2.other")));
  EXPECT_EQ(ErrorOf([] { CreateObject("regtest.Thing"); }), err::InvalidClassString);
}

TEST(Registry, ErrorsForUnknownAndFailingClasses) {
  TestLibrary t;
  auto& reg = ComponentRegistry::Instance();
  try {
    reg.CreateObject("regtest.Nope");
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), -2147221005);
    EXPECT_EQ(e.Description(), "Invalid class string");
  }
  EXPECT_EQ(ErrorOf([&] { reg.ClassIdFromProgId("regtest.Nope"); }), err::InvalidClassString);
  EXPECT_EQ(ErrorOf([&] { reg.ProgIdFromClassId("{00000000-0000-0000-0000-000000000000}"); }),
            err::ClassNotRegistered);
  // Registered but not creatable: a distinct error, so that a reader can fall back.
  EXPECT_EQ(ErrorOf([&] { reg.CreateObject("regtest.Broken"); }), err::CannotCreateObject);
  EXPECT_EQ(ErrorOf([&] { reg.CreateObject("regtest.Hollow"); }), err::CannotCreateObject);
}

TEST(Registry, ProgIdOfNeedsPersistableObjectWithRegisteredClass) {
  TestLibrary t;
  auto& reg = ComponentRegistry::Instance();
  EXPECT_FALSE(reg.ProgIdOf(Plain()));
  EXPECT_FALSE(reg.ProgIdOf(Thing("")));
  EXPECT_FALSE(reg.ProgIdOf(Thing("{12345678-0000-0000-0000-000000000000}")));
}

TEST(Registry, LibraryAnswersForItsOwnClassesOnly) {
  TestLibrary t;
  ClassFactoryPtr factory = t.lib.GetClassObject(ClassIdForProgId("regtest.Thing"));
  EXPECT_EQ(factory->ProgId(), "regtest.Thing");
  EXPECT_TRUE(std::dynamic_pointer_cast<Thing>(factory->CreateInstance()));
  EXPECT_EQ(ErrorOf([&] { t.lib.GetClassObject(ClassIdForProgId("other.Thing")); }),
            err::ClassNotAvailable);
}

TEST(Registry, CanUnloadNowCountsLiveObjectsAndLocks) {
  TestLibrary t;
  EXPECT_TRUE(t.lib.CanUnloadNow());
  {
    ObjectPtr a = CreateObject("regtest.Thing");
    ObjectPtr b = CreateObject("regtest.Thing");
    EXPECT_EQ(t.lib.LiveObjects(), 2);
    EXPECT_FALSE(t.lib.CanUnloadNow());
    a.reset();
    EXPECT_FALSE(t.lib.CanUnloadNow());
  }
  EXPECT_TRUE(t.lib.CanUnloadNow());

  ClassFactoryPtr factory = t.lib.GetClassObject(ClassIdForProgId("regtest.Thing"));
  factory->LockServer(true);
  factory->LockServer(true);
  factory->LockServer(false);
  EXPECT_FALSE(t.lib.CanUnloadNow());
  factory->LockServer(false);
  EXPECT_TRUE(t.lib.CanUnloadNow());
  factory->LockServer(false);  // an extra unlock does not go below zero
  EXPECT_EQ(t.lib.Locks(), 0);
}

TEST(Registry, UnregisterAndLibraryLifetime) {
  {
    TestLibrary t;
    t.lib.UnregisterServer();
    EXPECT_FALSE(ComponentRegistry::Instance().IsRegistered("regtest.Thing"));
    EXPECT_EQ(ErrorOf([] { CreateObject("regtest.Thing"); }), err::InvalidClassString);
    t.lib.RegisterServer();
    EXPECT_TRUE(CreateObject("regtest.Thing"));

    // A class declared after registration is available at once.
    t.lib.DeclareClass("Late", [] { return std::make_shared<Plain>(); });
    EXPECT_TRUE(CreateObject("regtest.Late"));
  }
  // The library's end takes its classes out of the registry.
  EXPECT_FALSE(ComponentRegistry::Instance().IsRegistered("regtest.Thing"));
  EXPECT_FALSE(ComponentRegistry::Instance().IsRegistered("regtest.Late"));

  // A class that left the registry behind the library's back does not stop
  // the others from being unregistered, nor the library from ending.
  {
    TestLibrary t;
    ComponentRegistry::Instance().Unregister(ClassIdForProgId("regtest.Thing"));
    EXPECT_NO_THROW(t.lib.UnregisterServer());
    EXPECT_FALSE(ComponentRegistry::Instance().IsRegistered("regtest.Broken"));
    t.lib.RegisterServer();
    ComponentRegistry::Instance().Unregister(ClassIdForProgId("regtest.Hollow"));
  }
  EXPECT_FALSE(ComponentRegistry::Instance().IsRegistered("regtest.Thing"));
}
