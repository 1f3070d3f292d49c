#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designer/model/CEntityElement.h"
#include "platform/automation/Display.h"
#include "platform/automation/MemoryPropertyBag.h"
#include "platform/automation/PropertyBag.h"

using automation::Currency;
using automation::MemoryPropertyBag;
using automation::PropertyBag;
using automation::Variant;
using tfcanvas::CEntityElement;

namespace {

// A bag that hands back every scalar as text, as a layout file does.
MemoryPropertyBag Written(CEntityElement& e) {
  MemoryPropertyBag bag(true);
  PropertyBag wrapper(bag);
  e.WriteProperties(wrapper);
  return bag;
}

void ReadInto(CEntityElement& e, MemoryPropertyBag& bag) {
  PropertyBag wrapper(bag);
  e.ReadProperties(wrapper);
}

std::shared_ptr<CEntityElement> FullyStyled() {
  auto e = std::make_shared<CEntityElement>();
  e->setName("制表元素_3");
  e->setTypeCode(tfcanvas::betBarcode);
  e->setValue("a<b & \"c\"");
  e->setDataSource("ItemCode");
  e->SetBound(-15, 30, 1500, 345);
  e->setAlign(2);
  e->setBorder(255);
  e->setTabIndex(4);
  e->Font()->setName("黑体");
  e->Font()->setSize(Currency::fromString("10.5"));
  e->Font()->setBold(true);
  e->Font()->setItalic(true);
  e->setFontColor(255);
  e->setBackColor(static_cast<std::int32_t>(0x8000000F));
  return e;
}

class TwipsPerPixel : public ::testing::Test {
protected:
  void TearDown() override { automation::SetTwipsPerPixelProvider({}, {}); }
};

}  // namespace

TEST(CEntityElementPersistence, NewElementWritesOnlyItsBlackBackground) {
  CEntityElement e;
  EXPECT_EQ(Written(e).Names(), std::vector<std::string>{"BackColor"});
  EXPECT_EQ(Written(e).Find("BackColor")->value, Variant("0"));
}

TEST(CEntityElementPersistence, FontSizeNineAsDecimalIsLeftOut) {
  CEntityElement e;
  e.Font()->setSize(Currency::fromString("9.0000"));
  e.setBackColor(16777215);
  EXPECT_TRUE(Written(e).Names().empty());
}

TEST(CEntityElementPersistence, WritesAllSeventeenKeysInOrder) {
  auto bag = Written(*FullyStyled());
  EXPECT_EQ(bag.Names(), (std::vector<std::string>{
                             "Name", "TypeCode", "Value", "DataSource", "Left", "Top", "Width",
                             "Height", "Align", "Border", "TabIndex", "FontName", "FontSize",
                             "FontBold", "FontItalic", "FontColor", "BackColor"}));
  EXPECT_EQ(bag.Find("FontSize")->value, Variant("10.5"));
  EXPECT_EQ(bag.Find("FontBold")->value, Variant("True"));
}

// A barcode's symbology and hidden text go after the seventeen keys, and
// only when set, so that a file without them reads and writes as before.
TEST(CEntityElementPersistence, BarcodeKeysComeLastAndOnlyWhenSet) {
  auto original = FullyStyled();
  original->setSymbology("qr");
  original->setShowText(false);
  auto bag = Written(*original);
  const std::vector<std::string> names = bag.Names();
  ASSERT_EQ(names.size(), 19u);
  EXPECT_EQ(names[16], "BackColor");
  EXPECT_EQ(names[17], "Symbology");
  EXPECT_EQ(names[18], "ShowText");
  EXPECT_EQ(bag.Find("ShowText")->value, Variant("False"));
  CEntityElement copy;
  ReadInto(copy, bag);
  EXPECT_EQ(copy.Symbology(), "qr");
  EXPECT_FALSE(copy.ShowText());

  MemoryPropertyBag empty(true);
  CEntityElement plain;
  ReadInto(plain, empty);
  EXPECT_EQ(plain.Symbology(), "");
  EXPECT_TRUE(plain.ShowText());
}

TEST(CEntityElementPersistence, RoundTripRestoresEveryStoredProperty) {
  auto original = FullyStyled();
  original->Font()->setUnderline(true);
  auto bag = Written(*original);

  CEntityElement copy;
  ReadInto(copy, bag);
  EXPECT_EQ(copy.Name(), "制表元素_3");
  EXPECT_EQ(copy.TypeCode(), tfcanvas::betBarcode);
  EXPECT_EQ(copy.value(), "a<b & \"c\"");
  EXPECT_EQ(copy.DataSource(), "ItemCode");
  EXPECT_EQ(copy.Left(), -15);
  EXPECT_EQ(copy.Top(), 30);
  EXPECT_EQ(copy.Width(), 1500);
  EXPECT_EQ(copy.Height(), 345);
  EXPECT_EQ(copy.Align(), 2);
  EXPECT_EQ(copy.Border(), 255);
  EXPECT_EQ(copy.TabIndex(), 4);
  EXPECT_EQ(copy.Font()->Name(), "黑体");
  EXPECT_EQ(copy.Font()->Size(), Currency::fromString("10.5"));
  EXPECT_TRUE(copy.Font()->Bold());
  EXPECT_TRUE(copy.Font()->Italic());
  EXPECT_FALSE(copy.Font()->Underline()) << "underline is not stored";
  EXPECT_EQ(copy.FontColor(), 255);
  EXPECT_EQ(copy.BackColor(), static_cast<std::int32_t>(0x8000000F));
}

