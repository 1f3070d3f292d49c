#include "designer/widgets/epListBox.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <memory>
#include <utility>
#include <vector>

#include "platform/ui/ScreenMetrics.h"
#include "tests/designer/widgets/WidgetTestSupport.h"
#include "tests/support/ErrorOf.h"

namespace tfcanvas {
namespace {

using namespace widgettest;
using testsupport::ErrorOf;

// A shown list with a host that records what it was asked.
struct List {
  explicit List(int items, int height = 100, std::vector<int32_t> widths = {60, 80}) {
    form = std::make_unique<QWidget>();
    form->resize(400, 2100);
    list = new epListBox(form.get());
    list->setGeometry(0, 0, 240, height);
    QObject::connect(list, &epListBox::OnFetchata, list,
                     [this](int32_t row, int32_t& col, std::string& data) {
                       fetched.emplace_back(row, col);
                       if (answer) data = "x";
                     });
    QObject::connect(list, &epListBox::OnRenderHeaderImage, list,
                     [this](int32_t row, int16_t& index) {
                       imageRows.push_back(row);
                       if (row == 1) index = image;
                     });
    list->Init(widths);
    list->SetItemCount(items);
    ShowAndWait(form.get());
    list->RefreshView();
  }
  void Repaint() {
    fetched.clear();
    imageRows.clear();
    list->RefreshView();
  }
  std::vector<int32_t> FetchedRows() const {
    std::vector<int32_t> rows;
    for (auto [r, c] : fetched)
      if (c == 1) rows.push_back(r);
    return rows;
  }
  QRgb At(int x, int y) const { return list->Picture().pixel(x, y); }

