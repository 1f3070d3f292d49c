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
#include "designer/drag/IScaleSource.h"
#include "designer/drag/ScreenMapping.h"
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

  bool Active() const override { return active_; }  // fixed name
  void SetDriver(ui::Surface* ContainerPictureBox, CDraggerDriver* dragger) override;
  void SetScaleHeader(ui::Surface* ColScalePictureBox,
                      ui::Surface* RowScalePictureBox);  // fixed name
  void Start() override;
  void ShutDown() override;
  void Refresh(int32_t OriX, int32_t OriY) override;  // fixed name
  void ResetScale_();                                 // fixed name
  void ResetScale() override { ResetScale_(); }
  DragRect GetLocalCell(int32_t X, int32_t Y) override;  // fixed name

  // The live lists: lookups append to them, visible to holders.
  automation::CollectionPtr ColScales() const { return list(false); }  // fixed name
  automation::CollectionPtr RowScales() const { return list(true); }   // fixed name
  // Replaces the list by the items read as numbers (automation::LeadingNumber;
  // 0 for an item that is not one); an empty or null collection leaves it unchanged. No redraw.
  // With a scale source the list is stored there.
  void setColScales(const automation::CollectionPtr& NewOne);  // fixed name
  void setRowScales(const automation::CollectionPtr& NewOne);  // fixed name

  float OriX() const override { return static_cast<float>(oriX_); }  // fixed name
  float OriY() const override { return static_cast<float>(oriY_); }  // fixed name

  bool RulerDragging() const { return dragging_; }

  // While held (calls nest), the table is not drawn; the last drawing asked
  // for is made once at the release. For a canvas that changes its page's
  // size, its rulers and the origin in one go while the page is off the
  // screen.
  void HoldRedraw() { ++redrawHolds_; }
  void ReleaseRedraw();

  // Where the border lists are stored; null keeps them here. The lists are
  // then read from the source whenever its revision of an axis changed (an
  // empty stored list reads as a new one, (-1)), and a ruler drag, a reset
  // or a set stores the list it makes there at once. Borders that lookups add
  // on demand stay with the layout until a ruler drag stores its lists.
  void setScaleSource(IScaleSource* source);

  // How the page and the rulers show page pixels; null shows them as they
  // are. Cells are found and snapped in page pixels from the origin (the
  // unit of OriX, OriY and every coordinate passed in), the table is drawn
  // and the rulers are read through the mapping; a border's grab distance
  // stays in screen pixels.
  void setMapping(const ScreenMapping* mapping) { mapping_ = mapping; }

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
  // The list of an axis, read again from the source when it changed there.
  const automation::CollectionPtr& list(bool rows) const;
  void store(bool rows, automation::CollectionPtr list);
  int32_t toPage(float screen) const;
  RulerHit hitTest(bool rows, float c);
  // Draws now, or at the release of a hold.
  void redraw();
  void drawTable();
  void resnapElements();
  void endRulerDrag();
  static automation::CollectionPtr ReadList(const automation::CollectionPtr& NewOne);

  void rulerMouseDown(bool rows, float c);
  void rulerMouseMove(bool rows, int button, float c);
  void rulerMouseUp();

  bool active_ = false;
  QPointer<ui::Surface> m_Container;       // fixed name
  QPointer<ui::Surface> m_ColScaleHeader;  // fixed name
  QPointer<ui::Surface> m_RowScaleHeader;  // fixed name
  QPointer<CDraggerDriver> m_Dragger;      // fixed name
  std::vector<QMetaObject::Connection> driverConnections_;
  std::vector<QMetaObject::Connection> headerConnections_;
  // The lists in use: the layout's own, or what it read from the source
  // (with the revision it read) and the borders added on demand since.
  mutable automation::CollectionPtr colScales_;
  mutable automation::CollectionPtr rowScales_;
  IScaleSource* source_ = nullptr;
  mutable bool sourceRead_[2] = {false, false};  // columns, rows
  mutable std::uint64_t sourceRevision_[2] = {0, 0};
  int32_t oriX_ = 0;
  int32_t oriY_ = 0;
  int redrawHolds_ = 0;
  bool redrawDue_ = false;

  bool dragging_ = false;
  RulerHit drag_;
  automation::CollectionPtr oldBorders_;
  bool sizingCursorShown_ = false;
  const ScreenMapping* mapping_ = nullptr;
};

}  // namespace tfcanvas
