// Internal header: not installed. Part of tfcanvas's own code and its tests.
#pragma once

#include "tfcanvas_export.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

#include "designer/drag/DragRect.h"
#include "designer/drag/IDragLayout.h"
#include "platform/ui/FillPattern.h"
#include "platform/ui/Surface.h"

namespace tfcanvas {

class CDraggerDriver;

// Snaps the driver's proposals to a square grid measured from the
// container's top-left corner, shown as one dot per grid point.
class TFCANVAS_EXPORT CDraggerGridLayout : public QObject, public IDragLayout {  // fixed name
  Q_OBJECT

public:
  static constexpr int32_t kMinGridSize = 3;
  static constexpr int32_t kMaxGridSize = 256;
  static constexpr int32_t kSmallPatternLimit = 8;

  explicit CDraggerGridLayout(QObject* parent = nullptr);
  ~CDraggerGridLayout() override;

  bool Active() const override { return active_; }  // fixed name
  void SetDriver(ui::Surface* container, CDraggerDriver* dragger) override;
  void Start() override;
  void ShutDown() override;
  // The grid has no origin: redraws it (while active).
  void Refresh(int32_t OriX, int32_t OriY) override;  // fixed name
  // The grid has no scales: nothing to reset.
  void ResetScale() override {}
  // The grid square whose top-left grid point is at or before the point.
  DragRect GetLocalCell(int32_t X, int32_t Y) override;

  int32_t GridSize() const { return gridSize_; }  // fixed name
  void setGridSize(int32_t value);                // fixed name

  void m_Dragger_OnMoving(bool& cancel, float& xLeft, float& yTop) override;
  void m_Dragger_OnResizing(bool& cancel, tfcanvas::DragRect& lRect) override;

private:
  void drawGrid();

  bool active_ = false;
  QPointer<ui::Surface> m_Container;   // fixed name
  QPointer<CDraggerDriver> m_Dragger;  // fixed name
  std::vector<QMetaObject::Connection> connections_;
  int32_t gridSize_ = 0;
  std::unique_ptr<ui::FillPattern> pattern_;
};

}  // namespace tfcanvas
