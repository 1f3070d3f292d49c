// The editor window with its designer: font boxes, saving from the page,
// creating and binding a field, the page-size dialog. Real input through the
// window system on the offscreen platform; dialogs answered by the seam.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <filesystem>
#include <vector>

#include "common/xmlbag/CXmlPropertyBag.h"
#include "designer/drag/CDraggerDriver.h"
#include "designer/model/CStrings.h"
#include "designer/model/mdlCommon.h"
#include "designer/surface/DesignerInternals.h"
#include "designer/surface/layoutField.h"
#include "designer/surface/tfDesigner.h"
#include "labelhost/dlgFields.h"
#include "labelhost/dlgLabelProp.h"
#include "labelhost/frmVisualStudio.h"
#include "platform/automation/Display.h"
#include "platform/automation/Font.h"
#include "platform/automation/Rounding.h"
#include "platform/ui/Surface.h"
#include "platform/ui/ToolBar.h"
#include "tests/labelhost/EditorTestSupport.h"

namespace fs = std::filesystem;
using editortest::OnModal;
using editortest::Retype;
using lumerak::frmVisualStudio;

namespace {

int32_t TwX(double px) {
  return automation::RoundToInt32(px * automation::TwipsPerPixelX());
}
int32_t TwY(double px) {
  return automation::RoundToInt32(px * automation::TwipsPerPixelY());
}

QPoint InWindow(QWidget* w, QPoint p) {
  return w->mapTo(w->window(), p);
}
void Press(QWidget* w, QPoint p) {
  QTest::mousePress(w->window()->windowHandle(), Qt::LeftButton, {}, InWindow(w, p));
}
void Release(QWidget* w, QPoint p) {
  QTest::mouseRelease(w->window()->windowHandle(), Qt::LeftButton, {}, InWindow(w, p));
}
void Move(QWidget* w, QPoint p) {
  QTest::mouseMove(w->window()->windowHandle(), InWindow(w, p));
}
void DoubleClick(QWidget* w, QPoint p) {
  QTest::mouseDClick(w->window()->windowHandle(), Qt::LeftButton, {}, InWindow(w, p));
}
void RightClick(QWidget* w, QPoint p) {
  QTest::mousePress(w->window()->windowHandle(), Qt::RightButton, {}, InWindow(w, p));
  QTest::mouseRelease(w->window()->windowHandle(), Qt::RightButton, {}, InWindow(w, p));
}
// Keys where a person's keys go: to the widget that has the focus.
void Type(const QString& text) {
  for (const QChar ch : text) QTest::keyClicks(QApplication::focusWidget(), QString(ch));
}
void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

std::vector<std::string> NamesInOrder(const tfcanvas::CEntityLabelPtr& label) {
  std::vector<std::string> names;
  for (int i = 1; i <= label->BillElements()->Count(); ++i)
    names.push_back(label->BillElement(i)->Name());
  return names;
}

// The same bytes as a save would write.
std::string Serialised(const tfcanvas::CEntityLabelPtr& label) {
  tallycore::CXmlPropertyBag bag;
  bag.WriteProperty(lumerak::LabelFileKey, automation::Variant(label));
  return bag.Contents();
}

class EditorDesignerTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("editor-designer-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // A window on a file with label elements in the first cells of the first
  // row, one per name (a single 制表元素_1 by default).
  void Open(const std::string& path, bool withElement = true,
            const std::vector<std::string>& names = {"制表元素_1"}) {
    if (withElement) {
      auto label = std::make_shared<tfcanvas::CEntityLabel>();
      label->setBillWidth(300);
      label->setBillHeight(150);
      label->ColScales()->AddItems("-1,100,199,299");
      label->RowScales()->AddItems("-1,30,149");
      for (std::size_t i = 0; i < names.size(); ++i) {
        auto e = std::make_shared<tfcanvas::CEntityElement>();
        e->setName(names[i]);
        e->setTypeCode(tfcanvas::betLabel);
        e->setValue("品名");
        e->SetBound(TwX(100 * int(i)), TwY(0), TwX(99), TwY(29));
        label->BillElements()->Add(automation::Variant(e));
      }
      lumerak::SaveLabelFile(label, path);
    }
    ASSERT_TRUE(window_.OpenFile(path));
    window_.show();
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  }
  tfcanvas::layoutor* canvas() const { return tfcanvas::CanvasOf(*window_.tfDesigner1()); }
  ui::Surface* page() const { return canvas()->picMain(); }
  tfcanvas::CEntityElementPtr element(int i) const { return window_.Label()->BillElement(i); }
  void Select(const std::string& name) {
    const QPoint at = canvas()->ControlOf(name)->GeometryInContainer().center();
    Press(page(), at);
    Release(page(), at);
    QCoreApplication::processEvents();
  }

  fs::path dir_;
  ui::ScriptedModal modal_;
  ui::ScopedModal scoped_{modal_};
  frmVisualStudio window_;
};

TEST_F(EditorDesignerTest, FontBoxesApplyToTheSelectedElementWithinTheirRules) {
  Open(Path("a.xml"));
  Select("制表元素_1");
  QComboBox* names = window_.cmbFontNames();
  QComboBox* sizes = window_.cmbFontSize();
  const automation::FontPtr font = element(1)->Font();
  ASSERT_EQ(font->Name(), "宋体");
  ASSERT_EQ(names->currentText().toStdString(), "宋体");

  const struct {
    const char* size;
    double expected;
  } sizeCases[] = {{"12", 12}, {"410", 12}, {"0", 12}, {"409", 409}, {"1", 1}, {"", 1}};
  for (const auto& c : sizeCases) {
    Retype(sizes->lineEdit(), c.size);
    QTest::keyClick(sizes->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(font->Size().toDouble(), c.expected) << c.size;
    EXPECT_EQ(font->Name(), "宋体") << c.size;
  }
  // Choosing from the list with the arrow keys applies each entry passed.
  Retype(sizes->lineEdit(), "9");
  QTest::keyClick(sizes->lineEdit(), Qt::Key_Return);
  QTest::keyClick(sizes->lineEdit(), Qt::Key_Down);
  EXPECT_EQ(sizes->currentText().toStdString(), "10");
  EXPECT_EQ(font->Size().toDouble(), 10);

  // A name that is not listed does nothing; a listed one, typed in another
  // letter case, selects its entry and applies it with the size box's size.
  Retype(names->lineEdit(), "No Such Font 123");
  QTest::keyClick(names->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(font->Name(), "宋体");
  ASSERT_GT(names->count(), 0);
  int at = names->count() - 1;
  while (at > 0 && names->itemText(at).toLower() == names->itemText(at)) --at;
  const QString listed = names->itemText(at);
  Retype(names->lineEdit(), listed.toLower().toStdString());
  QTest::keyClick(names->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(names->currentIndex(), at);
  EXPECT_EQ(font->Name(), listed.toStdString());
  EXPECT_EQ(font->Size().toDouble(), 10);
  // A size box that holds no whole number keeps the name from applying.
  Retype(sizes->lineEdit(), "");
  Retype(names->lineEdit(), "宋体");
  QTest::keyClick(names->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(font->Name(), listed.toStdString());
  // The layouts' own font is listed (it maps to the CJK face) and applies.
  Retype(sizes->lineEdit(), "9");
  Retype(names->lineEdit(), "宋体");
  QTest::keyClick(names->lineEdit(), Qt::Key_Return);
  if (!QFont::substitutes(QString::fromUtf8("宋体")).isEmpty()) {
    EXPECT_EQ(font->Name(), "宋体");
    EXPECT_EQ(font->Size().toDouble(), 9);
  }
  EXPECT_TRUE(modal_.Questions().empty());
}

TEST_F(EditorDesignerTest, CtrlSOnThePageSavesLikeTheSaveButton) {
  const std::string path = Path("a.xml");
  Open(path);
  Select("制表元素_1");
  ASSERT_TRUE(page()->hasFocus());
  element(1)->setValue("改过");
  EXPECT_TRUE(window_.IsModified());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(modal_.Questions().empty());
  EXPECT_FALSE(window_.IsModified());
  EXPECT_EQ(lumerak::LoadLabelFile(path)->BillElement(1)->value(), "改过");
}

TEST_F(EditorDesignerTest, ANewFieldIsBoundThroughTheFieldChooserAndSavedToANewFile) {
  const std::string path = Path("new.xml");
  Open(path, false);
  QTest::mouseClick(window_.tbNew()->Buttons("tbNewData"), Qt::LeftButton);
  // Across a few cells of the new page.
  const QPoint from(20, 10), to(160, 40);
  Press(page(), from);
  for (int i = 1; i <= 14; ++i) Move(page(), from + (to - from) * i / 14);
  Release(page(), to);
  QCoreApplication::processEvents();
  ASSERT_EQ(window_.Label()->BillElements()->Count(), 1);
  EXPECT_EQ(element(1)->TypeCode(), tfcanvas::betField);
  EXPECT_EQ(window_.tbNew()->Buttons("tbNewNo")->Value(), ui::tbrPressed);

  OnModal<lumerak::dlgFields>(modal_, [](lumerak::dlgFields& d) {
    QListWidget* list = d.List();
    ASSERT_EQ(list->count(), 9);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(3)).center());
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
  });
  tfcanvas::layoutField* control = canvas()->ControlOf(element(1)->Name());
  ASSERT_NE(control, nullptr);
  DoubleClick(page(), control->GeometryInContainer().center());
  EXPECT_EQ(modal_.PendingAnswers(), 0u);
  EXPECT_EQ(element(1)->value(), "数量");
  EXPECT_EQ(element(1)->DataSource(), "allowQty");

  QTest::mouseClick(window_.tbFile()->Buttons("tbSave"), Qt::LeftButton);
  const auto saved = lumerak::LoadLabelFile(path);
  ASSERT_NE(saved, nullptr);
  ASSERT_EQ(saved->BillElements()->Count(), 1);
  EXPECT_EQ(saved->BillElement(1)->DataSource(), "allowQty");
  EXPECT_EQ(Serialised(saved), Serialised(window_.Label()));
}

TEST_F(EditorDesignerTest, AFieldChooserCancelledLeavesTheElement) {
  Open(Path("a.xml"));
  auto field = element(1);
  field->setTypeCode(tfcanvas::betField);
  window_.tfDesigner1()->Init(window_.Label());
  OnModal<lumerak::dlgFields>(
      modal_, [](lumerak::dlgFields& d) { QTest::mouseClick(d.CancelButton(), Qt::LeftButton); });
  DoubleClick(page(), canvas()->ControlOf("制表元素_1")->GeometryInContainer().center());
  EXPECT_EQ(modal_.PendingAnswers(), 0u);
  EXPECT_EQ(field->value(), "品名");
  EXPECT_EQ(field->DataSource(), "");
  // The host's answer itself is the content it was asked with.
  OnModal<lumerak::dlgFields>(
      modal_, [](lumerak::dlgFields& d) { QTest::mouseClick(d.CancelButton(), Qt::LeftButton); });
  std::string content = "存货名称,cInvName";
  emit window_.tfDesigner1()->OnEditFieldContent(content);
  EXPECT_EQ(modal_.PendingAnswers(), 0u);
  EXPECT_EQ(content, "存货名称,cInvName");
}

TEST_F(EditorDesignerTest, ThePageSizeDialogResizesThePage) {
  Open(Path("a.xml"));
  OnModal<lumerak::dlgLabelProp>(modal_, [](lumerak::dlgLabelProp& d) {
    Retype(d.txtWidth(), "200");
    Retype(d.txtHeigh(), "100.5");
    QTest::mouseClick(d.SaveButton(), Qt::LeftButton);
  });
  QTest::mouseClick(window_.tbFile()->Buttons("tbProp"), Qt::LeftButton);
  EXPECT_EQ(window_.Label()->BillWidth(), 200);
  EXPECT_EQ(window_.Label()->BillHeight(), 100);
  EXPECT_EQ(canvas()->BillWidth(), 200);
  EXPECT_EQ(canvas()->BillHeight(), 100);
  EXPECT_TRUE(window_.IsModified());

  // Closed without saving: nothing changes.
  OnModal<lumerak::dlgLabelProp>(modal_, [](lumerak::dlgLabelProp& d) {
    Retype(d.txtWidth(), "50");
    QTest::mouseClick(d.CloseButton(), Qt::LeftButton);
  });
  QTest::mouseClick(window_.tbFile()->Buttons("tbProp"), Qt::LeftButton);
  EXPECT_EQ(canvas()->BillWidth(), 200);
}

TEST_F(EditorDesignerTest, TextTypedInPlaceIsInTheLayoutBeforeEveryCommand) {
  const std::string path = Path("a.xml");
  Open(path);
  tfcanvas::layoutField* control = canvas()->ControlOf("制表元素_1");
  const QPoint at = control->GeometryInContainer().center();
  // The toolbar's buttons take no focus: the text is still in its editor
  // when they are clicked.
  DoubleClick(page(), at);
  ASSERT_TRUE(control->txtEdit()->isVisible());
  Retype(control->txtEdit(), "新品名");
  QTest::mouseClick(window_.tbFile()->Buttons("tbSave"), Qt::LeftButton);
  EXPECT_TRUE(modal_.Questions().empty());
  EXPECT_EQ(lumerak::LoadLabelFile(path)->BillElement(1)->value(), "新品名");
  EXPECT_FALSE(control->txtEdit()->isVisible());
  EXPECT_TRUE(page()->hasFocus()) << "the page keeps the keys, not the next widget";

  // A style button applies to the element with its new text.
  DoubleClick(page(), at);
  Retype(control->txtEdit(), "粗体");
  QTest::mouseClick(window_.tbStyle()->Buttons("tbFntBold"), Qt::LeftButton);
  EXPECT_EQ(element(1)->value(), "粗体");
  EXPECT_TRUE(element(1)->Font()->Bold());
  QTest::mouseClick(window_.tbFile()->Buttons("tbSave"), Qt::LeftButton);

  // The exit button asks about a text typed since.
  DoubleClick(page(), at);
  Retype(control->txtEdit(), "再改");
  modal_.QueueMessageBoxResult(ui::MessageBoxResult::vbYes);
  QTest::mouseClick(window_.tbFile()->Buttons("tbExit"), Qt::LeftButton);
  ASSERT_EQ(modal_.Questions().size(), 1u);
  EXPECT_EQ(modal_.LastQuestion().text, "标签已修改，是否保存修改？");
  EXPECT_FALSE(window_.isVisible());
  EXPECT_EQ(lumerak::LoadLabelFile(path)->BillElement(1)->value(), "再改");
}

TEST_F(EditorDesignerTest, StackingOrderIsTheLayoutsOrderAndIsSaved) {
  const std::string path = Path("a.xml");
  Open(path, true, {"一", "二", "三"});
  const struct {
    const char* element;
    const char* entry;
    std::vector<std::string> order;
  } cases[] = {
      {"一", "mnuMoveTop", {"二", "三", "一"}},
      {"三", "mnuMoveTop", {"二", "一", "三"}},
      {"一", "mnuMoveBtn", {"一", "二", "三"}},
      {"一", "mnuMoveTop", {"二", "三", "一"}},  // pressed where it lies under the others' layer
  };
  int step = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    modal_.QueueMenuChoice(c.entry);
    // Each press elsewhere on the element: two at one point make a double click.
    const QPoint at = canvas()->ControlOf(c.element)->GeometryInContainer().center();
    RightClick(page(), at + QPoint(20 * step++ - 20, 0));
    EXPECT_EQ(modal_.PendingAnswers(), 0u);
    EXPECT_EQ(NamesInOrder(window_.Label()), c.order);
    QTest::mouseClick(window_.tbFile()->Buttons("tbSave"), Qt::LeftButton);
    EXPECT_EQ(NamesInOrder(lumerak::LoadLabelFile(path)), c.order);
  }
}

TEST_F(EditorDesignerTest, APageEdgeDraggedBeyondTheDialogsRangeIsKeptByIt) {
  window_.resize(1000, 500);
  Open(Path("a.xml"));
  Press(page(), {300, 60});
  for (int x = 310; x <= 700; x += 10) Move(page(), {x, 60});
  Release(page(), {700, 60});
  ASSERT_EQ(window_.Label()->BillWidth(), 700);
  // The dialog takes the size it opened with, and still refuses a new one
  // out of its range.
  OnModal<lumerak::dlgLabelProp>(modal_, [this](lumerak::dlgLabelProp& d) {
    EXPECT_EQ(d.txtWidth()->text().toStdString(), "700");
    Retype(d.txtWidth(), "701");
    modal_.QueueMessageBoxResult(ui::MessageBoxResult::vbOK);
    QTest::mouseClick(d.SaveButton(), Qt::LeftButton);
    EXPECT_EQ(modal_.LastQuestion().text, "超过有效宽度值范围！");
    EXPECT_TRUE(d.isVisible());
    Retype(d.txtWidth(), "700");
    Retype(d.txtHeigh(), "120");
    QTest::mouseClick(d.SaveButton(), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
  });
  QTest::mouseClick(window_.tbFile()->Buttons("tbProp"), Qt::LeftButton);
  EXPECT_EQ(modal_.PendingAnswers(), 0u);
  EXPECT_EQ(window_.Label()->BillWidth(), 700);
  EXPECT_EQ(window_.Label()->BillHeight(), 120);
  EXPECT_EQ(canvas()->BillHeight(), 120);
}

TEST_F(EditorDesignerTest, TheSizeBoxFiltersTheKeysAPersonTypesIntoIt) {
  Open(Path("a.xml"));
  Select("制表元素_1");
  QComboBox* sizes = window_.cmbFontSize();
  QTest::mouseClick(sizes->lineEdit(), Qt::LeftButton);
  ASSERT_TRUE(sizes->hasFocus());
  Key(Qt::Key_A, Qt::ControlModifier);
  Type("1");
  Key(Qt::Key_Backspace);
  Type("x2");
  EXPECT_EQ(sizes->currentText().toStdString(), "12");
  Key(Qt::Key_Return);
  EXPECT_EQ(element(1)->Font()->Size().toDouble(), 12);
  // A size the list does not hold applies too.
  Key(Qt::Key_A, Qt::ControlModifier);
  Type("13");
  Key(Qt::Key_Enter);
  EXPECT_EQ(element(1)->Font()->Size().toDouble(), 13);
  // A size typed without Enter applies to nothing, not even to the element
  // whose press takes the focus from the box.
  Key(Qt::Key_A, Qt::ControlModifier);
  Type("16");
  Select("制表元素_1");
  EXPECT_TRUE(page()->hasFocus());
  EXPECT_EQ(element(1)->Font()->Size().toDouble(), 13);
}

TEST_F(EditorDesignerTest, AFontNameAppliesOnlyWhenListedAndWithAWholeSize) {
  Open(Path("a.xml"));
  QComboBox* names = window_.cmbFontNames();
  // A listed name whose start alone is not listed.
  QString listed, start;
  for (int i = 0; i < names->count() && start.isEmpty(); ++i) {
    const QString name = names->itemText(i);
    if (name.size() < 4 || name == QString::fromUtf8("宋体")) continue;
    if (names->findText(name.chopped(1), Qt::MatchFixedString) < 0) {
      listed = name;
      start = name.chopped(1);
    }
  }
  ASSERT_FALSE(start.isEmpty());
  const automation::FontPtr font = element(1)->Font();
  font->setSize(automation::Currency::fromDouble(12.5));
  Select("制表元素_1");
  ASSERT_EQ(window_.cmbFontSize()->currentText().toStdString(), "12.5");
  const struct {
    QString name;
    const char* why;
  } cases[] = {{listed, "a size of 12.5 points is no whole number"},
               {start, "the start of a listed name is no listed name"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    QTest::mouseClick(names->lineEdit(), Qt::LeftButton);
    Key(Qt::Key_A, Qt::ControlModifier);
    Type(c.name);
    Key(Qt::Key_Return);
    EXPECT_EQ(font->Name(), "宋体");
    EXPECT_EQ(font->Size().toDouble(), 12.5);
    window_.cmbFontSize()->setEditText(QStringLiteral("10"));
  }
  EXPECT_EQ(names->currentText(), start);
}

TEST_F(EditorDesignerTest, TheStyleToolbarIsBoundToTheSelectedElement) {
  Open(Path("a.xml"));
  const automation::FontPtr font = element(1)->Font();
  font->setSize(automation::Currency::fromInteger(14));
  font->setBold(true);
  Select("制表元素_1");
  ui::ToolBar* style = window_.tbStyle();
  EXPECT_EQ(window_.cmbFontSize()->currentText().toStdString(), "14");
  EXPECT_EQ(style->Buttons("tbFntBold")->Value(), ui::tbrPressed);
  EXPECT_EQ(style->Buttons("tbBorderNone")->Value(), ui::tbrPressed);
  QTest::mouseClick(style->Buttons("tbFntItalic"), Qt::LeftButton);
  QTest::mouseClick(style->Buttons("tbAlignRight"), Qt::LeftButton);
  QTest::mouseClick(style->Buttons("tbBorderAll"), Qt::LeftButton);
  EXPECT_TRUE(font->Italic());
  EXPECT_EQ(element(1)->Align(), 1);
  EXPECT_EQ(element(1)->Border(), 1);

  // The two colour buttons open the colour dialog on the element's colour.
  const struct {
    const char* key;
    uint32_t chosen;
  } colours[] = {{"tbFtColor", 0x123456}, {"tbBkColor", 0x00FFFF}};
  for (const auto& c : colours) {
    SCOPED_TRACE(c.key);
    const bool text = std::string(c.key) == "tbFtColor";
    const auto before = uint32_t(text ? element(1)->FontColor() : element(1)->BackColor());
    modal_.QueueColor(c.chosen);
    QTest::mouseClick(style->Buttons(c.key), Qt::LeftButton);
    ASSERT_EQ(modal_.LastQuestion().kind, ui::ScriptedModal::Kind::ChooseColor);
    EXPECT_EQ(modal_.LastQuestion().color, before);
    EXPECT_EQ(uint32_t(text ? element(1)->FontColor() : element(1)->BackColor()), c.chosen);
  }

  // Once the element lets the toolbar go, the buttons act on nothing.
  Press(page(), {250, 120});
  Release(page(), {250, 120});
  QTest::mouseClick(style->Buttons("tbFntItalic"), Qt::LeftButton);
  EXPECT_TRUE(font->Italic());
}

TEST_F(EditorDesignerTest, CtrlSSavesAfterARulerDrag) {
  const std::string path = Path("a.xml");
  Open(path);
  ui::Surface* ruler = canvas()->picTop();
  Press(ruler, {100, 5});
  for (int x = 102; x <= 120; x += 2) Move(ruler, {x, 5});
  Release(ruler, {120, 5});
  ASSERT_EQ(window_.Label()->ColScales()->Item(1), "120");
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(modal_.Questions().empty());
  EXPECT_EQ(lumerak::LoadLabelFile(path)->ColScales()->Item(1), "120");
  EXPECT_EQ(QApplication::focusWidget(), page());
}

}  // namespace
