#include <gtest/gtest.h>
#include <QSignalSpy>

#include <vector>

#include "designer/drag/CDraggerCellLayoutEx.h"
#include "platform/automation/Error.h"
#include "platform/ui/Cursors.h"
#include "tests/designer/drag/DragTestSupport.h"

namespace tfcanvas {
namespace {

using namespace tfcanvas::testing;

std::vector<double> Values(const automation::Collection& c) {
  std::vector<double> out;
  for (const auto& v : c) out.push_back(v.ToDouble());
  return out;
}

automation::CollectionPtr Texts(std::initializer_list<automation::Variant> items) {
  auto c = std::make_shared<automation::Collection>();
  for (const auto& v : items) c->Add(v);
  return c;
}

// A window with the page and its two rulers, laid out as the canvas does.
struct ScaledPage {
  ScaledPage() {
    window.resize(330, 220);
    top = new ui::Surface(&window);
    left = new ui::Surface(&window);
    page = new ui::Surface(&window);
    top->setGeometry(30, 0, 300, 20);
    left->setGeometry(0, 20, 30, 200);
    page->setGeometry(30, 20, 300, 200);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    layout.SetDriver(page, &driver);
    layout.SetScaleHeader(top, left);
    layout.Start();
  }

  TestTarget* AddTarget(int l, int t, int w, int h) {
    auto* target = new TestTarget(page);
    target->Move(l, t, w, h);
    target->show();
    return target;
  }

