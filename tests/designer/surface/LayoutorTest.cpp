#include <gtest/gtest.h>
#include <QScrollBar>
#include <QSignalSpy>
#include <QUndoStack>
#include <map>

#include "designer/edit/EditModel.h"
#include "platform/ui/Cursors.h"
#include "tests/designer/surface/DesignerTestSupport.h"

namespace tfcanvas {
namespace {

using namespace tfcanvas::testing;

int BlackInRow(const QImage& image, int y, int from, int to) {
  int n = 0;
  for (int x = from; x <= to; ++x) n += image.pixel(x, y) == Rgb(ui::kBlack);
  return n;
}

// A canvas on its own, shown, with a 300 x 150 page and the default cells
// (columns -1, 54, 109, ...; rows -1, 21, 43, ...).
struct Canvas {
  Canvas() {
    window.resize(500, 320);
    canvas = new layoutor(&window);
    canvas->setGeometry(0, 0, 500, 320);
    canvas->setBillWidth(300);
    canvas->setBillHeight(150);
    window.show();
    window.activateWindow();
    (void)QTest::qWaitForWindowActive(&window);
    canvas->InitScales(nullptr, nullptr);
    QCoreApplication::processEvents();
  }

  ui::Surface* page() const { return canvas->picMain(); }
  layoutField* Load(const CEntityElementPtr& e) {
    canvas->LoadEntity(e);
    return canvas->ControlOf(e->Name());
  }
  void Select(layoutField* c) {
    Press(page(), c->GeometryInContainer().center());
    Release(page(), c->GeometryInContainer().center());
  }

