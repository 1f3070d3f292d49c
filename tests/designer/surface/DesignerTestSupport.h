#pragma once

#include <QLineEdit>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <memory>
#include <string>

#include "designer/drag/CDraggerCellLayoutEx.h"
#include "designer/drag/CDraggerDriver.h"
#include "designer/model/CEntityElement.h"
#include "designer/model/CEntityLabel.h"
#include "designer/surface/DesignerInternals.h"
#include "designer/surface/layoutField.h"
#include "designer/surface/tfDesigner.h"
#include "platform/automation/Display.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/ToolButton.h"

namespace tfcanvas::testing {

// Screen twips per pixel; the tests also run at 120 dpi (12).
inline double Tx() {
  return automation::TwipsPerPixelX();
}
inline double Ty() {
  return automation::TwipsPerPixelY();
}
inline int32_t TwX(double px) {
  return static_cast<int32_t>(std::lround(px * Tx()));
}
inline int32_t TwY(double px) {
  return static_cast<int32_t>(std::lround(px * Ty()));
}

// Real input through the window system, in the coordinates of `w`.
inline QWindow* WindowOf(QWidget* w) {
  return w->window()->windowHandle();
}
inline QPoint InWindow(QWidget* w, QPoint p) {
  return w->mapTo(w->window(), p);
}
inline void Press(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton,
                  Qt::KeyboardModifiers m = Qt::NoModifier) {
  QTest::mousePress(WindowOf(w), b, m, InWindow(w, p));
}
inline void Move(QWidget* w, QPoint p) {
  QTest::mouseMove(WindowOf(w), InWindow(w, p));
}
inline void Release(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
  QTest::mouseRelease(WindowOf(w), b, Qt::NoModifier, InWindow(w, p));
}
inline void DoubleClick(QWidget* w, QPoint p) {
  QTest::mouseDClick(WindowOf(w), Qt::LeftButton, Qt::NoModifier, InWindow(w, p));
}
// A press, moves in steps of at most 10 pixels, and a release.
inline void Drag(QWidget* w, QPoint from, QPoint to) {
  Press(w, from);
  const QPoint d = to - from;
  const int steps = std::max(1, std::max(std::abs(d.x()), std::abs(d.y())) / 10);
  for (int i = 1; i <= steps; ++i) Move(w, from + d * i / steps);
  Release(w, to);
}

inline QRgb Rgb(uint32_t color) {
  return ui::ToQColor(color).rgb();
}

// An element placed at page pixels, stored in twips.
inline CEntityElementPtr MakeElement(const std::string& name, EnumBillElementType type, int x,
                                     int y, int w, int h, const std::string& value = {}) {
  auto e = std::make_shared<CEntityElement>();
  e->setName(name);
  e->setTypeCode(type);
  e->setValue(value);
  e->SetBound(TwX(x), TwY(y), TwX(w), TwY(h));
  e->setBackColor(static_cast<int32_t>(ui::kWhite));
  return e;
}

inline CEntityLabelPtr MakeLabel(std::initializer_list<CEntityElementPtr> elements,
                                 int32_t width = 300, int32_t height = 150) {
  auto label = std::make_shared<CEntityLabel>();
  label->setBillWidth(width);
  label->setBillHeight(height);
  for (const auto& e : elements) label->BillElements()->Add(automation::Variant(e));
  return label;
}

// A host window with a designer filling it and the two toolbars a host binds.
struct DesignerHost {
  explicit DesignerHost(int width = 600, int height = 400) {
    window.resize(width, height + 60);
    elementBar = new ui::ToolBar(&window);
    elementBar->setGeometry(0, 0, width, 30);
    for (const char* key : {"tbNewNo", "tbNewTxt", "tbNewData", "tbNewBar"})
      elementBar->AddButton(key, key, ui::tbrButtonGroup);
    styleBar = new ui::ToolBar(&window);
    styleBar->setGeometry(0, 30, width, 30);
    for (const char* key : {"tbFntBold", "tbFntItalic"})
      styleBar->AddButton(key, key, ui::tbrCheck);
    for (const char* key : {"tbAlignLeft", "tbAlignCenter", "tbAlignRight"})
      styleBar->AddButton(key, key, ui::tbrButtonGroup);
    styleBar->AddButton("", "", ui::tbrSeparator);
    for (const char* key : {"tbBorderNone", "tbBorderAll", "tbBorderBtm"})
      styleBar->AddButton(key, key, ui::tbrButtonGroup);
    styleBar->AddControl(new QLineEdit(styleBar));  // font size
    styleBar->AddControl(new QLineEdit(styleBar));  // font name
    designer = new tfDesigner(&window);
    designer->setGeometry(0, 60, width, height);
    designer->BindElementToolBar(elementBar);
    designer->BindStyleToolBar(styleBar);
    window.show();
    window.activateWindow();
    (void)QTest::qWaitForWindowActive(&window);
  }

  void Init(const CEntityLabelPtr& l) {
    label = l;
    designer->Init(label);
    QCoreApplication::processEvents();
  }

  layoutor* canvas() const { return CanvasOf(*designer); }
  ui::Surface* page() const { return canvas()->picMain(); }
  layoutField* control(const std::string& name) const { return canvas()->ControlOf(name); }
  CEntityElementPtr element(int32_t index) const { return label->BillElement(index); }
  void ClickTool(const char* key) { QTest::mouseClick(elementBar->Buttons(key), Qt::LeftButton); }
  // A press on the middle of the element's control and its release.
  void Select(const std::string& name) {
    layoutField* c = control(name);
    const QPoint at = c->GeometryInContainer().center();
    Press(page(), at);
    Release(page(), at);
  }

  QWidget window;
  ui::ToolBar* elementBar;
  ui::ToolBar* styleBar;
  tfDesigner* designer;
  CEntityLabelPtr label;
};

}  // namespace tfcanvas::testing
