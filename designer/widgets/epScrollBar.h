#pragma once

#include <QMetaObject>
#include <QPointer>
#include <cstdint>

#include "platform/ui/Control.h"
#include "platform/ui/FlatScrollBar.h"
#include "platform/ui/StoredProperties.h"
#include "platform/ui/Surface.h"
#include "tfcanvas_export.h"

namespace tfcanvas {

// Scrolls the contents of a container picture area by moving the container's
// child controls. Bound to a container with Init, it keeps its range in step
// with the extent of the visible children and with the container's size;
// moving the thumb shifts every child by the change of the value, across
// (orientation 1) or down (any other orientation).
//
// Positions and values are container pixels (the bar switches the container
// to pixels when it binds); the control's own size is in twips.
class TFCANVAS_EXPORT epScrollBar : public ui::Control, public ui::StoredProperties {  // fixed name
  Q_OBJECT

public:
  static constexpr double kAutoThicknessTwips = 270;
  static constexpr int32_t kMargin = 10;
  static constexpr int32_t kSmallChange = 18;

  explicit epScrollBar(QWidget* parent = nullptr);
  ~epScrollBar() override;

  // Binds the bar to a picture area: Object required (424) for none, Type
  // mismatch (13) for a window of another kind; nothing is bound then.
  void Init(QWidget* ContainerPictureBox);  // fixed name
  bool Scrollable() const { return scrollable_; }
  int32_t value() const { return FlatScrollBar1->Value(); }  // fixed name
  // Only while the host is designing its form: 393 (read) and 382 (set) at
  // run time.
  int32_t Orientation() const;
  void setOrientation(int32_t value);
  bool AutoSize() const { return m_AutoSize; }
  void setAutoSize(bool value);

  int32_t Extent() const { return extent_; }
  ui::FlatScrollBar* InnerBar() const { return FlatScrollBar1; }

  void InitProperties() override;
  void ReadProperties(automation::PropertyBag& bag) override;
  void WriteProperties(automation::PropertyBag& bag) override;

signals:
  void OnValueChange(int32_t value);  // fixed name

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  bool horizontal() const;
  std::vector<QWidget*> children() const;
  std::vector<QRect> visibleChildren() const;
  void recomputeRange();
  void scrolled();
  void fitInnerBar();

  QPointer<ui::Surface> m_Container;  // fixed name
  QMetaObject::Connection containerResize_;
  ui::FlatScrollBar* FlatScrollBar1;  // fixed name
  bool m_AutoSize = true;             // fixed name
  int32_t lastValue_ = 0;
  int32_t extent_ = 0;
  bool scrollable_ = false;
  bool updating_ = false;
};

}  // namespace tfcanvas
