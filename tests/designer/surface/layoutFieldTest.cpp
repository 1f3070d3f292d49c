#include <gtest/gtest.h>
#include <QDate>
#include <QFontInfo>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>

#include "designer/surface/layoutField.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/ScopedModal.h"
#include "platform/ui/ScriptedModal.h"
#include "platform/ui/ToolBar.h"
#include "tests/designer/surface/FieldTestSupport.h"
#include "tests/support/ErrorOf.h"

namespace tfcanvas {
namespace {

using namespace tfcanvas::testing;
using testsupport::ErrorOf;

constexpr uint32_t kBlue = 0xFF0000;

// ---- placement ----

TEST(layoutField, LoadPlacesInPixelsAndWriteBackGivesTwips) {
  FieldPage p;
  const double tx = automation::TwipsPerPixelX(), ty = automation::TwipsPerPixelY();
  auto e = std::make_shared<CEntityElement>();
  e->SetBound(1500, 900, 1200, 360);
  layoutField* f = p.Add(e);
  EXPECT_EQ(f->x(), automation::RoundHalfEven(1500 / tx));
  EXPECT_EQ(f->y(), automation::RoundHalfEven(900 / ty));
  EXPECT_EQ(f->width(), automation::RoundHalfEven(1200 / tx));
  EXPECT_EQ(f->height(), automation::RoundHalfEven(360 / ty));

  // Moved by the drag driver to 20 pixels further right, then written back.
  f->move(f->x() + 20, f->y());
  f->NotifyMoved(0, 0);
  EXPECT_EQ(e->Left(), 1500 + 20 * tx);
  EXPECT_EQ(e->Top(), 900);
  EXPECT_EQ(e->Width(), 1200);
  EXPECT_EQ(e->Height(), 360);
}

TEST(layoutField, ASizeBeyondTheControlsCapIsWrittenBackOnlyOnceResized) {
  FieldPage p;
  auto e = MakeElement(betLabel, "big", "", 0, 0, 10, 10);
  e->setWidth(75000);
  e->setHeight(TwipsY(5000));
  layoutField* f = p.Add(e);
  ASSERT_EQ(f->size(), QSize(4096, 4096));
  f->move(20, 0);
  f->NotifyMoved(0, 0);
  EXPECT_EQ(e->Width(), 75000);
  EXPECT_EQ(e->Height(), TwipsY(5000));
  f->resize(4000, 4096);  // the driver's handle: the width the user gave it
  f->NotifyMoved(0, 0);
  EXPECT_EQ(e->Width(), TwipsX(4000));
  EXPECT_EQ(e->Height(), TwipsY(5000));
}

// What a gesture hands the edit model is what a write-back stores, step by
// step, the cap included: a re-snap keeps a capped size whatever the control
// now shows, a size dragged away from the cap is the element's from then on
// (also back at the cap's size), and the bounds taken write nothing.
TEST(layoutField, PlacedBoundsAreWhatAWriteBackStoresThroughTheCap) {
  FieldPage p;
  const auto big = [] {
    auto e = MakeElement(betLabel, "big", "", 0, 0, 10, 10);
    e->setWidth(75000);
    e->setHeight(TwipsY(5000));
    return e;
  };
  auto written = big(), taken = big();
  layoutField* writer = p.Add(written);
  layoutField* taker = p.Add(taken);
  const struct {
    QRect placed;
    bool resnapped;
  } steps[] = {
      {{20, 0, 4096, 4096}, false},  // moved: the size stays its own
      {{20, 0, 4000, 4096}, true},   // re-snapped narrower: still its own
      {{40, 0, 4000, 4096}, false},  // moved at that size: still its own
      {{40, 0, 3900, 4096}, false},  // resized: the width the user gave it
      {{40, 0, 4000, 4096}, false},  // and from then on as shown
      {{40, 0, 4096, 4096}, true},   // a re-snap no longer keeps one
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.placed.width());
    for (layoutField* f : {writer, taker}) f->setDragPlacement(step.placed);
    if (step.resnapped)
      writer->NotifyResnapped(0, 0);
    else
      writer->NotifyMoved(0, 0);
    const ElementBounds before = ElementBounds::Of(*taken);
    const ElementBounds b = taker->TakePlacedBounds(0, 0, step.resnapped);
    EXPECT_EQ(ElementBounds::Of(*taken), before);
    b.ApplyTo(*taken);
    EXPECT_EQ(b, ElementBounds::Of(*written));
  }
  EXPECT_EQ(written->Width(), TwipsX(4096));
  EXPECT_EQ(written->Height(), TwipsY(5000));
}

TEST(layoutField, TheOriginIsTakenOffAtLoadAndAddedBackOnWrite) {
  FieldPage p;
  auto e = MakeElement(betLabel, "a", "", 100, 60, 80, 20);
  layoutField* f = p.Add(e, 30, 10);
  EXPECT_EQ(f->pos(), QPoint(70, 50));
  EXPECT_EQ(f->size(), QSize(80, 20));
  f->resize(90, 25);
  f->NotifyMoved(30, 10);
  EXPECT_EQ(e->Left(), TwipsX(100));
  EXPECT_EQ(e->Top(), TwipsY(60));
  EXPECT_EQ(e->Width(), TwipsX(90));
  EXPECT_EQ(e->Height(), TwipsY(25));
  EXPECT_EQ(f->GetEntityName(), "a");
}

// ---- pictures ----

struct TextCase {
  EnumBillElementType type;
  int32_t align;
};

TEST(layoutField, TextIsPlacedByTheAlignmentAndFieldsCarryTheCornerMark) {
  FieldPage p;
  const TextCase cases[] = {{betField, 0}, {betField, 1}, {betField, 2}, {betField, 7},
                            {betLabel, 0}, {betLabel, 1}, {betLabel, 2}, {betLabel, -1}};
  for (const TextCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type << " align " << c.align);
    auto e = MakeElement(c.type, "n", "Qty 42", 10, 10, 100, 60);
    e->setAlign(c.align);
    e->setFontColor(0x0000FF);
    layoutField* f = p.Add(e);
    const double tw = f->TextWidth("Qty 42");
    const double th = f->TextHeight("Qty 42");
    const double x = c.align == 0   ? 2
                     : c.align == 1 ? 100 - tw - 2
                     : c.align == 2 ? (100 - tw) / 2
                                    : 0;
    const QImage expected =
        PrintedAt(f->DrawFont(), 0x0000FF, 0xFFFFFF, {100, 60}, x, (60 - th) / 2, "Qty 42");
    const QImage shown = Picture(*f);
    const QRect text(1, 1, 98, 42);  // clear of the frame and the corner mark
    EXPECT_EQ(shown.copy(text), expected.copy(text));
    EXPECT_FALSE(Ink(shown, text, Rgb(ui::kWhite)).isEmpty());
    // The mark runs from (w - 15, h) to (w, h - 15), its end point left out.
    const QRgb mark = c.type == betField ? Rgb(kBlue) : Rgb(ui::kWhite);
    EXPECT_EQ(shown.pixel(100 - 7, 60 - 8), mark);
    EXPECT_EQ(shown.pixel(100 - 13, 60 - 2), mark);
    EXPECT_EQ(shown.pixel(100 - 2, 60 - 13), mark);
    delete f;
  }
}

