#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <vector>

#include "designer/drag/CellGeometry.h"
#include "designer/drag/DragRect.h"
#include "platform/ui/Surface.h"
#include "platform/automation/Collection.h"


namespace tfcanvas {

class CDraggerDriver;

// Snaps the driver's proposals to the cells of a table drawn on the container
// itself, with a column header band (letters) along the top and a row header
// band (numbers) along the left; dragging a border in a band resizes that
// column or row and re-snaps every control on the container.
class CDraggerCellLayout : public QObject {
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

  bool Active() const { return m_Active; }
  void SetDriver(ui::Surface* container, CDraggerDriver* dragger);
  void Start();
  void ShutDown();
  void ResetScale();
  DragRect GetLocalCell(int32_t X, int32_t Y) const;

  // The live border lists (read access for the canvas and for tests).
  const automation::CollectionPtr& ColumnBorders() const { return m_ColBorders; }
  const automation::CollectionPtr& RowBorders() const { return m_RowBorders; }
  bool HeaderDragging() const { return m_Dragging; }

  void m_Dragger_OnMoving(bool& cancel, float& xLeft, float& yTop);
  void m_Dragger_OnResizing(bool& cancel, tfcanvas::DragRect& lRect);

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
  void clearBackground();
  void resnapElements();

  void containerMouseDown(int button, int shift, float x, float y);
  void containerMouseMove(int button, int shift, float x, float y);
  void containerMouseUp(int button, int shift, float x, float y);

  bool m_Active = false;
  QPointer<ui::Surface> m_Container;
  QPointer<CDraggerDriver> m_Dragger;
  std::vector<QMetaObject::Connection> m_Connections;
  automation::CollectionPtr m_ColBorders;
  automation::CollectionPtr m_RowBorders;

  bool m_Dragging = false;
  HeaderHit m_Drag;
  automation::CollectionPtr m_OldBorders;
  bool m_SizingCursorShown = false;
};

}  // namespace tfcanvas
