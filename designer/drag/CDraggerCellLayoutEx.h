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

// The cell strategy of the design canvas: snaps to cells whose borders are
// public lists in page pixels (shown with an origin and grown on demand),
// draws the table on the container and on two ruler surfaces beside it, and
// lets the user resize columns and rows by dragging borders in the rulers.
class TFCANVAS_EXPORT CDraggerCellLayoutEx : public QObject, public IDragLayout {  // fixed name
  Q_OBJECT

public:
  static constexpr int32_t kFirstBorder = -1;
  static constexpr int32_t kColumnWidth = 55;
  static constexpr int32_t kRowHeight = 22;
  static constexpr double kMinColumnWidth = 10;
  static constexpr double kMinRowHeight = 7;
  static constexpr double kGrabDistance = 3;
  static constexpr double kLabelFontSize = 12;

  explicit CDraggerCellLayoutEx(QObject* parent = nullptr);
  ~CDraggerCellLayoutEx() override;

  bool Active() const override { return m_Active; }
  void SetDriver(ui::Surface* ContainerPictureBox, CDraggerDriver* dragger) override;
  void SetScaleHeader(ui::Surface* ColScalePictureBox,
                      ui::Surface* RowScalePictureBox);  // fixed name
  void Start() override;
  void ShutDown() override;
  void Refresh(int32_t OriX, int32_t OriY) override;
  void ResetScale_();  // fixed name
  void ResetScale() override { ResetScale_(); }
  DragRect GetLocalCell(int32_t X, int32_t Y) override;  // fixed name

  // The live lists: lookups and drawing append to them, visible to holders.
  automation::CollectionPtr ColScales() const { return m_ColScales; }
  automation::CollectionPtr RowScales() const { return m_RowScales; }
  // Replaces the list by the items read as numbers (automation::LeadingNumber;
  // 0 for an item that is not one); an empty or null collection leaves it unchanged. No redraw.
  void setColScales(const automation::CollectionPtr& NewOne);
  void setRowScales(const automation::CollectionPtr& NewOne);

  float OriX() const override { return static_cast<float>(m_OriX); }  // fixed name
  float OriY() const override { return static_cast<float>(m_OriY); }  // fixed name

  bool RulerDragging() const { return m_Dragging; }

  void m_Dragger_OnMoving(bool& cancel, float& xLeft, float& yTop) override;
  void m_Dragger_OnResizing(bool& cancel, tfcanvas::DragRect& lRect) override;

signals:
  void OnCellResized();  // fixed name

private:
  struct RulerHit {
    bool hit = false;
    bool rows = false;
    int32_t down = 0;
    double border = 0;
    double minimum = 0;
  };

  CellSpan lookup(bool rows, automation::Collection& list, int32_t v) const;
  RulerHit hitTest(bool rows, float c);
  void redraw();
  void resnapElements();
  void endRulerDrag();
  static automation::CollectionPtr ReadList(const automation::CollectionPtr& NewOne);

  void rulerMouseDown(bool rows, float c);
  void rulerMouseMove(bool rows, int button, float c);
  void rulerMouseUp();

  bool m_Active = false;
  QPointer<ui::Surface> m_Container;
  QPointer<ui::Surface> m_ColScaleHeader;
  QPointer<ui::Surface> m_RowScaleHeader;
  QPointer<CDraggerDriver> m_Dragger;
  std::vector<QMetaObject::Connection> m_DriverConnections;
  std::vector<QMetaObject::Connection> m_HeaderConnections;
  automation::CollectionPtr m_ColScales;
  automation::CollectionPtr m_RowScales;
  int32_t m_OriX = 0;
  int32_t m_OriY = 0;

  bool m_Dragging = false;
  RulerHit m_Drag;
  automation::CollectionPtr m_OldBorders;
  bool m_SizingCursorShown = false;
};

}  // namespace tfcanvas
