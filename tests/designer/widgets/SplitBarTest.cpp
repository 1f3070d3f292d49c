#include "designer/widgets/SplitBar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "designer/surface/tfDesigner.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/ScreenMetrics.h"
#include "tests/designer/widgets/WidgetTestSupport.h"
#include "tests/support/ErrorOf.h"

namespace tfcanvas {
namespace {

using namespace widgettest;
using testsupport::ErrorOf;

// An owner in twips with two panes and a bar. Lengths are twips; the
// screen rounds them to whole pixels, so results are compared within one.
struct Split {
  Split(double ownerWidth, double ownerHeight, bool horizontal, bool shown = true) {
    form = std::make_unique<QWidget>();
    form->resize(900, 900);
    owner = new ui::Control(form.get());
    owner->Move(0, 0, ownerWidth, ownerHeight);
    a = new ui::Control(owner);
    b = new ui::Control(owner);
    bar = new SplitBar(owner);
    if (horizontal) bar->setHorOrVer(true);
    bar->Init(owner, a, b);
    if (shown) ShowAndWait(form.get());
  }
  static double Px() { return ui::ScreenTwipsPerPixelX(); }
  // The fewest whole pixels that hold `twips`.
  static int AtLeast(double twips) { return static_cast<int>(std::ceil(twips / Px() - 1e-9)); }