TEST(layoutField, WorkedExampleRightAlignedTextOfFortyPixels) {
  FieldPage p;
  auto e = MakeElement(betField, "n", "", 0, 0, 100, 40);
  e->setAlign(1);
  layoutField* f = p.Add(e);
  // A text of exactly 40 pixels at this font, made of a repeated glyph.
  std::string text;
  while (f->TextWidth(text + "l") <= 40) text += "l";
  if (f->TextWidth(text) != 40) GTEST_SKIP() << "no 40-pixel text in this font";
  f->setText(text);
  const QRect ink = Ink(Picture(*f), QRect(1, 1, 98, 20), Rgb(ui::kWhite));
  EXPECT_GE(ink.left(), 58);
  EXPECT_LE(ink.right(), 97);
}

TEST(layoutField, FrameIsADottedOutlineWithoutBorderAndBlackForAnyOther) {
  FieldPage p;
  for (const int border : {0, 1, 2, 255}) {
    auto e = MakeElement(betLabel, "n", "", 0, 0, 50, 20);
    e->setBorder(static_cast<uint8_t>(border));
    e->setBackColor(0x00FF00);
    layoutField* f = p.Add(e);
    const QImage img = Picture(*f);
    for (const QPoint pt : {QPoint(0, 0), QPoint(49, 0), QPoint(0, 19), QPoint(49, 19),
                            QPoint(25, 19), QPoint(0, 10)}) {
      SCOPED_TRACE(::testing::Message()
                   << "border " << border << " at " << pt.x() << "," << pt.y());
      if (border == 0)
        EXPECT_TRUE(IsFramelessEdge(img.pixel(pt)));
      else
        EXPECT_EQ(img.pixel(pt), Rgb(ui::kBlack));
    }
    // Without a border the outline is dotted over the button-face frame, so
    // that an element white on white can still be seen on the page.
    int dots = 0, gaps = 0;
    for (int x = 0; x < 50; ++x) {
      dots += img.pixel(x, 0) == Rgb(layoutField::kDesignOutline);
      gaps += img.pixel(x, 0) == Rgb(ui::kButtonFace);
    }
    EXPECT_EQ(dots > 10 && gaps > 10, border == 0) << dots << " dots, " << gaps << " gaps";
    EXPECT_EQ(img.pixel(1, 1), Rgb(0x00FF00));
    EXPECT_EQ(img.pixel(48, 18), Rgb(0x00FF00));
    delete f;
  }
}

