#include "designer/widgets/propexp.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <memory>

#include "tests/designer/widgets/WidgetTestSupport.h"
#include "tests/support/ErrorOf.h"

namespace tfcanvas {
namespace {

using namespace widgettest;

// A sheet over three properties with a host that keeps their values and
// logs every event.
struct Sheet {
  explicit Sheet(int width = 300) {
    form = std::make_unique<QWidget>();
    form->resize(500, 300);
    sheet = new propexp(form.get());
    sheet->setGeometry(0, 0, width, 120);
    other = new QLineEdit(form.get());
    other->setGeometry(0, 200, 100, 20);
    QObject::connect(sheet, &propexp::OnReadPropertyName, sheet,
                     [this](int32_t i, std::string& v) { v = "name" + std::to_string(i); });
    QObject::connect(sheet, &propexp::OnReadPropertyValue, sheet,
                     [this](int32_t i, automation::Variant& v) {
                       if (v.IsEmpty()) log.push_back("read " + std::to_string(i));
                       v = values[static_cast<size_t>(i - 1)];
                     });
    QObject::connect(sheet, &propexp::OnWritePropertyValue, sheet,
                     [this](int32_t i, automation::Variant& v) {
                       log.push_back("write " + std::to_string(i) + " " + v.ToString());
                       values[static_cast<size_t>(i - 1)] = v.ToString();
                     });
    ShowAndWait(form.get());
    sheet->ReadProperties(3);
  }
  // The form goes first: closing it with the editor open commits to the
  // host, whose values must still be there.
  ~Sheet() { form.reset(); }
  QPoint Row(int r) const { return {40, (r - 1) * 17 + 8}; }
  void Click(int r) {
    Press(sheet->List(), Row(r));
    Release(sheet->List(), Row(r));
  }
  QLineEdit* Edit() const { return sheet->Editor()->TextBox(); }

  std::unique_ptr<QWidget> form;
  propexp* sheet;
  QLineEdit* other;
  std::vector<std::string> values{"10", "blue", "on"};
  std::vector<std::string> log;
};

TEST(propexp, ClickOpensTheEditorAndARowChangeCommits) {
  Sheet s;
  EXPECT_FALSE(s.sheet->Editor()->isVisible());
  s.log.clear();
  s.Click(2);
  EXPECT_EQ(s.log, (std::vector<std::string>{"read 2"}));
  EXPECT_TRUE(s.sheet->Editor()->isVisible());
  EXPECT_EQ(s.sheet->Editor()->geometry(),
            QRect(83, 18, s.sheet->List()->GetClientWidth() - 83, 16));
  EXPECT_EQ(s.Edit()->text(), "blue");
  EXPECT_TRUE(s.Edit()->hasFocus());
  s.Edit()->selectAll();
  QTest::keyClicks(s.Edit(), "green");
  SaveForLooking(s.sheet->grab().toImage(), "propexp_editing");

  // The same row again: no commit, no reload.
  s.Click(2);
  EXPECT_EQ(s.log, (std::vector<std::string>{"read 2"}));
  s.Click(3);
  EXPECT_EQ(s.log, (std::vector<std::string>{"read 2", "write 2 green", "read 3"}));
  EXPECT_EQ(s.sheet->CurrentRow(), 3);
  EXPECT_EQ(s.Edit()->text(), "on");
  EXPECT_EQ(s.values[1], "green");

  // Below the last property: commit and close.
  s.Click(5);
  EXPECT_EQ(s.log.back(), "write 3 on");
  EXPECT_EQ(s.sheet->CurrentRow(), 0);
  EXPECT_FALSE(s.sheet->Editor()->isVisible());
}

TEST(propexp, FocusLeavingTheSheetCommitsAndCloses) {
  Sheet s;
  s.Click(1);
  s.Edit()->selectAll();
  QTest::keyClicks(s.Edit(), "12");
  s.other->setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(s.log.back(), "write 1 12");
  EXPECT_EQ(s.sheet->CurrentRow(), 0);
  EXPECT_FALSE(s.sheet->Editor()->isVisible());
}

TEST(propexp, ACommittedValueShowsInItsRow) {
  // However the edit is committed, the sheet shows the text the host now
  // holds: the picture is the one a fresh repaint gives.
  struct Case {
    const char* how;
    void (*commit)(Sheet&);
  } cases[] = {
      {"another row", [](Sheet& s) { s.Click(3); }},
      {"the focus leaving", [](Sheet& s) { s.other->setFocus(Qt::MouseFocusReason); }},
  };
  for (const auto& c : cases) {
    Sheet s;
    s.Click(2);
    s.Edit()->selectAll();
    QTest::keyClicks(s.Edit(), "a much longer green");
    c.commit(s);
    ASSERT_EQ(s.values[1], "a much longer green") << c.how;
    const QImage shown = s.sheet->List()->Picture().copy();
    s.sheet->List()->RefreshView();
    EXPECT_EQ(shown, s.sheet->List()->Picture()) << c.how;
  }
}

TEST(propexp, ScrollingRepositionsTheOpenEditor) {
  QWidget form;
  form.resize(400, 300);
  auto* sheet = new propexp(&form);
  sheet->setGeometry(0, 0, 300, 120);
  int reads = 0;
  QObject::connect(sheet, &propexp::OnReadPropertyValue, sheet,
                   [&](int32_t, automation::Variant& v) { reads += v.IsEmpty(); });
  ShowAndWait(&form);
  sheet->ReadProperties(30);
  Press(sheet->List(), {40, 17 + 8});
  Release(sheet->List(), {40, 17 + 8});
  ASSERT_EQ(sheet->CurrentRow(), 2);
  EXPECT_EQ(sheet->Editor()->y(), 18);
  sheet->List()->ScrollBar()->setValue(1);
  EXPECT_EQ(sheet->Editor()->y(), 1);
  sheet->List()->ScrollBar()->setValue(5);
  EXPECT_EQ(sheet->Editor()->y(), (2 - 6) * 17 + 1);  // out of view, above the list
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(sheet->CurrentRow(), 2);
}

TEST(propexp, CellsComeFromTheHostInTwoColumns) {
  struct Case {
    int width, valueColumn;
  } cases[] = {{300, 220}, {150, 120}, {100, 120}};
  for (const auto& c : cases) {
    Sheet s(c.width);
    std::vector<std::pair<int32_t, int32_t>> asked;
    QObject::connect(s.sheet->List(), &epListBox::OnFetchata, s.sheet,
                     [&](int32_t row, int32_t& col, std::string& data) {
                       asked.emplace_back(row, col);
                       if (row == 2 && col == 2) {
                         EXPECT_EQ(data, "blue");
                       }
                       if (row == 3 && col == 1) {
                         EXPECT_EQ(data, "name3");
                       }
                     });
    s.sheet->List()->RefreshView();
    EXPECT_EQ(asked.size(), 6u);
    EXPECT_EQ(s.sheet->List()->ItemHeight(), 17);
    EXPECT_FALSE(s.sheet->List()->ImageCol());
    // The grid line after the name column sits at 80.
    EXPECT_EQ(s.sheet->List()->Picture().pixel(80, 30), Rgb(ui::kButtonFace)) << c.width;
    SaveForLooking(s.sheet->List()->Picture(), "propexp");
    EXPECT_EQ(s.sheet->ColWidths(), (std::vector<int32_t>{80, c.valueColumn})) << c.width;
  }
  Sheet s;
  EXPECT_EQ(testsupport::ErrorOf([&] { s.sheet->ReadProperties(40000); }), 6);
}

}  // namespace
}  // namespace tfcanvas