  QWidget window;
  layoutor* canvas;
};

TEST(layoutor, PlacesRulersAndPageAndKeepsItsMinimumSize) {
  Canvas c;
  EXPECT_EQ(c.canvas->picLeft()->geometry(), QRect(0, 19, 35, 320 - 19));
  EXPECT_EQ(c.canvas->picTop()->geometry(), QRect(34, 0, 500 - 34, 20));
  EXPECT_EQ(c.page()->geometry(), QRect(35, 20, 500 - 34, 320 - 19));
  EXPECT_FALSE(c.canvas->HorizontalScrollBar()->isVisible());
  c.canvas->resize(40, 70);
  EXPECT_EQ(c.canvas->size(), QSize(100, 100));
  // The page no longer fits: scroll bars take their room from it.
  const int barW = c.canvas->VerticalScrollBar()->width();
  const int barH = c.canvas->HorizontalScrollBar()->height();
  EXPECT_TRUE(c.canvas->VerticalScrollBar()->isVisible());
  EXPECT_EQ(c.page()->geometry(), QRect(35, 20, 66 - barW, 81 - barH));
  // The template control waits hidden off the page.
  ASSERT_NE(c.canvas->txtElement(0), nullptr);
  EXPECT_FALSE(c.canvas->txtElement(0)->isVisible());
  EXPECT_EQ(c.canvas->txtElement(0)->pos(), QPoint(-100, -100));
}

TEST(layoutor, DrawsDottedRedPageEdgesAndShowsSizingCursors) {
  Canvas c;
  const QImage shown = c.page()->ScreenImage();
  const QRgb red = Rgb(layoutor::kEdgeColor);
  int right = 0, bottom = 0;
  for (int y = 0; y < 150; ++y) right += shown.pixel(300, y) == red;
  for (int x = 0; x < 300; ++x) bottom += shown.pixel(x, 150) == red;
  // Dotted: about half of each edge is drawn, nothing beyond it.
  EXPECT_GT(right, 50);
  EXPECT_LT(right, 100);
  EXPECT_GT(bottom, 100);
  EXPECT_LT(bottom, 200);
  EXPECT_NE(shown.pixel(301, 40), red);
  EXPECT_NE(shown.pixel(40, 151), red);

  struct Case {
    QPoint at;
    int cursor;
  } cases[] = {{{302, 50}, ui::ccSizeWE},
               {{100, 148}, ui::ccSizeNS},
               {{298, 145}, ui::ccSizeNWSE},
               {{305, 155}, ui::ccDefault},
               {{310, 200}, ui::ccDefault}};
  for (const Case& k : cases) {
    Move(c.page(), k.at);
    EXPECT_EQ(c.page()->MousePointer(), k.cursor) << k.at.x() << "," << k.at.y();
  }
}

TEST(layoutor, PageEdgesAreGrabbedThreePixelsEitherSideAndTheCornerTen) {
  Canvas c;  // edges at x = 300 and y = 150
  struct Case {
    QPoint at;
    int cursor;
  } cases[] = {
      {{297, 50}, ui::ccSizeWE},   {{303, 50}, ui::ccSizeWE},    {{296, 50}, ui::ccDefault},
      {{304, 50}, ui::ccDefault},  {{100, 147}, ui::ccSizeNS},   {{100, 153}, ui::ccSizeNS},
      {{100, 146}, ui::ccDefault}, {{100, 154}, ui::ccDefault},  {{300, 140}, ui::ccSizeNWSE},
      {{300, 139}, ui::ccSizeWE},  {{290, 150}, ui::ccSizeNWSE}, {{289, 150}, ui::ccSizeNS},
      {{300, 150}, ui::ccDefault}};  // beyond both edges' ends
  for (const Case& k : cases) {
    Move(c.page(), k.at);
    EXPECT_EQ(c.page()->MousePointer(), k.cursor) << k.at.x() << "," << k.at.y();
  }
  // A press in the zone drags that edge.
  Drag(c.page(), {303, 50}, {250, 50});
  EXPECT_EQ(c.canvas->BillWidth(), 250);
  EXPECT_EQ(c.canvas->BillHeight(), 150);
}

TEST(layoutor, PageEdgeDragResizesWithAFiftyPixelMinimumAndReportsAtTheEnd) {
  Canvas c;
  QSignalSpy resized(c.canvas, &layoutor::OnBillResize);
  Drag(c.page(), {300, 50}, {20, 50});
  EXPECT_EQ(c.canvas->BillWidth(), 50);
  EXPECT_EQ(c.canvas->BillHeight(), 150);
  EXPECT_EQ(resized.count(), 1);
  Drag(c.page(), {30, 150}, {120, 200});
  EXPECT_EQ(c.canvas->BillWidth(), 50);
  EXPECT_EQ(c.canvas->BillHeight(), 200);
  Drag(c.page(), {48, 198}, {250, 230});  // the corner
  EXPECT_EQ(c.canvas->BillWidth(), 250);
  EXPECT_EQ(c.canvas->BillHeight(), 230);
  EXPECT_EQ(resized.count(), 3);
  int edge = 0;
  const QImage shown = c.page()->ScreenImage();
  for (int y = 0; y < 230; ++y) edge += shown.pixel(250, y) == Rgb(layoutor::kEdgeColor);
  EXPECT_GT(edge, 50);
}

TEST(layoutor, CreationDragReportsTheCoveredCellsOnlyWhenThePointerMoved) {
  Canvas c;
  QSignalSpy created(c.canvas, &layoutor::OnElementCreate);
  c.canvas->setCreateMode(true);
  c.canvas->setCreateCtrlType(betLabel);
  Press(c.page(), {10, 10});
  Release(c.page(), {10, 10});
  EXPECT_EQ(created.count(), 0);
  EXPECT_FALSE(c.canvas->CreateMode());

  c.canvas->setCreateMode(true);
  Press(c.page(), {10, 10});
  Move(c.page(), {70, 12});
  // The band covers both cells, two pixels wide, drawn over the page.
  EXPECT_GT(BlackInRow(c.page()->ScreenImage(), 10, 105, 113), 0);
  Release(c.page(), {70, 12});
  ASSERT_EQ(created.count(), 1);
  const QList<QVariant> args = created.takeFirst();
  EXPECT_EQ(args[0].value<uint8_t>(), betLabel);
  EXPECT_FLOAT_EQ(args[1].toFloat(), -1);   // xLeft
  EXPECT_FLOAT_EQ(args[2].toFloat(), 110);  // xWidth
  EXPECT_FLOAT_EQ(args[3].toFloat(), -1);   // yTop
  EXPECT_FLOAT_EQ(args[4].toFloat(), 22);   // yHeight
  EXPECT_FALSE(c.canvas->CreateMode());
  EXPECT_EQ(BlackInRow(c.page()->ScreenImage(), 10, 105, 113), 0);
}

TEST(layoutor, ACreationDragEndingOnACellWithoutHeightReportsNothing) {
  Canvas c;
  // Rows -1, 20.8, 21.3, 43: the second row rounds to no height at all.
  auto rows = std::make_shared<automation::Collection>();
  for (const char* border : {"-1", "20.8", "21.3", "43"}) rows->Add(automation::Variant(border));
  c.canvas->InitScales(nullptr, rows);
  QSignalSpy created(c.canvas, &layoutor::OnElementCreate);
  c.canvas->setCreateMode(true);
  Press(c.page(), {10, 10});
  Move(c.page(), {70, 21});
  ASSERT_EQ(c.canvas->SnapLayout()->GetLocalCell(70, 21).Top,
            c.canvas->SnapLayout()->GetLocalCell(70, 21).Bottom);
  Release(c.page(), {70, 21});
  EXPECT_EQ(created.count(), 0);
  EXPECT_FALSE(c.canvas->CreateMode());
}

TEST(layoutor, EscapeCancelsTheCreationDragButKeepsCreateMode) {
  Canvas c;
  QSignalSpy created(c.canvas, &layoutor::OnElementCreate);
  c.canvas->setCreateMode(true);
  Press(c.page(), {10, 10});
  Move(c.page(), {70, 40});
  QTest::keyClick(c.page(), Qt::Key_Escape);
  EXPECT_FALSE(c.canvas->Creating());
  EXPECT_TRUE(c.canvas->CreateMode());
  Move(c.page(), {130, 40});
  Release(c.page(), {130, 40});
  EXPECT_EQ(created.count(), 0);
  EXPECT_EQ(BlackInRow(c.page()->ScreenImage(), 30, 105, 113), 0);
  // The next press starts a new drag.
  Press(c.page(), {120, 30});
  Move(c.page(), {180, 30});
  Release(c.page(), {180, 30});
  ASSERT_EQ(created.count(), 1);
  EXPECT_FLOAT_EQ(created.first()[1].toFloat(), 109);
}

TEST(layoutor, PressesOnTheSelectionHandlesAndWithTheRightButtonKeepTheSelection) {
  Canvas c;
  layoutField* a = c.Load(MakeElement("a", betLabel, 54, 21, 56, 23, "A"));
  QSignalSpy selected(c.canvas, &layoutor::OnElementSelect);
  QSignalSpy deselected(c.canvas, &layoutor::OnElementDeSelect);
  QSignalSpy menu(c.canvas, &layoutor::OnContextMenu);
  c.Select(a);
  ASSERT_EQ(selected.count(), 1);
  EXPECT_EQ(selected.first()[0].value<std::string>(), "a");
  EXPECT_EQ(c.canvas->dragDriver()->TargethWnd(), a->hWnd());
  EXPECT_TRUE(c.page()->hasFocus());

  // Hovering over a handle shows the driver's sizing cursor, not the page's.
  Move(c.page(), {113, 47});
  EXPECT_EQ(c.page()->MousePointer(), ui::ccSizeNWSE);
  Press(c.page(), {113, 47});
  Release(c.page(), {113, 47});
  EXPECT_EQ(deselected.count(), 0);
  EXPECT_FALSE(c.canvas->PageResizing());

  Press(c.page(), {250, 120}, Qt::RightButton);
  Release(c.page(), {250, 120}, Qt::RightButton);
  EXPECT_EQ(menu.count(), 1);
  EXPECT_EQ(deselected.count(), 0);
  EXPECT_EQ(c.canvas->dragDriver()->TargethWnd(), a->hWnd());

  Press(c.page(), {250, 120});
  Release(c.page(), {250, 120});
  EXPECT_EQ(deselected.count(), 1);
  EXPECT_EQ(c.canvas->dragDriver()->TargethWnd(), 0);
}

TEST(layoutor, EveryMoveStepIsWrittenIntoTheElementBeforeItIsReported) {
  Canvas c;
  auto e = MakeElement("a", betLabel, 54, 21, 56, 23, "A");
  layoutField* a = c.Load(e);
  std::vector<int32_t> seen;
  QObject::connect(c.canvas, &layoutor::OnElementPropertyChange, [&](const std::string& name) {
    EXPECT_EQ(name, "a");
    seen.push_back(e->Left());
  });
  const QPoint grip = a->GeometryInContainer().center();
  Press(c.page(), grip);
  for (int dx = 10; dx <= 110; dx += 10) Move(c.page(), grip + QPoint(dx, 0));
  Release(c.page(), {200, 32});
  // Snapped twice: into column C, then D; no report while the cell stayed.
  EXPECT_EQ(seen, (std::vector<int32_t>{TwX(109), TwX(164)}));
  EXPECT_EQ(a->GeometryInContainer().topLeft(), QPoint(164, 21));
  EXPECT_EQ(e->Top(), TwY(21));
}

TEST(layoutor, TablesGetNoControlAndUnloadingReleasesOnlyTheSelectedElement) {
  Canvas c;
  c.canvas->LoadEntity(MakeElement("table", betTable, 0, 0, 50, 50));
  EXPECT_EQ(c.canvas->ControlOf("table"), nullptr);
  EXPECT_EQ(c.canvas->ElementControlCount(), 0);
  c.canvas->UnLoadEntity("table");
  c.canvas->UnLoadEntity("nobody");

  layoutField* a = c.Load(MakeElement("a", betLabel, 54, 21, 56, 23));
  QPointer<layoutField> b = c.Load(MakeElement("b", betLabel, 164, 65, 56, 23));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  c.Select(a);
  QSignalSpy deselected(c.canvas, &layoutor::OnElementDeSelect);
  c.canvas->UnLoadEntity("B");  // names are found without regard to case
  EXPECT_EQ(deselected.count(), 0);
  EXPECT_EQ(c.canvas->dragDriver()->TargethWnd(), a->hWnd());
  EXPECT_TRUE(b.isNull());

  // The driver lets go before the deselection is reported.
  QObject::connect(c.canvas, &layoutor::OnElementDeSelect,
                   [&] { EXPECT_EQ(c.canvas->dragDriver()->TargethWnd(), 0); });
  c.canvas->UnLoadEntity("a");
  EXPECT_EQ(deselected.count(), 1);
  EXPECT_EQ(c.canvas->ControlOf("a"), nullptr);
  EXPECT_EQ(c.canvas->ElementControlCount(), 0);
  // New controls take the index after the highest in use.
  c.Load(MakeElement("c", betLabel, 0, 0, 20, 20));
  EXPECT_NE(c.canvas->txtElement(1), nullptr);
}

TEST(layoutor, ASecondElementOfTheSameNameTakesOverTheRegistry) {
  Canvas c;
  layoutField* first = c.Load(MakeElement("dup", betLabel, 0, 0, 40, 20));
  QPointer<layoutField> second = c.Load(MakeElement("DUP", betField, 109, 43, 40, 20));
  EXPECT_EQ(c.canvas->ControlOf("dup"), second);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(c.canvas->ElementControlCount(), 2);
  c.canvas->UnLoadEntity("dup");
  EXPECT_TRUE(first->isVisible());
  EXPECT_TRUE(second.isNull());
}

TEST(layoutor, RulerDragWritesEveryElementBackThenReportsTheScales) {
  Canvas c;
  auto e = MakeElement("a", betLabel, 54, 21, 56, 23);
  c.Load(e);
  std::vector<std::string> events;
  QObject::connect(c.canvas, &layoutor::OnElementPropertyChange, [&](const std::string& name) {
    events.push_back("change:" + name + ":" + std::to_string(e->Width()));
  });
  QObject::connect(c.canvas, &layoutor::OnScaleChanged, [&] { events.push_back("scale"); });
  Drag(c.canvas->picTop(), {109, 5}, {129, 5});
  EXPECT_EQ(events, (std::vector<std::string>{"change::" + std::to_string(TwX(76)), "scale"}));
  EXPECT_EQ(e->Left(), TwX(54));

  // After Clear no control is written back.
  c.canvas->Clear();
  e->setWidth(7);
  Drag(c.canvas->picTop(), {129, 5}, {150, 5});
  EXPECT_EQ(e->Width(), 7);
  EXPECT_EQ(events.back(), "scale");
}

TEST(layoutor, KeysDeleteTheSelectionAndAskForASave) {
  Canvas c;
  layoutField* a = c.Load(MakeElement("a", betLabel, 54, 21, 56, 23));
  QSignalSpy deleted(c.canvas, &layoutor::OnElementDelete);
  QSignalSpy saved(c.canvas, &layoutor::OnBillSave);
  c.page()->setFocus();
  QTest::keyClick(c.page(), Qt::Key_Delete);
  EXPECT_EQ(deleted.count(), 0);  // nothing selected
  c.Select(a);
  QTest::keyClick(c.page(), Qt::Key_Delete);
  ASSERT_EQ(deleted.count(), 1);
  EXPECT_EQ(deleted.first()[0].value<std::string>(), "a");
  QTest::keyClick(c.page(), Qt::Key_S);
  QTest::keyClick(c.page(), Qt::Key_S, Qt::ControlModifier);
  QTest::keyClick(c.page(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(saved.count(), 2);
}

TEST(layoutor, StyleToolbarAndFontGoOnlyToTheSelectedElement) {
  Canvas c;
  auto e = MakeElement("a", betLabel, 54, 21, 56, 23);
  layoutField* a = c.Load(e);
  ui::ToolBar bar;
  c.canvas->BindStyleToolBar(&bar);
  c.canvas->FontChanged("黑体", 14);
  EXPECT_EQ(a->StyleToolbar(), nullptr);
  EXPECT_EQ(e->Font()->Name(), automation::Font().Name());
  c.Select(a);
  c.canvas->BindStyleToolBar(&bar);
  c.canvas->FontChanged("黑体", 14);
  EXPECT_EQ(a->StyleToolbar(), &bar);
  EXPECT_EQ(e->Font()->Name(), "黑体");
  EXPECT_EQ(e->Font()->Size().toDouble(), 14);
}

// A group of more than a few dozen: the controls of wholly selected layers
// travel with their layer, the others one by one; either way every element
// ends one cell further, on the screen and in what it stores, and an undo
// brings all back.
TEST(layoutor, AGroupDragMovesWholeLayersAndSingleControlsAlike) {
  for (int selected : {40, 20}) {
    SCOPED_TRACE(selected);
    DesignerHost host(900, 500);
    auto label = MakeLabel({}, 800, 400);
    for (int k = 0; k < 40; ++k)
      label->BillElements()->Add(automation::Variant(MakeElement(
          "e" + std::to_string(k), betLabel, -1 + 55 * (k % 10), -1 + 22 * (k / 10), 56, 23)));
    host.Init(label);
    EditModel* edits = host.designer->Edits();
    std::vector<CEntityElementPtr> chosen;
    for (int k = 0; k < selected; ++k) chosen.push_back(label->BillElement(k + 1));
    edits->setSelection(chosen, chosen.front());
    std::vector<QRect> before;
    std::vector<int32_t> lefts;
    for (int k = 0; k < 40; ++k) {
      before.push_back(host.control("e" + std::to_string(k))->GeometryInContainer());
      lefts.push_back(label->BillElement(k + 1)->Left());
    }
    const QPoint grip = before[0].center();
    Drag(host.page(), grip, grip + QPoint(55, 0));
    for (int k = 0; k < 40; ++k) {
      const int step = k < selected ? 55 : 0;
      EXPECT_EQ(host.control("e" + std::to_string(k))->GeometryInContainer(),
                before[k].translated(step, 0))
          << k;
      EXPECT_EQ(label->BillElement(k + 1)->Left(), lefts[k] + TwX(step) - TwX(0)) << k;
    }
    edits->UndoStack()->undo();
    for (int k = 0; k < 40; ++k) {
      EXPECT_EQ(host.control("e" + std::to_string(k))->GeometryInContainer(), before[k]) << k;
      EXPECT_EQ(label->BillElement(k + 1)->Left(), lefts[k]) << k;
    }
  }
}

// With an edit model, the model writes what a drag step or a re-snap
// changed, and announces it, before the canvas reports the step: a host
// listening to the report finds every element holding its new bounds as the
// model gave them. A drag (of one element or of the selection) and a ruler
// drag are one step each.
TEST(layoutor, TheModelWritesEveryDragStepAndReSnapBeforeTheReport) {
  DesignerHost host;
  host.Init(MakeLabel({MakeElement("a", betLabel, 54, 21, 56, 23, "A"),
                       MakeElement("b", betLabel, 109, 43, 56, 23, "B"),
                       MakeElement("c", betLabel, 164, 65, 56, 23, "C")}));
  EditModel* edits = host.designer->Edits();
  std::map<const CEntityElement*, ElementBounds> announced;
  QObject::connect(edits, &EditModel::ElementsChanged,
                   [&](const std::vector<CEntityElementPtr>& elements) {
                     for (const CEntityElementPtr& e : elements)
                       announced[e.get()] = ElementBounds::Of(*e);
                   });
  std::vector<CEntityElementPtr> watched;
  int reports = 0;
  const auto check = [&] {
    ++reports;
    for (const CEntityElementPtr& e : watched) {
      ASSERT_TRUE(announced.count(e.get())) << e->Name();
      EXPECT_EQ(announced[e.get()], ElementBounds::Of(*e)) << e->Name();
    }
    announced.clear();
  };
  QObject::connect(host.canvas(), &layoutor::OnElementPropertyChange, check);
  QObject::connect(host.canvas(), &layoutor::OnScaleChanged, [&] {
    // The re-snap's step is on the stack when the drag is reported.
    EXPECT_EQ(edits->UndoStack()->count(), 3);
  });
  const auto lefts = [&] {
    std::vector<int32_t> l;
    for (int32_t i = 1; i <= 3; ++i) l.push_back(host.element(i)->Left());
    return l;
  };
  const std::vector<int32_t> start = lefts();

  // One element, a column to the right.
  watched = {host.element(1)};
  Drag(host.page(), {81, 32}, {136, 32});
  EXPECT_GT(reports, 0);
  EXPECT_EQ(host.element(1)->Left(), TwX(109));
  EXPECT_EQ(host.control("a")->GeometryInContainer().topLeft(), QPoint(109, 21));

  // The three of them, grabbed by b, a column to the left.
  reports = 0;
  watched = {host.element(1), host.element(2), host.element(3)};
  edits->setSelection(watched, host.element(2));
  Drag(host.page(), {136, 54}, {81, 54});
  EXPECT_GT(reports, 0);
  EXPECT_EQ(lefts(), (std::vector<int32_t>{TwX(54), TwX(54), TwX(109)}));
  EXPECT_EQ(edits->UndoStack()->count(), 2);

  // Column B's right border 20 pixels further right: c's column moves too.
  reports = 0;
  watched = {host.element(3)};
  Drag(host.canvas()->picTop(), {109, 5}, {129, 5});
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(host.element(3)->Left(), TwX(129));
  EXPECT_EQ(host.control("c")->GeometryInContainer().topLeft(), QPoint(129, 65));

  for (int i = 0; i < 3; ++i) edits->UndoStack()->undo();
  EXPECT_EQ(lefts(), start);
  EXPECT_EQ(host.control("c")->GeometryInContainer().topLeft(), QPoint(164, 65));
}

// The first column and row begin at the first border, -1: an arrow takes an
// element there, as a drag does.
TEST(layoutor, ArrowsReachTheFirstCellOfThePage) {
  DesignerHost host;
  host.Init(MakeLabel({MakeElement("a", betLabel, 54, 21, 56, 23, "A")}));
  host.Select("a");
  for (int key : {Qt::Key_Left, Qt::Key_Up}) {
    QTest::keyClick(host.page(), Qt::Key(key));
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(host.control("a")->GeometryInContainer().topLeft(), QPoint(-1, -1));
  EXPECT_EQ(host.element(1)->Left(), TwX(-1));
  EXPECT_EQ(host.element(1)->Top(), TwY(-1));
}

}  // namespace
}  // namespace tfcanvas
