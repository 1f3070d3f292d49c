#pragma once

#include <QWidget>

#include "designer/widgets/SplitBar.h"
#include "platform/ui/Control.h"

namespace gallery {

// Two panes side by side with a vertical split bar; the right pane is split
// again, above and below, by a horizontal one. Drag a bar and let go.
class SplitPage : public QWidget {
public:
  explicit SplitPage(QWidget* parent = nullptr);

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  class Pane;

  ui::Control* owner_;
  tfcanvas::SplitBar* across_;
  Pane* right_;
  tfcanvas::SplitBar* down_;
};

}  // namespace gallery
