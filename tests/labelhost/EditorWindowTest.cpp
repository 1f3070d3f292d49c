#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "designer/model/CEntityLabel.h"
#include "designer/model/CStrings.h"
#include "designer/model/mdlCommon.h"
#include "designer/surface/tfDesigner.h"
#include "labelhost/RadOvezo.h"
#include "labelhost/frmVisualStudio.h"
#include "platform/automation/ComponentRegistry.h"
#include "platform/automation/Error.h"
#include "platform/automation/Rounding.h"
#include "platform/system/FileSystemOps.h"
#include "platform/ui/ControlClass.h"
#include "platform/ui/ScreenMetrics.h"
#include "platform/ui/ToolBar.h"
#include "tests/labelhost/EditorTestSupport.h"

namespace fs = std::filesystem;
using lumerak::frmVisualStudio;
using Kind = ui::ScriptedModal::Kind;

namespace {

int Px(double twips, bool horizontal) {
  const double perPixel = horizontal ? ui::ScreenTwipsPerPixelX() : ui::ScreenTwipsPerPixelY();
  return automation::RoundToInt32(twips / perPixel);
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

tfcanvas::CEntityLabelPtr TwoElementLabel() {
  auto label = std::make_shared<tfcanvas::CEntityLabel>();
  label->setBillWidth(240);
  label->setBillHeight(120);
  label->ColScales()->AddItems("-1,60,239");
  label->RowScales()->AddItems("-1,30,119");
  for (int i = 1; i <= 2; ++i) {
    auto e = std::make_shared<tfcanvas::CEntityElement>();
    e->setName("制表元素_" + std::to_string(i));
    e->setTypeCode(i == 1 ? tfcanvas::betLabel : tfcanvas::betField);
    e->setValue(i == 1 ? "品名" : "存货名称");
    e->SetBound(15, 15 + (i - 1) * 450, 885, 435);
    label->BillElements()->Add(automation::Variant(e));
  }
  return label;
}

class EditorWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("editor-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string SavedLayout(const std::string& name) const {
    const std::string path = Path(name);
    lumerak::SaveLabelFile(TwoElementLabel(), path);
    return path;
  }

  fs::path dir_;
  ui::ScriptedModal modal_;
  ui::ScopedModal scoped_{modal_};
};

TEST_F(EditorWindowTest, WindowFrameAndTheDesignerBelowTheStrip) {
  frmVisualStudio window;
  EXPECT_EQ(window.windowTitle().toStdString(), "Quillon条码标签设计器");
  EXPECT_FALSE(window.windowIcon().isNull());
  EXPECT_EQ(window.size(), QSize(Px(9675, true), Px(5775, false)));
  const QRect area = window.screen()->availableGeometry();
  EXPECT_NEAR(window.geometry().center().x(), area.center().x(), 2);
  EXPECT_NEAR(window.geometry().center().y(), area.center().y(), 2);

  ASSERT_TRUE(window.OpenFile(SavedLayout("a.xml")));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  for (QSize size : {QSize(700, 500), QSize(300, 200), QSize(40, 10)}) {
    window.resize(size);
    QCoreApplication::processEvents();
    const int strip = window.BandStrip()->height();
    EXPECT_GT(strip, 0);
    EXPECT_EQ(window.BandStrip()->y(), 0);
    const QRect designer = window.tfDesigner1()->geometry();
    EXPECT_EQ(designer.topLeft(), QPoint(0, strip)) << size.width();
    EXPECT_EQ(designer.width(), window.width());
    EXPECT_EQ(designer.height(), std::max(0, window.height() - strip));
  }
}

struct ButtonCase {
  const char* bar;
  const char* key;
  const char* tip;
  int style;
};

TEST_F(EditorWindowTest, ToolbarsHoldTheirKeyedButtonsWithTipsIconsAndGroups) {
  frmVisualStudio window;
  const ButtonCase cases[] = {
      {"tbFile", "tbSave", "保存", ui::tbrDefault},
      {"tbFile", "tbProp", "属性", ui::tbrDefault},
      {"tbFile", "tbExit", "退出", ui::tbrDefault},
      {"tbNew", "tbNewTxt", "添加文本", ui::tbrButtonGroup},
      {"tbNew", "tbNewData", "添加数据", ui::tbrButtonGroup},
      {"tbNew", "tbNewNo", "", ui::tbrButtonGroup},
      {"tbNew", "tbNewBar", "", ui::tbrButtonGroup},
      {"tbStyle", "tbFntBold", "粗体", ui::tbrCheck},
      {"tbStyle", "tbFntItalic", "斜体", ui::tbrCheck},
      {"tbStyle", "tbAlignLeft", "靠左对齐", ui::tbrButtonGroup},
      {"tbStyle", "tbAlignCenter", "居中对齐", ui::tbrButtonGroup},
      {"tbStyle", "tbAlignRight", "靠右对齐", ui::tbrButtonGroup},
      {"tbStyle", "tbBorderNone", "无边线", ui::tbrButtonGroup},
      {"tbStyle", "tbBorderAll", "外部边线", ui::tbrButtonGroup},
      {"tbStyle", "tbFtColor", "字体颜色", ui::tbrDefault},
      {"tbStyle", "tbBkColor", "背景颜色", ui::tbrDefault},
  };
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(c.key);
    ui::ToolBar* bar = window.findChild<ui::ToolBar*>(c.bar);
    ASSERT_NE(bar, nullptr);
    ui::ToolButton* button = bar->FindButton(c.key);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->ToolTipText(), c.tip);
    EXPECT_EQ(button->Style(), c.style);
    EXPECT_FALSE(button->icon().isNull());
    EXPECT_FALSE(button->icon().pixmap(16, 16).toImage().isNull());
  }
  EXPECT_EQ(window.tbNew()->Buttons("tbNewNo")->Value(), ui::tbrPressed);
  // The colour buttons come after the style bar's own, which keep their places.
  ui::ToolBar* bar = window.tbStyle();
  const int count = bar->ButtonCount();
  EXPECT_EQ(bar->Buttons(count - 1)->Key(), "tbFtColor");
  EXPECT_EQ(bar->Buttons(count)->Key(), "tbBkColor");
  EXPECT_EQ(bar->Buttons(count - 2)->Key(), "tbBorderAll");

  // The alignment and border groups are separate: pressing one of a group
  // releases only its own neighbours.
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ui::ToolBar* style = window.tbStyle();
  QTest::mouseClick(style->Buttons("tbBorderAll"), Qt::LeftButton);
  QTest::mouseClick(style->Buttons("tbAlignLeft"), Qt::LeftButton);
  QTest::mouseClick(style->Buttons("tbAlignRight"), Qt::LeftButton);
  EXPECT_EQ(style->Buttons("tbAlignLeft")->Value(), ui::tbrUnpressed);
  EXPECT_EQ(style->Buttons("tbAlignRight")->Value(), ui::tbrPressed);
  EXPECT_EQ(style->Buttons("tbBorderAll")->Value(), ui::tbrPressed);
  QTest::mouseClick(style->Buttons("tbFntBold"), Qt::LeftButton);
  QTest::mouseClick(style->Buttons("tbFntItalic"), Qt::LeftButton);
  EXPECT_EQ(style->Buttons("tbFntBold")->Value(), ui::tbrPressed);
  QTest::mouseClick(style->Buttons("tbFntBold"), Qt::LeftButton);
  EXPECT_EQ(style->Buttons("tbFntBold")->Value(), ui::tbrUnpressed);
  EXPECT_EQ(style->Buttons("tbFntItalic")->Value(), ui::tbrPressed);

  // The three bars stand left to right in one strip.
  EXPECT_LT(window.tbFile()->geometry().right(), window.tbNew()->geometry().left());
  EXPECT_LT(window.tbNew()->geometry().right(), window.tbStyle()->geometry().left());
}