TEST(layoutField, CheckBoxAndOptionShowTheNameBesideTheirMark) {
  FieldPage p;
  for (const EnumBillElementType type : {betCheckBox, betOption}) {
    auto e = MakeElement(type, "Chk名", "value not shown", 0, 0, 120, 30);
    e->setFontColor(0x0000FF);
    layoutField* f = p.Add(e);
    const QImage img = Picture(*f);
    const double th = f->TextHeight("Chk名");
    const QImage expected =
        PrintedAt(f->DrawFont(), 0x0000FF, 0xFFFFFF, {120, 30}, 16, (30 - th) / 2, "Chk名");
    const QRect text(14, 1, 105, 28);
    EXPECT_EQ(img.copy(text), expected.copy(text)) << "type " << type;
    // The mark: a 10-pixel box from (2, h/2 - 5), or a circle of radius 5 at (7, h/2).
    const QRect mark = Ink(img, QRect(1, 1, 13, 28), Rgb(ui::kWhite));
    EXPECT_EQ(mark, QRect(QPoint(2, 10), QPoint(12, 20))) << "type " << type;
    const QRgb markColor = type == betCheckBox ? Rgb(ui::kBlack) : Rgb(0x0000FF);
    EXPECT_EQ(img.pixel(2, 15), markColor);
    EXPECT_EQ(img.pixel(12, 15), markColor);
    EXPECT_EQ(img.pixel(7, 15), Rgb(ui::kWhite));
    if (type == betCheckBox) {
      EXPECT_EQ(img.pixel(2, 10), markColor);
      EXPECT_EQ(img.pixel(12, 20), markColor);
    }
    delete f;
  }
}

TEST(layoutField, DateAndComboBoxCarryTheDropDownButton) {
  FieldPage p;
  const std::string today =
      QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
  for (const EnumBillElementType type : {betDate, betCmbBox}) {
    auto e = MakeElement(type, "Cmb", "value not shown", 0, 0, 120, 24);
    e->setFontColor(0x0000FF);
    layoutField* f = p.Add(e);
    const QImage img = Picture(*f);
    const std::string text = type == betDate ? today : "Cmb";
    const QImage expected = PrintedAt(f->DrawFont(), 0x0000FF, 0xFFFFFF, {120, 24}, 2, 2, text);
    const QRect textArea(1, 1, 102, 22);
    EXPECT_EQ(img.copy(textArea), expected.copy(textArea)) << "type " << type;
    // Button from (104, 1), 14 wide and 21 high, in button face; the black
    // triangle (107, 9), (115, 9), (111, 13).
    const QRgb face = Rgb(ui::kButtonFace);
    for (const QPoint pt :
         {QPoint(104, 1), QPoint(118, 1), QPoint(104, 22), QPoint(118, 22), QPoint(105, 5)})
      EXPECT_EQ(img.pixel(pt), face) << pt.x() << "," << pt.y();
    EXPECT_EQ(img.pixel(103, 5), Rgb(ui::kWhite));
    const QRect triangle = Ink(img, QRect(105, 2, 13, 20), face);
    EXPECT_EQ(triangle, QRect(QPoint(107, 9), QPoint(115, 13)));
    EXPECT_EQ(img.pixel(111, 11), Rgb(ui::kBlack));
    EXPECT_EQ(img.pixel(111, 13), Rgb(ui::kBlack));
    // The drawing colours are as before the button.
    EXPECT_EQ(f->ui::Surface::ForeColor(), 0x0000FFu);
    EXPECT_EQ(f->FillStyle(), ui::fsTransparent);
    EXPECT_EQ(e->FontColor(), 0x0000FF);
    delete f;
  }
}

TEST(layoutField, BarcodeBarsFollowTheRandomGaps) {
  FieldPage p;
  auto e = MakeElement(betBarcode, "bar", "", 0, 0, 40, 50);
  layoutField* f = p.Add(e);
  int n = 0;
  f->setBarGapSource([&n] { return 1 + (n++ % 3); });
  f->Redraw();
  const QImage img = Picture(*f);
  const std::vector<int> bars = {1, 2, 4, 7, 8, 10, 13, 14, 16, 19, 20, 22, 25, 26, 28, 31, 32, 34};
  for (int x = 1; x < 39; ++x) {
    const bool bar = std::find(bars.begin(), bars.end(), x) != bars.end();
    EXPECT_EQ(img.pixel(x, 15), bar ? Rgb(ui::kBlack) : Rgb(ui::kWhite)) << x;
    EXPECT_EQ(img.pixel(x, 34), bar ? Rgb(ui::kBlack) : Rgb(ui::kWhite)) << x;
    EXPECT_EQ(img.pixel(x, 14), Rgb(ui::kWhite)) << x;
    EXPECT_EQ(img.pixel(x, 35), Rgb(ui::kWhite)) << x;
  }
  // A source that answers out of range cannot stall the loop.
  f->setBarGapSource([] { return 0; });
  f->Redraw();
  EXPECT_EQ(Picture(*f).pixel(2, 20), Rgb(ui::kBlack));
}

TEST(layoutField, BarcodeDefaultSourceDrawsANewPatternEachTime) {
  FieldPage p;
  layoutField* f = p.Add(MakeElement(betBarcode, "bar", "", 0, 0, 300, 40));
  const auto bars = [f] {
    std::vector<int> xs;
    const QImage img = Picture(*f);
    for (int x = 1; x < 299; ++x)
      if (img.pixel(x, 20) == Rgb(ui::kBlack)) xs.push_back(x);
    return xs;
  };
  const std::vector<int> first = bars();
  f->Redraw();
  const std::vector<int> second = bars();
  EXPECT_NE(first, second);
  for (const std::vector<int>* xs : {&first, &second}) {
    ASSERT_FALSE(xs->empty());
    EXPECT_EQ(xs->front(), 1);
    EXPECT_LT(xs->back(), 300 - 3);
    for (std::size_t i = 1; i < xs->size(); ++i) {
      EXPECT_GE((*xs)[i] - (*xs)[i - 1], 1);
      EXPECT_LE((*xs)[i] - (*xs)[i - 1], 3);
    }
    // The last bar is the last one that fits: one more gap would pass w - 3.
    EXPECT_GE(xs->back(), 300 - 3 - 3);
  }
}

