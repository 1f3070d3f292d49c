#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/automation/Font.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/QtModal.h"
#include "platform/ui/ScopedModal.h"
#include "platform/ui/ScriptedModal.h"

namespace {

struct MenuTest : ::testing::Test {
  MenuTest() : menu("mnuRoot", "layout.field") {
    edit = menu.AddEntry("mnuEditValue", "编辑内容");
    menu.AddSeparator("mnuSep1");
    auto* align = menu.AddEntry("mnuAlign", "对齐方式");
    alignLeft = align->AddEntry("mnuAlignLeft", "靠左对齐");
    align->AddEntry("mnuAlignCenter", "居中对齐");
    del = menu.AddEntry("mnuDelete", "删除");
    render = menu.AddEntry("mnuFldRender", "录入控制");
    render->setVisible(false);
    for (MenuEntry* e : {edit, alignLeft, del, render})
      QObject::connect(e, &ui::MenuEntry::Click, [this, e] { clicked.push_back(e->Name()); });
  }
  using MenuEntry = ui::MenuEntry;
  ui::PopupMenu menu;
  MenuEntry *edit, *alignLeft, *del, *render;
  std::vector<std::string> clicked;
  ui::ScriptedModal modal;
};

TEST_F(MenuTest, ChosenEntryRaisesItsClickBeforePopupReturns) {
  ui::ScopedModal scope(modal);
  modal.QueueMenuChoice("mnuAlignLeft");
  alignLeft->setChecked(true);
  EXPECT_EQ(menu.Popup(nullptr, QPoint(3, 4)), alignLeft);
  EXPECT_EQ(clicked, std::vector<std::string>{"mnuAlignLeft"});

  const auto& q = modal.LastQuestion();
  EXPECT_EQ(q.kind, ui::ScriptedModal::Kind::PopupMenu);
  EXPECT_EQ(q.menuName, "mnuRoot");
  EXPECT_EQ(q.at, QPoint(3, 4));
  ASSERT_EQ(q.menu.size(), 7u);
  EXPECT_EQ(q.menu[3].name, "mnuAlignLeft");
  EXPECT_TRUE(q.menu[3].checked);
  EXPECT_FALSE(q.menu[6].visible);
}

TEST_F(MenuTest, DisabledSwitchedOffOrDismissedChoosesNothing) {
  ui::ScopedModal scope(modal);
  del->setEnabled(false);
  modal.QueueMenuChoice("mnuDelete");
  modal.QueueMenuChoice("mnuFldRender");
  modal.QueueMenuChoice("");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(menu.Popup(nullptr), nullptr);  // the last: nothing queued
  EXPECT_TRUE(clicked.empty());
  EXPECT_EQ(modal.Questions().size(), 4u);

  modal.QueueMenuChoice("mnuNoSuchEntry");
  EXPECT_THROW(menu.Popup(nullptr), std::invalid_argument);
  EXPECT_THROW(menu.Entry("mnuNoSuchEntry"), std::exception);
  EXPECT_EQ(menu.Entry("mnuAlignLeft"), alignLeft);
}

TEST(ModalTest, ScopedSeamIsCurrentAndAnswersFromItsQueues) {
  ui::ModalSeam* outer = &ui::Modal();
  EXPECT_NE(dynamic_cast<ui::QtModal*>(outer), nullptr);
  ui::ScriptedModal modal;
  {
    ui::ScopedModal scope(modal);
    ASSERT_EQ(&ui::Modal(), &modal);
    modal.QueueMessageBoxResult(ui::MessageBoxResult::vbYes);
    modal.QueueColor(0x123456);
    modal.QueueOpenFileName(std::string("/tmp/a.xml"));
    modal.QueueModal([](QDialog& d) {
      d.accept();
      return d.result();
    });

    EXPECT_EQ(ui::Modal().MessageBox("保存吗？", ui::MessageBoxButtons::vbYesNoCancel,
                                     ui::MessageBoxIcon::vbQuestion, "系统提示"),
              ui::MessageBoxResult::vbYes);
    // Unscripted questions get a cancelled dialog's answer.
    EXPECT_EQ(ui::Modal().MessageBox("a", ui::MessageBoxButtons::vbYesNoCancel,
                                     ui::MessageBoxIcon::vbNoIcon, ""),
              ui::MessageBoxResult::vbCancel);
    EXPECT_EQ(ui::Modal().MessageBox("a", ui::MessageBoxButtons::vbYesNo,
                                     ui::MessageBoxIcon::vbNoIcon, ""),
              ui::MessageBoxResult::vbNo);
    EXPECT_EQ(ui::Modal().MessageBox("a", ui::MessageBoxButtons::vbOKOnly,
                                     ui::MessageBoxIcon::vbExclamation, ""),
              ui::MessageBoxResult::vbOK);
    EXPECT_EQ(ui::Modal().ChooseColor(0xFF), std::optional<uint32_t>(0x123456));
    EXPECT_EQ(ui::Modal().ChooseColor(0xFF), std::nullopt);
    EXPECT_EQ(ui::Modal().ChooseFont(QFont("宋体")), std::nullopt);
    EXPECT_EQ(ui::Modal().OpenFileName("Layout|*.xml", "/tmp", "打开"),
              std::optional<std::string>("/tmp/a.xml"));
    EXPECT_EQ(ui::Modal().SaveFileName("Layout|*.xml", "/tmp", "保存"), std::nullopt);
    QDialog dialog;
    dialog.setWindowTitle("标签尺寸设置");
    EXPECT_EQ(ui::Modal().ShowModal(dialog), QDialog::Accepted);
    EXPECT_EQ(ui::Modal().ShowModal(dialog), QDialog::Rejected);

    const auto& asked = modal.Questions();
    ASSERT_EQ(asked.size(), 11u);
    EXPECT_EQ(asked[0].text, "保存吗？");
    EXPECT_EQ(asked[0].buttons, ui::MessageBoxButtons::vbYesNoCancel);
    EXPECT_EQ(asked[0].icon, ui::MessageBoxIcon::vbQuestion);
    EXPECT_EQ(asked[0].title, "系统提示");
    EXPECT_EQ(asked[4].color, 0xFFu);
    EXPECT_EQ(asked[7].filter, "Layout|*.xml");
    EXPECT_EQ(asked[9].text, "标签尺寸设置");
    EXPECT_EQ(modal.PendingAnswers(), 0u);
  }
  EXPECT_EQ(&ui::Modal(), outer);
}

TEST(ModalTest, ClassicFiltersBecomeQtFilters) {
  EXPECT_EQ(ui::QtModal::ToQtFilter("标签文件 (*.xml)|*.xml|All files|*.*"),
            "标签文件 (*.xml) (*.xml);;All files (*)");
  EXPECT_EQ(ui::QtModal::ToQtFilter("Images|*.bmp;*.png"), "Images (*.bmp *.png)");
  EXPECT_EQ(ui::QtModal::ToQtFilter(""), "");
}

TEST(ColorTest, ClassicColoursConvert) {
  EXPECT_EQ(ui::ToQColor(0x0000FF), QColor(255, 0, 0));
  EXPECT_EQ(ui::ToQColor(0xFF0000), QColor(0, 0, 255));
  EXPECT_EQ(ui::ToQColor(0x123456), QColor(0x56, 0x34, 0x12));
  EXPECT_EQ(ui::FromQColor(QColor(0x56, 0x34, 0x12)), 0x123456u);
  EXPECT_EQ(ui::ToQColor(ui::kButtonFace), QColor(0xF0, 0xF0, 0xF0));
  EXPECT_EQ(ui::ToQColor(0x80000005), QColor(255, 255, 255));  // window background
  EXPECT_EQ(ui::ToQColor(0x800000FF), QColor(0, 0, 0));        // no such system colour
  EXPECT_EQ(ui::ToQColor(0x00FFFFFF), QColor(255, 255, 255));
  EXPECT_EQ(ui::ToQColor(0x01000000), QColor(0, 0, 0))
      << "the high byte of a plain colour is ignored";
}

// Runs `act` on the font dialog once it is shown modally, then presses OK;
// the watch ends after a few seconds if no dialog shows.
void OnFontDialog(std::function<void(QFontDialog&)> act) {
  auto* timer = new QTimer(QCoreApplication::instance());
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, act, tries] {
    auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      if (++*tries >= 300) timer->deleteLater();
      return;
    }
    timer->stop();
    timer->deleteLater();
    act(*dialog);
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
  timer->start(10);
}

