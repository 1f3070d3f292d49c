#include "designer/surface/tfDesigner.h"

#include <QResizeEvent>
#include <QUndoStack>
#include <algorithm>
#include <set>
#include "designer/drag/CDraggerDriver.h"

#include "designer/edit/EditModel.h"
#include "designer/model/CStrings.h"
#include "designer/surface/DesignerInternals.h"
#include "designer/surface/layoutField.h"
#include "designer/surface/layoutor.h"
#include "designer/surface/mCommFunc.h"
#include "platform/automation/Display.h"
#include "platform/automation/Error.h"
#include "platform/automation/LeadingNumber.h"
#include "platform/automation/Rounding.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/ToolButton.h"
#include "platform/ui/Window.h"

namespace tfcanvas {

namespace {

constexpr int32_t kLastElementNumber = 32767;

CEntityElementPtr ElementOf(const automation::Variant& item) {
  if (!item.IsObject()) return nullptr;
  return std::dynamic_pointer_cast<CEntityElement>(item.ToObject());
}

// The number a name part starts with, written as a text ("7" for "007x").
std::string NumberText(const std::string& part) {
  return automation::Variant(automation::LeadingNumber(part)).ToString();
}

int32_t PixelsOf(int32_t twips, double twipsPerPixel) {
  const int32_t pixels = automation::RoundToInt32(twips / twipsPerPixel);
  if (pixels < 0) automation::Raise(automation::err::InvalidPropertyValue);
  if (pixels > QWIDGETSIZE_MAX) automation::Raise(automation::err::Overflow);
  return pixels;
}

}  // namespace

tfDesigner::tfDesigner(QWidget* parent) : ui::Control(parent) {
  edits_ = new EditModel(this);
  layoutor1_ = new layoutor(this);
  layoutor1_->setEditModel(edits_);
  connect(
      edits_, &EditModel::ElementInserted, layoutor1_,
      [this](const CEntityElementPtr& element) { layoutor1_->LoadEntity(element); },
      Qt::DirectConnection);
  connect(
      edits_, &EditModel::ElementRemoving, layoutor1_,
      [this](const CEntityElementPtr& element) {
        if (layoutField* control = layoutor1_->ControlFor(element.get()))
          layoutor1_->UnLoadControl(control);
        else
          layoutor1_->UnLoadEntity(element->Name());
      },
      Qt::DirectConnection);
  connect(edits_, &EditModel::PageSizeChanged, this, &tfDesigner::showPageSize,
          Qt::DirectConnection);
  connect(edits_, &EditModel::ScalesChanged, this, &tfDesigner::showScales, Qt::DirectConnection);
  layoutor1_->setCreateMode(false);
  layoutor1_->setGeometry(0, 0, width(), height());
  connect(layoutor1_, &layoutor::ZoomChanged, this, &tfDesigner::ZoomChanged);
  connect(layoutor1_, &layoutor::OnElementCreate, this, &tfDesigner::layoutor1_OnElementCreate,
          Qt::DirectConnection);
  connect(layoutor1_, &layoutor::OnElementDelete, this, &tfDesigner::layoutor1_OnElementDelete,
          Qt::DirectConnection);
  connect(layoutor1_, &layoutor::OnElementSelect, this, &tfDesigner::layoutor1_OnElementSelect,
          Qt::DirectConnection);
  connect(layoutor1_, &layoutor::OnElementStacking, this, &tfDesigner::layoutor1_OnElementStacking,
          Qt::DirectConnection);
  // OnBillResize and OnScaleChanged need nothing here: the canvas has written
  // the page size and the scales into the label it shows, and recorded the step.
  connect(
      layoutor1_, &layoutor::OnEditFieldRender, this,
      [this](const std::string& FieldName) { emit OnEditFieldRender(FieldName); },
      Qt::DirectConnection);
  connect(
      layoutor1_, &layoutor::OnEditFieldContent, this,
      [this](std::string& NewValue) { emit OnEditFieldContent(NewValue); }, Qt::DirectConnection);
  connect(
      layoutor1_, &layoutor::OnBillSave, this, [this] { emit OnBillSave(); }, Qt::DirectConnection);
}

tfDesigner::~tfDesigner() = default;

void tfDesigner::resizeEvent(QResizeEvent* event) {
  ui::Control::resizeEvent(event);
  layoutor1_->setGeometry(0, 0, width(), height());
}

void tfDesigner::Init(const CEntityLabelPtr& LabelEntity) {
  if (!LabelEntity) automation::Raise(automation::err::ObjectNotSet);
  label_ = LabelEntity;
  elements_ = label_->BillElements();
  if (label_->BillWidth() < 1) label_->setBillWidth(kDefaultBillWidth);
  if (label_->BillHeight() < 1) label_->setBillHeight(kDefaultBillHeight);
  edits_->setLabel(label_);
  // The canvas shows the page size and the scales from the label itself.
  layoutor1_->ShowLabel(label_);
  // The page is shown again, and repainted once, when all is loaded.
  const layoutor::PageHold hold(*layoutor1_);
  layoutor1_->Clear();
  // Items that are not elements (a collection filled by a host) are passed
  // over; the canvas shows what it can.
  for (const automation::Variant& item : *elements_) layoutor1_->LoadEntity(ElementOf(item));
  layoutor1_->InitScales(nullptr, nullptr);
}

void tfDesigner::BindElementToolBar(ui::ToolBar* elementToolbar) {
  QObject::disconnect(elementToolbarClicks_);
  m_ElementToolbar = elementToolbar;
  if (elementToolbar)
    elementToolbarClicks_ = connect(elementToolbar, &ui::ToolBar::ButtonClick, this,
                                    &tfDesigner::elementToolbarClick, Qt::DirectConnection);
}

void tfDesigner::BindStyleToolBar(ui::ToolBar* styleToolbar) {
  m_StyleToolbar = styleToolbar;
}

// The step goes from the size the edit model last knew the label to have.
void tfDesigner::SizeChanged() {
  if (!label_) return;
  edits_->RecordPageSize("page size");
  showPageSize();
}

void tfDesigner::showPageSize() {
  if (!label_) return;
  layoutor1_->SizeChanged();
}

void tfDesigner::FontChanged(const std::string& FontName, int32_t FontSize) {
  layoutor1_->FontChanged(FontName, FontSize);
}

void tfDesigner::CommitEdits() {
  layoutor1_->CommitEdits();
}

bool tfDesigner::CreateMode() const {
  return layoutor1_->CreateMode();
}
void tfDesigner::setCreateMode(bool on) {
  layoutor1_->setCreateMode(on);
}
EnumBillElementType tfDesigner::CreateCtrlType() const {
  return layoutor1_->CreateCtrlType();
}
void tfDesigner::setCreateCtrlType(EnumBillElementType type) {
  layoutor1_->setCreateCtrlType(type);
}

int32_t tfDesigner::Width() const {
  return automation::RoundToInt32(width() * automation::TwipsPerPixelX());
}
int32_t tfDesigner::Height() const {
  return automation::RoundToInt32(height() * automation::TwipsPerPixelY());
}
void tfDesigner::setWidth(int32_t twips) {
  resize(PixelsOf(twips, automation::TwipsPerPixelX()), height());
}
void tfDesigner::setHeight(int32_t twips) {
  resize(width(), PixelsOf(twips, automation::TwipsPerPixelY()));
}
// The control has no border: its inner size is its outer size.
int32_t tfDesigner::ScaleWidth() const {
  return Width();
}
int32_t tfDesigner::ScaleHeight() const {
  return Height();
}

void tfDesigner::elementToolbarClick(ui::ToolButton* button) {
  if (!button) return;
  const std::string& key = button->Key();
  if (key == "tbNewNo") {
    setCreateMode(false);
  } else if (key == "tbNewTxt") {
    setCreateMode(true);
    setCreateCtrlType(betLabel);
  } else if (key == "tbNewData") {
    setCreateMode(true);
    setCreateCtrlType(betField);
  } else if (key == "tbNewBar") {
    setCreateMode(true);
    setCreateCtrlType(betBarcode);
  }
  showCreateCursor();
}

void tfDesigner::showCreateCursor() {
  setMousePointer(CreateMode() ? ui::ccCross : ui::ccDefault);
}

std::string tfDesigner::UniqueElementName() const {
  std::set<std::string> used;
  if (elements_) {
    for (const automation::Variant& item : *elements_) {
      const CEntityElementPtr element = ElementOf(item);
      if (!element) continue;
      const std::string& name = element->Name();
      const std::size_t bar = name.find('_');
      if (bar == std::string::npos || name.compare(0, bar, kElementNamePrefix) != 0) continue;
      const std::size_t next = name.find('_', bar + 1);
      const std::string second =
          name.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1);
      used.insert(NumberText(second));
    }
  }
  int32_t n = 1;
  while (n < kLastElementNumber && used.count(std::to_string(n)) != 0) ++n;
  return std::string(kElementNamePrefix) + "_" + std::to_string(n);
}

