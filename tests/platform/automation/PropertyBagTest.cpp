#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/automation/Collection.h"
#include "platform/automation/ComponentLibrary.h"
#include "platform/automation/Error.h"
#include "platform/automation/MemoryPropertyBag.h"
#include "platform/automation/PersistableObject.h"
#include "platform/automation/PropertyBag.h"
#include "tests/support/ErrorOf.h"

using namespace automation;

namespace {

using testsupport::ErrorOf;

// A persistable class written the classic way, with nested children, whose
// reader converts each value itself (a file-backed bag hands back text).
class Shape : public PersistableObject {
public:
  std::string name;
  std::int32_t width = 0;
  Currency size = Currency::fromInteger(9);
  bool bold = false;
  std::vector<std::shared_ptr<Shape>> children;

  std::string ProgId() const override { return "bagtest.Shape"; }
  void WriteProperties(PropertyBag& bag) override {
    bag.WriteProperty("Name", Variant(name), Variant(""));
    bag.WriteProperty("Width", Variant(width), Variant(0));
    bag.WriteProperty("Size", Variant(size), Variant(9));
    bag.WriteProperty("Bold", Variant(bold), Variant(false));
    bag.WriteProperty("Count", Variant(children.size()), Variant(0));
    for (std::size_t i = 0; i < children.size(); ++i)
      bag.WriteProperty("Child" + std::to_string(i + 1), Variant(children[i]));
  }
  void ReadProperties(PropertyBag& bag) override {
    name = bag.ReadProperty("Name", Variant("")).ToString();
    width = bag.ReadProperty("Width", Variant(0)).ToLong();
    size = bag.ReadProperty("Size", Variant(9)).ToCurrency();
    bold = bag.ReadProperty("Bold", Variant(false)).ToBoolean();
    std::int32_t n = bag.ReadProperty("Count", Variant(0)).ToLong();
    for (std::int32_t i = 1; i <= n; ++i) {
      Variant v = bag.ReadProperty("Child" + std::to_string(i), Variant::Nothing());
      if (auto child = v.ToObjectAs<Shape>()) children.push_back(child);
    }
  }
};

class Plain : public Object {};

bool failShapes = false;

struct BagLibrary {
  ComponentLibrary lib{"bagtest"};
  BagLibrary() {
    lib.DeclareClass("Shape", []() -> ObjectPtr {
      if (failShapes) Raise(err::OutOfMemory);
      return std::make_shared<Shape>();
    });
    lib.RegisterServer();
  }
  ~BagLibrary() { failShapes = false; }
};

}  // namespace

TEST(PropertyBag, WriteLeavesOutValuesEqualToTheirDefaultByValue) {
  struct Case {
    Variant value, defaultValue;
    bool written;
  };
  std::vector<Case> cases = {
      {Variant(Currency::fromInteger(9)), Variant(9),
       false},  // 9 as a decimal equals the default 9
      {Variant(short(0)), Variant(0), false},
      {Variant(5), Variant(5.0), false},
      {Variant(false), Variant(0), false},
      {Variant(""), Variant(), false},
      {Variant("9"), Variant(9), true},  // text against number: different
      {Variant("a"), Variant("A"), true},
      {Variant(0), Variant::Missing(), true},  // no default: always written
      {Variant(), Variant::Missing(), true},
      {Variant::Null(), Variant::Null(), true},  // failed comparison counts as different
  };
  for (const auto& c : cases) {
    MemoryPropertyBag mem;
    PropertyBag bag(mem);
    bag.WriteProperty("K", c.value, c.defaultValue);
    EXPECT_EQ(mem.Entries().size(), c.written ? 1u : 0u)
        << c.value << " default " << c.defaultValue;
    if (c.written) {
      EXPECT_TRUE(mem.Entries()[0].value == c.value) << c.value;
    }
  }
}

