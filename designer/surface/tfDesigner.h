#pragma once

#include <QMetaObject>
#include <QPointer>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "designer/edit/Arrangement.h"
#include "designer/model/CEntityLabel.h"
#include "designer/model/EnumBillElementType.h"
#include "platform/automation/Collection.h"
#include "platform/ui/Control.h"
#include "platform/ui/ToolBar.h"
#include "tfcanvas_export.h"

namespace ui {
class ToolButton;
}  // namespace ui

namespace tfcanvas {

class EditModel;
class layoutField;
class layoutor;

// The designer control a host embeds: shows a layout on the design canvas,
// which fills the whole control, and turns the canvas's reports into changes
// of the layout (new and removed elements, page size, scales). Every change
// goes into the label handed to Init as one step of the edit model's undo
// stack; saving is the host's work.
//
// The host binds an element toolbar (buttons "tbNewNo", "tbNewTxt",
// "tbNewData", "tbNewBar") and a style toolbar, then calls Init. Events are
// signals; OnEditFieldContent's text is read back after the emit returns, so
// connect it directly.
class TFCANVAS_EXPORT tfDesigner : public ui::Control {  // fixed name
  Q_OBJECT

public:
  static constexpr int32_t kDefaultBillWidth = 300;   // pixels
  static constexpr int32_t kDefaultBillHeight = 150;  // pixels
  // New elements are named this prefix, "_" and the first free number.
  static constexpr const char* kElementNamePrefix = "制表元素";

  explicit tfDesigner(QWidget* parent = nullptr);
  ~tfDesigner() override;

  // The layout shown, and its element collection (the label's own object).
  const CEntityLabelPtr& m_Label() const { return label_; }  // fixed name
  void setm_Label(CEntityLabelPtr label) { label_ = std::move(label); }
  const automation::CollectionPtr& m_Elements() const { return elements_; }  // fixed name
  void setm_Elements(automation::CollectionPtr elements) { elements_ = std::move(elements); }

  // Shows `LabelEntity`: page defaults written into it where missing, one
  // element control per element, its scale lists on the rulers. A null label
  // raises 91.
  void Init(const CEntityLabelPtr& LabelEntity);  // fixed name
  // Handles the toolbar's button clicks from now on (null: none).
  void BindElementToolBar(ui::ToolBar* elementToolbar);  // fixed name
  // Handed to the selected element on every selection (null: none).
  void BindStyleToolBar(ui::ToolBar* styleToolbar);  // fixed name
  // The label's page size changed from outside; nothing before Init.
  void SizeChanged();  // fixed name
  // Gives the selected element this font name and size (points).
  void FontChanged(const std::string& FontName, int32_t FontSize);  // fixed name
  // Ends a pending in-place edit, so that the label holds what was typed; a
  // host calls it before it saves or asks about unsaved changes.
  void CommitEdits();

  bool CreateMode() const;
  void setCreateMode(bool on);
  EnumBillElementType CreateCtrlType() const;
  void setCreateCtrlType(EnumBillElementType type);

  // Outer size in twips (nearest integer), and the inner size.
  int32_t Width() const;
  int32_t Height() const;
  void setWidth(int32_t twips);
  void setHeight(int32_t twips);
  int32_t ScaleWidth() const;
  int32_t ScaleHeight() const;

  // The zoom of the page (0.25 to 4; 1 is 100 %): what a gesture stores is
  // the same at every zoom. FitZoom is the zoom at which the whole page fits.
  double Zoom() const;
  void setZoom(double zoom);
  void ZoomIn();
  void ZoomOut();
  double FitZoom() const;
  // The zoom steps (per cent) ZoomIn and ZoomOut go through, for a zoom box.
  static std::span<const int> ZoomSteps();

  // The label, selection and undo stack every change goes through.
  EditModel* Edits() const { return edits_; }

  // Gives the keyboard focus to the page, so that the designer's keys
  // (Delete, arrows, Ctrl+S) reach it rather than a box of the host.
  void FocusPage();
  ui::ToolBar* ElementToolbar() const { return m_ElementToolbar.data(); }
  ui::ToolBar* StyleToolbar() const { return m_StyleToolbar.data(); }

  // Adds copies of elements (from the clipboard) as one step: each named by
  // UniqueElementName, on the cells they had, or one cell lower and to the
  // right when one of them would lie exactly on an element already there.
  // They become the selection.
  void PasteElements(const std::vector<CEntityElementPtr>& elements);
  // Deletes the selected elements as one step.
  void DeleteSelection();
  // Aligns, spreads, sizes or restacks the selected elements (one step).
  void Arrange(Arrangement arrangement);

  // The first free name 制表元素_n among the elements (n below 32767; 32767
  // when all are taken).
  std::string UniqueElementName() const;  // fixed name
  // 1-based position of the first element named `name` (letter case
  // ignored); 0 when there is none.
  int32_t FindElementIndex(const std::string& name) const;  // fixed name
  // 1-based position of this very element object; 0 when it is not there.
  int32_t IndexOfElement(const CEntityElementPtr& element) const;

signals:
  void OnEditFieldRender(const std::string& FieldName);  // fixed name
  void OnEditFieldContent(std::string& NewValue);        // fixed name
  void OnBillSave();                                     // fixed name
  // The zoom changed, by a call or by Ctrl+wheel on the page.
  void ZoomChanged(double zoom);

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  // The canvas stays inside the library; its own code and tests reach it
  // through DesignerInternals.h.
  friend layoutor* CanvasOf(const tfDesigner& designer);

  void elementToolbarClick(ui::ToolButton* button);
  void showCreateCursor();
  void layoutor1_OnElementCreate(uint8_t elementType, float xLeft, float xWidth, float yTop,
                                 float yHeight);
  void layoutor1_OnElementDelete(const std::string& elementName);
  void layoutor1_OnElementSelect(const std::string& elementName);
  void layoutor1_OnElementStacking(layoutField* control, int position);
  void showPageSize();
  void showScales();

  layoutor* layoutor1_ = nullptr;
  EditModel* edits_ = nullptr;
  CEntityLabelPtr label_;
  automation::CollectionPtr elements_;
  QPointer<ui::ToolBar> m_ElementToolbar;  // fixed name
  QMetaObject::Connection elementToolbarClicks_;
  QPointer<ui::ToolBar> m_StyleToolbar;  // fixed name
};

}  // namespace tfcanvas