int32_t tfDesigner::FindElementIndex(const std::string& name) const {
  if (!elements_) return 0;
  const int32_t count = elements_->Count();
  for (int32_t i = 1; i <= count; ++i) {
    const CEntityElementPtr element = ElementOf(elements_->Item(i));
    if (element && mCommFunc::SameTextIgnoringCase(element->Name(), name)) return i;
  }
  return 0;
}

int32_t tfDesigner::IndexOfElement(const CEntityElementPtr& element) const {
  if (!elements_ || !element) return 0;
  const int32_t count = elements_->Count();
  for (int32_t i = 1; i <= count; ++i)
    if (ElementOf(elements_->Item(i)) == element) return i;
  return 0;
}

void tfDesigner::layoutor1_OnElementCreate(uint8_t /*elementType*/, float xLeft, float xWidth,
                                           float yTop, float yHeight) {
  if (!elements_) return;
  const double tx = automation::TwipsPerPixelX();
  const double ty = automation::TwipsPerPixelY();
  auto element = std::make_shared<CEntityElement>();
  element->setTypeCode(CreateCtrlType());
  mCommFunc::ApplyDefaultStyle(*element);
  element->setName(UniqueElementName());
  element->setLeft(automation::RoundToInt32(static_cast<double>(xLeft) * tx));
  element->setTop(automation::RoundToInt32(static_cast<double>(yTop) * ty));
  element->setWidth(automation::RoundToInt32((static_cast<double>(xWidth) + 1) * tx));
  element->setHeight(automation::RoundToInt32((static_cast<double>(yHeight) + 1) * ty));
  if (label_ && elements_ == label_->BillElements()) {
    edits_->InsertElement(element, 0, "create");
  } else {
    layoutor1_->LoadEntity(element);
    elements_->Add(automation::Variant(element));
  }
  showCreateCursor();
  if (!CreateMode() && m_ElementToolbar) {
    if (ui::ToolButton* none = m_ElementToolbar->FindButton("tbNewNo"))
      none->setValue(ui::tbrPressed);
  }
}

