#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "designer/drag/CDraggerCellLayout.h"
#include "designer/drag/CDraggerCellLayoutEx.h"
#include "designer/drag/CDraggerGridLayout.h"
#include "designer/drag/IDragLayout.h"
#include "tests/designer/drag/DragTestSupport.h"

namespace tfcanvas {
namespace {

using namespace tfcanvas::testing;

// The three layouts used through the interface alone, as a designer holding
// any of them would: bound, started, snapping a real drag, shut down, let go.
TEST(IDragLayout, EachLayoutSnapsADragThroughTheInterface) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<IDragLayout>()> make;
    int snappedLeft;  // where a target dragged to x = 101 lands
    QPoint point;
    DragRect cell;  // the cell under the point
  };
  const Case cases[] = {
      {"cell",
       [] { return std::make_unique<CDraggerCellLayout>(); },
       85,
       {100, 30},
       {85, 20, 140, 40}},
      {"cell with scales",
       [] { return std::make_unique<CDraggerCellLayoutEx>(); },
       109,
       {100, 100},
       {54, 87, 109, 109}},
      {"grid",
       [] { return std::make_unique<CDraggerGridLayout>(); },
       104,
       {100, 100},
       {96, 96, 104, 104}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DriverPage p;
    TestTarget* t = p.AddTarget(200, 150, 40, 20);
    std::unique_ptr<IDragLayout> layout = c.make();
    layout->SetDriver(p.page.get(), &p.driver);
    EXPECT_EQ(layout->GetLocalCell(c.point.x(), c.point.y()), DragRect{});
    layout->Start();
    EXPECT_TRUE(layout->Active());
    EXPECT_EQ(layout->GetLocalCell(c.point.x(), c.point.y()), c.cell);

    Press(t, {5, 5});
    Move(p.page.get(), {106, 155});
    Release(p.page.get(), {106, 155});
    EXPECT_EQ(t->Left(), c.snappedLeft);

    layout->Refresh(0, 0);
    EXPECT_EQ(layout->OriX(), 0);
    layout->ShutDown();
    EXPECT_FALSE(layout->Active());
    // Let go: the driver's proposals pass unchanged.
    layout->SetDriver(nullptr, nullptr);
    layout->Start();
    Press(t, {5, 5});
    Move(p.page.get(), {7 + c.snappedLeft, 155});
    Release(p.page.get(), {7 + c.snappedLeft, 155});
    EXPECT_EQ(t->Left(), c.snappedLeft + 2);
  }
}

}  // namespace
}  // namespace tfcanvas