TEST_F(EditorWindowTest, FontBoxesAreReachedSizeFirstAndShowNameFirst) {
  frmVisualStudio window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ui::ToolBar* style = window.tbStyle();
  ASSERT_EQ(style->ContainedControlCount(), 2);
  EXPECT_EQ(style->ContainedControl(1), window.cmbFontSize());
  EXPECT_EQ(style->ContainedControl(2), window.cmbFontNames());
  const auto left = [&](QWidget* w) { return w->mapTo(&window, QPoint(0, 0)).x(); };
  EXPECT_LT(left(window.cmbFontNames()) + window.cmbFontNames()->width(),
            left(window.cmbFontSize()) + 1);
  EXPECT_LT(left(window.cmbFontSize()) + window.cmbFontSize()->width(),
            left(style->Buttons("tbFntBold")) + 1);
  EXPECT_NEAR(window.cmbFontNames()->width(), Px(2055, true), 1);
  EXPECT_NEAR(window.cmbFontSize()->width(), Px(855, true), 1);
  // The boxes show in full, not cut off by the strip.
  EXPECT_LE(window.cmbFontNames()->sizeHint().height(), window.cmbFontNames()->height());
}

TEST_F(EditorWindowTest, FontBoxesListScreenFontsSortedAndTheSizes) {
  frmVisualStudio window;
  QStringList expected;
  for (const QString& family : QFontDatabase::families() + QFont::substitutions())
    if (!family.startsWith('@') && !expected.contains(family)) expected.append(family);
  // The layouts' usual font is listed once it maps to an installed face.
  if (!QFont::substitutes(QString::fromUtf8("宋体")).isEmpty()) {
    EXPECT_TRUE(expected.contains(QString::fromUtf8("宋体")));
  }
  QStringList names;
  for (int i = 0; i < window.cmbFontNames()->count(); ++i)
    names.append(window.cmbFontNames()->itemText(i));
  ASSERT_FALSE(names.isEmpty());
  EXPECT_EQ(names.size(), expected.size());
  for (const QString& name : expected) EXPECT_TRUE(names.contains(name)) << name.toStdString();
  for (int i = 1; i < names.size(); ++i)
    EXPECT_LE(QString::compare(names[i - 1], names[i], Qt::CaseInsensitive), 0);

  QStringList sizes;
  for (int i = 0; i < window.cmbFontSize()->count(); ++i)
    sizes.append(window.cmbFontSize()->itemText(i));
  EXPECT_EQ(sizes.join(',').toStdString(), frmVisualStudio::FontSizes);
  EXPECT_EQ(window.cmbFontNames()->currentText().toStdString(), "宋体");
  EXPECT_EQ(window.cmbFontSize()->currentText().toStdString(), "9");
}

