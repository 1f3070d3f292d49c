#pragma once

#include "tfcanvas_export.h"

#include <QRect>

namespace ui {
class Control;
class ToolBar;
}  // namespace ui

namespace tfcanvas {

// What the drag driver needs of a control it moves. The geometry, enabled
// state, cursor, handle and container come from the control's window (a
// ui::Control); the element control adds the style toolbar binding, which the
// driver releases when it lets the control go.
class TFCANVAS_EXPORT IDragTarget {
public:
  virtual ~IDragTarget() = default;

  // The window that is moved and resized; lives as long as the target.
  virtual ui::Control* DragControl() = 0;
  // Called with null when the driver lets go of the target.
  virtual void BindStyleToolBar(ui::ToolBar* styleToolbar) = 0;  // fixed name
  // Where the target lies in the units the layouts snap in (page pixels
  // from the view's origin); a view that zooms maps it to the screen. By
  // default the control's own rectangle in its container's pixels.
  virtual QRect DragPlacement() const;
  virtual void setDragPlacement(const QRect& placement);
};

}  // namespace tfcanvas
