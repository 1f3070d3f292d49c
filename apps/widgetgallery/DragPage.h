#pragma once

#include <QButtonGroup>
#include <QWidget>
#include <array>

#include "designer/drag/CDraggerCellLayout.h"
#include "designer/drag/CDraggerCellLayoutEx.h"
#include "designer/drag/CDraggerDriver.h"
#include "designer/drag/CDraggerGridLayout.h"
#include "designer/drag/IDragLayout.h"
#include "platform/ui/Surface.h"

namespace gallery {

// The drag engine on a page of controls, with its three layouts to switch
// between: cells, cells with rulers (scales), and a grid. Press a control to
// select it and drag it; drag its handles to resize it; with the rulers,
// drag a ruler border to resize a column or row.
class DragPage : public QWidget {
public:
  enum class Layout { Cell = 0, ScaledCell = 1, Grid = 2 };

  explicit DragPage(QWidget* parent = nullptr);
  ~DragPage() override;

  void UseLayout(Layout layout);
  Layout CurrentLayout() const { return layout_; }
  tfcanvas::IDragLayout* ActiveLayout() const { return active_; }
  tfcanvas::CDraggerDriver& Driver() { return driver_; }
  ui::Surface* Page() const { return page_; }
  QAbstractButton* Choice(Layout layout) const { return choices_.button(static_cast<int>(layout)); }

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  class Item;
  void placeSurfaces();

  QButtonGroup choices_;
  ui::Surface* top_;
  ui::Surface* left_;
  ui::Surface* page_;
  tfcanvas::CDraggerDriver driver_;
  tfcanvas::CDraggerCellLayout cell_;
  tfcanvas::CDraggerCellLayoutEx scaled_;
  tfcanvas::CDraggerGridLayout grid_;
  tfcanvas::IDragLayout* active_ = nullptr;
  Layout layout_ = Layout::ScaledCell;
};

}  // namespace gallery
