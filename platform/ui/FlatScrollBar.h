#pragma once

#include <QScrollBar>
#include <cstdint>

#include "formsui_export.h"

namespace ui {

// Orientation codes of the classic flat scroll bar.
enum class ScrollOrientation : int { Vertical = 0, Horizontal = 1 };

// The flat scroll bar of the classic forms model over QScrollBar: value,
// range, small and large change, and orientation by its integer code (1
// horizontal, any other value vertical). `Change` follows a value set by code
// or by a click; `Scroll` follows a thumb drag.
class FORMSUI_EXPORT FlatScrollBar : public QScrollBar {
  Q_OBJECT

public:
  explicit FlatScrollBar(QWidget* parent = nullptr);

  int32_t Value() const { return value(); }
  void setValue(int32_t v) { QScrollBar::setValue(v); }
  int32_t Min() const { return minimum(); }
  void setMin(int32_t v) { setMinimum(v); }
  int32_t Max() const { return maximum(); }
  // A maximum below the value pulls the value down with it (and notifies).
  void setMax(int32_t v) { setMaximum(v); }
  int32_t SmallChange() const { return singleStep(); }
  void setSmallChange(int32_t v) { setSingleStep(v); }
  int32_t LargeChange() const { return pageStep(); }
  void setLargeChange(int32_t v) { setPageStep(v); }
  int32_t Orientation() const;
  void setOrientation(int32_t code);

signals:
  void Change();
  void Scroll();
};

}  // namespace ui
