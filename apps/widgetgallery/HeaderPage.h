#pragma once

#include <QLabel>
#include <QWidget>

#include "designer/widgets/epHeader.h"

namespace gallery {

// A column header and a row header beside a grid of cells whose sizes
// follow the headers: drag a border to resize a column or row, drag a
// header's inner edge to make it thicker, click a scale to pick it.
class HeaderPage : public QWidget {
public:
  explicit HeaderPage(QWidget* parent = nullptr);

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  class Grid;
  void placeChildren();

  tfcanvas::epHeader* columns_;
  tfcanvas::epHeader* rows_;
  Grid* grid_;
  QLabel* status_;
  int pickedColumn_ = 0;
  int pickedRow_ = 0;
};

}  // namespace gallery
