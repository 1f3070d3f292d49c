#include "platform/ui/FlatScrollBar.h"

#include <QCoreApplication>
#include <QStyle>
#include <QStyleFactory>

namespace ui {

FlatScrollBar::FlatScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
  // Flat: the Fusion style draws groove, thumb and arrows without bevels,
  // whatever style the application uses.
  // One style object for all bars, owned by the application.
  static QStyle* const flat = [] {
    QStyle* style = QStyleFactory::create("Fusion");
    if (style) style->setParent(QCoreApplication::instance());
    return style;
  }();
  if (flat) setStyle(flat);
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
