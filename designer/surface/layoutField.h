#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "designer/drag/IDragTarget.h"
#include "designer/drag/ScreenMapping.h"
#include "designer/edit/EditModel.h"
#include "designer/model/CEntityElement.h"
#include "platform/automation/Font.h"
#include "platform/ui/Surface.h"
#include "platform/ui/ToolBar.h"
#include "tfcanvas_export.h"

class QLineEdit;

namespace ui {
class MenuEntry;
class PopupMenu;
class ToolButton;
}  // namespace ui

namespace tfcanvas {

// The element control: one element of a layout on the design canvas. It draws
// a picture of its element into its persistent image, edits the element's
// text and style through a double-click, its popup menu and a bound style
// toolbar, and writes its placement back into the element when asked. It
// does not move itself: the drag driver does (the control is its target).
//
// Placement is in page pixels from the page origin shown at the container's
// corner; the screen shows it through the canvas's mapping (zoomed), and the
// element keeps twips. Until LoadEntity has given it an element, the
// properties answer from the control itself.
//
// Events are signals with the parameters of the event interface; the
// by-reference ones are read back after the emit returns, so connect them
// directly. MouseDown and MouseMove here hide the forms layer's signals of the
// same name on ui::Control: connect to &layoutField::MouseDown.
class TFCANVAS_EXPORT layoutField : public ui::Surface, public IDragTarget {  // fixed name
  Q_OBJECT

public:
  // Random gap between two bars of the barcode picture; answers 1 to 3
  // (anything else is taken to the nearest of the two).
  using BarGapSource = std::function<int()>;
  // The dotted outline of an element without a border, while designing.
  static constexpr uint32_t kDesignOutline = 0xB4B4B4;  // light grey

  explicit layoutField(QWidget* parent = nullptr);
  ~layoutField() override;

  // Shows the element, placed at its twips converted to pixels less the page
  // origin (OriX, OriY) shown at the container's corner. Null does nothing.
  void LoadEntity(const CEntityElementPtr& eleEnty, float OriX, float OriY);  // fixed name
  // The element's Name; empty while not loaded.
  std::string GetEntityName() const;  // fixed name
  // Writes the placement back into the element in twips; nothing while not
  // loaded.
  void NotifyMoved(float OriX, float OriY);  // fixed name
  // NotifyMoved after the cell layout re-snapped the control to new cell
  // borders: a size the control shows only in part stays the element's.
  void NotifyResnapped(float OriX, float OriY);
  // The bounds in twips NotifyMoved (NotifyResnapped when `resnapped`)
  // would store for the control at `placement`; nothing is written (a
  // gesture hands them to the edit model).
  ElementBounds BoundsFor(const QRect& placement, float OriX, float OriY,
                          bool resnapped = false) const;
  // BoundsFor the control where it is now, taken as what its element holds
  // from here on: a size shown at the cap keeps the element's own (and a
  // size dragged away from it no longer does), as after NotifyMoved or
  // NotifyResnapped. The element is not written: the caller hands the
  // bounds to the edit model, and nothing places the control again.
  ElementBounds TakePlacedBounds(float OriX, float OriY, bool resnapped);
  // The host picked a font name and size for the selected element.
  void FontChanged(const std::string& FontName, int32_t FontSize);  // fixed name
  // Binds the style toolbar whose clicks this control handles; null releases
  // it (its style buttons go back to 0).
  void BindStyleToolBar(ui::ToolBar* styleToolbar) override;  // fixed name
  ui::Control* DragControl() override { return this; }
  // The placement in page pixels from the origin (see above). A control
  // placed on the screen by other means is read from where it shows.
  QRect DragPlacement() const override;
  void setDragPlacement(const QRect& placement) override;
  // How the container shows page pixels (null: as they are); the picture is
  // drawn at that zoom. Rezoom places the control again after the mapping
  // changed and shows its last picture stretched to the new size until
  // RedrawZoomed (or any other redraw) draws it at the new zoom: a page of
  // thousands of elements changes its zoom at once and its canvas sharpens
  // the pictures in the passes that follow.
  void setMapping(const ScreenMapping* mapping) { mapping_ = mapping; }
  // The control was carried on the screen (its layer moved) to where
  // `placement` shows: only the placement is taken, no window is moved.
  void CarriedTo(const QRect& placement);
  void Rezoom();
  // True while the picture shown is the stretched one of an earlier zoom.
  bool ZoomPending() const { return zoomPending_; }
  void RedrawZoomed();

  // hWnd, Enabled/setEnabled and MousePointer/setMousePointer come from
  // ui::Control.