  std::unique_ptr<QWidget> form;
  ui::Control* owner;
  ui::Control* a;
  ui::Control* b;
  SplitBar* bar;
};

#define EXPECT_TWIPS(actual, expected) EXPECT_NEAR(actual, expected, Split::Px())

TEST(SplitBar, VerticalBarKeepsBothPanesAtTheirMinimum) {
  struct Case {
    double drop, left;
  } cases[] = {{100, 150}, {1200, 1200}, {2900, 2800 + 50 - 3 * 0}};
  for (const auto& c : cases) {
    Split s(3000, 1980, false);
    s.bar->setLeft(c.drop);
    s.bar->Resize();
    const double bw = s.bar->Width();
    const double left = c.drop >= 2800 ? 3000 - 150 - bw : c.left;
    EXPECT_TWIPS(s.bar->Left(), left) << c.drop;
    EXPECT_TWIPS(s.bar->Top(), 0);
    EXPECT_TWIPS(s.bar->Height(), 1980);
    EXPECT_TWIPS(s.a->Left(), 0);
    EXPECT_TWIPS(s.a->Width(), left) << c.drop;
    EXPECT_TWIPS(s.a->Height(), 1980);
    EXPECT_TWIPS(s.b->Left(), left + bw) << c.drop;
    EXPECT_TWIPS(s.b->Left() + s.b->Width(), 3000) << c.drop;
    EXPECT_TWIPS(s.b->Height(), 1980);
  }
  // The thickness is 50 twips, to the pixel.
  Split s(3000, 1980, false);
  EXPECT_TWIPS(s.bar->Width(), 50);
}

TEST(SplitBar, OwnerBelowItsMinimumGrowsFirst) {
  Split narrow(300, 1980, false);
  narrow.bar->Resize();
  EXPECT_TWIPS(narrow.owner->Width(), 350);
  EXPECT_GE(narrow.b->Width(), 0);

  Split low(3000, 420, true);
  low.bar->setTop(400);
  low.bar->Resize();
  EXPECT_TWIPS(low.owner->Height(), 450);
  const double bh = low.bar->Height();
  EXPECT_TWIPS(low.bar->Top(), 450 - 150 - bh);
  EXPECT_TWIPS(low.a->Height(), 450 - 150 - bh);
  EXPECT_TWIPS(low.b->Top(), 450 - 150);
  EXPECT_TWIPS(low.b->Height(), 150);
  EXPECT_TWIPS(low.a->Width(), 3000);
  EXPECT_TWIPS(low.bar->Width(), 3000);
}

TEST(SplitBar, MinimumsHoldInWholePixels) {
  // Each constant becomes the fewest whole pixels that hold it: a pane of
  // exactly that many pixels stays, one pixel less is widened to it.
  const int thick = Split::AtLeast(50), pane = Split::AtLeast(150);
  struct Case {
    const char* what;
    int drop;  // the bar's left, in pixels
    int left;  // where the layout puts it
  } cases[] = {
      {"at the minimum", pane, pane},
      {"a pixel before it", pane - 1, pane},
      {"at the far minimum", 200 - pane - thick, 200 - pane - thick},
      {"a pixel past it", 200 - pane - thick + 1, 200 - pane - thick},
  };
  for (const auto& c : cases) {
    Split s(200 * Split::Px(), 100 * Split::Px(), false);
    s.owner->resize(200, 100);
    s.bar->move(c.drop, 0);
    s.bar->Resize();
    EXPECT_EQ(s.bar->width(), thick) << c.what;
    EXPECT_EQ(s.bar->x(), c.left) << c.what;
    EXPECT_EQ(s.a->width(), c.left) << c.what;
    EXPECT_EQ(s.b->x(), c.left + thick) << c.what;
    EXPECT_EQ(s.b->x() + s.b->width(), 200) << c.what;
    EXPECT_GE(std::min(s.a->width(), s.b->width()) * Split::Px(), 150 - 1e-9) << c.what;
  }
  EXPECT_GE(thick * Split::Px(), 50);

  // The owner's own minimums, at their boundary and a pixel below it.
  const int width = Split::AtLeast(350), height = Split::AtLeast(450);
  for (int less : {0, 1}) {
    Split v(1000, 1000, false);
    v.owner->resize(width - less, 100);
    v.bar->Resize();
    EXPECT_EQ(v.owner->width(), width) << less;
    EXPECT_EQ(v.b->x() + v.b->width(), width) << less;
    EXPECT_GE(v.b->width(), pane) << less;

    Split h(1000, 1000, true);
    h.owner->resize(100, height - less);
    h.bar->Resize();
    EXPECT_EQ(h.owner->height(), height) << less;
    EXPECT_EQ(h.bar->height(), Split::AtLeast(50)) << less;
    EXPECT_EQ(h.b->y() + h.b->height(), height) << less;
    EXPECT_GE(h.b->height(), pane) << less;
    EXPECT_GE(h.a->height(), pane) << less;
  }
}

TEST(SplitBar, LaidOutBeforeItIsShown) {
  // Everything is set up on a hidden form: the bar still has its thickness
  // and pane B starts right after it.
  Split s(3000, 1980, false, false);
  s.bar->setLeft(1200);
  s.bar->Resize();
  EXPECT_EQ(s.bar->width(), Split::AtLeast(50));
  EXPECT_EQ(s.b->x(), s.bar->x() + s.bar->width());
  EXPECT_EQ(s.b->x() + s.b->width(), s.owner->width());
  // A size the host gives the hidden bar takes the thickness rule at once.
  s.bar->setWidth(600);
  EXPECT_EQ(s.bar->width(), Split::AtLeast(50));
  s.bar->resize(100, 30);
  s.bar->Resize();
  EXPECT_EQ(s.bar->width(), Split::AtLeast(50));
  EXPECT_EQ(s.b->x(), s.bar->x() + s.bar->width());
  s.bar->setHorOrVer(true);
  EXPECT_EQ(s.bar->height(), Split::AtLeast(50));
  ShowAndWait(s.form.get());
  EXPECT_EQ(s.bar->height(), Split::AtLeast(50));
}

TEST(SplitBar, DragMovesTheBarAndTheReleaseLaysThePanesOut) {
  Split s(3000, 1980, false);
  s.bar->setLeft(1200);
  s.bar->Resize();
  const double paneA = s.a->Width();
  SaveForLooking(s.owner->grab().toImage(), "SplitBar_owner");
  // The bar moves by the pointer's position within it.
  Press(s.bar, {0, 100});
  EXPECT_TRUE(s.bar->Dragging());
  Move(s.bar, {20, 100});
  EXPECT_TWIPS(s.bar->Left(), 1200 + 20 * Split::Px());
  EXPECT_EQ(s.a->Width(), paneA);  // the panes wait for the release
  Release(s.bar, {0, 100});
  EXPECT_FALSE(s.bar->Dragging());
  EXPECT_TWIPS(s.a->Width(), 1200 + 20 * Split::Px());
  // Dropped near the edge, the bar goes back to leave pane B its minimum.
  Press(s.bar, {0, 100});
  Move(s.bar, {150, 100});
  Release(s.bar, {0, 100});
  EXPECT_TWIPS(s.b->Width(), 150);
}

TEST(SplitBar, OrientationSwapsTheSizeThenTheThicknessRuleApplies) {
  Split s(3000, 1980, false);
  s.bar->Resize();
  std::vector<std::string> changed;
  s.bar->setChangeSink([&](std::string_view n) { changed.emplace_back(n); });
  const int thin = s.bar->width();
  s.bar->setHorOrVer(false);  // the same value still swaps
  EXPECT_EQ(s.bar->size(), QSize(thin, thin));
  EXPECT_EQ(changed, (std::vector<std::string>{"HorOrVer"}));
  EXPECT_EQ(s.bar->MousePointer(), ui::ccSizeWE);
  s.bar->setHorOrVer(true);
  EXPECT_EQ(s.bar->MousePointer(), ui::ccSizeNS);
  s.bar->Resize();
  EXPECT_TWIPS(s.bar->Width(), 3000);
  EXPECT_TWIPS(s.bar->Height(), 50);
  EXPECT_TWIPS(s.bar->Top(), 150);
  EXPECT_TWIPS(s.b->Top(), 150 + s.bar->Height());
}

TEST(SplitBar, SplitsADesignerControl) {
  QWidget form;
  form.resize(900, 900);
  auto* designer = new tfDesigner(&form);
  designer->setWidth(3000);
  designer->setHeight(1980);
  auto* a = new ui::Control(designer);
  auto* b = new ui::Control(designer);
  auto* bar = new SplitBar(designer);
  bar->Init(designer, a, b);
  bar->setLeft(900);
  bar->Resize();
  EXPECT_TWIPS(a->Width(), 900);
  EXPECT_TWIPS(b->Left(), 900 + bar->Width());
  EXPECT_TWIPS(b->Left() + b->Width(), designer->ScaleWidth());
  EXPECT_TWIPS(a->Height(), designer->ScaleHeight());
}

TEST(SplitBar, SizeValueArgumentsAndMissingOwner) {
  struct Case {
    int16_t set, read;
  } cases[] = {{80, 50}, {-1, 50}, {30, 30}, {50, 50}, {0, 0}};
  SplitBar bar;
  for (const auto& c : cases) {
    bar.setSplitBarOfSize(c.set);
    EXPECT_EQ(bar.SplitBarOfSize(), c.read) << c.set;
  }
  EXPECT_EQ(ErrorOf([&] { bar.Resize(); }), 91);
  QWidget plain;
  ui::Control pane;
  EXPECT_EQ(ErrorOf([&] { bar.Init(&plain, &pane, &pane); }), 13);
  EXPECT_EQ(ErrorOf([&] { bar.Init(&pane, nullptr, &pane); }), 424);
}

}  // namespace
}  // namespace tfcanvas