  std::unique_ptr<QWidget> form;
  epListBox* list;
  std::vector<std::pair<int32_t, int32_t>> fetched;
  std::vector<int32_t> imageRows;
  bool answer = false;
  int16_t image = 0;
};

TEST(epListBox, PageSizeAndScrollBarFollowTheHeightAndTheCount) {
  struct Case {
    int items, height, page, maximum;
    bool visible;
  } cases[] = {
      {10, 100, 5, 5, true},     {5, 100, 5, 0, false}, {0, 100, 5, 0, false},
      {100, 2000, 50, 50, true}, {10, 10, 1, 9, true},
  };
  for (const auto& c : cases) {
    List l(c.items, c.height);
    EXPECT_EQ(l.list->PageSize(), c.page) << c.items << "/" << c.height;
    EXPECT_EQ(l.list->ScrollBar()->Max(), c.maximum) << c.items << "/" << c.height;
    EXPECT_EQ(l.list->ScrollBar()->isVisible(), c.visible) << c.items << "/" << c.height;
    EXPECT_EQ(l.list->GetClientWidth(), 240 - (c.visible ? l.list->ScrollBar()->width() : 0));
  }
}

TEST(epListBox, SetSelectBringsTheRowIntoView) {
  struct Case {
    int startTop;  // 0: no scrolling first
    int32_t select;
    bool toTop;
    int32_t selected, top;
  } cases[] = {
      {0, 7, true, 7, 6},
      {4, 1, false, 1, 1},
      {4, 9, false, 9, 5},
      {4, 6, false, 6, 4},
      {0, 99, false, 10, 6},
      {4, 0, false, 0, 4},
      {0, 3, true, 3, 3},
      // The last row that shows is in view already: no scrolling.
      {0, 5, false, 5, 1},
      {4, 8, false, 8, 4},
  };
  for (const auto& c : cases) {
    List l(10);
    if (c.startTop) l.list->ScrollBar()->setValue(c.startTop - 1);
    QSignalSpy topChanges(l.list, &epListBox::OnTopRowChange);
    bool toTop = c.toTop;
    l.list->SetSelect(c.select, toTop);
    EXPECT_EQ(l.list->GetSelect(), c.selected) << c.select;
    EXPECT_EQ(l.list->GetTop(), c.top) << c.select;
    EXPECT_EQ(topChanges.count() > 0, c.top != (c.startTop ? c.startTop : 1)) << c.select;
  }

  List l(10);
  l.list->SetSelect(3, false);
  l.list->NextPage();
  EXPECT_EQ(l.list->GetSelect(), 8);
  l.list->MoveNext();
  l.list->MoveNext();
  l.list->MoveNext();
  EXPECT_EQ(l.list->GetSelect(), 10);
  l.list->PreviewPage();
  l.list->MovePreview();
  EXPECT_EQ(l.list->GetSelect(), 4);
  l.list->SetSelect(1, false);
  l.list->MovePreview();
  EXPECT_EQ(l.list->GetSelect(), 1);
}

TEST(epListBox, PressSelectsTheRowUnderThePointerAndDoubleClickReportsIt) {
  List l(10);
  l.list->ScrollBar()->setValue(2);
  ASSERT_EQ(l.list->GetTop(), 3);
  QSignalSpy clicks(l.list, &epListBox::OnClick);
  QSignalSpy selects(l.list, &epListBox::OnSelect);
  Press(l.list, {30, 45});
  Release(l.list, {30, 45});
  ASSERT_EQ(clicks.count(), 1);
  EXPECT_EQ(clicks.first()[0].toInt(), 5);
  EXPECT_EQ(l.list->GetSelect(), 5);
  DoubleClick(l.list, {30, 45});
  ASSERT_EQ(selects.count(), 1);
  EXPECT_EQ(selects.first()[0].toInt(), 5);
  // A row's last pixel is still that row; the next pixel starts the next.
  for (auto [y, row] : {std::pair{0, 3}, {19, 3}, {20, 4}, {99, 7}}) {
    Press(l.list, {30, y});
    Release(l.list, {30, y});
    EXPECT_EQ(clicks.last()[0].toInt(), row) << y;
  }

  // Below the last row: an index without a row, shown as no selection.
  List few(2);
  Press(few.list, {30, 90});
  EXPECT_EQ(few.list->GetSelect(), 5);
  for (int x = 20; x < 200; ++x) EXPECT_NE(few.At(x, 90), Rgb(epListBox::kSelectionColor));
}

TEST(epListBox, SizeSetBeforeItIsShownGivesThePageSize) {
  // Sized and set up while hidden: the rows per page follow the height at
  // once, so a row of the first page is selected without scrolling.
  struct Case {
    const char* how;
    void (*size)(epListBox*);
  } cases[] = {
      {"geometry", [](epListBox* l) { l->setGeometry(0, 0, 240, 100); }},
      {"twips",
       [](epListBox* l) {
         l->Move(0, 0, 240 * ui::ScreenTwipsPerPixelX(), 100 * ui::ScreenTwipsPerPixelY());
       }},
  };
  for (const auto& c : cases) {
    QWidget form;
    form.resize(400, 300);
    auto* list = new epListBox(&form);
    c.size(list);
    list->Init({60, 80});
    list->SetItemCount(10);
    EXPECT_EQ(list->PageSize(), 5) << c.how;
    list->SetSelect(3, false);
    EXPECT_EQ(list->GetTop(), 1) << c.how;
    ShowAndWait(&form);
    EXPECT_EQ(list->GetTop(), 1) << c.how;
    EXPECT_EQ(list->ScrollBar()->Max(), 5) << c.how;
    EXPECT_EQ(list->ScrollBar()->geometry().right(), 239) << c.how;
  }
}

TEST(epListBox, AsksOnlyForTheRowsThatShow) {
  List l(1000000, 100);
  l.list->ScrollBar()->setValue(499999);
  l.Repaint();
  EXPECT_EQ(l.FetchedRows(), (std::vector<int32_t>{500000, 500001, 500002, 500003, 500004}));
  SaveForLooking(l.list->grab().toImage(), "epListBox_widget");
  EXPECT_EQ(l.fetched.size(), 10u);
  EXPECT_EQ(l.imageRows.size(), 5u);

  // A partly shown last row is painted too; rows after the last item are not.
  List tall(3, 110);
  tall.Repaint();
  EXPECT_EQ(tall.FetchedRows(), (std::vector<int32_t>{1, 2, 3}));
  List partial(10, 110);
  partial.Repaint();
  EXPECT_EQ(partial.FetchedRows(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
}

TEST(epListBox, PaintsSelectionGridLinesAndTextColours) {
  struct Case {
    bool colHeadSel;
    int highlightEnd;  // first x past the highlight in row 2
  } cases[] = {{false, 240}, {true, 76}};
  for (const auto& c : cases) {
    List l(10);
    l.list->setHorGridLine(true);
    l.list->setColHeadSel(c.colHeadSel);
    l.list->SetSelect(2, false);
    const QImage& img = l.list->Picture();
    SaveForLooking(img, c.colHeadSel ? "epListBox_colheadsel" : "epListBox_rowsel");
    const QRgb sel = Rgb(epListBox::kSelectionColor), face = Rgb(ui::kButtonFace);
    // Row 2 spans y 20..39: highlight from (16, 21), one pixel short of the row.
    EXPECT_EQ(img.pixel(17, 21), sel);
    EXPECT_EQ(img.pixel(17, 39), sel);
    EXPECT_NE(img.pixel(17, 20), sel);
    EXPECT_EQ(img.pixel(c.highlightEnd - 1, 22), sel);
    if (c.highlightEnd < img.width()) {
      EXPECT_NE(img.pixel(c.highlightEnd, 22), sel);
    }
    // Grid lines: under each row, and after the first column (16 + 60).
    EXPECT_EQ(img.pixel(150, 60), face);
    EXPECT_EQ(img.pixel(76, 70), face);
    // White text on the highlight of the first column; the second column's
    // text is black unless the whole row is selected.
    auto count = [&](int x0, int x1, QRgb color) {
      int n = 0;
      for (int x = x0; x < x1; ++x)
        for (int y = 21; y < 39; ++y) n += img.pixel(x, y) == color;
      return n;
    };
    EXPECT_GT(count(17, 76, Rgb(ui::kWhite)), 5);
    EXPECT_EQ(count(17, 76, Rgb(ui::kBlack)), 0);
    EXPECT_EQ(count(78, 150, Rgb(ui::kBlack)) > 5, c.colHeadSel);
  }
}

TEST(epListBox, RowImagesComeFromTheHostOrTheDefault) {
  List l(3);
  auto images = std::make_shared<ui::ImageList>();
  QImage red(16, 16, QImage::Format_RGB32);
  red.fill(Qt::red);
  images->Add(red);
  l.list->setImages(images);
  const QImage defaultImage = l.list->Picture().copy(0, 0, 16, 20);
  // Picture 1 on row 1; the host leaves rows 2 and 3 alone, so they repeat it.
  l.image = 1;
  l.Repaint();
  EXPECT_EQ(l.imageRows, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(l.At(8, 10), qRgb(255, 0, 0));
  EXPECT_EQ(l.At(8, 50), qRgb(255, 0, 0));
  // A number the list lacks shows the default picture, as does 0.
  for (int16_t index : {int16_t{7}, int16_t{0}, int16_t{-3}}) {
    l.image = index;
    l.Repaint();
    EXPECT_EQ(l.list->Picture().copy(0, 0, 16, 20), defaultImage) << index;
  }
  // Without the image column, no image is asked for and text starts at 4.
  l.list->setImageCol(false);
  l.Repaint();
  EXPECT_TRUE(l.imageRows.empty());
}

TEST(epListBox, PaintsNothingBeforeInitAndRefusesBadArguments) {
  QWidget form;
  form.resize(300, 300);
  auto* list = new epListBox(&form);
  list->setGeometry(0, 0, 200, 100);
  int fetches = 0;
  QObject::connect(list, &epListBox::OnFetchata, list,
                   [&](int32_t, int32_t&, std::string&) { ++fetches; });
  list->SetItemCount(5);
  ShowAndWait(&form);
  list->RefreshView();
  EXPECT_EQ(fetches, 0);
  EXPECT_TRUE(list->Picture().isNull());

  EXPECT_EQ(ErrorOf([&] { list->setItemHeight(0); }), 380);
  EXPECT_EQ(list->ItemHeight(), 20);
  list->SetItemCount(-4);
  EXPECT_EQ(list->ItemCount(), 0);
  list->SetImageWidth(3);
  EXPECT_EQ(list->ImageWidth(), 16);

  // Empty column widths: one column of width 0, painted without a fault.
  list->Init({});
  list->SetItemCount(2);
  list->RefreshView();
  EXPECT_EQ(fetches, 2);
}

}  // namespace
}  // namespace tfcanvas
