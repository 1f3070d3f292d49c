#include "designer/widgets/epHeader.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "platform/automation/ComponentRegistry.h"
#include "platform/automation/Rounding.h"
#include "platform/ui/ControlClass.h"
#include "platform/ui/Cursors.h"
#include "tests/designer/widgets/WidgetTestSupport.h"
#include "tests/support/ErrorOf.h"

namespace tfcanvas {
namespace {

using namespace widgettest;
using testsupport::ErrorOf;

automation::Collection Sizes(std::initializer_list<double> sizes) {
  automation::Collection c;
  for (double s : sizes) c.Add(s);
  return c;
}

struct Header {
  explicit Header(int w = 380, int h = 40, THeaderType type = THeaderType::htHor) {
    form = std::make_unique<QWidget>();
    form->resize(600, 600);
    header = new epHeader(form.get());
    header->resize(w, h);
    header->setHeaderType(type);
    if (type != THeaderType::htHor) header->resize(w, h);
    QObject::connect(header, &epHeader::OnScalePaint, header,
                     [this](int32_t k, std::string& text, automation::FontPtr&, int16_t&, uint32_t&,
                            uint32_t& back) {
                       painted.push_back(k);
                       if (emptyText) text.clear();
                       if (backColor) back = *backColor;
                     });
    ShowAndWait(form.get());
    painted.clear();
    header->RefreshView();
  }
  QImage Picture() const { return header->ScreenImage(); }

