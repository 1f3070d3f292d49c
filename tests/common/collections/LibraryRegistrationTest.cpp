#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/TallyCoreLibrary.h"
#include "common/collections/CCommonType.h"
#include "common/collections/CHashObject.h"
#include "common/collections/CHashTable.h"
#include "common/collections/CHashVariant.h"
#include "common/collections/CStringsList.h"
#include "designer/model/CRegistBook.h"
#include "designer/model/CStrings.h"
#include "designer/model/TfcanvasLibrary.h"
#include "platform/automation/ComponentLibrary.h"
#include "platform/automation/ComponentRegistry.h"
#include "platform/automation/MemoryPropertyBag.h"
#include "tests/common/collections/TestSupport.h"

using automation::Variant;

namespace {

template <class T>
bool CreatesA(const char* progId) {
  return std::dynamic_pointer_cast<T>(automation::CreateObject(progId)) != nullptr;
}

TEST(LibraryRegistration, EachLibraryCreatesItsClassesByIdentifierOnceLoaded) {
  EXPECT_TRUE(CreatesA<tallycore::CStringsList>("TallyCore.CStringsList"));
  EXPECT_TRUE(CreatesA<tallycore::CHashTable>("TallyCore.CHashTable"));
  EXPECT_TRUE(CreatesA<tallycore::CHashObject>("TallyCore.CHashObject"));
  EXPECT_TRUE(CreatesA<tallycore::CHashVariant>("TallyCore.CHashVariant"));
  EXPECT_TRUE(CreatesA<tallycore::CCommonType>("TallyCore.CCommonType"));
  EXPECT_TRUE(CreatesA<tfcanvas::CStrings>("tfcanvas.CStrings"));
  EXPECT_TRUE(CreatesA<tfcanvas::CRegistBook>("tfcanvas.CRegistBook"));
  EXPECT_FALSE(CreatesA<tallycore::CStringsList>("tfcanvas.CStrings"));
}

TEST(LibraryRegistration, TheTwoStringListsKeepTheirOwnIdentity) {
  tallycore::CStringsList core;
  tfcanvas::CStrings canvas;
  EXPECT_EQ(core.ClassName(), "CStringsList");
  EXPECT_EQ(canvas.ClassName(), "CStrings");
  auto& registry = automation::ComponentRegistry::Instance();
  EXPECT_EQ(registry.ProgIdOf(core), "TallyCore.CStringsList");
  EXPECT_EQ(registry.ProgIdOf(canvas), "tfcanvas.CStrings");
  EXPECT_EQ(core.ClassId(), registry.ClassIdFromProgId("TallyCore.CStringsList"));
  EXPECT_NE(core.ClassId(), canvas.ClassId());
  EXPECT_EQ(tallycore::CHashTable().ClassName(), "CHashTable");
  EXPECT_EQ(tfcanvas::CRegistBook().ClassName(), "CRegistBook");
}

// A list stored as a nested value is re-created through the registry as the
// class that wrote it.
TEST(LibraryRegistration, NestedListsReadBackAsTheirOwnClass) {
  auto canvas = std::make_shared<tfcanvas::CStrings>();
  canvas->AddItems("-1,54,109");
  auto core = std::make_shared<tallycore::CStringsList>();
  core->Add("x");

  automation::MemoryPropertyBag bag(/*storeAsText=*/true);
  bag.Write("ColScales", Variant(canvas));
  bag.Write("Other", Variant(core));
  EXPECT_EQ(bag.Find("ColScales")->progId, "tfcanvas.CStrings");
  EXPECT_EQ(bag.Find("Other")->progId, "TallyCore.CStringsList");

  Variant read;
  bag.Read("ColScales", read, nullptr);
  auto back = read.ToObjectAs<tfcanvas::CStrings>();
  ASSERT_TRUE(back);
  EXPECT_NE(back, canvas);
  EXPECT_TRUE(back->IsEqual(canvas));

  bag.Read("Other", read, nullptr);
  auto coreBack = read.ToObjectAs<tallycore::CStringsList>();
  ASSERT_TRUE(coreBack);
  EXPECT_TRUE(coreBack->IsEqual(core));
}

TEST(LibraryRegistration, UnregisteringRemovesTheClassesUntilRegisteredAgain) {
  tfcanvas::UnregisterServer();
  EXPECT_FALSE(automation::ComponentRegistry::Instance().IsRegistered("tfcanvas.CStrings"));
  EXPECT_TRUE(automation::ComponentRegistry::Instance().IsRegistered("TallyCore.CStringsList"));
  EXPECT_TRUE(RaisesError([] { automation::CreateObject("tfcanvas.CStrings"); },
                          automation::err::InvalidClassString));
  tfcanvas::RegisterServer();
  EXPECT_TRUE(CreatesA<tfcanvas::CStrings>("tfcanvas.CStrings"));

  const std::string classId = automation::ClassIdForProgId("TallyCore.CHashVariant");
  auto factory = tallycore::GetClassObject(classId);
  ASSERT_TRUE(factory);
  EXPECT_EQ(factory->ProgId(), "TallyCore.CHashVariant");
  EXPECT_TRUE(RaisesError(
      [] { tallycore::GetClassObject(automation::ClassIdForProgId("tfcanvas.CStrings")); },
      automation::err::ClassNotAvailable));

  EXPECT_TRUE(tallycore::CanUnloadNow());
  {
    auto alive = factory->CreateInstance();
    EXPECT_FALSE(tallycore::CanUnloadNow());
  }
  EXPECT_TRUE(tallycore::CanUnloadNow());
}

}  // namespace