TEST_F(EditorWindowTest, SizeBoxTakesDigitsOnlyAndLetsDeleteEdit) {
  frmVisualStudio window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QLineEdit* edit = window.cmbFontSize()->lineEdit();
  // Ctrl+A stays a shortcut; letters, signs and points do not get in.
  editortest::Retype(edit, "1a2.-");
  EXPECT_EQ(edit->text().toStdString(), "12");
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->text().toStdString(), "12");
  QTest::keyClick(edit, Qt::Key_Home);
  QTest::keyClick(edit, Qt::Key_Delete);
  EXPECT_EQ(edit->text().toStdString(), "2");
  // The name box takes any text.
  editortest::Retype(window.cmbFontNames()->lineEdit(), "Ab c");
  EXPECT_EQ(window.cmbFontNames()->currentText().toStdString(), "Ab c");
}

TEST_F(EditorWindowTest, OpensAnExistingFile) {
  frmVisualStudio window;
  ASSERT_TRUE(window.OpenFile(SavedLayout("a.xml")));
  ASSERT_NE(window.Label(), nullptr);
  EXPECT_EQ(window.Label()->BillWidth(), 240);
  EXPECT_EQ(window.Label()->BillElements()->Count(), 2);
  EXPECT_FALSE(window.IsModified());
  EXPECT_TRUE(modal_.Questions().empty());
}

TEST_F(EditorWindowTest, AFileWhoseNameBeginsWithADotOpensAndKeepsItsLayout) {
  fs::create_directories(dir_ / ".labels");
  const std::string path = SavedLayout(".labels/.shipping.xml");
  const std::string before = ReadBytes(path);
  frmVisualStudio window;
  ASSERT_TRUE(window.OpenFile(path));
  EXPECT_EQ(window.Label()->BillWidth(), 240);
  EXPECT_EQ(window.Label()->BillElements()->Count(), 2);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::mouseClick(window.tbFile()->Buttons("tbSave"), Qt::LeftButton);
  EXPECT_TRUE(modal_.Questions().empty());
  EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(EditorWindowTest, TheToolkitsTextsAreChineseUnderAChineseLocale) {
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  frmVisualStudio window;
  QMessageBox box(QMessageBox::Question, "系统提示", "?",
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  QLocale::setDefault(before);
  EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove('&').toStdString().substr(0, 3), "是");
  EXPECT_NE(box.button(QMessageBox::Cancel)->text().remove('&').toStdString(), "Cancel");
}

TEST_F(EditorWindowTest, AMissingFileIsANewPageThatTheFirstSaveCreates) {
  const std::string path = Path("new.xml");
  frmVisualStudio window;
  ASSERT_TRUE(window.OpenFile(path));
  EXPECT_EQ(window.Label()->BillWidth(), 300);
  EXPECT_EQ(window.Label()->BillHeight(), 150);
  EXPECT_FALSE(fs::exists(path));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::mouseClick(window.tbFile()->Buttons("tbSave"), Qt::LeftButton);
  EXPECT_TRUE(modal_.Questions().empty());
  const auto saved = lumerak::LoadLabelFile(path);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->BillWidth(), 300);
  EXPECT_EQ(saved->BillHeight(), 150);
}