TEST(FontTest, TheFontDialogOpensOnTheGivenFontAndKeepsWhatIsLeftUnchanged) {
  ui::InstallFontSubstitutions();
  struct Case {
    const char* family;
    double points;
    bool bold;
    bool italic;
  } cases[] = {{"宋体", 9, true, false},  // a name this machine maps to another face
               {"DejaVu Sans", 12, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family);
    if (!QFontDatabase::families().contains("DejaVu Sans")) GTEST_SKIP() << "no DejaVu Sans";
    QFont initial(QString::fromUtf8(c.family));
    initial.setPointSizeF(c.points);
    initial.setBold(c.bold);
    initial.setItalic(c.italic);
    QString shownFamily;
    OnFontDialog([&](QFontDialog& d) { shownFamily = d.currentFont().family(); });
    ui::QtModal modal;
    const std::optional<QFont> chosen = modal.ChooseFont(initial);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->family().toStdString(), c.family);
    EXPECT_EQ(chosen->pointSizeF(), c.points);
    EXPECT_EQ(chosen->bold(), c.bold);
    EXPECT_EQ(chosen->italic(), c.italic);
    EXPECT_EQ(shownFamily, QFontInfo(initial).family()) << "the face the name is drawn with";
  }
  // Another family picked in the dialog is the answer.
  QFont initial(QString::fromUtf8("宋体"));
  initial.setPointSizeF(9);
  OnFontDialog([](QFontDialog& d) {
    QFont other("DejaVu Sans");
    other.setPointSizeF(9);
    d.setCurrentFont(other);
  });
  ui::QtModal modal;
  const std::optional<QFont> chosen = modal.ChooseFont(initial);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->family().toStdString(), "DejaVu Sans");
}

TEST(FontTest, LayoutFontsMapToInstalledFonts) {
  ui::InstallFontSubstitutions();
  automation::Font font;  // 宋体 9 points
  font.setBold(true);
  font.setUnderline(true);
  const QFont q = ui::ToQFont(font);
  EXPECT_EQ(q.family().toStdString(), "宋体");
  EXPECT_EQ(q.pointSizeF(), 9.0);
  EXPECT_TRUE(q.bold());
  EXPECT_TRUE(q.underline());
  EXPECT_FALSE(q.italic());
  EXPECT_TRUE(QFontInfo(q).family().contains("CJK")) << QFontInfo(q).family().toStdString();

  QFont chosen("Noto Sans CJK SC");
  chosen.setPointSizeF(10.5);
  chosen.setItalic(true);
  automation::Font back;
  ui::AssignFromQFont(back, chosen);
  EXPECT_EQ(back.Name(), "Noto Sans CJK SC");
  EXPECT_EQ(back.Size().toString(), "10.5");
  EXPECT_TRUE(back.Italic());
  EXPECT_FALSE(back.Bold());
}

}  // namespace