TEST(PropertyBag, ReadGivesTheDefaultForAnAbsentName) {
  MemoryPropertyBag mem;
  PropertyBag bag(mem);
  bag.WriteProperty("BillWidth", Variant(300));
  EXPECT_EQ(bag.ReadProperty("billwidth", Variant(0)), Variant(300));
  EXPECT_EQ(bag.ReadProperty("BillHeight", Variant(150)), Variant(150));
  EXPECT_TRUE(bag.ReadProperty("BillHeight").IsEmpty());
  EXPECT_TRUE(bag.ReadProperty("Other", Variant::Nothing()).IsNothing());
}

TEST(PropertyBag, NestedObjectsRoundTripInWritingOrder) {
  BagLibrary lib;
  auto root = std::make_shared<Shape>();
  root->name = "根";
  root->width = 300;
  root->size = Currency::fromString("10.5");
  root->bold = true;
  for (int i = 1; i <= 3; ++i) {
    auto child = std::make_shared<Shape>();
    child->width = i * 100;
    root->children.push_back(child);
  }
  for (bool asText : {false, true}) {
    SCOPED_TRACE(asText ? "text" : "typed");
    MemoryPropertyBag mem(asText);
    PropertyBag(mem).WriteProperty("Root", Variant(root));
    ASSERT_EQ(mem.Entries().size(), 1u);
    EXPECT_EQ(mem.Entries()[0].progId, "bagtest.Shape");
    const MemoryPropertyBag& nested = *mem.Entries()[0].nested;
    EXPECT_EQ(nested.Names(), (std::vector<std::string>{"Name", "Width", "Size", "Bold", "Count",
                                                        "Child1", "Child2", "Child3"}));
    // A child with only its width set writes only the width.
    EXPECT_EQ(nested.Entries()[5].nested->Names(), (std::vector<std::string>{"Width"}));
    if (asText) {
      EXPECT_EQ(nested.Find("Size")->value, Variant("10.5"));
    }

    auto back = PropertyBag(mem).ReadProperty("Root", Variant::Nothing()).ToObjectAs<Shape>();
    ASSERT_TRUE(back);
    EXPECT_NE(back, root);
    EXPECT_EQ(back->name, "根");
    EXPECT_EQ(back->width, 300);
    EXPECT_EQ(back->size, Currency::fromString("10.5"));
    EXPECT_TRUE(back->bold);
    ASSERT_EQ(back->children.size(), 3u);
    EXPECT_EQ(back->children[2]->width, 300);
  }
}

TEST(PropertyBag, ValuesABagCannotStoreAreRefused) {
  BagLibrary lib;
  struct ForeignShape : Shape {
    std::string ProgId() const override { return "bagtest.Unregistered"; }
  };
  std::vector<Variant> bad = {Variant(std::make_shared<Plain>()),
                              Variant(std::make_shared<ForeignShape>()), Variant::Missing(),
                              Variant(std::vector<Variant>{Variant(1)})};
  for (const Variant& v : bad) {
    MemoryPropertyBag mem;
    try {
      mem.Write("K", v);
      ADD_FAILURE() << "no error for " << v;
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), -2147221504) << v;
      EXPECT_EQ(e.Description(), "Invalid PropertyValue Type.");
    }
    EXPECT_TRUE(mem.Entries().empty()) << v;
  }
}

TEST(PropertyBag, NestedObjectsThatCannotBeCreated) {
  MemoryPropertyBag mem;
  {
    BagLibrary lib;
    PropertyBag(mem).WriteProperty("Root", Variant(std::make_shared<Shape>()));
    // Registered but failing to construct: the default comes back silently.
    failShapes = true;
    EXPECT_EQ(PropertyBag(mem).ReadProperty("Root", Variant(7)), Variant(7));
  }
  // No longer registered: the registry's error passes out.
  EXPECT_EQ(ErrorOf([&] { PropertyBag(mem).ReadProperty("Root", Variant(7)); }),
            err::InvalidClassString);
}