TEST(layoutField, TablesAndUnknownKindsShowOnlyTheirFrame) {
  FieldPage p;
  for (const int32_t type : {1, 8, -1, INT32_MAX}) {
    auto e = MakeElement(static_cast<EnumBillElementType>(type), "t", "text", 0, 0, 60, 30);
    e->setBorder(1);
    layoutField* f = p.Add(e);
    const QImage img = Picture(*f);
    EXPECT_TRUE(Ink(img, QRect(1, 1, 58, 28), Rgb(ui::kWhite)).isEmpty()) << type;
    EXPECT_EQ(img.pixel(0, 0), Rgb(ui::kBlack));
    delete f;
  }
}

TEST(layoutField, ChineseTextUsesTheMappedFont) {
  FieldPage p;
  auto e = MakeElement(betLabel, "l", "存货名称", 0, 0, 120, 30);
  layoutField* f = p.Add(e);
  EXPECT_EQ(e->Font()->Name(), "宋体");
  const QFontMetrics metrics(f->DrawFont());
  for (const QChar c : QString::fromUtf8("存货名称"))
    EXPECT_TRUE(metrics.inFont(c)) << int(c.unicode());
  EXPECT_GT(f->TextWidth("存货名称"), 20);
  EXPECT_FALSE(Ink(Picture(*f), QRect(1, 1, 118, 28), Rgb(ui::kWhite)).isEmpty());
}

TEST(layoutField, ResizingRedrawsAtTheNewSize) {
  FieldPage p;
  layoutField* f = p.Add(MakeElement(betField, "f", "", 0, 0, 60, 30));
  f->resize(80, 40);
  const QImage img = Picture(*f);
  EXPECT_EQ(img.pixel(80 - 7, 40 - 8), Rgb(kBlue));
  EXPECT_TRUE(IsFramelessEdge(img.pixel(79, 39)));
}

// ---- properties ----

TEST(layoutField, StylePropertiesWriteTheElementAndTheControlWithoutRedrawing) {
  FieldPage p;
  auto e = MakeElement(betLabel, "l", "x", 0, 0, 60, 30);
  layoutField* f = p.Add(e);
  const QImage before = Picture(*f);
  f->setForeColor(0x00FF00);
  f->setBackColor(0x0000FF);
  auto font = std::make_shared<automation::Font>();
  font->setName("DejaVu Sans");
  font->setSize(automation::Currency::fromInteger(20));
  f->setFont(font);
  EXPECT_EQ(e->FontColor(), 0x00FF00);
  EXPECT_EQ(e->BackColor(), 0x0000FF);
  EXPECT_EQ(e->Font(), font);
  EXPECT_EQ(f->ForeColor(), 0x00FF00);
  EXPECT_EQ(f->BackColor(), 0x0000FF);
  EXPECT_EQ(f->Font(), font);
  EXPECT_EQ(f->DrawFont().pointSizeF(), 20.0);
  EXPECT_EQ(Picture(*f), before);
  f->Redraw();
  EXPECT_EQ(Picture(*f).pixel(1, 1), Rgb(0x0000FF));
}

TEST(layoutField, WritingTheTextStoresTheDataSourceItNames) {
  FieldPage p;
  auto e = MakeElement(betLabel, "l", "", 0, 0, 100, 30);
  e->setDataSource("old");
  layoutField* f = p.Add(e);
  f->setText("!cInvName");
  EXPECT_EQ(e->value(), "!cInvName");
  EXPECT_EQ(e->DataSource(), "cInvName");
  EXPECT_EQ(f->Text(), "!cInvName");
  EXPECT_EQ(f->txtEdit()->text().toStdString(), "!cInvName");
  EXPECT_FALSE(Ink(Picture(*f), QRect(1, 1, 98, 28), Rgb(ui::kWhite)).isEmpty());
  f->setText("存货名称");
  EXPECT_EQ(e->DataSource(), "");
}

TEST(layoutField, FontChangedGivesTheElementNameAndSize) {
  FieldPage p;
  auto e = MakeElement(betLabel, "l", "Text", 0, 0, 100, 40);
  e->Font()->setBold(true);
  layoutField* f = p.Add(e);
  const QImage before = Picture(*f);
  f->FontChanged("DejaVu Sans", 16);
  EXPECT_EQ(e->Font()->Name(), "DejaVu Sans");
  EXPECT_EQ(e->Font()->Size(), automation::Currency::fromInteger(16));
  EXPECT_TRUE(e->Font()->Bold());
  EXPECT_EQ(f->DrawFont().pointSizeF(), 16.0);
  EXPECT_NE(Picture(*f), before);
  // A value the font cannot take is refused before anything changes.
  EXPECT_EQ(ErrorOf([f] { f->FontChanged("Other", 0); }), 380);
  EXPECT_EQ(ErrorOf([f] { f->FontChanged("", 12); }), 380);
  EXPECT_EQ(e->Font()->Name(), "DejaVu Sans");
  EXPECT_EQ(e->Font()->Size(), automation::Currency::fromInteger(16));
}

