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
#include "designer/drag/ScreenMapping.h"
#include "platform/ui/Surface.h"

namespace tfcanvas {

// Moves and resizes one bound target control through eight handles drawn on
// the target's container. Every step is proposed through OnMoving/OnResizing,
// whose by-reference arguments listeners may correct (connect them directly);
// the driver applies what comes back unless a listener cancels.
class TFCANVAS_EXPORT CDraggerDriver : public QObject {  // fixed name
  Q_OBJECT

public:
  enum class Mode : int { ModeMove = 1, ModeResize = 2 };

  explicit CDraggerDriver(QObject* parent = nullptr);
  ~CDraggerDriver() override;

  // Binds `Target` and starts moving it; (X, Y) is the mouse-down point in
  // twips of the target's client area. A null target releases the current
  // one and raises error 91.
  void BindTarget(IDragTarget* Target, float X, float Y);  // fixed name
  void UnBindTarget();                                     // fixed name
  // How the container shows page pixels; null (the default) shows them as
  // they are. The mouse is read through it and the target placed through
  // it; the handles keep their size in screen pixels.
  void setMapping(const ScreenMapping* mapping) { mapping_ = mapping; }
  // Recomputes the handles from the target and redraws the container.
  void Refresh();  // fixed name
  // Whether (X, Y), container pixels, lies on a handle of the bound target.
  bool IsResizeCtrlVertex(float X, float Y) const;  // fixed name

  IDragTarget* Target() const;  // fixed name
  int32_t TargethWnd() const;   // fixed name

  // Read access to the state, for the canvas and for tests.
  ui::Surface* Container() const { return m_Container; }
  const DragGeometry::Handles& Handles() const { return handles_; }
  int32_t HandleSize() const { return handleSize_; }
  bool Dragging() const { return dragging_; }
  Mode DragMode() const { return mode_; }
  DragHandle ActiveHandle() const { return activeHandle_; }

signals:
  void OnMoving(bool& cancel, float& xLeft, float& yTop);    // fixed name
  void OnResizing(bool& cancel, tfcanvas::DragRect& lRect);  // fixed name
  void OnDraged();                                           // fixed name

private:
  void attach(IDragTarget* target);
  ui::Control* targetControl() const;
  void computeHandles();
  void redrawContainer();
  void redrawHandles(const DragGeometry::Handles& before);
  double toPage(float screen) const { return mapping_ ? mapping_->ToPage(screen) : screen; }
  bool moveStep(float x, float y);
  bool resizeStep(float x, float y);
  void endDrag();

  void containerMouseDown(int button, int shift, float x, float y);
  void containerMouseMove(int button, int shift, float x, float y);
  void containerMouseUp(int button, int shift, float x, float y);
  void containerPaint();

  IDragTarget* target_ = nullptr;
  QPointer<ui::Control> targetControl_;
  QPointer<ui::Surface> m_Container;  // fixed name
  std::vector<QMetaObject::Connection> connections_;

  bool savedEnabled_ = true;
  int savedCursor_ = 0;
  bool dragging_ = false;
  Mode mode_ = Mode::ModeMove;
  // The press, in page pixels from the origin.
  double downX_ = 0;
  double downY_ = 0;
  int32_t startLeft_ = 0;
  int32_t startTop_ = 0;
  DragRect startRect_;
  DragRect lastRect_;
  DragHandle activeHandle_ = DragHandle::None;
  DragGeometry::Handles handles_{};
  int32_t handleSize_ = DragGeometry::kHandleSize;
  bool sizingCursorShown_ = false;
  const ScreenMapping* mapping_ = nullptr;
};

}  // namespace tfcanvas