void tfDesigner::PasteElements(const std::vector<CEntityElementPtr>& elements) {
  if (!label_ || elements_ != label_->BillElements()) return;
  std::vector<CEntityElementPtr> pasted;
  for (const CEntityElementPtr& e : elements)
    if (e && e->TypeCode() != betTable) pasted.push_back(e);
  if (pasted.empty()) return;
  bool covers = false;
  for (const automation::Variant& item : *elements_) {
    const CEntityElementPtr there = ElementOf(item);
    for (const CEntityElementPtr& e : pasted)
      covers = covers || (there && there->Left() == e->Left() && there->Top() == e->Top());
    if (covers) break;
  }
  if (covers) {
    const QPoint offset = layoutor1_->NextCellOffset(*pasted.front());
    const double tx = automation::TwipsPerPixelX();
    const double ty = automation::TwipsPerPixelY();
    // Places from the clipboard may lie anywhere in 32 bits; they stay there.
    const auto shifted = [](int32_t twips, double by) {
      return automation::RoundToInt32(std::clamp(twips + by, double{INT32_MIN}, double{INT32_MAX}));
    };
    for (const CEntityElementPtr& e : pasted) {
      e->setLeft(shifted(e->Left(), offset.x() * tx));
      e->setTop(shifted(e->Top(), offset.y() * ty));
    }
  }
  {
    const EditModel::Macro step(edits_, "paste");
    for (const CEntityElementPtr& e : pasted) {
      e->setName(UniqueElementName());
      edits_->InsertElement(e, 0, "paste");
    }
  }
  layoutor1_->dragDriver()->UnBindTarget();
  edits_->setSelection(pasted, pasted.front());
}

