// Internal header: not installed. Part of tfcanvas's own code and its tests.
#pragma once

#include <QPointer>
#include <QSize>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "designer/drag/DragRect.h"
#include "designer/drag/ScreenMapping.h"
#include "designer/edit/Arrangement.h"
#include "designer/edit/EditModel.h"
#include "designer/model/CEntityElement.h"
#include "designer/model/CEntityLabel.h"
#include "designer/model/CRegistBook.h"
#include "designer/model/EnumBillElementType.h"
#include "platform/automation/Collection.h"
#include "platform/ui/Control.h"
#include "platform/ui/Surface.h"
#include "tfcanvas_export.h"

class QScrollBar;

namespace ui {
class ToolBar;
}

namespace tfcanvas {

class CDraggerDriver;
class CDraggerCellLayoutEx;
class IDragLayout;
class LabelScaleSource;
class layoutField;

// The design canvas: a page with a column ruler above and a row ruler to its
// left, one element control per shown element, the drag driver and the cell
// layout that snaps to the rulers' cells. It creates elements by a drag across
// cells, resizes the page by its right and bottom edges, and reports every
// user action through its events. Drags, the re-snap after a ruler drag,
// nudges, alignment and the element controls' style gestures go to the edit
// model, which changes the elements (before the events report them) and has
// their controls placed and drawn from them; during a drag the driver and the
// cell layout place the controls themselves. Without an edit model a drag is
// written back through the element controls. Private to the designer control
// (exported for it and for tests).
class TFCANVAS_EXPORT layoutor : public ui::Control {  // fixed name
  Q_OBJECT

public:
  static constexpr int kMinimumSize = 100;           // pixels, each direction
  static constexpr int kMinimumPage = 50;            // pixels, each direction
  static constexpr int kTopRulerHeight = 20;         // pixels
  static constexpr int kLeftRulerWidth = 35;         // pixels
  static constexpr int kEdgeGrab = 3;                // pixels either side of an edge
  static constexpr int kCornerGrab = 10;             // pixels either side of the corner
  static constexpr uint32_t kEdgeColor = 0x0000FFu;  // red

  // Where a page-edge drag started.
  enum class PageEdge { None = -1, Right = 0, Bottom = 1, Corner = 2 };

  explicit layoutor(QWidget* parent = nullptr);
  ~layoutor() override;

  bool CreateMode() const { return createMode_; }
  void setCreateMode(bool on) { createMode_ = on; }
  EnumBillElementType CreateCtrlType() const { return createCtrlType_; }
  void setCreateCtrlType(EnumBillElementType type) { createCtrlType_ = type; }
  // The page size is the shown label's: read from it and written into it.
  int32_t BillWidth() const;
  void setBillWidth(int32_t width);
  int32_t BillHeight() const;
  void setBillHeight(int32_t height);
  // The label whose page size and scale lists the canvas shows, reads and
  // changes (a blank one of its own until one is given; null gives one).
  // The page and the rulers show it from the next InitScales or SizeChanged.
  void ShowLabel(CEntityLabelPtr label);
  const CEntityLabelPtr& ShownLabel() const;

  // Shows the element in a new control registered under its name; a table
  // element (or no element) gets none.
  void LoadEntity(const CEntityElementPtr& eleEnty);  // fixed name
  // Removes the control registered under `eleName`; nothing when there is none.
  void UnLoadEntity(const std::string& eleName);  // fixed name
  // Removes `control` (one of this canvas's); its name leaves the registry
  // only when the registry holds this control under it.
  void UnLoadControl(layoutField* control);
  // Removes every element control.
  void Clear();
  // Places and draws the controls of these elements again from what they
  // store (after an undo or redo changed them).
  void ShowEntities(const std::vector<CEntityElementPtr>& elements);
  // Aligns, spreads or sizes the selected elements to the current one, each
  // snapped to its cells, or brings them to the front (the end of the
  // storage order) or the back; one step. Nothing without a selection of
  // two (three to distribute; one for the order).
  void Arrange(Arrangement arrangement);
  // Deletes the selected elements (barcodes stay) as one step: one
  // OnElementDelete for each.
  void DeleteSelection();
  // The control showing `element`, or null.
  layoutField* ControlFor(const CEntityElement* element) const { return controlOf(element); }
  // The page-pixel offset that takes `element` one cell lower and to the
  // right, snapped as a drag would be.
  QPoint NextCellOffset(const CEntityElement& element);
  // Where gestures are recorded; null records nothing.
  void setEditModel(EditModel* model);
  // Ends the in-place edit pending in any element control.
  void CommitEdits();
  // Hands the border lists to the cell layout, which stores them in the shown
  // label (none given: the label's own stay), and draws rulers, grid and page.
  void InitScales(const automation::CollectionPtr& ColScales,
                  const automation::CollectionPtr& RowScales);  // fixed name
  // Repaints the page after BillWidth or BillHeight changed.
  void SizeChanged();  // fixed name

