#pragma once

#include "formsui_export.h"

#include <QRect>
#include <QWidget>
#include <cstdint>
#include <vector>

namespace ui {

// The unit of a control's coordinates, numbered as the classic ScaleMode.
enum class ScaleModeCode : int {
  smUser = 0,
  smTwips = 1,
  smPoints = 2,
  smPixels = 3,
  smCharacters = 4,
  smInches = 5,
  smMillimeters = 6,
  smCentimeters = 7,
  smHimetric = 8,
};

// A child window in the classic forms model: placement in the container's
// unit (twips, or pixels when the container is a Control in pixel mode), a
// coordinate unit of its own for mouse input and drawing, pointer codes,
// z-order, and input events with the classic button/shift masks and key
// codes. Mouse input over a disabled child reaches its container through Qt
// itself, in the container's coordinates.
class FORMSUI_EXPORT Control : public QWidget {
  Q_OBJECT

public:
  explicit Control(QWidget* parent = nullptr);
  ~Control() override;

  // A process-unique, never reused, non-zero number standing for the window.
  int32_t hWnd() const { return m_Handle; }  // fixed name
  static Control* FromHandle(int32_t handle);

  double Left() const;    // fixed name
  double Top() const;     // fixed name
  double Width() const;   // fixed name
  double Height() const;  // fixed name
  void setLeft(double value);
  void setTop(double value);
  void setWidth(double value);
  void setHeight(double value);
  void Move(double left, double top, double width, double height);
  void Move(double left, double top);

  // The unit of this control's own coordinates (mouse events, drawing, and
  // the placement of its children).
  ScaleModeCode ScaleMode() const { return m_ScaleMode; }
  void setScaleMode(ScaleModeCode mode);
  double ScaleWidth() const;
  double ScaleHeight() const;
  // Converts a horizontal (ScaleX) or vertical (ScaleY) extent between units.
  static double ScaleX(double value, ScaleModeCode fromMode, ScaleModeCode toMode);
  static double ScaleY(double value, ScaleModeCode fromMode, ScaleModeCode toMode);

  // The control's own enabled flag (a disabled parent does not clear it).
  bool Enabled() const;                                // fixed name
  int MousePointer() const { return m_MousePointer; }  // fixed name
  void setMousePointer(int code);
  void SetFocus();
  // 0 brings the control to the front of its siblings, 1 sends it to the back.
  void ZOrder(int position = 0);

  // The window that holds this control, or null. A control kept in a
  // ControlLayer answers for the layer's container: the layer is not seen.
  QWidget* container() const;  // fixed name
  // The control's rectangle in its container's pixels, and its placement
  // there (geometry() is relative to the layer when the control has one).
  QRect GeometryInContainer() const;
  void setGeometryInContainer(const QRect& rect);
  // The container's handle when the container is a Control, else 0.
  int32_t ContainerHandle() const;
  // Every Control inside this control's top-level window, in tree order.
  std::vector<Control*> ControlsOfOwner() const;

  // Pixels per unit of the container (the unit of Left/Top/Width/Height).
  double ContainerPixelsPerUnitX() const;
  double ContainerPixelsPerUnitY() const;
  // Pixel <-> own-unit conversions of this control's client coordinates.
  double ToUnitX(double pixels) const;
  double ToUnitY(double pixels) const;
  double ToPixelX(double units) const;
  double ToPixelY(double units) const;

signals:
  // `button` is the button that changed for down/up and the held buttons for
  // moves, `shift` the keys held; both are the classic integer masks (see
  // MouseButton and ShiftKey in Input.h); x and y are in this control's
  // ScaleMode unit.
  void MouseDown(int button, int shift, float x, float y);
  void MouseMove(int button, int shift, float x, float y);
  void MouseUp(int button, int shift, float x, float y);
  void Click();
  void DblClick();
  // A listener may set the code to 0 to swallow the key.
  void KeyDown(int& keyCode, int shift);
  void KeyUp(int& keyCode, int shift);
  void KeyPress(int& keyAscii);
  void Resize();

protected:
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

  // Qt holds a hidden window's resize event back until the window is shown,
  // so size rules kept in resizeEvent would wait for that. This delivers the
  // held event now; a control whose rules must hold from the moment its size
  // is set calls it before it acts on its size.
  void ApplyPendingResize();
  // With this on, the setters of Left/Top/Width/Height and Move deliver the
  // resize of a hidden control at once.
  void setResizeWhileHidden(bool on) { m_ResizeWhileHidden = on; }

private:
  void emitMouse(int kind, QMouseEvent* event);

  int32_t m_Handle;
  ScaleModeCode m_ScaleMode = ScaleModeCode::smTwips;
  int m_MousePointer = 0;
  bool m_PressedInside = false;
  bool m_ResizeWhileHidden = false;
  bool m_InResize = false;
};

}  // namespace ui