  // Loaded: the element's font (set: stored in the element and taken by the
  // control). Not loaded: the control's own font.
  automation::FontPtr Font() const;  // fixed name
  void setFont(const automation::FontPtr& font);
  // Loaded: the element's FontColor / BackColor, written into both the
  // element and the control's drawing colours; no redraw.
  int32_t ForeColor() const;  // fixed name
  void setForeColor(int32_t color);
  int32_t BackColor() const;  // fixed name
  void setBackColor(int32_t color);
  // Loaded: the element's value. Writing stores the text and the data source
  // it names ("!field"), and redraws. Not loaded: reads empty; writing sets
  // the editor's text, then raises error 91 (no element to draw).
  std::string Text() const;  // fixed name
  void setText(const std::string& text);

  // Double-click editing (also the menu entry 编辑内容): a label is edited in
  // place, other kinds ask the host through OnEditContent; barcodes nothing.
  void EditContent();
  // Ends a pending in-place edit, storing its text as the element's; nothing
  // when none is pending. A save or a command that comes without taking the
  // focus (a toolbar button, the host) calls it first.
  void CommitEdit();
  // Draws the picture of the element again (nothing while not loaded).
  void Redraw();

  // State, for the canvas and for tests.
  const CEntityElementPtr& Element() const { return element_; }
  bool Loaded() const { return loaded_; }
  ui::ToolBar* StyleToolbar() const { return m_StyleToolbar.data(); }
  // The in-place editor and the popup menu are made when first needed, so
  // that a page of many elements does not carry thousands of idle widgets.
  QLineEdit* txtEdit() const;      // fixed name
  ui::PopupMenu* mnuRoot() const;  // fixed name
  void setBarGapSource(BarGapSource source);
  // Where the changes this control makes to its element are recorded; null
  // records nothing.
  void setEditModel(EditModel* model);

signals:
  // First thing on every press; a listener may change the values, and the
  // button that comes back decides whether the popup menu shows (2).
  void MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y);  // fixed name
  void MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y);  // fixed name
  // Raised from inside the control's own mouse handling: a listener that
  // removes the control destroys it with deleteLater().
  void OnDelete(const std::string& elementName);         // fixed name
  void OnEditFieldRender(const std::string& FieldName);  // fixed name
  // The host answers with "caption,field" (or leaves the value unchanged).
  void OnEditContent(std::string& NewValue);  // fixed name
  // An entry of the arrangement menu, or (with an edit model) one of the two
  // order entries: an Arrangement for the selection.
  void OnArrange(int arrangement);
  // The control was brought to the front (0) or sent to the back (1) of its
  // siblings; the element's place in the layout is the listener's to change.
  void StackingChanged(int position);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  class Menu;

  void buildMenu();
  void onPress(int button, int shift, float x, float y);
  void onMove(int button, int shift, float x, float y);
  void onResized();
  void updateMenuChecks();
  void syncStyleToolbar();
  void onToolbarClick(ui::ToolButton* button);
  // The other elements of the selection this one belongs to.
  std::vector<CEntityElementPtr> otherSelected() const;
  void applyElementFont();
  void changeElements(const std::vector<CEntityElementPtr>& elements, const char* text,
                      const std::function<void(CEntityElement&)>& change);
  // Font, colours and picture from what the element holds.
  void showElement();
  void writeBack(float OriX, float OriY, bool resnapped);
  void moveInStack(int position);
  void chooseFont();
  void chooseFontColor();
  void chooseBackColor();
  void setAlign(int32_t align);
  void setBorder(uint8_t border);
  void setSymbology(const std::string& symbology);
  void toggleShowText();
  CEntityElement& loadedElement() const;

  void drawPicture(int w, int h);
  void drawPlacedText(const std::string& text, int w, int h);
  void drawDropDownButton(int w, int h);
  int nextBarGap();

  CEntityElementPtr element_;
  bool loaded_ = false;
  QPointer<ui::ToolBar> m_StyleToolbar;  // fixed name
  QMetaObject::Connection toolbarConnection_;
  mutable QLineEdit* txtEdit_ = nullptr;
  mutable ui::PopupMenu* mnuRoot_ = nullptr;
  automation::FontPtr ownFont_;  // the font while not loaded
  BarGapSource barGap_;
  bool editing_ = false;
  QPointer<EditModel> edits_;
  QSize drawnSize_{-1, -1};  // the size of the last picture
  // Rezoom placed the control at zoomedSize_ and left the picture to come.
  bool zoomPending_ = false;
  QSize zoomedSize_;
  // The placed size where the element's own one was larger than a control
  // may be: a write-back of that size keeps the element's.
  int cappedWidth_ = -1;
  int cappedHeight_ = -1;
  const ScreenMapping* mapping_ = nullptr;
  double zoom() const { return mapping_ ? mapping_->Zoom() : 1.0; }
  QRect placement_;              // page pixels from the origin
  QRect shownAt_{0, 0, -1, -1};  // where that placement put the control on the screen
};

}  // namespace tfcanvas
