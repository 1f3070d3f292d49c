#include "platform/ui/FlatScrollBar.h"

namespace ui {

FlatScrollBar::FlatScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
  // Flat: no bevels of the desktop style around the groove and the thumb.
  setStyleSheet(
      "QScrollBar { background: #e8e8e8; border: none; }"
      "QScrollBar::handle { background: #a0a0a0; border: none; min-width: 12px; "
      "min-height: 12px; }"
      "QScrollBar::handle:hover { background: #808080; }"
      "QScrollBar::add-line, QScrollBar::sub-line { background: #d0d0d0; border: none; "
      "width: 14px; height: 14px; subcontrol-origin: margin; }"
      "QScrollBar::add-line:horizontal { subcontrol-position: right; }"
      "QScrollBar::sub-line:horizontal { subcontrol-position: left; }"
      "QScrollBar::add-line:vertical { subcontrol-position: bottom; }"
      "QScrollBar::sub-line:vertical { subcontrol-position: top; }"
      "QScrollBar:horizontal { margin: 0 14px 0 14px; }"
      "QScrollBar:vertical { margin: 14px 0 14px 0; }");
  setFocusPolicy(Qt::NoFocus);
  connect(this, &QScrollBar::valueChanged, this, [this] {
    if (isSliderDown())
      emit Scroll();
    else
      emit Change();
  });
}

int32_t FlatScrollBar::Orientation() const {
  return orientation() == Qt::Horizontal ? static_cast<int32_t>(ScrollOrientation::Horizontal)
                                         : static_cast<int32_t>(ScrollOrientation::Vertical);
}

void FlatScrollBar::setOrientation(int32_t code) {
  QScrollBar::setOrientation(
      code == static_cast<int32_t>(ScrollOrientation::Horizontal) ? Qt::Horizontal : Qt::Vertical);
}

}  // namespace ui
