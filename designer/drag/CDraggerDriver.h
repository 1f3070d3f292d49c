// Internal header: not installed. Part of tfcanvas's own code and its tests.
#pragma once

#include "tfcanvas_export.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <vector>

#include "designer/drag/DragGeometry.h"
#include "designer/drag/DragRect.h"
#include "designer/drag/IDragTarget.h"
#include "platform/ui/Surface.h"


namespace tfcanvas {

// Moves and resizes one bound target control through eight handles drawn on
// the target's container. Every step is proposed through OnMoving/OnResizing,
// whose by-reference arguments listeners may correct (connect them directly);
// the driver applies what comes back unless a listener cancels.
class TFCANVAS_EXPORT CDraggerDriver : public QObject {
  Q_OBJECT

public:
  enum class Mode : int { ModeMove = 1, ModeResize = 2 };

  explicit CDraggerDriver(QObject* parent = nullptr);
  ~CDraggerDriver() override;

  // Binds `Target` and starts moving it; (X, Y) is the mouse-down point in
  // twips of the target's client area. A null target releases the current
  // one and raises error 91.
  void BindTarget(IDragTarget* Target, float X, float Y);
  void UnBindTarget();
  // Recomputes the handles from the target and redraws the container.
  void Refresh();
  // Whether (X, Y), container pixels, lies on a handle of the bound target.
  bool IsResizeCtrlVertex(float X, float Y) const;

  IDragTarget* Target() const;
  int32_t TargethWnd() const;

  // Read access to the state, for the canvas and for tests.
  ui::Surface* Container() const { return m_Container; }
  const DragGeometry::Handles& Handles() const { return m_Handles; }
  int32_t HandleSize() const { return m_HandleSize; }
  bool Dragging() const { return m_Dragging; }
  Mode DragMode() const { return m_Mode; }
  DragHandle ActiveHandle() const { return m_ActiveHandle; }

signals:
  void OnMoving(bool& cancel, float& xLeft, float& yTop);
  void OnResizing(bool& cancel, tfcanvas::DragRect& lRect);
  void OnDraged();

private:
  void attach(IDragTarget* target);
  ui::Control* targetControl() const;
  void computeHandles();
  void redrawContainer();
  void redrawHandles(const DragGeometry::Handles& before);
  bool moveStep(float x, float y);
  bool resizeStep(float x, float y);
  void endDrag();

  void containerMouseDown(int button, int shift, float x, float y);
  void containerMouseMove(int button, int shift, float x, float y);
  void containerMouseUp(int button, int shift, float x, float y);
  void containerPaint();

  IDragTarget* m_Target = nullptr;
  QPointer<ui::Control> m_TargetControl;
  QPointer<ui::Surface> m_Container;
  std::vector<QMetaObject::Connection> m_Connections;

  bool m_SavedEnabled = true;
  int m_SavedCursor = 0;
  bool m_Dragging = false;
  Mode m_Mode = Mode::ModeMove;
  int32_t m_DownX = 0;
  int32_t m_DownY = 0;
  int32_t m_StartLeft = 0;
  int32_t m_StartTop = 0;
  DragRect m_StartRect;
  DragRect m_LastRect;
  DragHandle m_ActiveHandle = DragHandle::None;
  DragGeometry::Handles m_Handles{};
  int32_t m_HandleSize = DragGeometry::kHandleSize;
  bool m_SizingCursorShown = false;
};

}  // namespace tfcanvas