TEST(layoutField, BeforeLoadingTheControlAnswersForItself) {
  FieldPage p;
  auto* f = new layoutField(p.page.get());
  f->resize(50, 20);
  f->show();
  EXPECT_FALSE(f->Loaded());
  EXPECT_EQ(f->GetEntityName(), "");
  EXPECT_EQ(f->Text(), "");
  f->NotifyMoved(0, 0);
  EXPECT_EQ(f->Font()->Name(), "宋体");
  f->setForeColor(0x123456);
  EXPECT_EQ(f->ForeColor(), 0x123456);
  EXPECT_EQ(ErrorOf([f] { f->setText("typed"); }), 91);
  EXPECT_EQ(f->txtEdit()->text().toStdString(), "typed");
  EXPECT_EQ(ErrorOf([f] { f->FontChanged("Arial", 10); }), 91);
  const QImage before = Picture(*f);
  f->resize(70, 30);
  f->Redraw();
  EXPECT_TRUE(Ink(Picture(*f), QRect(0, 0, 50, 20), before.pixel(0, 0)).isEmpty());
  f->EditContent();  // nothing to edit
  EXPECT_FALSE(f->txtEdit()->isVisible());
  f->BindStyleToolBar(nullptr);  // never bound: nothing
  f->LoadEntity(nullptr, 0, 0);
  EXPECT_FALSE(f->Loaded());
}

TEST(layoutField, InputBeforeLoadingReportsThatThereIsNoElement) {
  ui::ScriptedModal modal;
  modal.setShowsHandlerErrors(true);
  ui::ScopedModal scope(modal);
  FieldPage p;
  auto* f = new layoutField(p.page.get());
  f->resize(50, 20);
  f->show();
  ui::ToolBar bar;
  bar.AddButton("tbFntBold", "B", ui::tbrCheck);
  f->BindStyleToolBar(&bar);
  Click(f, {5, 5}, Qt::RightButton);
  QTest::mouseClick(bar.Buttons("tbFntBold"), Qt::LeftButton);
  std::vector<std::string> reports;
  for (const auto& q : modal.Questions())
    if (q.kind == ui::ScriptedModal::Kind::MessageBox) reports.push_back(q.text);
  ASSERT_EQ(reports.size(), 2u);
  for (const std::string& r : reports) EXPECT_NE(r.find("'91'"), std::string::npos) << r;
  f->BindStyleToolBar(nullptr);
}

// ---- popup menu ----

struct MenuFixture : ::testing::Test {
  MenuFixture() : scope(modal) {}
  layoutField* Show(const CEntityElementPtr& e) {
    f = p.Add(e);
    return f;
  }
  const ui::ScriptedModal::MenuEntryState& State(const std::string& name) const {
    for (const auto& s : modal.LastQuestion().menu)
      if (s.name == name) return s;
    throw std::invalid_argument(name);
  }
  ui::ScriptedModal modal;
  ui::ScopedModal scope;
  FieldPage p;
  layoutField* f = nullptr;
};

