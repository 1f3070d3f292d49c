#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>

#include "designer/drag/CDraggerDriver.h"
#include "designer/surface/layoutField.h"
#include "platform/ui/ScopedModal.h"
#include "platform/ui/ScriptedModal.h"
#include "tests/designer/surface/FieldTestSupport.h"

namespace tfcanvas {
namespace {

using namespace tfcanvas::testing;

struct EditFixture : ::testing::Test {
  EditFixture() : scope(modal) {
    p.page->activateWindow();
    (void)QTest::qWaitForWindowActive(p.page.get());
  }
  // Binds the drag driver on every press, as the design canvas does.
  void DriveLikeTheCanvas(layoutField* f) {
    QObject::connect(
        f, &layoutField::MouseDown, f,
        [this, f](int16_t&, int16_t&, float& X, float& Y) {
          driver.BindTarget(f, X * float(automation::TwipsPerPixelX()),
                            Y * float(automation::TwipsPerPixelY()));
          p.page->SetFocus();
        },
        Qt::DirectConnection);
  }
  void EndEditByFocusingThePage() {
    p.page->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
  }
  ui::ScriptedModal modal;
  ui::ScopedModal scope;
  FieldPage p;
  CDraggerDriver driver;
};

TEST_F(EditFixture, DoubleClickOnALabelEditsItInPlaceUntilTheEditorLosesFocus) {
  auto e = MakeElement(betLabel, "l", "old text", 20, 20, 120, 30);
  e->setDataSource("kept until the edit ends");
  layoutField* f = p.Add(e);
  DriveLikeTheCanvas(f);
  DoubleClick(f, {10, 10});
  QLineEdit* editor = f->txtEdit();
  ASSERT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->geometry(), QRect(0, 0, 120, 30));
  EXPECT_EQ(editor->text().toStdString(), "old text");
  EXPECT_TRUE(editor->hasFocus());

  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(editor, "!Qty");
  QTest::keyClick(editor, Qt::Key_Return);  // no special meaning
  QTest::keyClick(editor, Qt::Key_Escape);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(e->value(), "old text");
  EXPECT_EQ(e->DataSource(), "kept until the edit ends");

  EndEditByFocusingThePage();
  EXPECT_FALSE(editor->isVisible());
  EXPECT_EQ(e->value(), "!Qty");
  EXPECT_EQ(e->DataSource(), "Qty");
  EXPECT_FALSE(Ink(Picture(*f), QRect(1, 1, 118, 28), Rgb(ui::kWhite)).isEmpty());
}

TEST_F(EditFixture, TheMenuEntryEditsAsTheDoubleClickDoes) {
  auto e = MakeElement(betLabel, "l", "old", 20, 20, 120, 30);
  layoutField* f = p.Add(e);
  modal.QueueMenuChoice("mnuEditValue");
  Click(f, {10, 10}, Qt::RightButton);
  ASSERT_TRUE(f->txtEdit()->isVisible());
  QTest::keyClicks(f->txtEdit(), " new");
  EndEditByFocusingThePage();
  EXPECT_EQ(e->value(), "old new");
  EXPECT_EQ(e->DataSource(), "");
}

TEST_F(EditFixture, OtherKindsAskTheHostForACaptionAndAField) {
  const struct {
    const char* answer;
    const char* value;
    const char* dataSource;
  } cases[] = {
      {"存货名称,cInvName", "存货名称", "cInvName"},
      {"Caption only", "Caption only", ""},
      {"!Qty", "!Qty", "Qty"},  // the text names its own field
      {"a,b,c", "a", "b"},      // parts beyond the second are ignored
      {",b", "", "b"},
      {"a,", "a", ""},
      {"", "old", "keep"},     // empty: no first part, nothing changes
      {"old", "old", "keep"},  // unchanged
  };
  for (const EnumBillElementType type : {betField, betDate, betCheckBox, betOption, betCmbBox}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << "type " << type << " answer \"" << c.answer << '"');
      auto e = MakeElement(type, "n", "old", 20, 20, 120, 30);
      e->setDataSource("keep");
      layoutField* f = p.Add(e);
      DriveLikeTheCanvas(f);
      std::vector<std::string> asked;
      QObject::connect(
          f, &layoutField::OnEditContent, f,
          [&](std::string& NewValue) {
            asked.push_back(NewValue);
            NewValue = c.answer;
          },
          Qt::DirectConnection);
      DoubleClick(f, {10, 10});
      EXPECT_EQ(asked, std::vector<std::string>{"old"});
      EXPECT_EQ(e->value(), c.value);
      EXPECT_EQ(e->DataSource(), c.dataSource);
      EXPECT_FALSE(f->txtEdit()->isVisible());
      delete f;
    }
  }
}

TEST_F(EditFixture, TheControlCanGoWhileEditingOrFromItsDeleteEntry) {
  auto e = MakeElement(betLabel, "l", "old", 20, 20, 120, 30);
  layoutField* f = p.Add(e);
  DoubleClick(f, {10, 10});
  ASSERT_TRUE(f->txtEdit()->hasFocus());
  delete f;
  QApplication::processEvents();
  EXPECT_EQ(e->value(), "old");

  QPointer<layoutField> g = p.Add(e);
  QObject::connect(g, &layoutField::OnDelete, g, [&g](const std::string&) { g->deleteLater(); });
  modal.QueueMenuChoice("mnuDelete");
  const QPoint at = g->mapTo(p.page.get(), QPoint(10, 10));
  Press(g, {10, 10}, Qt::RightButton);
  Release(p.page.get(), at, Qt::RightButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(g.isNull());
}

TEST_F(EditFixture, ABarcodeIsNotEdited) {
  auto e = MakeElement(betBarcode, "bar", "code", 20, 20, 120, 30);
  layoutField* f = p.Add(e);
  QSignalSpy asked(f, &layoutField::OnEditContent);
  DoubleClick(f, {10, 10});
  modal.QueueMenuChoice("mnuEditValue");
  Click(f, {10, 10}, Qt::RightButton);
  EXPECT_EQ(asked.count(), 0);
  EXPECT_FALSE(f->txtEdit()->isVisible());
  EXPECT_EQ(e->value(), "code");
}

}  // namespace
}  // namespace tfcanvas
