#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/ControlLayer.h"
#include "platform/ui/Surface.h"

namespace {

using ui::Control;
using ui::ControlLayer;

// A shown form with a pixel page; the page's controls are made through
// ControlLayer::ParentFor as the design canvas makes its element controls.
struct LayeredPage : ::testing::Test {
  void SetUp() override {
    form.setGeometry(50, 50, 420, 320);
    page = new ui::Surface(&form);
    page->setGeometry(10, 10, 400, 300);
    page->setScaleMode(ui::ScaleModeCode::smPixels);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  }
  // A control filled with `rgb`, placed at `r` on the page.
  ui::Surface* Add(const QRect& r, QRgb rgb = qRgb(255, 255, 255)) {
    auto* c = new ui::Surface(ControlLayer::ParentFor(page));
    c->setScaleMode(ui::ScaleModeCode::smPixels);
    c->setBackColor(static_cast<uint32_t>(qRed(rgb) | qGreen(rgb) << 8 | qBlue(rgb) << 16));
    c->Move(r.x(), r.y(), r.width(), r.height());
    c->setAutoRedraw(true);
    c->Cls();
    c->show();
    controls.push_back(c);
    return c;
  }
  QList<ControlLayer*> Layers() const {
    return page->findChildren<ControlLayer*>(Qt::FindDirectChildrenOnly);
  }
  QRgb Shown(QPoint onPage) {
    QCoreApplication::processEvents();
    return page->grab().toImage().pixel(onPage);
  }
  QWindow* window() { return form.windowHandle(); }
  QPoint InWindow(QPoint onPage) { return page->mapTo(&form, onPage); }

  Control form;
  ui::Surface* page = nullptr;
  std::vector<ui::Surface*> controls;
};

TEST_F(LayeredPage, ControlsAnswerInThePagesCoordinatesWhateverTheirLayer) {
  for (int k = 0; k < 2 * ControlLayer::kCapacity + 5; ++k)
    Add({(k % 10) * 30, (k / 10) * 20, 31, 21});
  ASSERT_EQ(Layers().size(), 3);
  Control* c = controls[40];
  ASSERT_NE(ControlLayer::Of(c), nullptr);
  EXPECT_EQ(c->container(), page);
  EXPECT_EQ(c->ContainerHandle(), page->hWnd());
  EXPECT_EQ(c->GeometryInContainer(), QRect(0, 80, 31, 21));
  EXPECT_EQ(c->Left(), 0);
  EXPECT_EQ(c->Top(), 80);

  // Out past its layer's corner: the layer grows, its other controls stay.
  std::vector<QRect> before;
  for (Control* other : controls) before.push_back(other->GeometryInContainer());
  c->Move(-7, -9);
  c->setWidth(45);
  c->setTop(250);
  before[40] = QRect(-7, 250, 45, 21);
  for (std::size_t k = 0; k < controls.size(); ++k)
    EXPECT_EQ(controls[k]->GeometryInContainer(), before[k]) << k;
  for (ControlLayer* layer : Layers())
    for (QWidget* w : layer->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      EXPECT_TRUE(QRect(QPoint(0, 0), layer->size()).contains(w->geometry())) << "clipped";
  EXPECT_EQ(Shown({-7 + 44, 260}), qRgb(255, 255, 255)) << "drawn where it was put";

  // The owner's controls come in stacking order, as a flat list would give.
  std::vector<Control*> owned;
  for (Control* o : page->ControlsOfOwner())
    if (o != page) owned.push_back(o);
  EXPECT_EQ(owned, std::vector<Control*>(controls.begin(), controls.end()));
}

// Forty controls on one spot, each in its own colour: the newest shows; the
// menu's front and back bring any of them to the top or under all others,
// across layers, as on a page that holds them directly.
TEST_F(LayeredPage, StackingIsTheCreationOrderAndFollowsZOrder) {
  const QRect spot(100, 100, 40, 30);
  for (int k = 0; k < 40; ++k) Add(spot, qRgb(k, 200 - k, 100));
  EXPECT_EQ(Shown({110, 110}), qRgb(39, 161, 100));

  controls[3]->ZOrder(0);  // from the bottom layer to the front
  EXPECT_EQ(Shown({110, 110}), qRgb(3, 197, 100));
  controls[3]->ZOrder(1);  // and under all others
  EXPECT_EQ(Shown({110, 110}), qRgb(39, 161, 100));
  for (int k = 39; k > 3; --k) controls[static_cast<std::size_t>(k)]->ZOrder(1);
  EXPECT_EQ(Shown({110, 110}), qRgb(2, 198, 100)) << "3 went under all, then 39..4 under it";
  controls[2]->hide();
  EXPECT_EQ(Shown({110, 110}), qRgb(1, 199, 100));
}

TEST_F(LayeredPage, InputBesideAndOverADisabledControlReachesThePage) {
  for (int k = 0; k < 3; ++k) Add({20 + 60 * k, 20, 40, 20});  // one layer, gaps between
  std::vector<std::pair<QString, QPointF>> seen;
  QObject::connect(page, &Control::MouseDown, [&](int, int, float x, float y) {
    seen.push_back({"page.down", {x, y}});
  });
  QObject::connect(page, &Control::MouseMove, [&](int b, int, float x, float y) {
    seen.push_back({b ? "page.drag" : "page.move", {x, y}});
  });
  QObject::connect(page, &Control::MouseUp, [&](int, int, float x, float y) {
    seen.push_back({"page.up", {x, y}});
  });
  Control* first = controls[0];
  QObject::connect(first, &Control::MouseDown, first, [&](int, int, float x, float y) {
    seen.push_back({"control.down", {x, y}});
    first->setEnabled(false);
  });

  QTest::mouseMove(window(), InWindow({70, 30}));  // in the layer, between two controls
  QTest::mousePress(window(), Qt::LeftButton, {}, InWindow({70, 30}));
  QTest::mouseRelease(window(), Qt::LeftButton, {}, InWindow({70, 30}));
  QTest::mousePress(window(), Qt::LeftButton, {}, InWindow({25, 25}));
  QTest::mouseMove(window(), InWindow({33, 27}));
  QTest::mouseRelease(window(), Qt::LeftButton, {}, InWindow({33, 27}));

  const std::vector<std::pair<QString, QPointF>> expected = {
      {"page.move", {70, 30}},  {"page.down", {70, 30}}, {"page.up", {70, 30}},
      {"control.down", {5, 5}}, {"page.drag", {33, 27}}, {"page.up", {33, 27}},
  };
  EXPECT_EQ(seen, expected);
}

// A layer's box may reach over the controls of a lower one (a control of
// the later layer moved across them, or one sent to the back): a press on
// such a control is its own, and a press on a gap still the page's.
TEST_F(LayeredPage, AControlOfALowerLayerUnderAnUpperLayersBoxTakesItsPress) {
  for (int k = 0; k < ControlLayer::kCapacity + 2; ++k) Add({(k % 10) * 30, (k / 10) * 20, 25, 15});
  controls.back()->Move(0, 0, 10, 10);  // the second layer now spans the first's controls
  controls[2]->ZOrder(1);
  ASSERT_EQ(Layers().size(), 2);
  QCoreApplication::processEvents();  // as before any press of a person
  std::vector<std::string> seen;
  for (const int k : {1, 2}) {
    Control* c = controls[std::size_t(k)];
    QObject::connect(c, &Control::MouseDown, c,
                     [&seen, k](int, int, float, float) { seen.push_back(std::to_string(k)); });
  }
  QObject::connect(page, &Control::MouseDown,
                   [&](int, int, float, float) { seen.push_back("page"); });
  for (const QPoint at : {QPoint(40, 5), QPoint(70, 5), QPoint(57, 5)}) {
    QTest::mousePress(window(), Qt::LeftButton, {}, InWindow(at));
    QTest::mouseRelease(window(), Qt::LeftButton, {}, InWindow(at));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "page"}));
  // A control hidden leaves its place to what lies below it.
  controls.back()->hide();
  controls[1]->Move(0, 0, 10, 10);
  QCoreApplication::processEvents();
  seen.clear();
  QTest::mousePress(window(), Qt::LeftButton, {}, InWindow({5, 5}));
  QTest::mouseRelease(window(), Qt::LeftButton, {}, InWindow({5, 5}));
  EXPECT_EQ(seen, (std::vector<std::string>{"1"}));
}

