#include "common/xmlbag/CXmlPropertyBag.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <new>

#include "common/collections/CStringsList.h"
#include "platform/automation/ComponentLibrary.h"
#include "platform/automation/ComponentRegistry.h"
#include "platform/automation/Error.h"
#include "platform/automation/PersistableObject.h"
#include "platform/automation/PropertyBag.h"

// Allocations can be made to fail one at a time: the n-th allocation after
// arming, by operator new or by the XML library, fails once.
namespace {
thread_local long g_failAt = -1;  // -1: disarmed
thread_local bool g_failed = false;

void* MaybeAllocate(std::size_t size) {
  if (g_failAt >= 0 && g_failAt-- == 0) {
    g_failed = true;
    return nullptr;
  }
  return std::malloc(size ? size : 1);
}

[[gnu::noinline]] void Release(void* p) noexcept {
  std::free(p);
}
}  // namespace

void* operator new(std::size_t size) {
  if (void* p = MaybeAllocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = MaybeAllocate(size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  Release(p);
}
void operator delete[](void* p) noexcept {
  Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
  Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  Release(p);
}

namespace tallycore {
namespace {

using automation::Variant;
using testing::HasSubstr;

constexpr long kInvalidPropType = -2147221504;
constexpr long kInvalidXmlFile = -2147221503;

// A persistable test class: a name, a count and an optional child, written
// with defaults through the wrapper the way the layout classes write.
class TestNode : public automation::PersistableObject {
public:
  std::string name;
  std::int32_t count = 0;
  std::shared_ptr<TestNode> child;

  std::string ProgId() const override { return "TallyCoreTest.TestNode"; }
  void WriteProperties(automation::PropertyBag& bag) override {
    bag.WriteProperty("Name", name, "");
    bag.WriteProperty("Count", count, 0);
    if (child) bag.WriteProperty("Child", Variant(child));
  }
  void ReadProperties(automation::PropertyBag& bag) override {
    name = bag.ReadProperty("Name", "").ToString();
    count = bag.ReadProperty("Count", 0).ToLong();
    child = bag.ReadProperty("Child", Variant::Nothing()).ToObjectAs<TestNode>();
  }
};

// Persistable, but its class is never registered.
class UnregisteredNode : public TestNode {
public:
  std::string ProgId() const override { return "TallyCoreTest.Unregistered"; }
};

class PlainObject : public automation::Object {};

// While it loads, replaces the document of the bag it was read from.
class Meddler : public TestNode {
public:
  static inline CXmlPropertyBag* outer = nullptr;
  std::string ProgId() const override { return "TallyCoreTest.Meddler"; }
  void ReadProperties(automation::PropertyBag& bag) override {
    outer->setContents("<PropertyBag><X>new</X></PropertyBag>");
    TestNode::ReadProperties(bag);
  }
};

void RegisterTestClasses() {
  static automation::ComponentLibrary library("TallyCoreTest");
  static const bool registered = [] {
    library.DeclareClass("TestNode", [] { return std::make_shared<TestNode>(); });
    library.DeclareClass("Meddler", [] { return std::make_shared<Meddler>(); });
    library.DeclareClass("Broken", []() -> automation::ObjectPtr { return nullptr; });
    library.RegisterServer();
    return true;
  }();
  (void)registered;
}

std::string Doc(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n" +
         (body.empty() ? std::string("<PropertyBag/>") : "<PropertyBag>" + body + "</PropertyBag>");
}

void ExpectError(const std::function<void()>& call, long number,
                 const std::string& inDescription = "") {
  try {
    call();
    ADD_FAILURE() << "no error raised, expected " << number;
  } catch (const automation::Error& e) {
    EXPECT_EQ(e.Number(), number) << e.Description();
    if (!inDescription.empty()) {
      EXPECT_THAT(e.Description(), HasSubstr(inDescription));
    }
  }
}

std::shared_ptr<TestNode> Chain(int depth) {
  auto top = std::make_shared<TestNode>();
  auto node = top;
  for (int i = 1; i < depth; ++i) {
    node->child = std::make_shared<TestNode>();
    node = node->child;
  }
  return top;
}

std::string NestedDocument(int depth) {
  std::string doc = "<PropertyBag>";
  for (int i = 0; i < depth; ++i) doc += "<Child progid=\"TallyCoreTest.TestNode\">";
  for (int i = 0; i < depth; ++i) doc += "</Child>";
  return doc + "</PropertyBag>";
}

class XmlBagTest : public testing::Test {
protected:
  void SetUp() override { RegisterTestClasses(); }
  CXmlPropertyBag bag;
};

TEST_F(XmlBagTest, NewBagHasNoContentsAndSavesNoFile) {
  EXPECT_EQ(bag.Contents(), "");
  const auto path = std::filesystem::temp_directory_path() / "xmlbag_never_written.xml";
  std::filesystem::remove(path);
  bag.SaveToFile(path.string());
  EXPECT_FALSE(std::filesystem::exists(path));
  // A read on the empty bag creates the root and yields the default.
  EXPECT_EQ(bag.ReadProperty("A", 7), Variant(7));
  EXPECT_EQ(bag.Contents(), Doc(""));
}

TEST_F(XmlBagTest, WritesEachKindInItsForm) {
  automation::Date date = automation::Date::FromParts(2026, 12, 31);
  const struct {
    const char* trace;
    Variant value;
    Variant defaultValue;
    std::string body;
  } cases[] = {
      {"number", 5, Variant::Missing(), "<A>5</A>"},
      {"number equal to its default", 5, 5, ""},
      {"default of another type", 5, "5", "<A>5</A>"},
      {"currency against a long default", automation::Currency::fromInteger(9), 9, "<A>9</A>"},
      {"text equal to its default", "x", "x", ""},
      {"negative", -12, Variant::Missing(), "<A>-12</A>"},
      {"fraction", 2.5, Variant::Missing(), "<A>2.5</A>"},
      {"boolean", true, Variant::Missing(), "<A>True</A>"},
      {"date", date, Variant::Missing(), "<A>2026/12/31</A>"},
      {"numeric text stays as written", "007", Variant::Missing(), "<A>007</A>"},
      {"item code", "00123", Variant::Missing(), "<A>00123</A>"},
      {"empty text", "", Variant::Missing(), "<A/>"},
      {"empty", Variant(), Variant::Missing(), "<A vartype=\"empty\"/>"},
      {"null", Variant::Null(), Variant::Missing(), "<A vartype=\"null\"/>"},
      {"nothing", Variant::Nothing(), Variant::Missing(), "<A vartype=\"nothing\"/>"},
      {"nothing equal to its default", Variant::Nothing(), Variant::Nothing(),
       "<A vartype=\"nothing\"/>"},
      {"bytes", std::vector<std::uint8_t>{1, 2, 3, 255}, Variant::Missing(),
       "<A xmlns:dt=\"urn:schemas-microsoft-com:datatypes\" dt:dt=\"bin.base64\">AQID/w==</A>"},
      {"markup", "a<b", Variant::Missing(), "<A><![CDATA[a<b]]></A>"},
      {"only a greater-than sign", ">", Variant::Missing(), "<A><![CDATA[>]]></A>"},
      {"ampersand", "a&b", Variant::Missing(), "<A>a&amp;b</A>"},
      {"chinese", "数量", Variant::Missing(), "<A>数量</A>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.trace);
    CXmlPropertyBag b;
    b.WriteProperty("A", c.value, c.defaultValue);
    EXPECT_EQ(b.Contents(), Doc(c.body));
  }
}

TEST_F(XmlBagTest, WritesInOrderAndKeepsRepeatedNames) {
  bag.WriteProperty("A", 1);
  bag.WriteProperty("B", 2);
  bag.WriteProperty("A", 3);
  EXPECT_EQ(bag.Contents(), Doc("<A>1</A><B>2</B><A>3</A>"));

  // Names of any length, around the size that is copied on the stack.
  for (std::size_t length : {63, 64, 200}) {
    CXmlPropertyBag named;
    const std::string name = "N" + std::string(length - 1, 'x');
    named.WriteProperty(name, 7);
    EXPECT_EQ(named.Contents(), Doc("<" + name + ">7</" + name + ">"));
  }
}

TEST_F(XmlBagTest, TextsAndBytesReadBackExactly) {
  const Variant values[] = {
      "a<b>c",
      ">",
      "x]]>y",
      "]]>]]>",
      "<![CDATA[",
      "a&b;&amp;",
      "line1\r\nline2",
      "lone\rcr\nlf",
      " ",
      "\t ",
      "  lead and trail  ",
      "\r\n",
      "数量",
      "007",
      "",
      std::vector<std::uint8_t>{},
      std::vector<std::uint8_t>{0, 1, 2, 0xFF, 0xFE},
  };
  CXmlPropertyBag writer;
  int i = 0;
  for (const Variant& v : values) writer.WriteProperty("K" + std::to_string(i++), v);

  CXmlPropertyBag reader;
  reader.setContents(writer.Contents());
  i = 0;
  for (const Variant& v : values) {
    SCOPED_TRACE(i);
    EXPECT_EQ(reader.ReadProperty("K" + std::to_string(i++)), v);
  }
  EXPECT_EQ(reader.Contents(), writer.Contents());
}

TEST_F(XmlBagTest, RefusesValuesItCannotStoreAndWritesNothing) {
  const struct {
    const char* trace;
    Variant value;
  } cases[] = {
      {"object without persistence", std::make_shared<PlainObject>()},
      {"missing argument", Variant::Missing()},
      {"error value", Variant::ErrorValue(5)},
      {"array of values", Variant(std::vector<Variant>{1, 2})},
      {"control character", "a\x01z"},
      {"U+FFFE", "\xEF\xBF\xBE"},
      {"unpaired surrogate", "\xED\xA0\x80"},
      {"malformed UTF-8", "\xC3"},
      {"overlong '/' in two bytes", "a\xC0\xAF"},
      {"overlong '/' in three bytes", "\xE0\x80\xAF"},
      {"overlong U+FFFF in four bytes", "\xF0\x8F\xBF\xBF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.trace);
    CXmlPropertyBag b;
    ExpectError([&] { b.WriteProperty("A", c.value); }, kInvalidPropType,
                "Invalid PropertyValue Type.");
    EXPECT_EQ(b.Contents(), Doc(""));
  }
}

TEST_F(XmlBagTest, PersistableWithoutIdentifierFails) {
  ExpectError([&] { bag.WriteProperty("N", Variant(std::make_shared<UnregisteredNode>())); },
              kInvalidPropType, "Invalid PropertyValue Type.");
}

TEST_F(XmlBagTest, RefusesNamesThatAreNotXmlNames) {
  for (const char* bad : {"", "1A", "A B", "a:b", "a<b", "-x"}) {
    SCOPED_TRACE(bad);
    CXmlPropertyBag b;
    ExpectError([&] { b.WriteProperty(bad, 1); }, 5, "not a valid XML element name");
    ExpectError([&] { b.WriteProperty(bad, Variant(std::make_shared<TestNode>())); }, 5);
    EXPECT_EQ(b.Contents(), Doc(""));
  }
  bag.WriteProperty("数量_1.a-b", 1);
  EXPECT_EQ(bag.Contents(), Doc("<数量_1.a-b>1</数量_1.a-b>"));
}

TEST_F(XmlBagTest, SequentialReadingFollowsTheCursor) {
  bag.setContents("<PropertyBag><A>1</A><B>2</B><D>4</D></PropertyBag>");
  EXPECT_EQ(bag.ReadProperty("B", "none"), Variant("none"));  // out of order
  EXPECT_EQ(bag.ReadProperty("a"), Variant("1"));             // case folded
  EXPECT_EQ(bag.ReadProperty("B"), Variant("2"));
  EXPECT_EQ(bag.ReadProperty("C", 0), Variant(0));  // absent: the cursor stays on B
  EXPECT_EQ(bag.ReadProperty("D"), Variant("4"));
  EXPECT_EQ(bag.ReadProperty("D", "end"), Variant("end"));  // past the last child
  EXPECT_EQ(bag.ReadProperty("A"), Variant());              // no default: Empty
}

TEST_F(XmlBagTest, AsciiNamesMatchWholeAndWithoutCase) {
  const struct {
    const char* element;
    std::string wanted;
    bool found;
  } cases[] = {
      {"TabIndex", "tabINDEX", true},
      {"Tab_1.x-y", "TAB_1.X-Y", true},
      {"TabIndex", "TabInde", false},
      {"TabInde", "TabIndex", false},
      {"Name1", "Name", false},
      {"A", std::string("A\0", 2), false},
      {"A", std::string("\0", 1), false},
      {"Ab", "A[", false},
      {"\u212Aelvin", "kelvin", false},  // the Kelvin sign folds to 'k', but an ASCII name matches
                                         // ASCII only
      {"Ab\u00C4", "ab", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.element);
    bag.setContents(std::string("<PropertyBag><") + c.element + ">v</" + c.element +
                    "></PropertyBag>");
    EXPECT_EQ(bag.ReadProperty(c.wanted, "none"), Variant(c.found ? "v" : "none"));
  }
}

TEST_F(XmlBagTest, CaseFoldingIsNotOnlyAscii) {
  bag.setContents("<PropertyBag><Äpfel>1</Äpfel></PropertyBag>");
  EXPECT_EQ(bag.ReadProperty("äPFEL"), Variant("1"));
}

TEST_F(XmlBagTest, WithoutSequenceModeOutOfOrderKeysAreSearchedCaseSensitively) {
  const std::string doc = "<PropertyBag><A>1</A><B>2</B><C>3</C></PropertyBag>";
  bag.setContents(doc);
  bag.setSequenceMode(false);
  EXPECT_EQ(bag.ReadProperty("c", "none"), Variant("none"));  // the search is case-sensitive
  EXPECT_EQ(bag.ReadProperty("C"), Variant("3"));
  EXPECT_EQ(bag.ReadProperty("A"), Variant("1"));  // found again from C by the search
  EXPECT_EQ(bag.ReadProperty("b"), Variant("2"));  // the next sibling, matched without case
  // Names that make no valid path expression find nothing instead of failing.
  for (const char* odd :
       {"", "a b", "[", "count(//*)", "text()", "@x", "((((((((((((((((((((((((((("}) {
    SCOPED_TRACE(odd);
    EXPECT_EQ(bag.ReadProperty(odd, "none"), Variant("none"));
  }
}

TEST_F(XmlBagTest, NestedBagsInheritSequenceModeAndExtendThePath) {
  // The node's keys come in another order than the reader's.
  const std::string doc =
      "<PropertyBag><Top progid=\"TallyCoreTest.TestNode\"><Count>3</Count><Name>x</Name></Top>"
      "<Other><Name>wrong</Name></Other></PropertyBag>";
  for (bool sequence : {true, false}) {
    SCOPED_TRACE(sequence);
    CXmlPropertyBag b;
    b.setContents(doc);
    b.setSequenceMode(sequence);
    auto node = b.ReadProperty("Top").ToObjectAs<TestNode>();
    ASSERT_TRUE(node);
    EXPECT_EQ(node->name, sequence ? "" : "x");
    EXPECT_EQ(node->count, 3);  // still the first child, since Name was not found
  }
}

TEST_F(XmlBagTest, MarkedElementsReadBackAsEmptyText) {
  bag.setContents(
      "<PropertyBag><A vartype=\"empty\"/><B vartype=\"null\"/><C vartype=\"nothing\">ignored? "
      "no</C></PropertyBag>");
  EXPECT_EQ(bag.ReadProperty("A", 1), Variant(""));
  EXPECT_EQ(bag.ReadProperty("B", 1), Variant(""));
  EXPECT_EQ(bag.ReadProperty("C", 1),
            Variant("ignored? no"));  // the attribute is never interpreted
}

TEST_F(XmlBagTest, PropertyBagFaceKeepsTheCallersValueWhenAbsent) {
  bag.setContents("<PropertyBag><A vartype=\"empty\"/><B>2</B></PropertyBag>");
  automation::IPropertyBag& face = bag;
  Variant value = 42;
  face.Read("Z", value, nullptr);
  EXPECT_EQ(value, Variant(42));
  face.Read("A", value, nullptr);
  EXPECT_EQ(value, Variant(""));  // empty text is a value
  face.Read("B", value, nullptr);
  EXPECT_EQ(value, Variant("2"));

  CXmlPropertyBag out;
  automation::IPropertyBag& writer = out;
  writer.Write("W", 0);  // never left out on this path
  EXPECT_EQ(out.Contents(), Doc("<W>0</W>"));
}

TEST_F(XmlBagTest, FindsTheFirstPropertyBagElementOrFails) {
  bag.setContents(
      "<Wrapper><Other/><Deep><PropertyBag><A>1</A></PropertyBag></Deep><PropertyBag/></Wrapper>");
  EXPECT_EQ(bag.ReadProperty("A"), Variant("1"));

  CXmlPropertyBag none;
  none.setContents("<Wrapper><A>1</A></Wrapper>");
  ExpectError([&] { none.ReadProperty("A"); }, kInvalidXmlFile, "PropertyBag");
  ExpectError([&] { none.WriteProperty("A", 1); }, kInvalidXmlFile, "PropertyBag");
}

TEST_F(XmlBagTest, WhitespaceBetweenElementsCarriesNoValue) {
  bag.setContents(
      "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<PropertyBag>\r\n  <A>1</A>\r\n  <B>\r\n    "
      "<![CDATA[<x>]]>\r\n  </B>\r\n  <C> </C>\n</PropertyBag>\r\n");
  EXPECT_EQ(bag.ReadProperty("A"), Variant("1"));
  EXPECT_EQ(bag.ReadProperty("B"), Variant("<x>"));
  EXPECT_EQ(bag.ReadProperty("C"), Variant(" "));  // an element's only content is its value

  // The bag's own element is no value: its blank content goes once values are written into it.
  CXmlPropertyBag blank;
  blank.setContents("<PropertyBag>\r\n</PropertyBag>");
  blank.WriteProperty("A", 1);
  EXPECT_EQ(blank.Contents(), Doc("<A>1</A>"));
  EXPECT_EQ(blank.ReadProperty("A"), Variant("1"));
  // A bag that has written before meets the blank content afresh in a new document.
  blank.setContents("<PropertyBag>\r\n</PropertyBag>");
  blank.WriteProperty("B", 2);
  blank.WriteProperty("C", 3);
  EXPECT_EQ(blank.Contents(), Doc("<B>2</B><C>3</C>"));
}

// A value's text is all the character data inside its element in document
// order, however text, CDATA and nested elements alternate.
TEST_F(XmlBagTest, MixedContentReadsInDocumentOrder) {
  bag.setContents(
      "<PropertyBag><A>x<b>y<c/>z</b>&amp;<![CDATA[<w>]]>v</A><B><i>only</i></B></PropertyBag>");
  EXPECT_EQ(bag.ReadProperty("A"), Variant("xyz&<w>v"));
  EXPECT_EQ(bag.ReadProperty("B"), Variant("only"));
  EXPECT_EQ(bag.Contents(), Doc("<A>x<b>y<c/>z</b>&amp;<![CDATA[<w>]]>v</A><B><i>only</i></B>"));
}

TEST_F(XmlBagTest, UnparsableContentsFailAndDropTheDocument) {
  bag.WriteProperty("A", 1);
  const struct {
    const char* text;
    const char* inDescription;
  } cases[] = {
      {"<PropertyBag><A>1</B></PropertyBag>", "Start-end tags mismatch at line 1"},
      {"<PropertyBag>\n<A>1</A>\n<B>", "line 3"},
      {"", "No document element"},
      {"just text", "No document element"},
      {"<PropertyBag/><PropertyBag/>", "Only one top-level element"},
      {"<PropertyBag>\n<A>\xC3</A></PropertyBag>", "not valid UTF-8 at line 2, column 4"},
      {"<PropertyBag><A>a\x01</A></PropertyBag>",
       "the character U+0001, which XML does not allow, at line 1"},
      {"<PropertyBag><A>a&#0;b</A></PropertyBag>", "\"&#0;\" names a character"},
      {"<PropertyBag><A>&#x1F;</A></PropertyBag>", "\"&#x1F;\""},
      {"<PropertyBag><A>&#xD800;</A></PropertyBag>", "\"&#xD800;\""},
      {"<PropertyBag><A>&#65534;</A></PropertyBag>", "\"&#65534;\""},
      {"<PropertyBag><A>&#x110000;</A></PropertyBag>", "\"&#x110000;\""},
      // Beyond 32 bits, not wrapped round onto 'A'.
      {"<PropertyBag><A>&#x100000041;</A></PropertyBag>", "\"&#x100000041;\""},
      {"<PropertyBag><A>&#4294967361;</A></PropertyBag>", "\"&#4294967361;\""},
      {"<PropertyBag>\n<A>\xC0\xAF</A></PropertyBag>", "not valid UTF-8 at line 2, column 4"},
      {"<PropertyBag><A>\xE0\x80\xAF</A></PropertyBag>", "not valid UTF-8"},
      {"<PropertyBag a=\"&#2;\"/>",
       "\"&#2;\" names a character that XML does not allow, at line 1, column 17"},
      {"<PropertyBag a=\"<![CDATA[\" b='<?'>&#1;<C/>]]></PropertyBag>", "\"&#1;\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    CXmlPropertyBag b;
    b.WriteProperty("A", 1);
    ExpectError([&] { b.setContents(c.text); }, kInvalidXmlFile, c.inDescription);
    EXPECT_EQ(b.Contents(), "");
  }
}

TEST_F(XmlBagTest, CharacterReferencesAreDecodedAndOnlyCheckedWhereTheyAreReferences) {
  bag.setContents(
      "<PropertyBag><!-- &#1; --><A>&#20840;&#x41;&#9;</A><B><![CDATA[&#1;]]></B><?pi &#1;?>"
      "<C>&amp;#1;</C></PropertyBag>");
  EXPECT_EQ(bag.ReadProperty("A"), Variant("全A\t"));
  EXPECT_EQ(bag.ReadProperty("B"), Variant("&#1;"));
  EXPECT_EQ(bag.ReadProperty("C"), Variant("&#1;"));
}

TEST_F(XmlBagTest, NewContentsResetTheReadCursor) {
  bag.setContents("<PropertyBag><A>1</A><B>2</B></PropertyBag>");
  EXPECT_EQ(bag.ReadProperty("A"), Variant("1"));
  bag.setContents("<PropertyBag><A>new</A></PropertyBag>");
  EXPECT_EQ(bag.ReadProperty("A"), Variant("new"));
}

TEST_F(XmlBagTest, NestedBagOutlivesTheReplacedDocument) {
  bag.setContents(
      "<PropertyBag><M "
      "progid=\"TallyCoreTest.Meddler\"><Name>old</Name></M><X>gone</X></PropertyBag>");
  Meddler::outer = &bag;
  auto m = bag.ReadProperty("M").ToObjectAs<TestNode>();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->name, "old");
  EXPECT_EQ(bag.ReadProperty("X"), Variant("new"));
}

TEST_F(XmlBagTest, NestedObjectsWriteAndReadBack) {
  auto top = std::make_shared<TestNode>();
  top->name = "顶";
  top->count = 2;
  top->child = std::make_shared<TestNode>();
  top->child->count = 7;
  bag.WriteProperty("Top", Variant(top), Variant::Nothing());  // objects ignore the default
  bag.WriteProperty("After", "x");
  const std::string expected = Doc(
      "<Top progid=\"TallyCoreTest.TestNode\"><Name>顶</Name><Count>2</Count>"
      "<Child progid=\"TallyCoreTest.TestNode\"><Count>7</Count></Child></Top><After>x</After>");
  EXPECT_EQ(bag.Contents(), expected);

  CXmlPropertyBag reader;
  reader.setContents(expected);
  auto back = reader.ReadProperty("Top").ToObjectAs<TestNode>();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->name, "顶");
  EXPECT_EQ(back->count, 2);
  ASSERT_TRUE(back->child);
  EXPECT_EQ(back->child->count, 7);
  EXPECT_EQ(reader.ReadProperty("After"),
            Variant("x"));  // the top-level cursor moved past Top only
}

TEST_F(XmlBagTest, ObjectClassesComeFromTheRegistry) {
  bag.setContents(
      "<PropertyBag><A progid=\"TallyCoreTest.Broken\"/><B "
      "progid=\"No.SuchClass\"/></PropertyBag>");
  EXPECT_EQ(bag.ReadProperty("A", "default"), Variant("default"));  // registered, not creatable
  ExpectError([&] { bag.ReadProperty("B", "default"); }, automation::err::InvalidClassString);
}

TEST_F(XmlBagTest, TheLibraryCreatesBagsAndReadsItsOwnListsBack) {
  EXPECT_TRUE(std::dynamic_pointer_cast<CXmlPropertyBag>(
      automation::CreateObject(CXmlPropertyBag::kProgId)));

  auto list = std::make_shared<CStringsList>();
  list->Add("-1");
  list->Add("a<b]]>c");
  bag.WriteProperty("Scales", Variant(list));
  CXmlPropertyBag reader;
  reader.setContents(bag.Contents());
  auto back = reader.ReadProperty("Scales").ToObjectAs<CStringsList>();
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->IsEqual(list));
}

// A list claiming more items than it holds reads its stored items where a
// reader of every key would find them, and counts the rest as empty without
// reading or storing them; both reading modes.
TEST_F(XmlBagTest, ListsReadTheirStoredItemsWhateverCountTheyClaim) {
  const struct {
    bool sequential;
    const char* items;
    std::vector<std::pair<int, const char*>> expected;  // all others empty
  } cases[] = {
      {true, "<ITEM3>x</ITEM3><Item05>y</Item05><Item7>z</Item7>", {{3, "x"}}},
      {true, "<Item2>c</Item2><Item0>a</Item0>", {{2, "c"}}},
      {false, "<Item2>c</Item2><Item0>a</Item0>", {{0, "a"}, {2, "c"}}},
      {false, "<ITEM3>x</ITEM3><Item05>y</Item05><Item7>z</Item7>", {{3, "x"}, {7, "z"}}},
      {true, "<Item32766>last</Item32766>", {{32766, "last"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.items);
    CXmlPropertyBag reader;
    reader.setSequenceMode(c.sequential);
    reader.setContents(
        std::string("<PropertyBag><L progid=\"TallyCore.CStringsList\"><Count>32767</Count>") +
        c.items + "</L></PropertyBag>");
    auto list = reader.ReadProperty("L").ToObjectAs<CStringsList>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Count(), 32767);
    std::vector<std::pair<int, const char*>> found;
    for (int i = 0; i < list->Count(); ++i)
      if (!list->Item(i).empty()) found.emplace_back(i, "");
    ASSERT_EQ(found.size(), c.expected.size());
    for (const auto& [at, text] : c.expected) EXPECT_EQ(list->Item(at), text);
  }
  // The counted empty items behave as stored ones.
  CXmlPropertyBag reader;
  reader.setContents(
      "<PropertyBag><L "
      "progid=\"TallyCore.CStringsList\"><Count>4</Count><Item1>b</Item1></L></PropertyBag>");
  auto list = reader.ReadProperty("L").ToObjectAs<CStringsList>();
  EXPECT_EQ(list->toString(), "b,,");
  EXPECT_EQ(list->IndexOf(""), 0);
  list->Add("e");
  EXPECT_EQ(list->Items(), (std::vector<std::string>{"", "b", "", "", "e"}));
  // Count 2 with items 1 and 3: the item after the count is not read.
  reader.setContents(
      "<PropertyBag><L progid=\"TallyCore.CStringsList\"><Count>2</Count><Item1>b</Item1>"
      "<Item3>d</Item3></L></PropertyBag>");
  list = reader.ReadProperty("L").ToObjectAs<CStringsList>();
  EXPECT_EQ(list->Items(), (std::vector<std::string>{"", "b"}));
}

TEST_F(XmlBagTest, NestingIsLimitedOnWritingAndReading) {
  bag.WriteProperty("Child", Variant(Chain(CXmlPropertyBag::MaxNesting)));
  CXmlPropertyBag reader;
  reader.setContents(bag.Contents());
  EXPECT_TRUE(reader.ReadProperty("Child").ToObjectAs<TestNode>());

  CXmlPropertyBag deep;
  ExpectError([&] { deep.WriteProperty("Child", Variant(Chain(CXmlPropertyBag::MaxNesting + 1))); },
              kInvalidPropType, "nested more than 256");

  auto cycle = std::make_shared<TestNode>();
  cycle->child = cycle;
  CXmlPropertyBag cyclic;
  ExpectError([&] { cyclic.WriteProperty("Child", Variant(cycle)); }, kInvalidPropType, "nested");
  cycle->child.reset();

  CXmlPropertyBag hostile;
  hostile.setContents(NestedDocument(CXmlPropertyBag::MaxNesting + 1));
  ExpectError([&] { hostile.ReadProperty("Child"); }, kInvalidXmlFile, "nested more than 256");
}

TEST_F(XmlBagTest, DeepPlainDocumentsNeitherOverflowNorFail) {
  constexpr int kDepth = 200000;
  std::string text = "<PropertyBag>";
  for (int i = 0; i < kDepth; ++i) text += "<e>";
  text += "deep";
  for (int i = 0; i < kDepth; ++i) text += "</e>";
  text += "<Last>ok</Last></PropertyBag>";
  bag.setContents(text);
  EXPECT_EQ(bag.Contents(), Doc(text.substr(13, text.size() - 27)));
  EXPECT_EQ(bag.ReadProperty("E").ToString(), "deep");  // the text of all descendants
  bag.setSequenceMode(false);
  EXPECT_EQ(bag.ReadProperty("Last"), Variant("ok"));
  EXPECT_EQ(bag.ReadProperty("Nowhere", "none"), Variant("none"));
}

TEST_F(XmlBagTest, BadBase64FailsClearly) {
  bag.setContents(
      "<PropertyBag xmlns:d=\"urn:schemas-microsoft-com:datatypes\"><A "
      "d:dt=\"bin.base64\">AQID\r\nBA==</A>"
      "<B xmlns:dt=\"urn:other\" dt:dt=\"bin.base64\">AQID</B><C "
      "dt:dt=\"bin.base64\">!!</C><D dt:dt=\"bin.base64\">AA==AAAA</D></PropertyBag>");
  EXPECT_EQ(bag.ReadProperty("A"),
            Variant(std::vector<std::uint8_t>{1, 2, 3, 4}));  // any prefix, line breaks
  EXPECT_EQ(bag.ReadProperty("B"), Variant("AQID"));          // another namespace: plain text
  ExpectError([&] { bag.ReadProperty("C"); }, kInvalidXmlFile, "base64");
  // Padding ends the data: a whole group after it is refused too.
  ExpectError([&] { bag.ReadProperty("D"); }, kInvalidXmlFile, "base64");
}

class XmlBagFileTest : public XmlBagTest {
protected:
  void SetUp() override {
    XmlBagTest::SetUp();
    dir = std::filesystem::temp_directory_path() /
          ("xmlbag_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string PathOf(const char* name) const { return (dir / name).string(); }
  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }

  std::filesystem::path dir;
};

TEST_F(XmlBagFileTest, FilesAreGbkAndRoundTrip) {
  bag.WriteProperty("Value", "数量");
  const std::string path = PathOf("label.xml");
  bag.SaveToFile(path);
  EXPECT_EQ(
      Bytes(path),
      "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<PropertyBag><Value>\xCA\xFD\xC1\xBF</Value>"
      "</PropertyBag>");
  CXmlPropertyBag reader;
  reader.LoadFromFile(path);
  EXPECT_EQ(reader.ReadProperty("Value"), Variant("数量"));
  EXPECT_EQ(reader.Contents(), bag.Contents());
}

TEST_F(XmlBagFileTest, LoadingIgnoresTheDeclaredEncoding) {
  // 們 exists only in GBK's extension; the declaration names another encoding.
  const std::string path = PathOf("declared.xml");
  Put(path,
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<PropertyBag><A>\x82\x83</A></PropertyBag>");
  bag.LoadFromFile(path);
  EXPECT_EQ(bag.ReadProperty("A"), Variant("們"));
}

// Files are parsed in place, contents from a copy; both must accept the same
// documents and name a fault the same way, at the same place.
TEST_F(XmlBagFileTest, FilesAndContentsAreJudgedAlike) {
  const char* texts[] = {
      "<PropertyBag>\n<A>1</A>\n <B x=1>2</B></PropertyBag>",  // not well-formed, after line ends
      "<PropertyBag>\n<A>1</A>\n</PropertyBag>\n<Second/>",    // a second top-level element
      "<PropertyBag>\n<A>&amp;&#1;</A></PropertyBag>",         // a reference XML does not allow
      "<PropertyBag>\n<A>\x01</A></PropertyBag>",              // a character XML does not allow
      "<PropertyBag>\n<A>a &amp; b &lt; c</A>\n<B>\r\n</B></PropertyBag>",  // fine
      "",
  };
  const std::string path = PathOf("judged.xml");
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    Put(path, text);
    CXmlPropertyBag fromFile, fromText;
    std::string fileError = "none", textError = "none";
    try {
      fromFile.LoadFromFile(path);
    } catch (const automation::Error& e) {
      fileError = std::to_string(e.Number()) + " " + e.Description();
    }
    try {
      fromText.setContents(text);
    } catch (const automation::Error& e) {
      textError = std::to_string(e.Number()) + " " + e.Description();
    }
    // A file's fault is placed by its bytes and names the file; these bytes
    // are ASCII, so the place is the same.
    const std::size_t at = textError.find("(offset ");
    if (at != std::string::npos) {
      const std::size_t close = textError.find(')', at);
      textError = textError.substr(0, at) + "(byte " + textError.substr(at + 8, close - at - 8) +
                  " of " + path + textError.substr(close);
    }
    EXPECT_EQ(fileError, textError);
    EXPECT_EQ(fromFile.Contents(), fromText.Contents());
  }
}

TEST_F(XmlBagFileTest, FileFailuresAreReportedAndKeepWhatWasThere) {
  const std::string bad = PathOf("bad.xml");
  Put(bad, "<PropertyBag><A>\x81\x20</A></PropertyBag>");  // a lead byte without its trail
  bag.WriteProperty("Kept", 1);
  ExpectError([&] { bag.LoadFromFile(bad); }, 5, "bad.xml");
  EXPECT_EQ(bag.Contents(), Doc("<Kept>1</Kept>"));

  ExpectError([&] { bag.LoadFromFile(PathOf("missing.xml")); }, 53);

  ExpectError([&] { bag.SaveToFile(PathOf("no/such/folder.xml")); }, 75);

  const std::string target = PathOf("target.xml");
  Put(target, "old");
  bag.WriteProperty("Smile", "\xF0\x9F\x98\x80");  // outside the code page
  ExpectError([&] { bag.SaveToFile(target); }, 5, "cannot be represented");
  EXPECT_EQ(Bytes(target), "old");

  // The same text in a document that was parsed, not written, is named by its key too.
  bag.setContents(
      "<PropertyBag><Outer progid=\"x\"><Smile>\xF0\x9F\x98\x80</Smile></Outer></PropertyBag>");
  ExpectError([&] { bag.SaveToFile(target); }, 5, "\"Outer/Smile\"");
  EXPECT_EQ(Bytes(target), "old");
}

// Wherever memory runs out during a load, a read, a write or a save, the bag
// reports error 7 "Out of memory", and a save that fails writes nothing.
TEST_F(XmlBagFileTest, RunningOutOfMemoryAnywhereIsError7) {
  const std::string source = PathOf("source.xml");
  const std::string target = PathOf("target.xml");
  CXmlPropertyBag writer;
  auto list = std::make_shared<CStringsList>();
  list->AddItems("-1,54,数量");
  writer.WriteProperty("Top", Variant(Chain(3)));
  writer.WriteProperty("List", Variant(list));
  writer.SaveToFile(source);
  const std::string written = Bytes(source);

  pugi::allocation_function allocate = pugi::get_memory_allocation_function();
  pugi::deallocation_function deallocate = pugi::get_memory_deallocation_function();
  pugi::set_memory_management_functions(MaybeAllocate, Release);
  int failures = 0;
  for (long n = 0;; ++n) {
    Put(target, "old");
    g_failed = false;
    std::string outcome = "saved";
    g_failAt = n;
    try {
      CXmlPropertyBag in;
      in.LoadFromFile(source);
      const Variant top = in.ReadProperty("Top");
      const Variant read = in.ReadProperty("List");
      CXmlPropertyBag out;
      out.WriteProperty("Top", top);
      out.WriteProperty("List", read);
      out.SaveToFile(target);
    } catch (const automation::Error& e) {
      outcome = std::to_string(e.Number()) + " " + e.Description();
    }
    g_failAt = -1;
    if (!g_failed) {
      EXPECT_EQ(outcome, "saved");
      EXPECT_EQ(Bytes(target), written);
      break;
    }
    ++failures;
    if (outcome != "saved") {
      EXPECT_EQ(outcome, "7 Out of memory") << "allocation " << n;
      EXPECT_EQ(Bytes(target), "old") << "allocation " << n;
    }
  }
  pugi::set_memory_management_functions(allocate, deallocate);
  EXPECT_GT(failures, 20);
}

}  // namespace
}  // namespace tallycore
