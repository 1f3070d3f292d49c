#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

#include "designer/drag/DragRect.h"
#include "platform/ui/FillPattern.h"
#include "platform/ui/Surface.h"


namespace tfcanvas {

class CDraggerDriver;

// Snaps the driver's proposals to a square grid measured from the
// container's top-left corner, shown as one dot per grid point.
class CDraggerGridLayout : public QObject {
  Q_OBJECT

public:
  static constexpr int32_t kMinGridSize = 3;
  static constexpr int32_t kMaxGridSize = 256;
  static constexpr int32_t kSmallPatternLimit = 8;

  explicit CDraggerGridLayout(QObject* parent = nullptr);
  ~CDraggerGridLayout() override;

  bool Active() const { return m_Active; }
  void SetDriver(ui::Surface* container, CDraggerDriver* dragger);
  void Start();
  void ShutDown();

  int32_t GridSize() const { return m_GridSize; }
  void setGridSize(int32_t value);

  void m_Dragger_OnMoving(bool& cancel, float& xLeft, float& yTop);
  void m_Dragger_OnResizing(bool& cancel, tfcanvas::DragRect& lRect);

private:
  void drawGrid();

  bool m_Active = false;
  QPointer<ui::Surface> m_Container;
  QPointer<CDraggerDriver> m_Dragger;
  std::vector<QMetaObject::Connection> m_Connections;
  int32_t m_GridSize = 0;
  std::unique_ptr<ui::FillPattern> m_Pattern;
};

}  // namespace tfcanvas