  QWidget window;
  ui::Surface* top;
  ui::Surface* left;
  ui::Surface* page;
  CDraggerDriver driver;
  CDraggerCellLayoutEx layout;
};

// The lists are what the label stores: drawing shows the default cells
// beyond their end without lengthening them; a lookup grows them.
TEST(CDraggerCellLayoutEx, StartDrawsTheDefaultCellsAndRulerSeparatorsWithoutLengtheningTheLists) {
  ScaledPage p;
  EXPECT_EQ(Values(*p.layout.ColScales()), (std::vector<double>{-1}));
  EXPECT_EQ(Values(*p.layout.RowScales()), (std::vector<double>{-1}));

  const QRgb black = Rgb(ui::kBlack), white = Rgb(ui::kWhite), face = Rgb(ui::kButtonFace);
  const QImage& pg = p.page->Image();
  const QImage& col = p.top->Image();
  const QImage& row = p.left->Image();
  EXPECT_EQ(pg.pixel(54, 100), face);
  EXPECT_EQ(pg.pixel(55, 100), white);
  EXPECT_EQ(pg.pixel(274, 10), face);
  EXPECT_EQ(pg.pixel(100, 21), face);
  EXPECT_EQ(pg.pixel(100, 22), white);
  EXPECT_EQ(col.pixel(55, 2), black);
  EXPECT_EQ(col.pixel(56, 2), white);
  EXPECT_EQ(col.pixel(54, 2), face);
  EXPECT_EQ(col.pixel(55, 19), black);
  EXPECT_EQ(row.pixel(2, 22), black);
  EXPECT_EQ(row.pixel(2, 23), white);
  EXPECT_EQ(row.pixel(2, 21), face);
  // Label A is written between the first two borders.
  bool ink = false;
  for (int x = 1; x < 54; ++x)
    for (int y = 0; y < 20; ++y) ink = ink || (col.pixel(x, y) != face && x > 0 && y > 0 && y < 19);
  EXPECT_TRUE(ink);

  EXPECT_EQ(pg.pixel(100, 100), white);
  p.layout.ShutDown();
  EXPECT_EQ(p.page->Image().pixel(100, 100), Rgb(p.page->BackColor()));
  EXPECT_EQ(p.top->Image().pixel(55, 2), black);  // the rulers keep theirs
}

TEST(CDraggerCellLayoutEx, SnapsMovesAndResizesToTheCells) {
  ScaledPage p;
  struct Case {
    float x, snapped;
  } cases[] = {{30, 54}, {26, -1}, {26.5f, -1}, {27, 54}, {-50, -1}};
  for (const auto& c : cases) {
    bool cancel = false;
    float x = c.x, y = 5;
    p.layout.m_Dragger_OnMoving(cancel, x, y);
    EXPECT_EQ(x, c.snapped) << c.x;
    EXPECT_EQ(y, -1);
  }
  bool cancel = false;
  DragRect r{2, 3, 50, 18};
  p.layout.m_Dragger_OnResizing(cancel, r);
  EXPECT_FALSE(cancel);
  EXPECT_EQ(r, (DragRect{-1, -1, 55, 22}));
  r = {2, 3, 20, 18};
  p.layout.m_Dragger_OnResizing(cancel, r);
  EXPECT_TRUE(cancel);
}

TEST(CDraggerCellLayoutEx, LookupsGrowTheLiveListOnDemand) {
  ScaledPage p;
  const auto held = p.layout.ColScales();
  EXPECT_EQ(p.layout.GetLocalCell(1000, 30), (DragRect{989, 21, 1044, 43}));
  EXPECT_EQ(Values(*held).back(), 1044);
  EXPECT_EQ(held->Count(), 20);
  p.layout.ShutDown();
  EXPECT_EQ(p.layout.GetLocalCell(1000, 30), DragRect{});
}

TEST(CDraggerCellLayoutEx, SettingScalesReadsNumbersAndIgnoresEmptyLists) {
  ScaledPage p;
  p.layout.setColScales(Texts({"0", "100", "250"}));
  EXPECT_EQ(Values(*p.layout.ColScales()), (std::vector<double>{0, 100, 250}));
  p.layout.setColScales(std::make_shared<automation::Collection>());
  p.layout.setColScales(nullptr);
  EXPECT_EQ(Values(*p.layout.ColScales()), (std::vector<double>{0, 100, 250}));
  p.layout.Refresh(0, 0);
  EXPECT_EQ(Values(*p.layout.ColScales()), (std::vector<double>{0, 100, 250}));
  EXPECT_EQ(p.page->Image().pixel(100, 50), Rgb(ui::kButtonFace));

  p.layout.setRowScales(Texts({"-1", " 12.5px", "abc", automation::Variant(40.0),
                               automation::Variant::Null(), "1e1", "+7", ".5", "-"}));
  EXPECT_EQ(Values(*p.layout.RowScales()),
            (std::vector<double>{-1, 12.5, 0, 40, 0, 10, 7, 0.5, 0}));
}

TEST(CDraggerCellLayoutEx, OriginShiftsDrawingAndLookups) {
  ScaledPage p;
  p.layout.setColScales(Texts({"-1", "154", "300"}));
  p.layout.Refresh(100, 0);
  EXPECT_EQ(p.layout.OriX(), 100);
  const QImage& pg = p.page->Image();
  const QImage& col = p.top->Image();
  EXPECT_EQ(pg.pixel(54, 100), Rgb(ui::kButtonFace));
  EXPECT_EQ(col.pixel(55, 5), Rgb(ui::kBlack));
  EXPECT_EQ(col.pixel(56, 5), Rgb(ui::kWhite));
  EXPECT_EQ(pg.pixel(200, 100), Rgb(ui::kButtonFace));
  EXPECT_EQ(p.layout.GetLocalCell(60, 0).Left, 54);
  EXPECT_EQ(p.layout.GetLocalCell(60, 0).Right, 200);

  // A resize of any of the surfaces redraws with the origin reset.
  p.left->resize(30, 190);
  EXPECT_EQ(p.layout.OriX(), 0);
  EXPECT_EQ(p.page->Image().pixel(154, 100), Rgb(ui::kButtonFace));
}

TEST(CDraggerCellLayoutEx, RulerDragResizesTheColumnResnapsAndRaisesOnCellResized) {
  ScaledPage p;
  TestTarget* t = p.AddTarget(54, 21, 56, 23);
  p.driver.BindTarget(t, 0, 0);
  QSignalSpy resized(&p.layout, &CDraggerCellLayoutEx::OnCellResized);

  Move(p.top, {1, 5});
  EXPECT_EQ(p.top->MousePointer(), ui::ccDefault);  // the first border is fixed
  Press(p.top, {1, 5});
  EXPECT_FALSE(p.layout.RulerDragging());
  Release(p.top, {1, 5});
  EXPECT_EQ(resized.count(), 0);

  Move(p.top, {56, 5});
  EXPECT_EQ(p.top->MousePointer(), ui::ccSizeWE);
  Press(p.top, {56, 5});
  EXPECT_TRUE(p.layout.RulerDragging());
  Move(p.top, {76, 5});
  EXPECT_EQ(Values(*p.layout.ColScales()), (std::vector<double>{-1, 74, 129}));
  EXPECT_EQ(p.page->Image().pixel(74, 100), Rgb(ui::kButtonFace));
  EXPECT_EQ(p.top->Image().pixel(75, 5), Rgb(ui::kBlack));
  Move(p.top, {10, 5});  // narrower than 10 pixels: ignored
  EXPECT_EQ(Values(*p.layout.ColScales())[1], 74);
  Release(p.top, {10, 5});

  EXPECT_EQ(resized.count(), 1);
  EXPECT_FALSE(p.layout.RulerDragging());
  EXPECT_EQ(t->geometry(), QRect(74, 21, 56, 23));
  EXPECT_EQ(p.driver.Handles()[0], (DragRect{67, 14, 74, 21}));
  Move(p.top, {150, 5});
  EXPECT_EQ(p.top->MousePointer(), ui::ccDefault);
}

// Lists kept by someone else, as texts, counting the layout's writes.
struct TextSource : IScaleSource {
  std::vector<std::string> texts[2];
  std::uint64_t revision[2] = {0, 0};
  int writes[2] = {0, 0};

