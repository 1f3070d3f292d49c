#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "DragPage.h"
#include "GalleryWindow.h"
#include "designer/drag/IDragTarget.h"

namespace gallery {
namespace {

QWindow* WindowOf(QWidget* w) {
  return w->window()->windowHandle();
}
QPoint InWindow(QWidget* w, QPoint p) {
  return w->mapTo(w->window(), p);
}

// The first item on the page, as the driver sees it.
ui::Control* FirstItem(DragPage& page) {
  for (QObject* child : page.Page()->children())
    if (auto* target = dynamic_cast<tfcanvas::IDragTarget*>(child)) return target->DragControl();
  return nullptr;
}

// Presses the item and drags it by `by`: where it lands shows the layout.
QPoint DragBy(DragPage& page, ui::Control* item, QPoint by) {
  const QPoint start = InWindow(item, {5, 5});
  QTest::mousePress(WindowOf(item), Qt::LeftButton, Qt::NoModifier, start);
  for (int step = 1; step <= 4; ++step) QTest::mouseMove(WindowOf(item), start + by * step / 4);
  QTest::mouseRelease(WindowOf(item), Qt::LeftButton, Qt::NoModifier, start + by);
  page.Driver().UnBindTarget();
  return item->pos();
}

TEST(WidgetGallery, LayoutChoicesSwitchTheSnapOfTheDragPage) {
  GalleryWindow window;
  window.resize(760, 420);
  window.setCurrentWidget(window.Drag());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  DragPage& page = *window.Drag();
  ui::Control* item = FirstItem(page);
  ASSERT_NE(item, nullptr);

  // Where the item may land: origin + k * step. The plain cell layout draws
  // its rulers on the page, so its cells start after them.
  struct Case {
    DragPage::Layout layout;
    int step, origin;
  } cases[] = {{DragPage::Layout::Grid, 11, 0},
               {DragPage::Layout::ScaledCell, 55, -1},
               {DragPage::Layout::Cell, 55, 30}};
  for (const auto& c : cases) {
    QAbstractButton* choice = page.Choice(c.layout);
    QTest::mouseClick(choice, Qt::LeftButton, Qt::NoModifier, QPoint(8, choice->height() / 2));
    EXPECT_EQ(page.CurrentLayout(), c.layout);
    EXPECT_TRUE(page.ActiveLayout()->Active());
    const QPoint at = DragBy(page, item, {60, 0});
    EXPECT_EQ((at.x() - c.origin) % c.step, 0) << static_cast<int>(c.layout) << " at " << at.x();
    EXPECT_GT(at.x(), 60) << static_cast<int>(c.layout);
  }
}

TEST(WidgetGallery, ScreenshotRendersEveryPageWithoutADisplay) {
  QTemporaryDir dir;
  const QString file = dir.filePath("gallery.png");
  QProcess run;
  run.start(WIDGETGALLERY_EXE, {"--screenshot", file});
  ASSERT_TRUE(run.waitForFinished(60000));
  EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
  QImage shot(file);
  ASSERT_FALSE(shot.isNull());
  // Seven tiles (the drag page in each of its three layouts), two per row.
  EXPECT_GT(shot.width(), 1400);
  EXPECT_GT(shot.height(), 4 * 400);

  QProcess bad;
  bad.start(WIDGETGALLERY_EXE, {"--screenshot"});
  ASSERT_TRUE(bad.waitForFinished(60000));
  EXPECT_EQ(bad.exitCode(), 2);
}

}  // namespace
}  // namespace gallery