// Bold and italic are separate keys: an element with only one of them set
// must come back with exactly that one, either way round.
TEST(CEntityElementPersistence, BoldAndItalicAreStoredEachUnderItsOwnKey) {
  for (const bool bold : {true, false}) {
    SCOPED_TRACE(bold ? "bold only" : "italic only");
    auto original = FullyStyled();
    original->Font()->setBold(bold);
    original->Font()->setItalic(!bold);
    auto bag = Written(*original);
    CEntityElement copy;
    ReadInto(copy, bag);
    EXPECT_EQ(copy.Font()->Bold(), bold);
    EXPECT_EQ(copy.Font()->Italic(), !bold);
  }
}

TEST(CEntityElementPersistence, AbsentKeysReadAsDefaultsAndBackgroundAsWhite) {
  MemoryPropertyBag empty(true);
  CEntityElement e;
  e.setBackColor(0);
  ReadInto(e, empty);
  EXPECT_EQ(e.BackColor(), 16777215);
  EXPECT_EQ(e.Font()->Name(), "宋体");
  EXPECT_EQ(e.Font()->Size(), Currency::fromInteger(9));
  EXPECT_FALSE(e.Font()->Bold());

  // Never given a background: written as black, and read back black.
  CEntityElement fresh;
  auto bag = Written(fresh);
  CEntityElement copy;
  ReadInto(copy, bag);
  EXPECT_EQ(copy.BackColor(), 0);
}

TEST(CEntityElementPersistence, ValueThatDoesNotConvertKeepsThePropertyAndReadingGoesOn) {
  MemoryPropertyBag bag(true);
  bag.Write("Name", Variant("x"));
  bag.Write("TypeCode", Variant("barcode"));
  bag.Write("Left", Variant("abc"));
  bag.Write("Top", Variant("99999999999"));
  bag.Write("Width", Variant("7"));
  bag.Write("Border", Variant("300"));
  bag.Write("FontName", Variant(""));
  bag.Write("FontSize", Variant("big"));
  bag.Write("FontBold", Variant("True"));
  bag.Write("BackColor", Variant("12"));

  CEntityElement e;
  e.setTypeCode(tfcanvas::betDate);
  e.SetBound(1, 2, 3, 4);
  e.setBorder(2);
  e.Font()->setName("黑体");
  e.Font()->setSize(Currency::fromInteger(12));
  ReadInto(e, bag);
  EXPECT_EQ(e.Name(), "x");
  EXPECT_EQ(e.TypeCode(), tfcanvas::betDate);
  EXPECT_EQ(e.Left(), 1);
  EXPECT_EQ(e.Top(), 2);
  EXPECT_EQ(e.Width(), 7);
  EXPECT_EQ(e.Height(), 0) << "absent: its default";
  EXPECT_EQ(e.Border(), 2);
  EXPECT_EQ(e.Font()->Name(), "黑体");
  EXPECT_EQ(e.Font()->Size(), Currency::fromInteger(12));
  EXPECT_TRUE(e.Font()->Bold());
  EXPECT_EQ(e.BackColor(), 12);
}

TEST(CEntityElementModel, SetBoundStoresAnyValuesAndFontIsCreatedOnDemand) {
  CEntityElement e;
  e.SetBound(-5, 0, 0, -20);
  EXPECT_EQ(e.Left(), -5);
  EXPECT_EQ(e.Top(), 0);
  EXPECT_EQ(e.Width(), 0);
  EXPECT_EQ(e.Height(), -20);

  auto font = e.Font();
  EXPECT_EQ(e.Font(), font) << "the same font object is kept";
  e.setFont(nullptr);
  EXPECT_NE(e.Font(), nullptr);
}

TEST_F(TwipsPerPixel, PixelsAreTwipsOverTheScreensTwipsPerPixelRoundedHalfToEven) {
  struct Case {
    double twipsPerPixel;
    std::int32_t twips;
    std::int32_t pixels;
  };
  const Case cases[] = {
      {15, 1500, 100}, {15, 22, 1},     {15, -15, -1}, {15, 0, 0}, {2, 45, 22},  // 22.5
      {2, 47, 24},                                                               // 23.5
      {2, -45, -22},   {12, 1500, 125},
  };
  for (const Case& c : cases) {
    automation::SetTwipsPerPixelProvider([&] { return c.twipsPerPixel; },
                                         [&] { return c.twipsPerPixel; });
    CEntityElement e;
    e.SetBound(c.twips, c.twips, c.twips, c.twips);
    EXPECT_EQ(e.LeftPix(), c.pixels) << c.twips << " at " << c.twipsPerPixel;
    EXPECT_EQ(e.TopPix(), c.pixels) << c.twips << " at " << c.twipsPerPixel;
    EXPECT_EQ(e.WidthPix(), c.pixels) << c.twips << " at " << c.twipsPerPixel;
    EXPECT_EQ(e.HeightPix(), c.pixels) << c.twips << " at " << c.twipsPerPixel;
  }
}

TEST_F(TwipsPerPixel, HorizontalAndVerticalUseTheirOwnDirectionReadAtEachCall) {
  double x = 15, y = 12;
  automation::SetTwipsPerPixelProvider([&] { return x; }, [&] { return y; });
  CEntityElement e;
  e.SetBound(600, 600, 600, 600);
  EXPECT_EQ(e.LeftPix(), 40);
  EXPECT_EQ(e.WidthPix(), 40);
  EXPECT_EQ(e.TopPix(), 50);
  EXPECT_EQ(e.HeightPix(), 50);
  x = 20;
  EXPECT_EQ(e.LeftPix(), 30);
}
