#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cctype>
#include <ostream>
#include <string>

#include "labelhost/dlgFields.h"
#include "labelhost/dlgLabelProp.h"
#include "labelhost/frmVisualStudio.h"
#include "platform/automation/Rounding.h"
#include "platform/ui/ScreenMetrics.h"
#include "tests/labelhost/EditorTestSupport.h"

using editortest::OnModal;
using editortest::Retype;
using lumerak::dlgFields;
using lumerak::dlgLabelProp;
using lumerak::frmVisualStudio;

namespace {

QPoint CentreOf(QListWidget* list, int row) {
  return list->visualItemRect(list->item(row)).center();
}

// A double-click as the platform delivers it: a click, then the second press.
void DoubleClick(QListWidget* list, int row) {
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CentreOf(list, row));
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, CentreOf(list, row));
}

// The size a twips extent has on this screen (15 or 12 twips per pixel).
int Px(double twips, bool horizontal) {
  const double perPixel = horizontal ? ui::ScreenTwipsPerPixelX() : ui::ScreenTwipsPerPixelY();
  return automation::RoundToInt32(twips / perPixel);
}

TEST(dlgFields, ListsTheEditorsNineFieldsAndAnswersNameCommaCode) {
  ui::ScriptedModal modal;
  ui::ScopedModal scoped(modal);
  dlgFields dialog;
  dialog.InitList(frmVisualStudio::FieldNames, frmVisualStudio::FieldCodes);
  ASSERT_EQ(dialog.List()->count(), 9);
  EXPECT_EQ(dialog.List()->item(0)->text().toStdString(), "存货编码");
  EXPECT_EQ(dialog.List()->item(8)->text().toStdString(), "供应商");
  EXPECT_EQ(dialog.windowTitle().toStdString(), "选择记录字段");
  EXPECT_EQ(dialog.size(), QSize(Px(3015, true), Px(3225, false)));

  OnModal<dlgFields>(modal, [](dlgFields& d) {
    QTest::mouseClick(d.List()->viewport(), Qt::LeftButton, {}, CentreOf(d.List(), 3));
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
  });
  EXPECT_EQ(modal.ShowModal(dialog), QDialog::Accepted);
  EXPECT_EQ(dialog.ReturnSelect(), "数量,allowQty");
}

TEST(dlgFields, OkWithoutASelectionKeepsTheDialogOpen_CancelAnswersNothing) {
  ui::ScriptedModal modal;
  ui::ScopedModal scoped(modal);
  dlgFields dialog;
  dialog.InitList("甲,乙", "a,b");
  OnModal<dlgFields>(modal, [](dlgFields& d) {
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.ReturnSelect(), "");
    QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
  });
  EXPECT_EQ(modal.ShowModal(dialog), QDialog::Rejected);
  EXPECT_EQ(dialog.ReturnSelect(), "");
}

