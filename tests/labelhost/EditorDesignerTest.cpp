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

#include "common/xmlbag/CXmlPropertyBag.h"
#include "designer/model/CStrings.h"
#include "designer/surface/layoutField.h"
#include "designer/surface/layoutor.h"
#include "designer/surface/tfDesigner.h"
#include "labelhost/dlgFields.h"
#include "labelhost/dlgLabelProp.h"
#include "labelhost/frmVisualStudio.h"
#include "labelhost/mdlCommon.h"
#include "platform/automation/Font.h"
#include "platform/ui/Surface.h"
#include "platform/ui/ToolBar.h"
#include "tests/labelhost/EditorTestSupport.h"

namespace fs = std::filesystem;
using editortest::OnModal;
using editortest::Retype;
using lumerak::frmVisualStudio;

namespace {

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

  // A window on a file with one label element in the first cell.
  void Open(const std::string& path, bool withElement = true) {
    if (withElement) {
      auto label = std::make_shared<tfcanvas::CEntityLabel>();
      label->setBillWidth(300);
      label->setBillHeight(150);
      label->ColScales()->AddItems("-1,100,299");
      label->RowScales()->AddItems("-1,30,149");
      auto e = std::make_shared<tfcanvas::CEntityElement>();
      e->setName("制表元素_1");
      e->setTypeCode(tfcanvas::betLabel);
      e->setValue("品名");
      e->SetBound(15, 15, 1485, 435);
      label->BillElements()->Add(automation::Variant(e));
      lumerak::SaveLabelFile(label, path);
    }
    ASSERT_TRUE(window_.OpenFile(path));
    window_.show();
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  }
  tfcanvas::layoutor* canvas() const { return window_.tfDesigner1()->layoutor1(); }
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

}  // namespace
