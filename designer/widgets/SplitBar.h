#pragma once

#include <QPointer>
#include <cstdint>

#include "platform/ui/Control.h"
#include "platform/ui/StoredProperties.h"
#include "tfcanvas_export.h"

namespace tfcanvas {

// A thin bar between two panes of an owner control. Dragging moves the bar;
// the release lays the owner's client area out again so that pane A fills
// the part before the bar and pane B the part after it, each at least 150
// twips. HorOrVer true: a horizontal bar, A above B; false: a vertical bar, A
// left of B.
//
// Lengths are the owner's units (twips for a designer control): its Width,
// Height, ScaleWidth and ScaleHeight, the bar's position and the panes'.
class TFCANVAS_EXPORT SplitBar : public ui::Control, public ui::StoredProperties {  // fixed name
  Q_OBJECT

public:
  static constexpr double kThicknessTwips = 50;
  static constexpr double kMinPane = 150;
  static constexpr double kMinOwnerWidth = 350;
  static constexpr double kMinOwnerClientHeight = 450;
  static constexpr int16_t kMaxSplitBarOfSize = 50;

  explicit SplitBar(QWidget* parent = nullptr);
  ~SplitBar() override;

  // The owner must be a control with the forms layer's size properties (Type
  // mismatch, 13, otherwise); every argument is required (424).
  void Init(QWidget* OwnerOne, QWidget* objA, QWidget* objB);  // fixed name
  // Lays bar and panes out; Object not set (91) before Init.
  void Resize();  // fixed name
  bool HorOrVer() const { return horOrVer_; }
  void setHorOrVer(bool value);
  int16_t SplitBarOfSize() const { return splitBarOfSize_; }
  void setSplitBarOfSize(int16_t sizeValue);
  bool Dragging() const { return dragging_; }

  void InitProperties() override;
  void ReadProperties(automation::PropertyBag& bag) override;
  void WriteProperties(automation::PropertyBag& bag) override;

protected:
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void placePane(QWidget* pane, double left, double top, double width, double height);
  void forceThickness();
  void showCursor();

  bool horOrVer_ = false;
  int16_t splitBarOfSize_ = 0;
  QPointer<ui::Control> owner_;
  QPointer<QWidget> objA_;
  QPointer<QWidget> objB_;
  bool dragging_ = false;
};

}  // namespace tfcanvas