TEST_F(EditorWindowTest, EmptyPathShowsNothing) {
  lumerak::RadOvezo host;
  host.ShowBarcodeLabelEditor("");
  EXPECT_TRUE(modal_.Questions().empty());
}

TEST_F(EditorWindowTest, AFileWithoutALabelShowsTheMessageAndNoWindow) {
  const std::string path = Path("other.xml");
  WriteBytes(path, "<?xml version=\"1.0\"?><PropertyBag><Other>1</Other></PropertyBag>");
  lumerak::RadOvezo host;
  host.ShowBarcodeLabelEditor(path);
  ASSERT_EQ(modal_.Questions().size(), 1u);
  const auto& q = modal_.LastQuestion();
  EXPECT_EQ(q.kind, Kind::MessageBox);
  EXPECT_EQ(q.text, "无效的标签格式文件！");
  EXPECT_EQ(q.title, "系统提示");
  EXPECT_EQ(q.icon, ui::MessageBoxIcon::vbExclamation);
}

TEST_F(EditorWindowTest, FilesThatFailToLoadPassTheirErrorToTheCaller) {
  const struct {
    const char* name;
    const char* bytes;
    bool unreadable;
    long number;
  } cases[] = {
      {"malformed.xml", "<PropertyBag><CEntityLabel progid=", false, -2147221503},
      {"unknown.xml",
       "<PropertyBag><CEntityLabel progid=\"nosuch.Class\"></CEntityLabel></PropertyBag>", false,
       automation::err::InvalidClassString},
      // A file that exists but cannot be opened for reading.
      {"locked.xml", "<PropertyBag/>", true, automation::err::PathFileAccess},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path(c.name);
    WriteBytes(path, c.bytes);
    sys::FileSystemOps denied = sys::FileSystemOps::System();
    denied.open = [](const char*, int, mode_t) {
      errno = EACCES;
      return -1;
    };
    std::optional<sys::FileSystemOps::Scoped> lock;
    if (c.unreadable) lock.emplace(denied);
    lumerak::RadOvezo host;
    try {
      host.ShowBarcodeLabelEditor(path);
      ADD_FAILURE() << "no error";
    } catch (const automation::Error& e) {
      EXPECT_EQ(e.Number(), c.number) << e.Description();
    }
    EXPECT_TRUE(modal_.Questions().empty());
  }
}

TEST_F(EditorWindowTest, FailedSavesShowTheirMessageKeepTheWindowAndTheOldFile) {
  const std::string readOnly = SavedLayout("ro.xml");
  const std::string before = ReadBytes(readOnly);
  const std::string unstorable = SavedLayout("emoji.xml");
  ::chmod(readOnly.c_str(), 0444);
  const struct {
    const char* what;
    std::string path;
    bool unstorable;
    const char* text;
    const char* title;
    ui::MessageBoxIcon icon;
  } cases[] = {
      {"read-only file", readOnly, false, "无法创建文件路径，或文件只读！", "系统提示",
       ui::MessageBoxIcon::vbExclamation},
      {"missing folder", Path("no/such/dir/x.xml"), false, "无法创建文件路径，或文件只读！",
       "系统提示", ui::MessageBoxIcon::vbExclamation},
      // A text the file's code page cannot hold.
      {"text outside GBK", unstorable, true, "保存错误：", "错误", ui::MessageBoxIcon::vbCritical},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    modal_.ClearQuestions();
    frmVisualStudio window;
    ASSERT_TRUE(window.OpenFile(c.path));
    if (c.unstorable) window.Label()->BillElement(1)->setValue("\xF0\x9F\x98\x80");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.tbFile()->Buttons("tbSave"), Qt::LeftButton);
    ASSERT_EQ(modal_.Questions().size(), 1u);
    const auto& q = modal_.LastQuestion();
    EXPECT_EQ(q.text.rfind(c.text, 0), 0u) << q.text;
    if (c.unstorable) {
      EXPECT_GT(q.text.size(), std::string(c.text).size());
    }
    EXPECT_EQ(q.title, c.title);
    EXPECT_EQ(q.icon, c.icon);
    EXPECT_TRUE(window.isVisible());
    window.hide();
  }
  EXPECT_EQ(ReadBytes(readOnly), before);
  EXPECT_EQ(ReadBytes(unstorable), before);
  EXPECT_FALSE(fs::exists(Path("no")));
}

