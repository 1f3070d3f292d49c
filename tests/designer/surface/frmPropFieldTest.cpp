#include <gtest/gtest.h>

#include "designer/surface/frmPropField.h"
#include "platform/ui/ScopedModal.h"
#include "platform/ui/ScriptedModal.h"
#include "tests/support/ErrorOf.h"

namespace tfcanvas {
namespace {

using automation::Currency;

automation::FontPtr MakeFont(const char* name, int points, bool bold, bool italic, bool underline) {
  auto f = std::make_shared<automation::Font>();
  f->setName(name);
  f->setSize(Currency::fromInteger(points));
  f->setBold(bold);
  f->setItalic(italic);
  f->setUnderline(underline);
  f->setStrikethrough(underline);
  return f;
}

TEST(frmPropField, IsAHiddenWindowWithItsTitle) {
  frmPropField form;
  EXPECT_EQ(form.windowTitle().toStdString(), "文本元素属性");
  EXPECT_FALSE(form.isVisible());
}

TEST(frmPropField, CancelledFontDialogGivesANewFontWithoutTheEffects) {
  ui::ScriptedModal modal;
  ui::ScopedModal scope(modal);
  const automation::FontPtr in = MakeFont("宋体", 12, true, false, true);
  const automation::FontPtr out = frmPropField().EditFont(in);
  ASSERT_NE(out, in);
  EXPECT_EQ(out->Name(), "宋体");
  EXPECT_EQ(out->Size(), Currency::fromInteger(12));
  EXPECT_TRUE(out->Bold());
  EXPECT_FALSE(out->Italic());
  EXPECT_FALSE(out->Underline());
  EXPECT_FALSE(out->Strikethrough());
  EXPECT_TRUE(in->Underline());  // the input is left alone
  // The dialog was preset with name, size, bold and italic, not the effects.
  const QFont asked = modal.LastQuestion().font;
  EXPECT_EQ(asked.pointSizeF(), 12.0);
  EXPECT_TRUE(asked.bold());
  EXPECT_FALSE(asked.underline());
}

TEST(frmPropField, ChosenFontTakesNameSizeBoldItalicOnly) {
  ui::ScriptedModal modal;
  ui::ScopedModal scope(modal);
  QFont chosen(QStringLiteral("DejaVu Sans"));
  chosen.setPointSizeF(10.5);
  chosen.setItalic(true);
  chosen.setUnderline(true);
  chosen.setStrikeOut(true);
  modal.QueueFont(chosen);
  const automation::FontPtr out = frmPropField().EditFont(MakeFont("宋体", 9, true, false, false));
  EXPECT_EQ(out->Name(), "DejaVu Sans");
  EXPECT_EQ(out->Size(), Currency::fromDouble(10.5));
  EXPECT_FALSE(out->Bold());
  EXPECT_TRUE(out->Italic());
  EXPECT_FALSE(out->Underline());
  EXPECT_FALSE(out->Strikethrough());
}

TEST(frmPropField, ColourDialogGivesTheChoiceOrTheInput) {
  ui::ScriptedModal modal;
  ui::ScopedModal scope(modal);
  modal.QueueColor(0x00FF00u);
  modal.QueueColor(std::nullopt);
  EXPECT_EQ(frmPropField().EditColor(0x123456), 0x00FF00);
  EXPECT_EQ(modal.LastQuestion().color, 0x123456u);
  // A system colour stays what it was when the dialog is closed.
  EXPECT_EQ(frmPropField().EditColor(static_cast<int32_t>(0x8000000Fu)),
            static_cast<int32_t>(0x8000000Fu));
  EXPECT_EQ(testsupport::ErrorOf([] { frmPropField().EditFont(nullptr); }), 91);
}

}  // namespace
}  // namespace tfcanvas
