// Internal header: not installed. Part of tfcanvas's own code and its tests.
#pragma once

#include "tfcanvas_export.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <vector>

#include "designer/drag/CellGeometry.h"
#include "designer/drag/DragRect.h"
#include "designer/drag/IDragLayout.h"
#include "platform/automation/Collection.h"
#include "platform/ui/Surface.h"

namespace tfcanvas {

class CDraggerDriver;

// Snaps the driver's proposals to the cells of a table drawn on the container
// itself, with a column header band (letters) along the top and a row header
// band (numbers) along the left; dragging a border in a band resizes that
// column or row and re-snaps every control on the container.
class TFCANVAS_EXPORT CDraggerCellLayout : public QObject, public IDragLayout {  // fixed name
  Q_OBJECT

public:
  static constexpr int32_t kHeaderHeight = 20;
  static constexpr int32_t kHeaderWidth = 30;
  static constexpr int32_t kDrawnColumnWidth = 55;
  static constexpr int32_t kDrawnRowHeight = 20;
  static constexpr double kMinColumnWidth = 10;
  static constexpr double kMinRowHeight = 20.0 / 3.0;
  static constexpr double kGrabDistance = 3;

  explicit CDraggerCellLayout(QObject* parent = nullptr);
  ~CDraggerCellLayout() override;

  bool Active() const override { return active_; }  // fixed name
  void SetDriver(ui::Surface* container, CDraggerDriver* dragger) override;
  void Start() override;
  void ShutDown() override;
  // The table has no origin: redraws it (while active).
  void Refresh(int32_t OriX, int32_t OriY) override;     // fixed name
  void ResetScale() override;                            // fixed name
  DragRect GetLocalCell(int32_t X, int32_t Y) override;  // fixed name

  // The live border lists (read access for the canvas and for tests).
  const automation::CollectionPtr& ColumnBorders() const { return colBorders_; }
  const automation::CollectionPtr& RowBorders() const { return rowBorders_; }
  bool HeaderDragging() const { return dragging_; }

  void m_Dragger_OnMoving(bool& cancel, float& xLeft, float& yTop) override;
  void m_Dragger_OnResizing(bool& cancel, tfcanvas::DragRect& lRect) override;

private:
  struct HeaderHit {
    bool hit = false;
    bool rows = false;
    double down = 0;
    double border = 0;
    double minimum = 0;
  };

  HeaderHit hitTest(float x, float y) const;
  void drawTable();
  void resnapElements();

  void containerMouseDown(int button, int shift, float x, float y);
  void containerMouseMove(int button, int shift, float x, float y);
  void containerMouseUp(int button, int shift, float x, float y);

  bool active_ = false;
  QPointer<ui::Surface> m_Container;   // fixed name
  QPointer<CDraggerDriver> m_Dragger;  // fixed name
  std::vector<QMetaObject::Connection> connections_;
  automation::CollectionPtr colBorders_;
  automation::CollectionPtr rowBorders_;

  bool dragging_ = false;
  HeaderHit drag_;
  automation::CollectionPtr oldBorders_;
  bool sizingCursorShown_ = false;
};

}  // namespace tfcanvas