TEST_F(EditorWindowTest, ClosingAsksOnlyWhenTheLayoutChanged) {
  const std::string path = SavedLayout("a.xml");
  const std::string before = ReadBytes(path);
  enum class Then { Closes, StaysOpen };
  const struct {
    const char* what;
    bool change;
    std::vector<ui::MessageBoxResult> answers;  // to the question, then to any save message
    Then then;
    bool saved;
    std::size_t questions;
  } cases[] = {
      {"unchanged", false, {}, Then::Closes, false, 0},
      {"changed, discard", true, {ui::MessageBoxResult::vbNo}, Then::Closes, false, 1},
      {"changed, cancel", true, {ui::MessageBoxResult::vbCancel}, Then::StaysOpen, false, 1},
      {"changed, save", true, {ui::MessageBoxResult::vbYes}, Then::Closes, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(path, before);
    modal_.ClearQuestions();
    for (ui::MessageBoxResult answer : c.answers) modal_.QueueMessageBoxResult(answer);
    frmVisualStudio window;
    ASSERT_TRUE(window.OpenFile(path));
    if (c.change) window.Label()->setBillWidth(333);
    EXPECT_EQ(window.IsModified(), c.change);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.tbFile()->Buttons("tbExit"), Qt::LeftButton);
    EXPECT_EQ(window.isVisible(), c.then == Then::StaysOpen);
    ASSERT_EQ(modal_.Questions().size(), c.questions);
    if (c.questions) {
      const auto& q = modal_.Questions()[0];
      EXPECT_EQ(q.buttons, ui::MessageBoxButtons::vbYesNoCancel);
      EXPECT_EQ(q.title, "系统提示");
    }
    EXPECT_EQ(lumerak::LoadLabelFile(path)->BillWidth(), c.saved ? 333 : 240);
    // Closing from the frame takes the same road.
    if (window.isVisible()) {
      modal_.QueueMessageBoxResult(ui::MessageBoxResult::vbNo);
      window.close();
      EXPECT_FALSE(window.isVisible());
    }
  }
}

TEST_F(EditorWindowTest, ASaveThatFailsOnClosingKeepsTheWindowOpen) {
  const std::string path = SavedLayout("ro.xml");
  ::chmod(path.c_str(), 0444);
  frmVisualStudio window;
  ASSERT_TRUE(window.OpenFile(path));
  window.Label()->setBillHeight(99);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  modal_.QueueMessageBoxResult(ui::MessageBoxResult::vbYes);
  window.close();
  EXPECT_TRUE(window.isVisible());
  ASSERT_EQ(modal_.Questions().size(), 2u);
  EXPECT_EQ(modal_.LastQuestion().text, "无法创建文件路径，或文件只读！");
  EXPECT_TRUE(window.IsModified());
  modal_.QueueMessageBoxResult(ui::MessageBoxResult::vbNo);
  window.close();
  EXPECT_FALSE(window.isVisible());
}

TEST_F(EditorWindowTest, EscapeDoesNotDismissTheEditor) {
  frmVisualStudio window;
  ASSERT_TRUE(window.OpenFile(Path("n.xml")));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_TRUE(window.isVisible());
}

TEST_F(EditorWindowTest, ShowEditorRunsTheWindowModallyThroughTheSeam) {
  const std::string path = SavedLayout("a.xml");
  bool shown = false;
  modal_.QueueModal([&](QDialog& d) {
    auto* w = dynamic_cast<frmVisualStudio*>(&d);
    shown = w && w->FileName() == path && w->Label()->BillElements()->Count() == 2;
    return int(QDialog::Rejected);
  });
  lumerak::RadOvezo host;
  host.ShowBarcodeLabelEditor(path);
  EXPECT_TRUE(shown);
  EXPECT_EQ(modal_.PendingAnswers(), 0u);
}

TEST_F(EditorWindowTest, HostControlStays420TwipsAndLoadsLabels) {
  QWidget container;
  lumerak::RadOvezo host(&container);
  const QSize side(Px(420, true), Px(420, false));
  EXPECT_EQ(host.size(), side);
  host.resize(200, 50);
  EXPECT_EQ(host.size(), side);
  host.setGeometry(5, 5, 1, 1);
  EXPECT_EQ(host.size(), side);

  const auto label = host.LoadBarcodeLabel(SavedLayout("a.xml"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->BillElements()->Count(), 2);
  EXPECT_THROW(host.LoadBarcodeLabel(Path("missing.xml")), automation::Error);

  // A host may also place it by its identifier.
  const auto made = automation::ComponentRegistry::Instance().CreateObject("Lumerak.RadOvezo");
  const auto* maker = dynamic_cast<const ui::ControlClass*>(made.get());
  ASSERT_NE(maker, nullptr);
  EXPECT_NE(qobject_cast<lumerak::RadOvezo*>(maker->CreateControl(&container)), nullptr);
}

}  // namespace