TEST(dlgFields, DoubleClickChoosesAndEscapeCancels) {
  ui::ScriptedModal modal;
  ui::ScopedModal scoped(modal);
  {
    dlgFields dialog;
    // More names than codes: the extra entry answers an empty code.
    dialog.InitList("甲,,丙", "a,b");
    ASSERT_EQ(dialog.List()->count(), 3);
    OnModal<dlgFields>(modal, [](dlgFields& d) { DoubleClick(d.List(), 2); });
    modal.ShowModal(dialog);
    EXPECT_EQ(dialog.ReturnSelect(), "丙,");
  }
  {
    dlgFields dialog;
    dialog.InitList("甲", "a");
    OnModal<dlgFields>(modal, [](dlgFields& d) {
      QTest::mouseClick(d.List()->viewport(), Qt::LeftButton, {}, CentreOf(d.List(), 0));
      QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_EQ(modal.ShowModal(dialog), QDialog::Rejected);
    EXPECT_EQ(dialog.ReturnSelect(), "");
  }
}

TEST(dlgFields, ASecondInitListStartsTheCodesAfresh) {
  ui::ScriptedModal modal;
  ui::ScopedModal scoped(modal);
  dlgFields dialog;
  dialog.InitList("甲,乙", "a,b");
  dialog.InitList("丙,丁", "c,d");
  OnModal<dlgFields>(modal, [](dlgFields& d) { DoubleClick(d.List(), 1); });
  modal.ShowModal(dialog);
  EXPECT_EQ(dialog.ReturnSelect(), "丁,d");
}

struct SizeCase {
  const char* width;
  const char* height;
  const char* message;  // null: accepted
  int storedWidth;
  int storedHeight;
};

void PrintTo(const SizeCase& c, std::ostream* out) {
  *out << "width \"" << c.width << "\", height \"" << c.height << "\"";
}

class dlgLabelPropChecks : public ::testing::TestWithParam<SizeCase> {};

TEST_P(dlgLabelPropChecks, SaveStoresOrWarns) {
  const SizeCase c = GetParam();
  ui::ScriptedModal modal;
  ui::ScopedModal scoped(modal);
  auto label = std::make_shared<tfcanvas::CEntityLabel>();
  label->setBillWidth(300);
  label->setBillHeight(150);
  dlgLabelProp dialog;
  bool stayedOpen = false;
  OnModal<dlgLabelProp>(modal, [&](dlgLabelProp& d) {
    EXPECT_EQ(d.txtWidth()->text().toStdString(), "300");
    EXPECT_EQ(d.txtHeigh()->text().toStdString(), "150");
    Retype(d.txtWidth(), c.width);
    Retype(d.txtHeigh(), c.height);
    QTest::mouseClick(d.SaveButton(), Qt::LeftButton);
    stayedOpen = d.isVisible();
    if (stayedOpen) d.reject();
  });
  dialog.ShowEditor(label);
  if (c.message) {
    ASSERT_EQ(modal.Questions().size(), 2u);  // the modal show and one message
    const auto& q = modal.LastQuestion();
    EXPECT_EQ(q.kind, ui::ScriptedModal::Kind::MessageBox);
    EXPECT_EQ(q.text, c.message);
    EXPECT_EQ(q.icon, ui::MessageBoxIcon::vbExclamation);
    EXPECT_EQ(q.title, dlgLabelProp::MessageTitle);
    EXPECT_TRUE(stayedOpen);
    EXPECT_FALSE(dialog.Modify());
    EXPECT_EQ(label->BillWidth(), 300);
    EXPECT_EQ(label->BillHeight(), 150);
  } else {
    EXPECT_EQ(modal.Questions().size(), 1u);
    EXPECT_FALSE(stayedOpen);
    EXPECT_TRUE(dialog.Modify());
    EXPECT_EQ(label->BillWidth(), c.storedWidth);
    EXPECT_EQ(label->BillHeight(), c.storedHeight);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, dlgLabelPropChecks,
    ::testing::Values(
        SizeCase{"9", "100", "超过有效宽度值范围！", 0, 0},
        SizeCase{"9.5", "100", nullptr, 10, 100}, SizeCase{"10", "100", nullptr, 10, 100},
        SizeCase{"10.5", "100", nullptr, 10, 100}, SizeCase{"600", "600", nullptr, 600, 600},
        SizeCase{"600.5", "600.5", nullptr, 600, 600},
        SizeCase{"601", "100", "超过有效宽度值范围！", 0, 0},
        SizeCase{"abc", "", "无效宽度值！", 0, 0}, SizeCase{"", "100", "无效宽度值！", 0, 0},
        SizeCase{"100", "", "无效高度值！", 0, 0}, SizeCase{"100", "abc", "无效高度值！", 0, 0},
        SizeCase{"100", "9", "超过有效高度值范围！", 0, 0},
        SizeCase{"100", "601", "超过有效高度值范围！", 0, 0},
        // Huge and negative numbers are refused by range, never overflow.
        SizeCase{"1e300", "100", "超过有效宽度值范围！", 0, 0},
        SizeCase{"-50", "100", "超过有效宽度值范围！", 0, 0},
        SizeCase{" 42 ", "11.5", nullptr, 42, 12}),
    [](const ::testing::TestParamInfo<SizeCase>& param) {
      // "w9_5_h100_1": the two texts, everything but letters and digits as "_".
      std::string name = "w" + std::string(param.param.width) + "_h" + param.param.height;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name + "_" + std::to_string(param.index);
    });

TEST(dlgLabelProp, CloseAndEscapeStoreNothing) {
  ui::ScriptedModal modal;
  ui::ScopedModal scoped(modal);
  auto label = std::make_shared<tfcanvas::CEntityLabel>();
  label->setBillWidth(300);
  label->setBillHeight(150);
  for (bool escape : {false, true}) {
    dlgLabelProp dialog;
    EXPECT_EQ(dialog.windowTitle().toStdString(), "标签尺寸设置");
    EXPECT_EQ(dialog.size(), QSize(Px(4095, true), Px(2385, false)));
    OnModal<dlgLabelProp>(modal, [escape](dlgLabelProp& d) {
      Retype(d.txtWidth(), "200");
      if (escape)
        QTest::keyClick(d.txtWidth(), Qt::Key_Escape);
      else
        QTest::mouseClick(d.CloseButton(), Qt::LeftButton);
      EXPECT_FALSE(d.isVisible());
    });
    dialog.ShowEditor(label);
    EXPECT_FALSE(dialog.Modify());
    EXPECT_EQ(label->BillWidth(), 300);
  }
}

TEST(dlgLabelProp, DialogsAreCentredOnTheScreen) {
  dlgLabelProp dialog;
  const QRect area = dialog.screen()->availableGeometry();
  EXPECT_NEAR(dialog.geometry().center().x(), area.center().x(), 2);
  EXPECT_NEAR(dialog.geometry().center().y(), area.center().y(), 2);
}

}  // namespace
