#pragma once

#include "formsui_export.h"

#include <QRect>
#include <QWidget>

namespace ui {

class Control;

// A see-through holder of a run of sibling controls of one container.
//
// Qt walks every child of a widget whenever part of it is repainted and
// whenever one of its children moves, so a container with thousands of
// direct children pays for all of them on every small repaint. A container
// whose controls are created through ParentFor keeps them in layers of a few
// dozen instead: the layers are its children, stacked in z-order, and each
// holds a consecutive run of the controls' z-order, so the stacking on the
// screen is the one a flat list of children would give.
//
// A layer paints nothing, takes no focus and ignores all input, which Qt
// therefore hands on to the container (in the container's coordinates);
// mouse moves without a button pass too. Its geometry is kept around its
// controls, so that it never clips them and a repaint elsewhere on the
// container skips the whole layer. Control answers its placement, its
// container and its z-order through its layer, so that for callers the
// controls stay children of the container.
class FORMSUI_EXPORT ControlLayer : public QWidget {
  Q_OBJECT

public:
  // Controls per layer before a new one is started.
  static constexpr int kCapacity = 32;

  ~ControlLayer() override;

  // The parent a new control of `container` is to be created with: the top
  // layer of the container (a new one when the top is full or is not a
  // layer), so that the control starts on top of its siblings.
  static QWidget* ParentFor(QWidget* container);
  // The layer that holds `control`, or null.
  static ControlLayer* Of(const QWidget* control);

  // Places `control` (one of this layer's) at `rect`, container pixels,
  // growing the layer first where the rectangle reaches beyond it. A
  // rectangle too far from the others for one layer takes the control out to
  // the container, stacked right above this layer.
  void Place(Control* control, const QRect& rect);
  // How many widgets the layer holds (its controls).
  int ControlCount() const;
  // Moves the layer, and with it every control it holds, by `offset`
  // (container pixels): one move for all of them, for a caller that moves
  // them all alike.
  void Translate(const QPoint& offset);
  // The front and the back of all the container's controls.
  void BringToFront(Control* control);
  void SendToBack(Control* control);
  // The shapes of `container`'s layers whose controls moved are taken now
  // rather than in the next pass of the event loop: for a caller that moved
  // many controls and wants them painted once, with their layers' new shapes.
  static void SettleShapes(QWidget* container);
  // `control` is about to be destroyed: a layer left without controls goes.
  void Leaving(const QWidget* control);

protected:
  void childEvent(QChildEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  explicit ControlLayer(QWidget* container);

  // A layer with room at the top (bottom) of `container`'s children, made if
  // there is none.
  static ControlLayer* TopOf(QWidget* container);
  static ControlLayer* BottomOf(QWidget* container);
  bool Open() const;
  bool IsTopOf(const QWidget* container) const;
  bool IsBottomOf(const QWidget* container) const;
  // Moves `control` from its layer into this one, keeping its place in the
  // container and whether it is shown.
  void Take(Control* control);
  void Grow(const QRect& box);

  // Emptied (`leaving` aside): hidden at once and freed later.
  void RetireIfEmpty(const QWidget* leaving = nullptr);
  // The layer's shape is its shown controls: a press between them reaches
  // what lies below, a control of a lower layer included, not only the
  // container.
  void shapeChanged();
  void updateShape();

  bool m_Retired = false;
  bool m_ShapePending = false;
};

}  // namespace ui