// A control sent millions of pixels away cannot share a layer with the
// others: it leaves the layer, the others are neither moved nor clipped.
TEST_F(LayeredPage, ControlsFarApartKeepTheirPlaces) {
  Add({10, 10, 30, 20}, qRgb(255, 0, 0));
  Control* far = Add({50, 10, 30, 20}, qRgb(0, 0, 255));
  Add({90, 10, 30, 20}, qRgb(0, 255, 0));
  far->Move(-16'000'000, 5);
  far->setLeft(16'000'000);
  EXPECT_EQ(far->GeometryInContainer(), QRect(16'000'000, 5, 30, 20));
  EXPECT_EQ(far->container(), page);
  EXPECT_EQ(Shown({15, 15}), qRgb(255, 0, 0));
  EXPECT_EQ(Shown({60, 15}), page->grab().toImage().pixel(60, 100)) << "the page shows there";
  EXPECT_EQ(Shown({95, 15}), qRgb(0, 255, 0));
  far->Move(60, 12);
  EXPECT_EQ(Shown({70, 20}), qRgb(0, 0, 255));
}

TEST_F(LayeredPage, AnEmptiedLayerGoesAndTheNextControlStartsAfresh) {
  for (int k = 0; k < 3; ++k) Add({10 * k, 0, 10, 10});
  ASSERT_EQ(Layers().size(), 1);
  for (Control* c : controls) delete c;
  controls.clear();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(Layers().empty());
  Control* c = Add({5, 5, 10, 10});
  EXPECT_EQ(Layers().size(), 1);
  EXPECT_EQ(c->GeometryInContainer(), QRect(5, 5, 10, 10));
}

}  // namespace