  // The page scrolls when it is larger than the room for it: the scroll
  // bars show then, the wheel scrolls down, Shift+wheel across. The scroll
  // position is the page point shown at the page area's corner.
  QScrollBar* HorizontalScrollBar() const { return hbar_; }
  QScrollBar* VerticalScrollBar() const { return vbar_; }
  void ScrollTo(int x, int y);
  // The zoom of the page, rulers and elements: 0.25 to 4 (1 is 100 %).
  // Everything is stored in the units the file defines whatever the zoom;
  // grab distances and handles keep their size on the screen. A zoom
  // change keeps the page point at `anchor` (page-area pixels; the area's
  // centre when none is given) where it is on the screen.
  double Zoom() const { return mapping_.Zoom(); }
  void setZoom(double zoom);
  void setZoom(double zoom, QPointF anchor);
  // One step of the zoom ladder up or down (25 % ... 400 %).
  void ZoomIn();
  void ZoomOut();
  // The largest zoom at which the whole page fits the room beside the rulers.
  double FitZoom() const;
  // The mapping the page, rulers and elements are shown with.
  const ScreenMapping& Mapping() const { return mapping_; }
  // A zoom change shows the elements' last pictures stretched and draws them
  // at the new zoom in the event-loop passes that follow, the ones on the
  // screen first (a few milliseconds per pass). True while some wait.
  bool ZoomRedrawPending() const { return zoomNext_ < zoomQueue_.size(); }
  // Draws every waiting picture now.
  void FinishZoomRedraw();
  // The zoom ladder, in per cent.
  static constexpr int kZoomSteps[] = {25, 33, 50, 67, 75, 100, 125, 150, 200, 300, 400};

  // Both pass to the selected element's control; nothing without a selection.
  void BindStyleToolBar(ui::ToolBar* styleToolbar);                 // fixed name
  void FontChanged(const std::string& FontName, int32_t FontSize);  // fixed name

  // Takes the page off the screen until the matching ReleasePage (calls
  // nest), for changes to many element controls at once; it repaints once
  // when shown again.
  void HoldPage();
  void ReleasePage();
  // HoldPage for the lifetime of the object.
  class PageHold {
  public:
    explicit PageHold(layoutor& canvas) : canvas_(canvas) { canvas_.HoldPage(); }
    ~PageHold() { canvas_.ReleasePage(); }
    PageHold(const PageHold&) = delete;
    PageHold& operator=(const PageHold&) = delete;

  private:
    layoutor& canvas_;
  };

  // The cell layout's live border lists.
  automation::CollectionPtr ColScales() const;
  automation::CollectionPtr RowScales() const;

  // The child parts, for the designer and for tests.
  ui::Surface* picTop() const { return picTop_; }    // fixed name
  ui::Surface* picLeft() const { return picLeft_; }  // fixed name
  ui::Surface* picMain() const { return picMain_; }  // fixed name
  CDraggerDriver* dragDriver() const { return dragDriver_; }
  // The snap layout, as every layout is driven; the rulers and their border
  // lists belong to the cell layout with scales behind it (dragCell).
  IDragLayout* SnapLayout() const { return snapLayout_; }
  CDraggerCellLayoutEx* dragCell() const { return dragCell_; }
  // The control of `index` (0 is the hidden template), or null.
  layoutField* txtElement(int index) const;  // fixed name
  // The control registered under `name` (letter case ignored), or null.
  layoutField* ControlOf(const std::string& name) const;
  // How many element controls exist (the template not counted).
  int ElementControlCount() const { return static_cast<int>(txtElement_.size()) - 1; }
  // The page edge at a point of the page area (screen pixels), after the hit
  // test of the page edges.
  PageEdge EdgeAt(double X, double Y) const;
  // While OnElementDelete is raised: the control it was raised for (two
  // elements may share a name); null otherwise.
  layoutField* DeletingControl() const;
  bool Creating() const { return creating_; }
  bool PageResizing() const { return pageResizing_; }

signals:
  void OnElementCreate(uint8_t elementType, float xLeft, float xWidth, float yTop, float yHeight);
  void OnElementDelete(const std::string& elementName);
  void OnElementSelect(const std::string& elementName);
  void OnElementPropertyChange(const std::string& elementName);
  void OnElementDeSelect();
  void OnContextMenu();
  void OnBillResize();
  void OnScaleChanged();
  void OnEditFieldRender(const std::string& FieldName);
  void OnEditFieldContent(std::string& NewValue);
  void OnBillSave();
  // An element control was brought to the front (0) or sent to the back (1).
  void OnElementStacking(tfcanvas::layoutField* control, int position);
  // The zoom changed (Ctrl+wheel on the page, or a call).
  void ZoomChanged(double zoom);

protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  struct Band {
    int32_t x = 0, y = 0, w = 0, h = 0;
  };