  std::unique_ptr<QWidget> form;
  epHeader* header;
  std::vector<int32_t> painted;
  bool emptyText = false;
  std::optional<uint32_t> backColor;
};

std::vector<double> Expect(std::initializer_list<double> v) {
  return v;
}

TEST(epHeader, NewHeaderShowsDefaultColumnsWithSeparatorsAfterEachBoundary) {
  Header h;
  EXPECT_EQ(h.header->Boundaries(), Expect({-1, 54, 109, 164, 219, 274, 329, 384}));
  EXPECT_EQ(h.painted, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));
  const QImage img = h.Picture();
  SaveForLooking(img, "epHeader_columns");
  const QRgb black = Rgb(ui::kBlack), white = Rgb(ui::kWhite), face = Rgb(ui::kButtonFace);
  struct Case {
    int x, y;
    QRgb color;
  } cases[] = {
      {0, 5, black},   {1, 5, white},   {2, 2, face},    {55, 5, black},  {56, 5, white},
      {57, 2, face},   {110, 5, black}, {111, 5, white}, {330, 5, black}, {331, 5, white},
      {10, 39, black}, {10, 38, face},  {379, 2, face},  {55, 39, black},
  };
  for (const auto& c : cases) EXPECT_EQ(img.pixel(c.x, c.y), c.color) << c.x << "," << c.y;
  // Each caption shows some dark text inside its cell.
  for (int cell = 0; cell < 6; ++cell) {
    int dark = 0;
    for (int x = cell * 55 + 3; x < cell * 55 + 54; ++x)
      for (int y = 3; y < 36; ++y) dark += qGray(img.pixel(x, y)) < 100;
    EXPECT_GT(dark, 10) << "cell " << cell + 1;
  }
}

TEST(epHeader, ScalesInitializeGivesExactlyTheGivenScales) {
  Header h;
  h.painted.clear();
  h.header->ScalesInitialize(Sizes({30, 40, 50}));
  EXPECT_EQ(h.header->Boundaries(), Expect({-1, 29, 69, 119}));
  EXPECT_EQ(h.header->ScaleLimit(), 3);
  EXPECT_EQ(h.painted, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(h.header->ScaleSize(2), 40.0f);
  // Nothing is painted past the last scale: the rest is background.
  EXPECT_EQ(h.Picture().pixel(200, 10), Rgb(ui::kButtonFace));
  EXPECT_EQ(h.Picture().pixel(120, 10), Rgb(ui::kBlack));

  EXPECT_EQ(ErrorOf([&] { h.header->ScaleSize(4); }), 9);
  EXPECT_EQ(ErrorOf([&] { h.header->ScaleSize(0); }), 9);
  automation::Collection bad = Sizes({10});
  bad.Add("wide");
  EXPECT_EQ(ErrorOf([&] { h.header->ScalesInitialize(bad); }), 13);
  EXPECT_EQ(ErrorOf([&] { h.header->ScalesInitialize(Sizes({1e308, 1e308})); }), 6);
  EXPECT_EQ(h.header->Boundaries(), Expect({-1, 29, 69, 119}));

  // Sizes that drive the list far below the leading boundary: hovering past
  // it grows the list from the leading boundary, not from down there.
  h.header->ScalesInitialize(Sizes({-1e15}));
  Move(h.header, {100, 10});
  EXPECT_EQ(h.header->Boundaries(), Expect({-1, -1e15 - 1, 54, 109}));

  // An empty list gives an unlimited header of default columns.
  h.header->ScalesInitialize(automation::Collection());
  EXPECT_EQ(h.header->ScaleLimit(), 0);
  EXPECT_EQ(h.header->Boundaries().size(), 8u);
}

TEST(epHeader, InsertAndDeleteKeepTheirRanges) {
  struct Case {
    const char* what;
    std::vector<double> sizes;  // empty: unlimited default columns
    bool insert;
    int32_t index;
    automation::Variant size;
    std::vector<double> boundaries;
    int32_t limit;
  } cases[] = {
      {"delete with limit 1", {30}, false, 1, {}, {-1, 29}, 1},
      {"delete beyond limit 3", {30, 40, 50}, false, 4, {}, {-1, 29, 69, 119}, 3},
      {"delete 2 of 3", {30, 40, 50}, false, 2, {}, {-1, 29, 79}, 2},
      {"delete 0", {30, 40}, false, 0, {}, {-1, 29, 69}, 2},
      {"insert before 2", {30, 40}, true, 2, 15, {-1, 29, 44, 84}, 3},
      {"insert empty size", {30, 40}, true, 1, automation::Variant(), {-1, 54, 84, 124}, 3},
      {"insert negative size", {30, 40}, true, 1, -4, {-1, 54, 84, 124}, 3},
      {"insert text size", {30, 40}, true, 1, "12.5", {-1, 11.5, 41.5, 81.5}, 3},
      {"insert beyond limit", {30, 40}, true, 3, 15, {-1, 29, 69}, 2},
      {"insert at the end", {30, 40}, true, 3, 15, {-1, 29, 69}, 2},
      {"insert 0", {30, 40}, true, 0, 15, {-1, 29, 69}, 2},
  };
  for (const auto& c : cases) {
    Header h;
    h.header->ScalesInitialize([&] {
      automation::Collection s;
      for (double v : c.sizes) s.Add(v);
      return s;
    }());
    if (c.insert)
      h.header->ScaleInsert(c.index, c.size);
    else
      h.header->ScaleDelete(c.index);
    EXPECT_EQ(h.header->Boundaries(), c.boundaries) << c.what;
    EXPECT_EQ(h.header->ScaleLimit(), c.limit) << c.what;
  }

  Header h;
  h.header->ScalesInitialize(Sizes({30, 40}));
  EXPECT_EQ(ErrorOf([&] { h.header->ScaleInsert(1, "wide"); }), 13);
  EXPECT_EQ(h.header->Boundaries(), Expect({-1, 29, 69}));
}

TEST(epHeader, InsertOnRowHeaderUsesTheDefaultRowHeight) {
  Header h(40, 100, THeaderType::htVer);
  ASSERT_EQ(h.header->Boundaries(), Expect({-1, 19, 39, 59, 79, 99, 119}));
  h.header->ScaleInsert(2, 0);
  EXPECT_EQ(h.header->Boundaries(), Expect({-1, 19, 39, 59, 79, 99, 119, 139}));
  EXPECT_EQ(h.header->ScaleSize(2), 20.0f);
  EXPECT_EQ(h.header->ScaleLimit(), 0);
}

TEST(epHeader, PressNearTheLeadingBoundaryIsAClickOnScaleOne) {
  Header h;
  QSignalSpy clicks(h.header, &epHeader::OnScaleClick);
  int downs = 0;
  QObject::connect(h.header, &epHeader::MouseDown, h.header,
                   [&](int16_t&, int16_t&, float&, float&) { ++downs; });
  QSignalSpy resized(h.header, &epHeader::OnScaleResize);
  for (int x : {0, 1, 2}) {
    Press(h.header, {x, 10});
    Release(h.header, {x, 10});
  }
  ASSERT_EQ(clicks.count(), 3);
  EXPECT_EQ(downs, 3);
  EXPECT_EQ(resized.count(), 0);
  const QList<QVariant> first = clicks.first();
  EXPECT_EQ(first[0].toInt(), 1);
  EXPECT_EQ(first[1].toFloat(), -1.0f);
  EXPECT_EQ(first[2].toFloat(), 54.0f);
  EXPECT_EQ(first[3].toFloat(), 0.0f);
  EXPECT_EQ(first[4].toFloat(), 40.0f);

  // A press on scale 3 reports its own rectangle.
  Press(h.header, {130, 10});
  Release(h.header, {130, 10});
  EXPECT_EQ(clicks.last()[0].toInt(), 3);
  EXPECT_EQ(clicks.last()[1].toFloat(), 109.0f);
  EXPECT_EQ(clicks.last()[2].toFloat(), 164.0f);
}

TEST(epHeader, BorderDragKeepsTheMinimumAndStartsFromThePress) {
  Header h;
  h.header->ScalesInitialize(Sizes({30, 40, 50}));
  QSignalSpy clicks(h.header, &epHeader::OnScaleClick);
  QSignalSpy resized(h.header, &epHeader::OnScaleResize);
  // Border between scales 2 and 3 at 69; scale 2 starts at 29.
  Press(h.header, {70, 10});
  EXPECT_EQ(h.header->MousePointer(), ui::ccSizeWE);
  Move(h.header, {39, 10});  // scale 2 would be 9 wide
  EXPECT_EQ(h.header->Boundaries(), Expect({-1, 29, 69, 119}));
  Move(h.header, {40, 10});  // exactly 10
  EXPECT_EQ(h.header->Boundaries(), Expect({-1, 29, 39, 89}));
  Move(h.header, {90, 10});
  EXPECT_EQ(h.header->Boundaries(), Expect({-1, 29, 89, 139}));
  EXPECT_EQ(resized.count(), 0);
  Release(h.header, {90, 10});
  EXPECT_EQ(resized.count(), 1);
  EXPECT_EQ(clicks.count(), 0);
  EXPECT_EQ(h.header->ScaleSize(2), 60.0f);
  // The separator moved with the border.
  EXPECT_EQ(h.Picture().pixel(90, 10), Rgb(ui::kBlack));
  EXPECT_EQ(h.Picture().pixel(91, 10), Rgb(ui::kWhite));

  // A border beyond the limit cannot be grabbed; a press there raises no
  // click but still MouseDown.
  int downs = 0;
  QObject::connect(h.header, &epHeader::MouseDown, h.header,
                   [&](int16_t&, int16_t&, float&, float&) { ++downs; });
  Press(h.header, {200, 10});
  Release(h.header, {200, 10});
  EXPECT_EQ(clicks.count(), 0);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(resized.count(), 1);
}

TEST(epHeader, BordersAreGrabbedFromBothSidesUpToTheLastScale) {
  // Boundaries -1, 29, 69, 119 (the far border of the last scale); a press
  // within 3 pixels of a border, on either side, drags it 10 pixels on.
  struct Case {
    int x;
    std::vector<double> dragged;  // empty: a click on scale `clicked`
    int32_t clicked;
  } cases[] = {
      {65, {}, 2},
      {66, {-1, 29, 79, 129}, 0},
      {69, {-1, 29, 79, 129}, 0},
      {72, {-1, 29, 79, 129}, 0},
      {73, {}, 3},
      {116, {-1, 29, 69, 129}, 0},
      {122, {-1, 29, 69, 129}, 0},
      {174, {}, 0},  // the far border of a scale past the last one
  };
  for (const auto& c : cases) {
    Header h;
    h.header->ScalesInitialize(Sizes({30, 40, 50}));
    QSignalSpy clicks(h.header, &epHeader::OnScaleClick);
    QSignalSpy resized(h.header, &epHeader::OnScaleResize);
    Press(h.header, {c.x, 10});
    Move(h.header, {c.x + 10, 10});
    Release(h.header, {c.x + 10, 10});
    EXPECT_EQ(resized.count(), c.dragged.empty() ? 0 : 1) << c.x;
    if (!c.dragged.empty()) {
      EXPECT_EQ(
          std::vector<double>(h.header->Boundaries().begin(), h.header->Boundaries().begin() + 4),
          c.dragged)
          << c.x;
    }
    EXPECT_EQ(clicks.count(), c.clicked ? 1 : 0) << c.x;
    if (c.clicked) {
      EXPECT_EQ(clicks.first()[0].toInt(), c.clicked) << c.x;
    }
  }
}

TEST(epHeader, CaptionsTakeTheHostsAlignment) {
  // Scale 2 runs from 54 to 109: its caption starts 2 pixels after the near
  // boundary (left), ends 2 pixels after the far one (right, where the
  // separator covers its last pixels) or sits in the middle (the rest).
  std::map<int16_t, std::pair<int, int>> ink;  // first and last dark column
  double width = 0;
  for (int16_t align : {int16_t{0}, int16_t{1}, int16_t{2}, int16_t{5}}) {
    Header h;
    QObject::connect(h.header, &epHeader::OnScalePaint, h.header,
                     [&](int32_t, std::string&, automation::FontPtr&, int16_t& a, uint32_t&,
                         uint32_t&) { a = align; });
    h.header->RefreshView();
    width = h.header->TextWidth("2列");
    const QImage img = h.Picture();
    int first = 1000, last = -1;
    for (int x = 56; x < 110; ++x)
      for (int y = 3; y < 36; ++y)
        if (qGray(img.pixel(x, y)) < 100) {
          first = std::min(first, x);
          last = std::max(last, x);
        }
    ink[align] = {first, last};
  }
  // Positions are rounded halves to even.
  const auto shift = [&](double by) { return static_cast<int>(automation::RoundHalfEven(by)); };
  EXPECT_LE(ink[0].first, 56 + 3);
  EXPECT_EQ(ink[1].first, shift(56 + 109 - 54 - width) - 56 + ink[0].first);
  EXPECT_EQ(ink[2].first, shift((54 + 109 - width) / 2 + 2) - 56 + ink[0].first);
  EXPECT_EQ(ink[5], ink[2]);
}

TEST(epHeader, EdgeDragChangesTheThicknessDownToTheMinimum) {
  Header h(380, 40);
  QSignalSpy resizes(h.header, &ui::Control::Resize);
  Press(h.header, {100, 38});
  Move(h.header, {100, 48});
  EXPECT_EQ(h.header->height(), 50);
  EXPECT_EQ(h.header->MousePointer(), ui::ccSizeNS);
  EXPECT_GE(resizes.count(), 1);
  Move(h.header, {100, 17});  // 19 pixels
  EXPECT_EQ(h.header->height(), 50);
  Move(h.header, {100, 18});  // 20 pixels
  EXPECT_EQ(h.header->height(), 20);
  Release(h.header, {100, 18});
}

TEST(epHeader, HoverShowsSizingCursorsAndRestoresTheDefaultOnce) {
  Header h;
  Move(h.header, {56, 10});
  EXPECT_EQ(h.header->MousePointer(), ui::ccSizeWE);
  Move(h.header, {30, 10});
  EXPECT_EQ(h.header->MousePointer(), ui::ccDefault);
  Move(h.header, {30, 38});
  EXPECT_EQ(h.header->MousePointer(), ui::ccSizeNS);
  Move(h.header, {30, 20});
  EXPECT_EQ(h.header->MousePointer(), ui::ccDefault);
}

TEST(epHeader, HostColoursAndEmptyCaptionsArePainted) {
  Header h;
  h.emptyText = true;
  h.backColor = ui::RGB(200, 230, 255);
  h.header->RefreshView();
  const QImage img = h.Picture();
  const QRgb cell = Rgb(*h.backColor);
  for (int x = 58; x < 109; ++x)
    for (int y = 0; y < 39; ++y) ASSERT_EQ(img.pixel(x, y), cell) << x << "," << y;
  EXPECT_EQ(img.pixel(110, 20), Rgb(ui::kBlack));
  EXPECT_EQ(img.pixel(111, 20), Rgb(ui::kWhite));
}

TEST(epHeader, HostFontChangesApplyToOneCaptionOnly) {
  Header h;
  std::vector<bool> boldSeen;
  QObject::connect(
      h.header, &epHeader::OnScalePaint, h.header,
      [&](int32_t k, std::string&, automation::FontPtr& font, int16_t&, uint32_t&, uint32_t&) {
        boldSeen.push_back(font->Bold());
        if (k == 1) font->setBold(true);
        if (k == 2) font = std::make_shared<automation::Font>();
      });
  h.header->RefreshView();
  // The font is reset before each scale, so scale 2 starts regular again.
  ASSERT_GE(boldSeen.size(), 2u);
  EXPECT_FALSE(boldSeen[0]);
  EXPECT_FALSE(boldSeen[1]);
  EXPECT_EQ(h.header->ScaleFontObject()->Size(), automation::Currency::fromInteger(11));
}

TEST(epHeader, SwitchingToRowsSwapsTheSizeAndStartsAfresh) {
  Header h(380, 40);
  h.header->ScalesInitialize(Sizes({30, 40}));
  std::vector<std::string> changed;
  h.header->setChangeSink([&](std::string_view name) { changed.emplace_back(name); });
  std::vector<std::string> captions;
  QObject::connect(h.header, &epHeader::OnScalePaint, h.header,
                   [&](int32_t, std::string& text, automation::FontPtr&, int16_t&, uint32_t&,
                       uint32_t&) { captions.push_back(text); });
  QSignalSpy resizes(h.header, &ui::Control::Resize);
  h.header->setHeaderType(THeaderType::htVer);
  EXPECT_EQ(h.header->size(), QSize(40, 380));
  EXPECT_EQ(changed, (std::vector<std::string>{"HeaderType"}));
  EXPECT_GE(resizes.count(), 1);
  // The limit stays; the list restarts at the leading boundary and grows in rows.
  EXPECT_EQ(h.header->ScaleLimit(), 2);
  EXPECT_EQ(h.header->Boundaries(), Expect({-1, 19, 39}));
  ASSERT_GE(captions.size(), 2u);
  EXPECT_EQ(captions[0], "1行");
  EXPECT_EQ(captions[1], "2行");
  const QImage img = h.Picture();
  SaveForLooking(img, "epHeader_rows");
  EXPECT_EQ(img.pixel(10, 20), Rgb(ui::kBlack));
  EXPECT_EQ(img.pixel(10, 21), Rgb(ui::kWhite));
  EXPECT_EQ(img.pixel(39, 50), Rgb(ui::kBlack));  // right edge of the outline
  // Setting the same value does nothing.
  h.header->setHeaderType(THeaderType::htVer);
  EXPECT_EQ(changed.size(), 1u);
}

TEST(epHeader, IsCreatedByItsIdentifierWithItsClassId) {
  auto& registry = automation::ComponentRegistry::Instance();
  EXPECT_EQ(registry.ClassIdFromProgId("tfcanvas.epHeader"),
            "{BFC0D94C-BE63-4733-8D96-00019F38AA86}");
  const auto maker =
      std::dynamic_pointer_cast<ui::ControlClass>(automation::CreateObject("tfcanvas.epHeader"));
  ASSERT_TRUE(maker);
  QWidget form;
  auto* header = qobject_cast<epHeader*>(maker->CreateControl(&form));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->parentWidget(), &form);
  EXPECT_EQ(header->HeaderType(), THeaderType::htHor);
}

}  // namespace
}  // namespace tfcanvas
