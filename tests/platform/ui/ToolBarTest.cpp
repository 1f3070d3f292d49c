#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "platform/automation/Error.h"
#include "platform/ui/ToolBar.h"

namespace {

struct ToolBarTest : ::testing::Test {
  void SetUp() override {
    bold = bar.AddButton("tbFntBold", "B", ui::tbrCheck);
    bar.AddButton("sep1", "", ui::tbrSeparator);
    left = bar.AddButton("tbAlignLeft", "L", ui::tbrButtonGroup);
    center = bar.AddButton("tbAlignCenter", "C", ui::tbrButtonGroup);
    right = bar.AddButton("tbAlignRight", "R", ui::tbrButtonGroup);
    bar.AddButton("sep2", "", ui::tbrSeparator);
    all = bar.AddButton("tbBorderAll", "A", ui::tbrButtonGroup);
    none = bar.AddButton("tbBorderNone", "N", ui::tbrButtonGroup);
    plain = bar.AddButton("tbNewTxt", "T");
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
  }
  std::vector<int> values() const {
    return {bold->Value(), left->Value(), center->Value(), right->Value(),
            all->Value(),  none->Value(), plain->Value()};
  }
  ui::ToolBar bar;
  ui::ToolButton *bold, *left, *center, *right, *all, *none, *plain;
};

TEST_F(ToolBarTest, ClicksFollowTheButtonStyles) {
  QSignalSpy spy(&bar, &ui::ToolBar::ButtonClick);
  QTest::mouseClick(bold, Qt::LeftButton);
  QTest::mouseClick(center, Qt::LeftButton);
  QTest::mouseClick(none, Qt::LeftButton);
  QTest::mouseClick(plain, Qt::LeftButton);
  EXPECT_EQ(values(), (std::vector<int>{1, 0, 1, 0, 0, 1, 0}));

  QTest::mouseClick(right, Qt::LeftButton);  // releases only its own group
  QTest::mouseClick(right, Qt::LeftButton);  // a pressed group button stays pressed
  QTest::mouseClick(bold, Qt::LeftButton);   // a check button toggles
  EXPECT_EQ(values(), (std::vector<int>{0, 0, 0, 1, 0, 1, 0}));

  ASSERT_EQ(spy.count(), 7);
  EXPECT_EQ(spy.at(1).at(0).value<ui::ToolButton*>(), center);
  EXPECT_EQ(spy.at(1).at(0).value<ui::ToolButton*>()->Key(), "tbAlignCenter");
}

TEST_F(ToolBarTest, SettingValueKeepsOneButtonOfAGroupPressedWithoutAClick) {
  QSignalSpy spy(&bar, &ui::ToolBar::ButtonClick);
  left->setValue(1);
  right->setValue(1);
  all->setValue(1);
  EXPECT_EQ(values(), (std::vector<int>{0, 0, 0, 1, 1, 0, 0}));
  right->setValue(0);
  EXPECT_EQ(right->Value(), 0);
  EXPECT_TRUE(right->isChecked() == false);
  EXPECT_EQ(spy.count(), 0);
  EXPECT_THROW(left->setValue(2), automation::Error);
}

TEST_F(ToolBarTest, DisabledAndHiddenButtonsTakeNoClick) {
  QSignalSpy spy(&bar, &ui::ToolBar::ButtonClick);
  bold->setEnabled(false);
  QTest::mouseClick(bold, Qt::LeftButton);
  EXPECT_FALSE(bold->Enabled());
  EXPECT_EQ(bold->Value(), 0);
  center->setVisible(false);
  EXPECT_FALSE(center->Visible());
  EXPECT_EQ(spy.count(), 0);
}

TEST_F(ToolBarTest, ButtonsAreFoundByKeyOrIndex) {
  EXPECT_EQ(bar.Buttons("tbFntBold"), bold);
  EXPECT_EQ(bar.Buttons("TBFNTBOLD"), bold);
  EXPECT_EQ(bar.Buttons(1), bold);
  EXPECT_EQ(center->Index(), 4);
  EXPECT_EQ(bar.FindButton("tbMissing"), nullptr);
  try {
    bar.Buttons("tbMissing");
    FAIL();
  } catch (const automation::Error& e) {
    EXPECT_EQ(e.Number(), 35601);
  }
  EXPECT_THROW(bar.Buttons(0), automation::Error);
  EXPECT_THROW(bar.AddButton("tbfntbold"), automation::Error);
  // Keys fold letter case beyond ASCII, as every keyed lookup does.
  ui::ToolButton* umlaut = bar.AddButton("tbÄnderung", "Ä");
  EXPECT_EQ(bar.Buttons("TBäNDERUNG"), umlaut);
  bold->setToolTipText("粗体");
  EXPECT_EQ(bold->ToolTipText(), "粗体");
}

TEST_F(ToolBarTest, ContainedControlsByPosition) {
  bar.AddButton("phName", "", ui::tbrPlaceholder)->setPlaceholderWidth(120);
  auto* size = new QLineEdit;
  auto* name = new QComboBox;
  name->setEditable(true);
  name->addItems({"宋体", "黑体"});
  bar.AddControl(size);
  bar.AddControl(name, "phName");
  EXPECT_EQ(bar.ContainedControlCount(), 2);
  EXPECT_EQ(bar.ContainedControl(2), name);
  EXPECT_EQ(name->parentWidget(), bar.Buttons("phName"));

  bar.setControlText(1, "9");
  bar.setControlText(2, "黑体");
  EXPECT_EQ(size->text(), "9");
  EXPECT_EQ(name->currentIndex(), 1);
  bar.setControlText(2, "Noto Sans");
  EXPECT_EQ(bar.ControlText(2), "Noto Sans");
  EXPECT_THROW(bar.setControlText(3, "x"), automation::Error);
  EXPECT_THROW(bar.AddControl(new QLineEdit(&bar), "tbNewTxt"), automation::Error);
}

}  // namespace
