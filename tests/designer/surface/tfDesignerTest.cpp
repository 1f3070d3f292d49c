#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QUndoStack>

#include "designer/edit/EditModel.h"
#include "designer/model/CStrings.h"
#include "platform/automation/ComponentRegistry.h"
#include "platform/ui/ControlClass.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/ScopedModal.h"
#include "platform/ui/ScriptedModal.h"
#include "tests/designer/surface/DesignerTestSupport.h"

namespace tfcanvas {
namespace {

using namespace tfcanvas::testing;

std::vector<std::string> Items(const CStrings& list) {
  return list.Items();
}

TEST(tfDesigner, InitWritesPageDefaultsIntoTheLabelAndShowsItsElements) {
  DesignerHost host;
  auto label = MakeLabel({MakeElement("lbl", betLabel, 54, 21, 56, 23, "Hello"),
                          MakeElement("grid", betTable, 0, 0, 100, 100),
                          MakeElement("fld", betField, 109, 43, 56, 23, "Field")},
                         0, 0);
  host.Init(label);
  EXPECT_EQ(label->BillWidth(), 300);
  EXPECT_EQ(label->BillHeight(), 150);
  EXPECT_EQ(host.canvas()->BillWidth(), 300);
  EXPECT_EQ(host.canvas()->BillHeight(), 150);
  EXPECT_EQ(host.designer->m_Label(), label);
  EXPECT_EQ(host.designer->m_Elements(), label->BillElements());
  // The table stays in the collection at its place, without a control.
  EXPECT_EQ(label->BillElements()->Count(), 3);
  EXPECT_EQ(host.canvas()->ElementControlCount(), 2);
  EXPECT_EQ(host.control("grid"), nullptr);
  ASSERT_NE(host.control("fld"), nullptr);
  EXPECT_EQ(host.control("fld")->GeometryInContainer(), QRect(109, 43, 56, 23));
  EXPECT_EQ(host.page()->ScreenImage().pixel(300, 11), Rgb(layoutor::kEdgeColor));

  // Init again shows only the other layout.
  host.Init(MakeLabel({MakeElement("other", betLabel, 0, 0, 30, 20)}, 200, 100));
  EXPECT_EQ(host.canvas()->ElementControlCount(), 1);
  EXPECT_EQ(host.control("lbl"), nullptr);
  EXPECT_NE(host.control("other"), nullptr);
}

TEST(tfDesigner, InitShowsTheLabelsScalesAndSizesAreInTwips) {
  DesignerHost host(600, 400);
  auto label = MakeLabel({});
  label->ColScales()->AddItems("-1,100,250");
  host.Init(label);
  auto cols = host.canvas()->ColScales();
  EXPECT_EQ(cols->Item(2).ToDouble(), 100);
  EXPECT_EQ(cols->Item(3).ToDouble(), 250);
  EXPECT_EQ(host.designer->Width(), static_cast<int32_t>(std::lround(600 * Tx())));
  EXPECT_EQ(host.designer->ScaleHeight(), static_cast<int32_t>(std::lround(400 * Ty())));
  host.designer->setWidth(TwX(500));
  EXPECT_EQ(host.designer->width(), 500);
  EXPECT_EQ(host.canvas()->width(), 500);
}

TEST(tfDesigner, ElementToolbarSwitchesCreateModeAndTheCursor) {
  DesignerHost host;
  host.Init(MakeLabel({}));
  struct Case {
    const char* key;
    bool createMode;
    EnumBillElementType type;
  } cases[] = {{"tbNewTxt", true, betLabel},
               {"tbNewNo", false, betLabel},
               {"tbNewData", true, betField},
               {"tbNewBar", true, betBarcode}};
  for (const Case& k : cases) {
    host.ClickTool(k.key);
    EXPECT_EQ(host.designer->CreateMode(), k.createMode) << k.key;
    EXPECT_EQ(host.designer->CreateCtrlType(), k.type) << k.key;
    EXPECT_EQ(host.designer->MousePointer(), k.createMode ? ui::ccCross : ui::ccDefault) << k.key;
  }
}

TEST(tfDesigner, DragAcrossCellsCreatesANamedStyledElementInTwips) {
  DesignerHost host;
  host.Init(MakeLabel({}));
  host.ClickTool("tbNewTxt");
  Press(host.page(), {10, 10});
  Move(host.page(), {40, 12});
  Move(host.page(), {70, 12});
  Release(host.page(), {70, 12});
  ASSERT_EQ(host.label->BillElements()->Count(), 1);
  CEntityElementPtr e = host.element(1);
  EXPECT_EQ(e->Name(), "制表元素_1");
  EXPECT_EQ(e->TypeCode(), betLabel);
  EXPECT_EQ(e->Left(), TwX(-1));
  EXPECT_EQ(e->Top(), TwY(-1));
  EXPECT_EQ(e->Width(), TwX(111));
  EXPECT_EQ(e->Height(), TwY(23));
  EXPECT_EQ(e->Font()->Name(), "宋体");
  EXPECT_EQ(e->Font()->Size().toDouble(), 9);
  EXPECT_EQ(e->FontColor(), 0);
  EXPECT_EQ(e->BackColor(), 0xFFFFFF);
  ASSERT_NE(host.control("制表元素_1"), nullptr);
  EXPECT_EQ(host.control("制表元素_1")->GeometryInContainer(), QRect(-1, -1, 111, 23));
  EXPECT_FALSE(host.designer->CreateMode());
  EXPECT_EQ(host.elementBar->Buttons("tbNewNo")->Value(), ui::tbrPressed);
  EXPECT_EQ(host.designer->MousePointer(), ui::ccDefault);

  // A field drawn in the next row gets the next free number and field colours.
  host.ClickTool("tbNewData");
  Drag(host.page(), {10, 30}, {10, 50});
  ASSERT_EQ(host.label->BillElements()->Count(), 2);
  EXPECT_EQ(host.element(2)->Name(), "制表元素_2");
  EXPECT_EQ(host.element(2)->FontColor(), 0xFF0000);
  EXPECT_EQ(host.element(2)->BackColor(), 0xF0FFFF);
  EXPECT_EQ(host.element(2)->Height(), TwY(45));

  // Deleting the first frees its number again.
  host.Select("制表元素_1");
  QTest::keyClick(host.page(), Qt::Key_Delete);
  host.ClickTool("tbNewTxt");
  Drag(host.page(), {200, 100}, {260, 100});
  EXPECT_EQ(host.element(2)->Name(), "制表元素_1");
}

TEST(tfDesigner, UniqueElementNameTakesTheFirstFreeNumber) {
  struct Case {
    std::vector<std::string> names;
    std::string expected;
  } cases[] = {
      {{}, "制表元素_1"},
      {{"制表元素_1", "制表元素_3"}, "制表元素_2"},
      {{"制表元素_1", "制表元素_2_x"}, "制表元素_3"},
      {{"制表元素_abc", "制表元素_"}, "制表元素_1"},
      {{"制表元素_01", "制表元素_2abc"}, "制表元素_3"},
      {{"制表元素x_1", "制表元素", "其他_1"}, "制表元素_1"},
  };
  DesignerHost host;
  for (const Case& k : cases) {
    auto label = MakeLabel({});
    for (const auto& n : k.names)
      label->BillElements()->Add(automation::Variant(MakeElement(n, betTable, 0, 0, 1, 1)));
    host.Init(label);
    EXPECT_EQ(host.designer->UniqueElementName(), k.expected) << k.expected;
  }
  // With 1 to 32766 taken, 32767 is used, taken or not.
  auto full = MakeLabel({});
  for (int n = 1; n <= 32767; ++n)
    full->BillElements()->Add(
        automation::Variant(MakeElement("制表元素_" + std::to_string(n), betTable, 0, 0, 1, 1)));
  host.Init(full);
  EXPECT_EQ(host.designer->UniqueElementName(), "制表元素_32767");
}

TEST(tfDesigner, MovingAndResizingWithTheMouseLandInTheModel) {
  DesignerHost host;
  host.Init(MakeLabel({MakeElement("lbl", betLabel, 54, 21, 56, 23, "Text")}));
  CEntityElementPtr e = host.element(1);
  Drag(host.page(), {81, 32}, {136, 32});
  EXPECT_EQ(e->Left(), TwX(109));
  EXPECT_EQ(e->Top(), TwY(21));
  EXPECT_EQ(e->Width(), TwX(56));
  // Bottom-right handle, one column to the right.
  const QRect r = host.control("lbl")->GeometryInContainer();
  Drag(host.page(), r.bottomRight() + QPoint(4, 4), r.bottomRight() + QPoint(59, 4));
  EXPECT_EQ(e->Left(), TwX(109));
  EXPECT_EQ(e->Width(), TwX(111));
  EXPECT_EQ(e->Height(), TwY(23));
}

// What the window system shows of `w`, read back from the window's backing
// store, so that a part left out of a repaint shows up.
QImage OnScreen(QWidget* w) {
  QTest::qWait(20);
  const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
  return w->screen()
      ->grabWindow(w->window()->winId(), at.x(), at.y(), w->width(), w->height())
      .toImage();
}

// Whether the screen shows what a repaint of all of `w` draws (where the
// window does not cut `w` off).
bool ShowsWhatAFullRepaintDraws(QWidget* w) {
  const QImage shown = OnScreen(w).convertToFormat(QImage::Format_RGB32);
  const QImage drawn =
      w->grab(QRect(QPoint(0, 0), shown.size())).toImage().convertToFormat(QImage::Format_RGB32);
  return shown == drawn;
}

// Forty overlapping elements, more than one layer of the page holds, and one
// dragged across them: at every step the screen shows what a full repaint of
// the page draws, and after the drag what a fresh designer on the same
// layout draws, stacking included.
TEST(tfDesigner, AnElementDraggedAmongManyIsDrawnAsAFreshLoadDrawsIt) {
  DesignerHost host;  // first: the twips below need the screen's metrics
  auto label = MakeLabel({}, 560, 200);
  for (int k = 0; k < 40; ++k)
    label->BillElements()->Add(
        automation::Variant(MakeElement("e" + std::to_string(k), betLabel, -1 + 55 * (k % 10),
                                        -1 + 22 * (k / 10), 56, 23, "存货 " + std::to_string(k))));
  host.Init(label);
  const QPoint from = host.control("e5")->GeometryInContainer().center();
  const QPoint to = from + QPoint(-3 * 55, 2 * 22);
  Press(host.page(), from);
  for (int i = 1; i <= 6; ++i) {
    Move(host.page(), from + (to - from) * i / 6);
    EXPECT_TRUE(ShowsWhatAFullRepaintDraws(host.page())) << "step " << i;
  }
  Release(host.page(), to);
  EXPECT_EQ(label->BillElement(6)->Left(), TwX(109));
  EXPECT_EQ(label->BillElement(6)->Top(), TwY(43));
  Press(host.page(), {500, 150});  // empty page: deselects
  Release(host.page(), {500, 150});

  DesignerHost fresh;
  fresh.Init(label);
  EXPECT_TRUE(ShowsWhatAFullRepaintDraws(host.page()));
  EXPECT_TRUE(OnScreen(host.page()) == OnScreen(fresh.page()))
      << "the moved element lies under the later e22 it covers";
}

TEST(tfDesigner, RulerBorderDragResnapsElementsAndStoresTheBorderLists) {
  DesignerHost host;
  auto label = MakeLabel(
      {MakeElement("a", betLabel, 54, 21, 56, 23), MakeElement("b", betField, 164, 43, 56, 23)});
  host.Init(label);
  Drag(host.canvas()->picTop(), {109, 5}, {129, 5});
  const std::vector<std::string> cols = Items(*label->ColScales());
  ASSERT_GE(cols.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(cols.begin(), cols.begin() + 5),
            (std::vector<std::string>{"-1", "54", "129", "184", "239"}));
  // Every border the canvas holds, including those it added for the page.
  EXPECT_EQ(cols.size(), static_cast<std::size_t>(host.canvas()->ColScales()->Count()));
  EXPECT_FALSE(label->RowScales()->Items().empty());
  EXPECT_EQ(label->BillElement(1)->Width(), TwX(76));
  EXPECT_EQ(label->BillElement(2)->Left(), TwX(184));
  EXPECT_EQ(label->BillElement(2)->Width(), TwX(56));

  // A row border: rows -1, 21, 43 -> the second row grows by 10.
  Drag(host.canvas()->picLeft(), {10, 43}, {10, 53});
  EXPECT_EQ(label->RowScales()->Item(2), "53");
  EXPECT_EQ(label->BillElement(1)->Height(), TwY(33));
  EXPECT_EQ(label->BillElement(2)->Top(), TwY(53));
}

// The label is the one place of the page size and the scales: what a host
// writes into it is what the canvas shows and what the next ruler drag
// starts from, and its undo goes back to that. A label without scales shows
// the default cells, whatever was shown before or what an undo leaves.
TEST(tfDesigner, TheCanvasShowsThePageSizeAndTheScalesOfTheLabelItself) {
  DesignerHost host;
  auto label = MakeLabel({});
  label->ColScales()->AddItems("-1,100,250");
  host.Init(label);
  label->setBillWidth(200);
  EXPECT_EQ(host.canvas()->BillWidth(), 200);
  host.canvas()->setBillHeight(120);
  EXPECT_EQ(label->BillHeight(), 120);

  const QRgb face = Rgb(ui::kButtonFace), white = Rgb(ui::kWhite);
  QUndoStack* undo = host.designer->Edits()->UndoStack();
  label->ColScales()->Clear();
  label->ColScales()->AddItems("-1,80");
  Drag(host.canvas()->picTop(), {80, 5}, {90, 5});
  EXPECT_EQ(Items(*label->ColScales())[1], "90");
  EXPECT_EQ(host.canvas()->ColScales()->Item(2).ToDouble(), 90);
  undo->undo();
  EXPECT_EQ(Items(*label->ColScales()), (std::vector<std::string>{"-1", "80"}));
  EXPECT_EQ(host.page()->Image().pixel(80, 100), face);

  auto bare = MakeLabel({});
  host.Init(bare);
  EXPECT_EQ(host.page()->Image().pixel(54, 100), face);
  EXPECT_EQ(host.page()->Image().pixel(80, 100), white);
  Drag(host.canvas()->picTop(), {54, 5}, {74, 5});
  EXPECT_EQ(Items(*bare->ColScales())[1], "74");
  EXPECT_EQ(host.page()->Image().pixel(74, 100), face);
  undo->undo();
  EXPECT_EQ(bare->ColScales()->Count(), 0);
  EXPECT_EQ(host.page()->Image().pixel(54, 100), face);
  EXPECT_EQ(host.page()->Image().pixel(74, 100), white);
  undo->redo();
  EXPECT_EQ(Items(*bare->ColScales())[1], "74");
  EXPECT_EQ(host.page()->Image().pixel(74, 100), face);
}

TEST(tfDesigner, DeleteRemovesControlAndElementButNeverABarcode) {
  DesignerHost host;
  auto label = MakeLabel({MakeElement("lbl", betLabel, 54, 21, 56, 23),
                          MakeElement("bar", betBarcode, 164, 43, 110, 45),
                          MakeElement("fld", betField, 54, 87, 56, 23)});
  host.Init(label);
  host.Select("bar");
  QTest::keyClick(host.page(), Qt::Key_Delete);
  EXPECT_EQ(label->BillElements()->Count(), 3);
  EXPECT_NE(host.control("bar"), nullptr);

  host.Select("lbl");
  QTest::keyClick(host.page(), Qt::Key_Delete);
  EXPECT_EQ(label->BillElements()->Count(), 2);
  EXPECT_EQ(host.control("lbl"), nullptr);
  EXPECT_EQ(host.canvas()->dragDriver()->TargethWnd(), 0);
  EXPECT_EQ(label->BillElement(1)->Name(), "bar");

  // The element menu's 删除, chosen while the control's own press runs.
  ui::ScriptedModal modal;
  ui::ScopedModal scope(modal);
  modal.QueueMenuChoice("mnuDelete");
  QPointer<layoutField> fld = host.control("fld");
  const QPoint at = fld->GeometryInContainer().center();
  Press(host.page(), at, Qt::RightButton);
  Release(host.page(), at, Qt::RightButton);
  EXPECT_TRUE(fld.isNull());
  EXPECT_EQ(label->BillElements()->Count(), 1);
  EXPECT_EQ(host.control("fld"), nullptr);
  EXPECT_EQ(host.canvas()->ElementControlCount(), 1);
}

TEST(tfDesigner, DeleteRemovesTheElementTheControlShowsWhenNamesRepeat) {
  // "b" replaces "B" in the canvas's registry (names are keys without
  // letter case); each control still shows its own element.
  for (const char* second : {"b", "B"}) {
    for (const int chosen : {1, 2}) {
      SCOPED_TRACE(::testing::Message() << "second " << second << ", deleting " << chosen);
      DesignerHost host;
      auto first = MakeElement("B", betLabel, 54, 21, 56, 23);
      auto other = MakeElement(second, betLabel, 164, 43, 56, 23);
      auto label = MakeLabel({first, other});
      host.Init(label);
      const auto controls = host.page()->findChildren<layoutField*>();
      layoutField* target = nullptr;
      for (layoutField* c : controls)
        if (c->Element() == (chosen == 1 ? first : other)) target = c;
      ASSERT_NE(target, nullptr);
      const QPoint at = target->GeometryInContainer().center();
      Press(host.page(), at);
      Release(host.page(), at);
      QTest::keyClick(host.page(), Qt::Key_Delete);
      ASSERT_EQ(label->BillElements()->Count(), 1);
      const CEntityElementPtr kept = chosen == 1 ? other : first;
      EXPECT_EQ(label->BillElement(1), kept);
      ASSERT_EQ(host.canvas()->ElementControlCount(), 1);
      int shown = 0;
      for (layoutField* c : host.page()->findChildren<layoutField*>())
        shown += c->Element() == kept && c->isVisible();
      EXPECT_EQ(shown, 1);
    }
  }
}

TEST(tfDesigner, AnElementBeyondTheControlsCapKeepsItsSizeThroughMovesAndRulerDrags) {
  DesignerHost host;
  auto big = MakeElement("big", betLabel, 54, 21, 56, 23);
  big->setWidth(75000);
  big->setHeight(TwY(5000));
  auto label = MakeLabel({big}, 600, 600);
  host.Init(label);
  layoutField* control = host.control("big");
  ASSERT_EQ(control->width(), 4096);
  // Moved one cell down (rows -1, 21, 43, ...).
  Drag(host.page(), {80, 30}, {80, 52});
  EXPECT_EQ(big->Top(), TwY(43));
  EXPECT_EQ(big->Width(), 75000);
  EXPECT_EQ(big->Height(), TwY(5000));
  // A column border left of it moves it; its size stays its own.
  Drag(host.canvas()->picTop(), {54, 5}, {64, 5});
  EXPECT_EQ(big->Left(), TwX(64));
  EXPECT_EQ(big->Width(), 75000);
}

TEST(tfDesigner, PageEdgeDragWritesThePageSizeWithItsMinimum) {
  DesignerHost host;
  auto label = MakeLabel({});
  host.Init(label);
  Drag(host.page(), {300, 50}, {20, 50});
  EXPECT_EQ(label->BillWidth(), 50);
  EXPECT_EQ(label->BillHeight(), 150);
  Drag(host.page(), {48, 148}, {420, 260});
  EXPECT_EQ(label->BillWidth(), 420);
  EXPECT_EQ(label->BillHeight(), 260);
  // A size set by the host shows after SizeChanged.
  label->setBillWidth(200);
  host.designer->SizeChanged();
  EXPECT_EQ(host.canvas()->BillWidth(), 200);
  EXPECT_EQ(host.page()->ScreenImage().pixel(200, 11), Rgb(layoutor::kEdgeColor));
}

TEST(tfDesigner, SelectionBindsTheStyleToolbarToThatElementOnly) {
  DesignerHost host;
  auto label = MakeLabel(
      {MakeElement("a", betLabel, 54, 21, 56, 23), MakeElement("b", betLabel, 164, 43, 56, 23)});
  host.Init(label);
  host.Select("a");
  EXPECT_EQ(host.control("a")->StyleToolbar(), host.styleBar);
  EXPECT_EQ(host.styleBar->ControlText(2), "宋体");
  EXPECT_EQ(host.styleBar->ControlText(1), "9");
  EXPECT_EQ(host.styleBar->Buttons("tbAlignLeft")->Value(), ui::tbrPressed);
  QTest::mouseClick(host.styleBar->Buttons("tbFntBold"), Qt::LeftButton);
  EXPECT_TRUE(label->BillElement(1)->Font()->Bold());

  host.Select("b");
  EXPECT_EQ(host.control("a")->StyleToolbar(), nullptr);
  EXPECT_EQ(host.control("b")->StyleToolbar(), host.styleBar);
  QTest::mouseClick(host.styleBar->Buttons("tbAlignRight"), Qt::LeftButton);
  EXPECT_EQ(label->BillElement(2)->Align(), 1);
  EXPECT_EQ(label->BillElement(1)->Align(), 0);
  host.designer->FontChanged("黑体", 12);
  EXPECT_EQ(label->BillElement(2)->Font()->Name(), "黑体");
  EXPECT_EQ(label->BillElement(1)->Font()->Name(), "宋体");
}

TEST(tfDesigner, DoubleClickEditsALabelInPlace) {
  DesignerHost host;
  auto label = MakeLabel({MakeElement("lbl", betLabel, 54, 21, 110, 23, "Old")});
  host.Init(label);
  const QPoint at = host.control("lbl")->GeometryInContainer().center();
  DoubleClick(host.page(), at);
  QLineEdit* edit = host.control("lbl")->txtEdit();
  ASSERT_TRUE(edit->isVisible());
  EXPECT_EQ(edit->text(), "Old");
  edit->selectAll();
  QTest::keyClicks(edit, "!cInvName");
  Press(host.page(), {250, 120});
  Release(host.page(), {250, 120});
  QCoreApplication::processEvents();
  EXPECT_FALSE(edit->isVisible());
  EXPECT_EQ(label->BillElement(1)->value(), "!cInvName");
  EXPECT_EQ(label->BillElement(1)->DataSource(), "cInvName");
}

// What the host leaves in NewValue is a caption and a field name joined by a
// comma; other answers change what the control makes of them and no more.
TEST(tfDesigner, DoubleClickOnAFieldAsksTheHostAndTakesItsAnswer) {
  struct Case {
    std::string answer;
    std::string value;
    std::string dataSource;
  } cases[] = {
      {"存货名称,cInvName", "存货名称", "cInvName"},
      {"Old", "Old", "src"},    // unchanged
      {"", "Old", "src"},       // no first part
      {"abc", "abc", ""},       // no comma: the text names no field
      {"!qty", "!qty", "qty"},  // ... unless it starts with "!"
      {"a,b,c", "a", "b"},      // parts after the second are ignored
      {"a,", "a", ""},
      {",b", "", "b"},
  };
  for (const Case& k : cases) {
    DesignerHost host;
    auto field = MakeElement("fld", betField, 54, 21, 110, 23, "Old");
    field->setDataSource("src");
    host.Init(MakeLabel({field}));
    std::vector<std::string> asked;
    QObject::connect(host.designer, &tfDesigner::OnEditFieldContent, [&](std::string& NewValue) {
      asked.push_back(NewValue);
      NewValue = k.answer;
    });
    const QPoint at = host.control("fld")->GeometryInContainer().center();
    DoubleClick(host.page(), at);
    EXPECT_EQ(asked, std::vector<std::string>{"Old"}) << k.answer;
    EXPECT_EQ(field->value(), k.value) << k.answer;
    EXPECT_EQ(field->DataSource(), k.dataSource) << k.answer;
  }
}

TEST(tfDesigner, CtrlSOnThePageReachesTheHost) {
  DesignerHost host;
  host.Init(MakeLabel({MakeElement("lbl", betLabel, 54, 21, 56, 23)}));
  QSignalSpy saved(host.designer, &tfDesigner::OnBillSave);
  host.Select("lbl");
  ASSERT_TRUE(host.page()->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(saved.count(), 1);
}

TEST(tfDesigner, InitAgainKeepsThePagesFocusAndItsKeys) {
  DesignerHost host;
  auto label = MakeLabel({MakeElement("lbl", betLabel, 54, 21, 56, 23)});
  host.Init(label);
  host.Select("lbl");
  ASSERT_TRUE(host.page()->hasFocus());
  host.Init(label);
  EXPECT_TRUE(host.page()->isVisible());
  EXPECT_TRUE(host.page()->hasFocus());
  QSignalSpy saved(host.designer, &tfDesigner::OnBillSave);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(saved.count(), 1);
}

TEST(tfDesigner, CanvasEventsBeforeInitChangeNothing) {
  DesignerHost host;
  host.designer->SizeChanged();
  host.designer->setCreateMode(true);
  Drag(host.page(), {10, 10}, {70, 10});
  EXPECT_EQ(host.designer->m_Label(), nullptr);
  EXPECT_EQ(host.canvas()->ElementControlCount(), 0);
  EXPECT_THROW(host.designer->Init(nullptr), automation::Error);
}

TEST(tfDesigner, IsRegisteredAsAControlClass) {
  auto made = automation::ComponentRegistry::Instance().CreateObject("tfcanvas.tfDesigner");
  auto cls = std::dynamic_pointer_cast<ui::ControlClass>(made);
  ASSERT_NE(cls, nullptr);
  QWidget parent;
  auto* designer = qobject_cast<tfDesigner*>(cls->CreateControl(&parent));
  ASSERT_NE(designer, nullptr);
  EXPECT_EQ(designer->parent(), &parent);
}

}  // namespace
}  // namespace tfcanvas