TEST_F(MenuFixture, TheMenuShowsItsEntriesWithChecksAndSwitchedOffEntries) {
  auto e = MakeElement(betField, "f", "", 10, 10, 80, 30);
  e->setAlign(1);
  e->setBorder(2);
  Show(e);
  Click(f, {5, 6}, Qt::RightButton);
  const auto& q = modal.LastQuestion();
  ASSERT_EQ(q.kind, ui::ScriptedModal::Kind::PopupMenu);
  EXPECT_EQ(q.menuName, "mnuRoot");
  EXPECT_EQ(q.at, QPoint(5, 6));
  std::vector<std::string> names, captions;
  for (const auto& s : q.menu) {
    names.push_back(s.name);
    captions.push_back(s.caption);
  }
  EXPECT_EQ(names, (std::vector<std::string>{
                       "mnuEditValue",     "mnuFldRender",      "mnuSep1",
                       "mnuFont",          "mnuFontColor",      "mnuBackColor",
                       "mnuAlign",         "mnuAlignLeft",      "mnuAlignCenter",
                       "mnuAlignRight",    "mnuBorder",         "mnuBorderAll",
                       "mnuBorderNone",    "mnuBorderBottom",   "mnuSymbology",
                       "mnuSymDefault",    "mnuSym_code128",    "mnuSym_code39",
                       "mnuSym_code39ext", "mnuSym_ean13",      "mnuSym_ean8",
                       "mnuSym_upca",      "mnuSym_itf14",      "mnuSym_gs1-128",
                       "mnuSym_qr",        "mnuSym_datamatrix", "mnuSym_gs1-datamatrix",
                       "mnuSym_pdf417",    "mnuSym_aztec",      "mnuShowText",
                       "mnuSep2",          "mnuMoveTop",        "mnuMoveBtn",
                       "mnuArrange",       "mnuArrangeLeft",    "mnuArrangeCenter",
                       "mnuArrangeRight",  "mnuArrangeTop",     "mnuArrangeMiddle",
                       "mnuArrangeBottom", "mnuSpreadAcross",   "mnuSpreadDown",
                       "mnuSameWidth",     "mnuSameHeight",     "mnuSep3",
                       "mnuDelete"}));
  EXPECT_EQ(captions, (std::vector<std::string>{"编辑内容",
                                                "录入控制",
                                                "-",
                                                "字体",
                                                "字体颜色",
                                                "背景颜色",
                                                "对齐方式",
                                                "靠左对齐",
                                                "居中对齐",
                                                "靠右对齐",
                                                "边框",
                                                "有边框",
                                                "无边框",
                                                "下边线",
                                                "条码类型",
                                                "默认（由打印设定）",
                                                "Code 128",
                                                "Code 39",
                                                "Code 39 扩展",
                                                "EAN-13",
                                                "EAN-8",
                                                "UPC-A",
                                                "ITF-14",
                                                "GS1-128",
                                                "QR Code",
                                                "Data Matrix",
                                                "GS1 DataMatrix",
                                                "PDF417",
                                                "Aztec",
                                                "显示条码文字",
                                                "-",
                                                "移至顶层",
                                                "移至底层",
                                                "排列",
                                                "左对齐",
                                                "水平居中",
                                                "右对齐",
                                                "顶端对齐",
                                                "垂直居中",
                                                "底端对齐",
                                                "横向分布",
                                                "纵向分布",
                                                "等宽",
                                                "等高",
                                                "-",
                                                "删除"}));
  // The barcode entries show on barcode elements only.
  for (const char* off : {"mnuFldRender", "mnuFontColor", "mnuBackColor", "mnuBorderBottom",
                          "mnuSymbology", "mnuShowText"})
    EXPECT_FALSE(State(off).visible) << off;
  EXPECT_TRUE(State("mnuAlignRight").checked);
  EXPECT_FALSE(State("mnuAlignLeft").checked);
  EXPECT_FALSE(State("mnuAlignCenter").checked);
  EXPECT_TRUE(State("mnuBorderBottom").checked);
  EXPECT_FALSE(State("mnuBorderAll").checked);
  EXPECT_FALSE(State("mnuBorderNone").checked);
  EXPECT_TRUE(State("mnuDelete").enabled);

  e->setAlign(9);
  e->setBorder(0);
  Click(f, {5, 6}, Qt::RightButton);
  for (const char* name :
       {"mnuAlignLeft", "mnuAlignCenter", "mnuAlignRight", "mnuBorderAll", "mnuBorderBottom"})
    EXPECT_FALSE(State(name).checked) << name;
  EXPECT_TRUE(State("mnuBorderNone").checked);
  // The left button shows no menu.
  const std::size_t asked = modal.Questions().size();
  Click(f, {5, 6});
  EXPECT_EQ(modal.Questions().size(), asked);
}

TEST_F(MenuFixture, ChoosingAnEntryChangesTheElementAndRedraws) {
  const struct {
    const char* entry;
    int32_t align;
    int border;
  } cases[] = {
      {"mnuAlignCenter", 2, 0}, {"mnuAlignRight", 1, 0}, {"mnuAlignLeft", 0, 0},
      {"mnuBorderAll", 5, 1},   {"mnuBorderNone", 5, 0}, {"mnuBorderBottom", 5, 0},  // switched off
      {"mnuFldRender", 5, 0},   {"mnuFontColor", 5, 0},  {"mnuBackColor", 5, 0},
  };
  for (const auto& c : cases) {
    auto e = MakeElement(betField, "f", "Text", 10, 10, 100, 30);
    e->setAlign(5);
    Show(e);
    QSignalSpy render(f, &layoutField::OnEditFieldRender);
    const QImage before = Picture(*f);
    modal.QueueMenuChoice(c.entry);
    Click(f, {5, 5}, Qt::RightButton);
    EXPECT_EQ(e->Align(), c.align) << c.entry;
    EXPECT_EQ(e->Border(), c.border) << c.entry;
    EXPECT_EQ(render.count(), 0);
    EXPECT_EQ(Picture(*f) != before, c.align != 5 || c.border != 0) << c.entry;
    EXPECT_EQ(modal.PendingAnswers(), 0u);
    delete f;
  }
}

TEST_F(MenuFixture, DeleteReportsTheNameExceptForBarcodes) {
  Show(MakeElement(betLabel, "制表元素_1", "", 10, 10, 60, 30));
  QSignalSpy deleted(f, &layoutField::OnDelete);
  modal.QueueMenuChoice("mnuDelete");
  Click(f, {5, 5}, Qt::RightButton);
  ASSERT_EQ(deleted.count(), 1);
  EXPECT_EQ(deleted[0][0].value<std::string>(), "制表元素_1");

  layoutField* label = f;
  Show(MakeElement(betBarcode, "bar", "", 10, 50, 60, 30));
  QSignalSpy barDeleted(f, &layoutField::OnDelete);
  modal.QueueMenuChoice("mnuDelete");
  Click(f, {5, 5}, Qt::RightButton);
  EXPECT_FALSE(State("mnuDelete").enabled);
  EXPECT_EQ(barDeleted.count(), 0);
  (void)label;
}

