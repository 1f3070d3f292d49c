#pragma once

#include <QLabel>
#include <QWidget>

#include "designer/widgets/epScrollBar.h"
#include "platform/ui/Surface.h"

namespace gallery {

// A picture area holding more controls than fit, with a scroll bar under it
// that shifts them.
class ScrollPage : public QWidget {
public:
  explicit ScrollPage(QWidget* parent = nullptr);

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  ui::Surface* area_;
  tfcanvas::epScrollBar* bar_;
  QLabel* status_;
};

}  // namespace gallery