void tfDesigner::Arrange(Arrangement arrangement) {
  layoutor1_->Arrange(arrangement);
}

void tfDesigner::DeleteSelection() {
  if (edits_->Selection().size() == 1) {
    layoutor1_OnElementDelete(edits_->Selection().front()->Name());
    return;
  }
  layoutor1_->DeleteSelection();
}

// The element removed is the one the control shows: names may repeat, or
// differ in letter case only, and page and layout must lose the same one.
void tfDesigner::layoutor1_OnElementDelete(const std::string& elementName) {
  layoutField* control = layoutor1_->DeletingControl();
  if (!control) control = layoutor1_->ControlOf(elementName);
  const int32_t i = control ? IndexOfElement(control->Element()) : FindElementIndex(elementName);
  if (i <= 0) return;
  const CEntityElementPtr element = ElementOf(elements_->Item(i));
  if (!element || element->TypeCode() == betBarcode) return;
  if (label_ && elements_ == label_->BillElements()) {
    edits_->RemoveElements({element}, "delete");
    return;
  }
  if (control)
    layoutor1_->UnLoadControl(control);
  else
    layoutor1_->UnLoadEntity(elementName);
  elements_->Remove(automation::Variant(i));
}

// Elements are drawn in the order of the collection when a layout is shown,
// later ones over earlier ones: the front is the end, the back the start.
void tfDesigner::layoutor1_OnElementStacking(layoutField* control, int position) {
  if (!control) return;
  const int32_t i = IndexOfElement(control->Element());
  if (i <= 0 || elements_->Count() < 2) return;
  // One step; a selection the element belongs to moves with it.
  if (label_ && elements_ == label_->BillElements()) {
    std::vector<CEntityElementPtr> moved{control->Element()};
    if (edits_->IsSelected(control->Element().get())) moved = edits_->Selection();
    edits_->Restack(moved, position == 0, position == 0 ? "bring to front" : "send to back");
    return;
  }
  const automation::Variant item = elements_->Item(i);
  const std::string key = elements_->KeyAt(i);
  const automation::Variant keyArg =
      key.empty() ? automation::Variant::Missing() : automation::Variant(key);
  elements_->Remove(automation::Variant(i));
  if (position == 0)
    elements_->Add(item, keyArg);
  else
    elements_->Add(item, keyArg, automation::Variant(1));
}

void tfDesigner::layoutor1_OnElementSelect(const std::string& elementName) {
  ui::DoEvents();
  if (FindElementIndex(elementName) > 0) layoutor1_->BindStyleToolBar(m_StyleToolbar.data());
}

// The cell layout reads the label's lists again as they changed.
void tfDesigner::showScales() {
  if (!label_) return;
  layoutor1_->InitScales(nullptr, nullptr);
}

double tfDesigner::Zoom() const {
  return layoutor1_->Zoom();
}

void tfDesigner::setZoom(double zoom) {
  layoutor1_->setZoom(zoom);
}

void tfDesigner::ZoomIn() {
  layoutor1_->ZoomIn();
}

void tfDesigner::ZoomOut() {
  layoutor1_->ZoomOut();
}

double tfDesigner::FitZoom() const {
  return layoutor1_->FitZoom();
}

std::span<const int> tfDesigner::ZoomSteps() {
  return layoutor::kZoomSteps;
}

void tfDesigner::FocusPage() {
  layoutor1_->picMain()->setFocus();
}

layoutor* CanvasOf(const tfDesigner& designer) {
  return designer.layoutor1_;
}

}  // namespace tfcanvas