TEST_F(MenuFixture, FrontAndBackChangeOnlyTheStackingOrder) {
  auto a = MakeElement(betLabel, "a", "", 10, 10, 60, 30);
  auto b = MakeElement(betLabel, "b", "", 20, 20, 60, 30);
  layoutField* fa = Show(a);
  layoutField* fb = Show(b);
  const auto order = [this] {
    std::vector<layoutField*> fields;
    for (QObject* c : p.page->children())
      if (auto* lf = qobject_cast<layoutField*>(c)) fields.push_back(lf);
    return fields;
  };
  ASSERT_EQ(order(), (std::vector<layoutField*>{fa, fb}));
  modal.QueueMenuChoice("mnuMoveTop");
  Click(fa, {2, 2}, Qt::RightButton);
  EXPECT_EQ(order(), (std::vector<layoutField*>{fb, fa}));
  modal.QueueMenuChoice("mnuMoveBtn");
  Click(fa, {2, 2}, Qt::RightButton);
  EXPECT_EQ(order(), (std::vector<layoutField*>{fa, fb}));
  EXPECT_EQ(a->Left(), TwipsX(10));
}

TEST_F(MenuFixture, FontEntryGoesThroughTheDialogAndKeepsNoEffects) {
  auto e = MakeElement(betLabel, "l", "Text", 10, 10, 100, 40);
  e->Font()->setUnderline(true);
  Show(e);
  const automation::FontPtr original = e->Font();
  // Closed without a choice: a new font with the same name, size and style.
  modal.QueueMenuChoice("mnuFont");
  Click(f, {5, 5}, Qt::RightButton);
  EXPECT_NE(e->Font(), original);
  EXPECT_EQ(e->Font()->Name(), "宋体");
  EXPECT_EQ(e->Font()->Size(), automation::Currency::fromInteger(9));
  EXPECT_FALSE(e->Font()->Underline());

  QFont chosen(QStringLiteral("DejaVu Sans"));
  chosen.setPointSize(14);
  chosen.setBold(true);
  modal.QueueMenuChoice("mnuFont");
  modal.QueueFont(chosen);
  const QImage before = Picture(*f);
  Click(f, {5, 5}, Qt::RightButton);
  EXPECT_EQ(e->Font()->Name(), "DejaVu Sans");
  EXPECT_EQ(e->Font()->Size(), automation::Currency::fromInteger(14));
  EXPECT_TRUE(e->Font()->Bold());
  EXPECT_EQ(f->DrawFont().pointSizeF(), 14.0);
  EXPECT_NE(Picture(*f), before);
}

TEST_F(MenuFixture, MouseDownComesFirstAndItsButtonDecides) {
  Show(MakeElement(betLabel, "l", "", 10, 10, 60, 30));
  std::vector<std::string> order;
  QObject::connect(
      f, &layoutField::MouseDown, f,
      [&](int16_t& Button, int16_t& Shift, float& X, float& Y) {
        order.push_back("down " + std::to_string(Button) + " " + std::to_string(Shift) + " " +
                        std::to_string(int(X)) + "," + std::to_string(int(Y)));
        Button = 2;  // the listener turns a left press into a menu
      },
      Qt::DirectConnection);
  QSignalSpy moves(f, &layoutField::MouseMove);
  Click(f, {7, 9});
  ASSERT_EQ(order, std::vector<std::string>{"down 1 0 7,9"});
  EXPECT_EQ(modal.LastQuestion().kind, ui::ScriptedModal::Kind::PopupMenu);
  QTest::mouseMove(WindowOf(f), InWindow(f, {20, 12}));
  ASSERT_GE(moves.count(), 1);
}

// ---- style toolbar ----

struct ToolbarFixture : MenuFixture {
  ToolbarFixture() {
    bar = std::make_unique<ui::ToolBar>();
    bar->AddButton("tbFntBold", "B", ui::tbrCheck);
    bar->AddButton("tbFntItalic", "I", ui::tbrCheck);
    bar->AddButton("tbAlignLeft", "L", ui::tbrButtonGroup);
    bar->AddButton("tbAlignCenter", "C", ui::tbrButtonGroup);
    bar->AddButton("tbAlignRight", "R", ui::tbrButtonGroup);
    bar->AddButton("sep", "", ui::tbrSeparator);
    bar->AddButton("tbBorderAll", "A", ui::tbrButtonGroup);
    bar->AddButton("tbBorderNone", "N", ui::tbrButtonGroup);
    bar->AddButton("tbBorderBtm", "_", ui::tbrButtonGroup);
    bar->AddButton("tbFtColor", "F");
    bar->AddButton("tbBkColor", "K");
    bar->AddButton("tbOther", "?");
    size = new QLineEdit;
    name = new QLineEdit;
    bar->AddControl(size);
    bar->AddControl(name);
    bar->show();
    (void)QTest::qWaitForWindowExposed(bar.get());
  }
  int Value(const char* key) const { return bar->Buttons(key)->Value(); }
  void ClickButton(const char* key) { QTest::mouseClick(bar->Buttons(key), Qt::LeftButton); }

  std::unique_ptr<ui::ToolBar> bar;
  QLineEdit* size = nullptr;
  QLineEdit* name = nullptr;
};