  layoutField* newElementControl();
  void wireElementControl(layoutField* control);
  void discard(layoutField* control);
  void freeControls();
  void placeParts();
  CRegistBook& registry();
  layoutField* selectedControl() const;
  double originX() const;
  double originY() const;
  // Page pixels from the origin, from the page area's pixels.
  double pageX(double screenX) const { return mapping_.ToPage(screenX); }
  double pageY(double screenY) const { return mapping_.ToPage(screenY); }
  std::pair<double, double> pageEndOnScreen() const;
  void stepZoom(bool in, QPointF anchor);
  // Queues the controls' pictures for drawing at the zoom, and draws the
  // next of them for one pass.
  void queueZoomRedraw();
  void zoomRedrawPass();

  void pagePaint();
  void pageMouseDown(int button, int shift, float x, float y);
  void pageMouseMove(int button, int shift, float x, float y);
  void pageMouseUp(int button, int shift, float x, float y);
  void pageKeyDown(int& keyCode, int shift);
  void pageKeyPress(int& keyAscii);
  void creationStep(float x, float y);
  void pageResizeStep(float x, float y);

  void elementMouseDown(layoutField* control, int shift, float x, float y);
  layoutField* controlOf(const CEntityElement* element) const;
  // Selected elements (the grabbed one first) with their controls.
  struct Member {
    QPointer<layoutField> control;
    CEntityElementPtr element;
    ElementBounds bounds;
    QRect placed;
  };
  std::vector<Member> selectedMembers(layoutField* first) const;
  // The page in drag placements: from the first cell border (-1), where an
  // element snapped into the first row or column lies, to the far edges.
  struct PageBounds {
    int64_t left, top, right, bottom;
  };
  PageBounds pageBounds() const;
  // An arranged element's snapped place, kept on the page where it was.
  QRect keepOnPage(QRect place, const QRect& before, bool sized);
  void moveGroup(layoutField* target);
  void bandStep(float x, float y);
  void bandEnd();
  void nudge(int keyCode, int shift);
  // Tab and Shift+Tab: the next (previous) element in TabIndex order, then
  // storage order, becomes the only one selected.
  void tabTo(bool forward);
  // The current element takes the handles and the style toolbar, as if
  // pressed (after a band, Ctrl+A or Tab).
  void bindCurrent();
  void drawSelectionFrames();
  void restack(const std::vector<CEntityElementPtr>& elements, bool toFront);
  void driverDraged();
  void cellResized();
  void beginDragRecord(layoutField* control);
  // The elements of the drag group take what their controls show; with
  // `group` every member moved, else the grabbed one alone.
  void writeDrag(bool group);
  void holdPageForResnap(bool dragEnds);
  void releasePage();
  void raiseDelete(layoutField* control, const std::string& elementName);

  ui::Surface* picTop_ = nullptr;
  ui::Surface* picLeft_ = nullptr;
  ui::Surface* picMain_ = nullptr;
  CDraggerDriver* dragDriver_ = nullptr;
  CDraggerCellLayoutEx* dragCell_ = nullptr;
  IDragLayout* snapLayout_ = nullptr;
  // Index -> control; index 0 is the template and is never removed.
  std::map<int, QPointer<layoutField>> txtElement_;
  std::shared_ptr<CRegistBook> registry_;

  int elementEventDepth_ = 0;  // element events being handled
  int pageHolds_ = 0;          // HoldPage calls not yet released
  bool pageWasShown_ = false;
  bool pageHadFocus_ = false;
  bool resnapHold_ = false;  // a hold for the end of a ruler drag
  QPointer<layoutField> deletingControl_;

  bool createMode_ = false;
  EnumBillElementType createCtrlType_ = betField;
  std::unique_ptr<LabelScaleSource> shown_;

  bool creating_ = false;
  DragRect startCell_;
  DragRect currentCell_;
  Band band_;
  bool pageResizing_ = false;
  PageEdge pageResizeMode_ = PageEdge::None;
  QSize pageResizeFrom_;  // the page size when the edge drag began
  // The shown label's scale lists when the ruler drag began.
  CStringsPtr colScalesBefore_, rowScalesBefore_;

  ScreenMapping mapping_;
  std::vector<QPointer<layoutField>> zoomQueue_;  // pictures to draw at the zoom
  std::size_t zoomNext_ = 0;
  bool zoomPassPosted_ = false;
  QPointer<EditModel> edits_;
  QScrollBar* hbar_ = nullptr;
  QScrollBar* vbar_ = nullptr;
  bool placing_ = false;
  int scrollX_ = 0, scrollY_ = 0;  // the page point at the page area's corner
  // The element a press on it or on its handles may drag, and its place then.
  std::vector<Member> dragGroup_;  // the grabbed element first
  int dragKey_ = 0;
  // Set while the model is handed a change the controls show already (a
  // drag step, a re-snap): placed again from their elements they could
  // land a pixel off the driver's or the cell layout's placement.
  bool shownAlready_ = false;
  QPoint groupOffset_;  // where the last step of a group drag put the group
  int nudgeKey_ = 0;    // repeated nudges of one selection are one step
  bool banding_ = false;
  QPoint bandStart_, bandEnd_;
};

}  // namespace tfcanvas
