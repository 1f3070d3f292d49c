// Internal header: not installed. Part of tfcanvas's own code and its tests.
#pragma once

#include "tfcanvas_export.h"

#include <QMetaObject>
#include <cstdint>
#include <vector>

#include "designer/drag/DragRect.h"

class QObject;

namespace ui {
class Surface;
}  // namespace ui

namespace tfcanvas {

class CDraggerDriver;

// What the three snap layouts (CDraggerCellLayout, CDraggerCellLayoutEx,
// CDraggerGridLayout) have in common, so that a designer can hold any of
// them: bound to a driver and its container, started and shut down, asked to
// redraw, to reset its scales and for the cell under a point, and listening to
// the driver's proposals. Coordinates are container pixels.
class TFCANVAS_EXPORT IDragLayout {
public:
  virtual ~IDragLayout();

  // Whether the layout is started; it snaps only then.
  virtual bool Active() const = 0;
  // Remembers the container and the driver and listens to the driver's
  // proposals (both null: lets go of them); does not start.
  virtual void SetDriver(ui::Surface* container, CDraggerDriver* dragger) = 0;
  virtual void Start() = 0;
  // Clears Active and the background drawn on the container.
  virtual void ShutDown() = 0;
  // While active: redraws with the page position (OriX, OriY) shown at the
  // container's (0, 0); a layout without an origin redraws as it is.
  virtual void Refresh(int32_t OriX, int32_t OriY) = 0;
  virtual float OriX() const { return 0; }
  virtual float OriY() const { return 0; }
  // While active: back to the layout's initial scales, redrawn.
  virtual void ResetScale() = 0;
  // The cell (for the grid, the grid square) under the point; zeros while
  // not active.
  virtual DragRect GetLocalCell(int32_t X, int32_t Y) = 0;

  // The handlers of the driver's OnMoving and OnResizing.
  virtual void m_Dragger_OnMoving(bool& cancel, float& xLeft, float& yTop) = 0;  // fixed name
  virtual void m_Dragger_OnResizing(bool& cancel, DragRect& lRect) = 0;          // fixed name

protected:
  // Connects the driver's proposals to the two handlers of `layout`, directly
  // (the driver reads the corrected values back after the emit).
  static std::vector<QMetaObject::Connection> ListenTo(CDraggerDriver* dragger, QObject* context,
                                                       IDragLayout* layout);
  static void Disconnect(std::vector<QMetaObject::Connection>& connections);
  // Persistent drawing on, cleared, off again: the container's background
  // without any table or grid.
  static void ClearBackground(ui::Surface* container);
};

}  // namespace tfcanvas