TEST_F(ToolbarFixture, APressSynchronisesTheBoundToolbar) {
  auto e = MakeElement(betLabel, "l", "", 10, 10, 60, 30);
  e->Font()->setBold(true);
  e->setAlign(2);
  e->setBorder(2);
  Show(e);
  f->BindStyleToolBar(bar.get());
  EXPECT_EQ(Value("tbFntBold"), 0);  // binding alone does not synchronise
  Click(f, {5, 5});
  EXPECT_EQ(name->text().toStdString(), "宋体");
  EXPECT_EQ(size->text().toStdString(), "9");
  EXPECT_EQ(Value("tbFntBold"), 1);
  EXPECT_EQ(Value("tbFntItalic"), 0);
  EXPECT_EQ(Value("tbAlignCenter"), 1);
  EXPECT_EQ(Value("tbAlignLeft"), 0);
  EXPECT_EQ(Value("tbBorderAll"), 1);  // a bottom line counts as a border here

  e->Font()->setSize(automation::Currency::fromDouble(10.5));
  e->setAlign(4);  // no button for it: the group keeps its pressed button
  e->setBorder(0);
  Click(f, {5, 5}, Qt::RightButton);  // after the menu too
  EXPECT_EQ(size->text().toStdString(), "10.5");
  EXPECT_EQ(Value("tbAlignCenter"), 1);
  EXPECT_EQ(Value("tbBorderNone"), 1);
  EXPECT_EQ(Value("tbBorderAll"), 0);

  f->BindStyleToolBar(nullptr);
  for (const char* key : {"tbFntBold", "tbFntItalic", "tbAlignLeft", "tbAlignCenter",
                          "tbAlignRight", "tbBorderAll", "tbBorderNone"})
    EXPECT_EQ(Value(key), 0) << key;
  EXPECT_EQ(f->StyleToolbar(), nullptr);
}

TEST_F(ToolbarFixture, ButtonClicksChangeTheBoundElement) {
  auto e = MakeElement(betField, "f", "Text", 10, 10, 100, 30);
  Show(e);
  f->BindStyleToolBar(bar.get());
  ClickButton("tbFntBold");
  EXPECT_TRUE(e->Font()->Bold());
  EXPECT_TRUE(f->DrawFont().bold());
  ClickButton("tbFntBold");
  EXPECT_FALSE(e->Font()->Bold());
  ClickButton("tbFntItalic");
  EXPECT_TRUE(e->Font()->Italic());
  const QImage before = Picture(*f);
  ClickButton("tbAlignRight");
  EXPECT_EQ(e->Align(), 1);
  EXPECT_NE(Picture(*f), before);
  ClickButton("tbAlignCenter");
  EXPECT_EQ(e->Align(), 2);
  ClickButton("tbAlignLeft");
  EXPECT_EQ(e->Align(), 0);
  ClickButton("tbBorderBtm");
  EXPECT_EQ(e->Border(), 2);
  EXPECT_EQ(Picture(*f).pixel(0, 0), Rgb(ui::kBlack));
  ClickButton("tbBorderNone");
  EXPECT_EQ(e->Border(), 0);
  ClickButton("tbBorderAll");
  EXPECT_EQ(e->Border(), 1);
  modal.QueueColor(0x00FF00u);
  ClickButton("tbFtColor");
  EXPECT_EQ(e->FontColor(), 0x00FF00);
  modal.QueueColor(std::nullopt);  // closed: the colour stays
  ClickButton("tbBkColor");
  EXPECT_EQ(e->BackColor(), 0xFFFFFF);
  modal.QueueColor(0x0000FFu);
  ClickButton("tbBkColor");
  EXPECT_EQ(e->BackColor(), 0x0000FF);
  EXPECT_EQ(Picture(*f).pixel(2, 2), Rgb(0x0000FF));  // the click redraws
  ClickButton("tbOther");
  EXPECT_EQ(e->Border(), 1);

  // Released, the toolbar no longer reaches the element.
  f->BindStyleToolBar(nullptr);
  ClickButton("tbBorderNone");
  EXPECT_EQ(e->Border(), 1);
  // Bound to another control, only that one follows.
  auto other = MakeElement(betLabel, "o", "", 10, 60, 100, 30);
  layoutField* first = f;
  Show(other);
  first->BindStyleToolBar(bar.get());
  f->BindStyleToolBar(bar.get());
  first->BindStyleToolBar(nullptr);
  ClickButton("tbBorderBtm");
  EXPECT_EQ(other->Border(), 2);
  EXPECT_EQ(e->Border(), 1);
}

TEST_F(ToolbarFixture, AToolbarThatCannotShowTheFontStillGetsItsButtons) {
  ui::ToolBar small;
  small.AddButton("tbFntBold", "B", ui::tbrCheck);
  auto e = MakeElement(betLabel, "l", "", 10, 10, 60, 30);
  e->Font()->setBold(true);
  Show(e);
  f->BindStyleToolBar(&small);
  Click(f, {5, 5});
  EXPECT_EQ(small.Buttons("tbFntBold")->Value(), 1);
  f->BindStyleToolBar(nullptr);
}

}  // namespace
}  // namespace tfcanvas