  automation::CollectionPtr ReadScales(bool rows) override {
    auto c = std::make_shared<automation::Collection>();
    for (const std::string& t : texts[rows]) c->Add(automation::Variant(t));
    return c;
  }
  void WriteScales(bool rows, const automation::CollectionPtr& borders) override {
    texts[rows].clear();
    for (const auto& v : *borders) texts[rows].push_back(v.ToString());
    ++revision[rows];
    ++writes[rows];
  }
  std::uint64_t ScalesRevision(bool rows) override { return revision[rows]; }
  void Set(bool rows, std::vector<std::string> t) {
    texts[rows] = std::move(t);
    ++revision[rows];
  }
};

// The source is the one place of the lists: the layout draws and snaps from
// what it holds (read again when it changes there), stores each accepted
// move of a ruler drag at once and both lists with every border added on
// demand at the end; lookups alone store nothing.
TEST(CDraggerCellLayoutEx, AScaleSourceIsReadWhenItChangesAndTakesEveryMovedBorder) {
  ScaledPage p;
  TextSource source;
  source.Set(false, {"-1", "100abc"});
  p.layout.setScaleSource(&source);
  EXPECT_EQ(Values(*p.layout.ColScales()), (std::vector<double>{-1, 100}));
  EXPECT_EQ(Values(*p.layout.RowScales()), (std::vector<double>{-1}));
  EXPECT_EQ(p.layout.GetLocalCell(300, 30), (DragRect{265, 21, 320, 43}));
  EXPECT_EQ(p.layout.ColScales()->Count(), 6);
  EXPECT_EQ(source.texts[0], (std::vector<std::string>{"-1", "100abc"}));
  EXPECT_EQ(source.writes[0] + source.writes[1], 0);

  source.Set(false, {"-1", "80"});
  p.layout.Refresh(0, 0);
  EXPECT_EQ(p.page->Image().pixel(80, 100), Rgb(ui::kButtonFace));
  Press(p.top, {81, 5});
  Move(p.top, {101, 5});
  EXPECT_EQ(source.texts[0], (std::vector<std::string>{"-1", "100", "155"}));
  EXPECT_EQ(source.writes[1], 0);
  EXPECT_EQ(p.page->Image().pixel(100, 100), Rgb(ui::kButtonFace));
  Release(p.top, {101, 5});
  EXPECT_EQ(source.texts[0], (std::vector<std::string>{"-1", "100", "155"}));
  EXPECT_EQ(source.texts[1], (std::vector<std::string>{"-1", "21", "43"}));
  EXPECT_GE(source.writes[0], 2);

  // An empty stored list reads as a new one; a set is stored.
  source.Set(false, {});
  EXPECT_EQ(Values(*p.layout.ColScales()), (std::vector<double>{-1}));
  p.layout.setColScales(Texts({"0", "60.5"}));
  EXPECT_EQ(source.texts[0], (std::vector<std::string>{"0", "60.5"}));
  p.layout.setScaleSource(nullptr);
  EXPECT_EQ(Values(*p.layout.ColScales()), (std::vector<double>{0, 60.5}));
}

// With the page shown from x 100, everything in and out is a container
// coordinate: page border 109 is container 9, 164 is 64. A border is grabbed
// up to 3 pixels away and not at 4; OnCellResized comes after the elements
// were re-snapped and the handles followed them.
TEST(CDraggerCellLayoutEx, AnOriginMovesSnapsGrabsAndResnapsInContainerCoordinates) {
  ScaledPage p;
  p.layout.Refresh(100, 0);
  TestTarget* t = p.AddTarget(9, 21, 56, 23);
  p.driver.BindTarget(t, 0, 0);

  struct Case {
    float x;
    float snapped;
  } moves[] = {{9, 9}, {36.5f, 9}, {37, 64}, {64, 64}, {8, 9}, {-19, -46}};
  for (const auto& c : moves) {
    bool cancel = false;
    float x = c.x, y = 21;
    p.layout.m_Dragger_OnMoving(cancel, x, y);
    EXPECT_EQ(x, c.snapped) << c.x;
  }
  EXPECT_EQ(p.layout.GetLocalCell(9, 21), (DragRect{9, 21, 64, 43}));

  Move(p.top, {68, 5});
  EXPECT_EQ(p.top->MousePointer(), ui::ccDefault);
  Move(p.top, {67, 5});
  EXPECT_EQ(p.top->MousePointer(), ui::ccSizeWE);

  QRect atSignal;
  DragRect handleAtSignal;
  QObject::connect(&p.layout, &CDraggerCellLayoutEx::OnCellResized, [&] {
    atSignal = t->geometry();
    handleAtSignal = p.driver.Handles()[0];
  });
  Press(p.top, {67, 5});
  ASSERT_TRUE(p.layout.RulerDragging());
  Move(p.top, {87, 5});
  const std::vector<double> borders = Values(*p.layout.ColScales());
  EXPECT_EQ(std::vector<double>(borders.begin(), borders.begin() + 5),
            (std::vector<double>{-1, 54, 109, 184, 239}));
  Release(p.top, {87, 5});
  EXPECT_EQ(atSignal, QRect(9, 21, 76, 23));
  EXPECT_EQ(handleAtSignal, (DragRect{2, 14, 9, 21}));
  EXPECT_EQ(p.layout.OriX(), 100);
}

TEST(CDraggerCellLayoutEx, RowRulerDragKeepsTheMinimumHeight) {
  ScaledPage p;
  TestTarget* t = p.AddTarget(54, 43, 56, 23);
  QSignalSpy resized(&p.layout, &CDraggerCellLayoutEx::OnCellResized);
  Move(p.left, {5, 44});
  EXPECT_EQ(p.left->MousePointer(), ui::ccSizeNS);
  Press(p.left, {5, 44});
  Move(p.left, {5, 28});  // border 43 to 27: row 2 keeps 6 < 7 pixels
  EXPECT_EQ(Values(*p.layout.RowScales())[2], 43);
  Move(p.left, {5, 29});
  EXPECT_EQ(Values(*p.layout.RowScales())[2], 28);
  EXPECT_EQ(Values(*p.layout.RowScales())[3], 50);
  Release(p.left, {5, 29});
  EXPECT_EQ(resized.count(), 1);
  EXPECT_EQ(t->geometry(), QRect(54, 28, 56, 23));
}

// Scale lists come from files: their texts may hold fractions, borders out of
// order and numbers beyond 32 bits. A ruler drag over them must leave every
// element with a size of at least one cell and raise nothing.
TEST(CDraggerCellLayoutEx, RulerDragOverStoredBordersKeepsEveryElementAtLeastOneCell) {
  struct Case {
    std::initializer_list<automation::Variant> scales;
    QRect before, after;
  } cases[] = {
      // The re-snap once gave this element a width of -29 and ended the process.
      {{"-1", "54", "100.5", "110", "200"}, {100, 30, 11, 20}, {60, 30, 11, 20}},
      // Out of order: both edges map to 80; the element keeps the smallest
      // column a drag can make (10 pixels, plus the one that covers both lines).
      {{"-1", "54", "120", "100", "200"}, {100, 30, 11, 20}, {80, 30, 11, 20}},
  };
  for (const auto& c : cases) {
    ScaledPage p;
    p.layout.setColScales(Texts(c.scales));
    p.layout.Refresh(0, 0);
    TestTarget* t = p.AddTarget(c.before.x(), c.before.y(), c.before.width(), c.before.height());
    ::testing::internal::CaptureStderr();
    Press(p.top, {54, 10});
    Move(p.top, {34, 10});
    Move(p.top, {14, 10});
    Release(p.top, {14, 10});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(Values(*p.layout.ColScales())[1], 14);
    EXPECT_EQ(t->geometry(), c.after) << Values(*p.layout.ColScales())[2];
  }
}

TEST(CDraggerCellLayoutEx, BordersBeyond32BitsAreClampedAndListsGrowOnlyAsFarAsTheyMay) {
  struct Case {
    std::initializer_list<automation::Variant> scales;
    std::vector<double> read;
  } cases[] = {
      {{"-1", "54", "1e12"}, {-1, 54, 2147483647}},
      {{"-1", "54", "3000000000", "-3000000000"}, {-1, 54, 2147483647, -2147483648.0}},
      {{"-1", "-3000000000"}, {-1, -2147483648.0}},
  };
  for (const auto& c : cases) {
    ScaledPage p;
    p.layout.setColScales(Texts(c.scales));
    auto read = Values(*p.layout.ColScales());
    EXPECT_EQ(read, c.read);
    // Drawing grows the list from its last border towards the visible area;
    // from far below it stops at the longest list a label can store.
    p.layout.Refresh(0, 0);
    EXPECT_LE(p.layout.ColScales()->Count(), CellGeometry::kMaxBorders);
    TestTarget* t = p.AddTarget(60, 30, 20, 20);
    ::testing::internal::CaptureStderr();
    Press(p.top, {54, 10});
    Move(p.top, {80, 10});
    Release(p.top, {80, 10});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_GE(t->width(), 2);
  }
  // A lookup with the largest origin takes its sums in range or raises
  // overflow; it never wraps around.
  ScaledPage p;
  p.layout.Refresh(2147483647, 0);
  try {
    p.layout.GetLocalCell(10, 10);
    ADD_FAILURE() << "no overflow";
  } catch (const automation::Error& e) {
    EXPECT_EQ(e.Number(), automation::err::Overflow);
  }
}

}  // namespace
}  // namespace tfcanvas
