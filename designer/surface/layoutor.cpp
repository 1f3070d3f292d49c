#include "designer/surface/layoutor.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "designer/drag/CDraggerCellLayoutEx.h"
#include "designer/drag/CDraggerDriver.h"
#include "designer/drag/IDragLayout.h"
#include "designer/edit/EditModel.h"
#include "designer/model/CStrings.h"
#include "designer/surface/layoutField.h"
#include "designer/surface/mCommFunc.h"
#include "platform/automation/Display.h"
#include "platform/automation/Error.h"
#include "platform/automation/Object.h"
#include "platform/automation/Rounding.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlLayer.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Input.h"

namespace tfcanvas {

namespace {

constexpr int kDeleteKey = 46;
constexpr int kKeyS = 83;
constexpr int kEscape = 27;

int32_t Nearest(double v) {
  return automation::RoundToInt32(v);
}

// A registry value: the element control, held weakly (the page owns it).
class RegisteredControl : public automation::Object {
public:
  explicit RegisteredControl(layoutField* control) : control_(control) {}
  layoutField* control() const { return control_.data(); }
  std::string ClassName() const override { return "layoutField"; }

private:
  QPointer<layoutField> control_;
};

// Counts the element events being handled: a control may only be freed at
// once while none of its own events is running (its popup menu's 删除 raises
// OnDelete while the press runs, and the host may act on the events).
class EventScope {
public:
  explicit EventScope(int& depth) : depth_(depth) { ++depth_; }
  ~EventScope() { --depth_; }
  EventScope(const EventScope&) = delete;
  EventScope& operator=(const EventScope&) = delete;

private:
  int& depth_;
};

}  // namespace

layoutor::layoutor(QWidget* parent) : ui::Control(parent) {
  setScaleMode(ui::ScaleModeCode::smPixels);
  setMinimumSize(kMinimumSize, kMinimumSize);
  m_picTop = new ui::Surface(this);
  m_picLeft = new ui::Surface(this);
  m_picMain = new ui::Surface(this);
  m_picMain->setFocusPolicy(Qt::ClickFocus);
  placeParts();

  // The page's events reach the canvas first: these connections are made
  // before the driver connects (it does so when it binds a target), so over a
  // handle the driver's sizing cursor replaces the canvas's hover cursor.
  connect(m_picMain, &ui::Surface::Paint, this, &layoutor::pagePaint, Qt::DirectConnection);
  connect(m_picMain, &ui::Control::MouseDown, this, &layoutor::pageMouseDown, Qt::DirectConnection);
  connect(m_picMain, &ui::Control::MouseMove, this, &layoutor::pageMouseMove, Qt::DirectConnection);
  connect(m_picMain, &ui::Control::MouseUp, this, &layoutor::pageMouseUp, Qt::DirectConnection);
  connect(m_picMain, &ui::Control::KeyDown, this, &layoutor::pageKeyDown, Qt::DirectConnection);
  connect(m_picMain, &ui::Control::KeyPress, this, &layoutor::pageKeyPress, Qt::DirectConnection);

  m_dragDriver = new CDraggerDriver(this);
  m_dragCell = new CDraggerCellLayoutEx(this);
  connect(m_dragDriver, &CDraggerDriver::OnDraged, this, &layoutor::driverDraged,
          Qt::DirectConnection);
  connect(m_dragCell, &CDraggerCellLayoutEx::OnCellResized, this, &layoutor::cellResized,
          Qt::DirectConnection);
  m_SnapLayout = m_dragCell;
  m_SnapLayout->SetDriver(m_picMain, m_dragDriver);
  // Around the end of a ruler drag the page is taken off the screen: the cell
  // layout then moves every element control, and each move of a shown child
  // (and each child repainted on its own afterwards) costs the window system
  // a walk over all its siblings. Shown again, the page repaints once.
  // These run before and after the cell layout's own handlers.
  for (ui::Surface* ruler : {m_picTop, m_picLeft}) {
    connect(ruler, &ui::Control::MouseUp, this, [this] { holdPageForResnap(true); });
    connect(ruler, &ui::Control::MouseMove, this, [this](int button, int, float, float) {
      holdPageForResnap(button != ui::MaskOf(ui::MouseButton::mbLeft));
    });
  }
  m_dragCell->SetScaleHeader(m_picTop, m_picLeft);
  for (ui::Surface* ruler : {m_picTop, m_picLeft}) {
    connect(ruler, &ui::Control::MouseUp, this, &layoutor::releasePage);
    connect(ruler, &ui::Control::MouseMove, this, &layoutor::releasePage);
  }
  m_SnapLayout->Start();

  auto* templ = new layoutField(m_picMain);
  templ->hide();
  templ->Move(-100, -100);
  m_txtElement.emplace(0, templ);
}

layoutor::~layoutor() {
  // The driver goes before the controls it may still hold.
  m_dragDriver->UnBindTarget();
}

void layoutor::resizeEvent(QResizeEvent* event) {
  ui::Control::resizeEvent(event);
  placeParts();
}

// The rulers overlap each other's edge by one pixel; the page takes the rest.
void layoutor::placeParts() {
  const int W = std::max(width(), kMinimumSize);
  const int H = std::max(height(), kMinimumSize);
  m_picLeft->setGeometry(0, kTopRulerHeight - 1, kLeftRulerWidth, H - (kTopRulerHeight - 1));
  m_picTop->setGeometry(kLeftRulerWidth - 1, 0, W - (kLeftRulerWidth - 1), kTopRulerHeight);
  m_picMain->setGeometry(kLeftRulerWidth, kTopRulerHeight, m_picTop->width(), m_picLeft->height());
}

CRegistBook& layoutor::registry() {
  if (!m_Registry) m_Registry = std::make_shared<CRegistBook>();
  return *m_Registry;
}

double layoutor::originX() const {
  return m_SnapLayout->OriX();
}
double layoutor::originY() const {
  return m_SnapLayout->OriY();
}

layoutField* layoutor::txtElement(int index) const {
  const auto it = m_txtElement.find(index);
  return it == m_txtElement.end() ? nullptr : it->second.data();
}

layoutField* layoutor::ControlOf(const std::string& name) const {
  if (!m_Registry) return nullptr;
  const automation::Variant v = m_Registry->GetKeyValue(name, automation::Variant(nullptr));
  const auto ref = std::dynamic_pointer_cast<RegisteredControl>(v.ToObject());
  return ref ? ref->control() : nullptr;
}

layoutField* layoutor::selectedControl() const {
  if (m_dragDriver->TargethWnd() <= 0) return nullptr;
  IDragTarget* target = m_dragDriver->Target();
  return target ? qobject_cast<layoutField*>(target->DragControl()) : nullptr;
}

automation::CollectionPtr layoutor::ColScales() const {
  return m_dragCell->ColScales();
}
automation::CollectionPtr layoutor::RowScales() const {
  return m_dragCell->RowScales();
}

layoutField* layoutor::newElementControl() {
  const int index = m_txtElement.rbegin()->first + 1;
  // In a layer of the page: the window system then walks a few dozen
  // siblings, not every element, on each repaint of part of the page or move
  // of an element. The control stays opaque, as every surface is: a repaint
  // then skips the page and the layers wherever elements cover them, and
  // gathering the covered region costs one layer's controls, not the page's.
  auto* control = new layoutField(ui::ControlLayer::ParentFor(m_picMain));
  m_txtElement.emplace(index, control);
  control->setEditModel(edits_);
  wireElementControl(control);
  return control;
}

void layoutor::wireElementControl(layoutField* control) {
  connect(
      control, &layoutField::MouseDown, this,
      [this, control](int16_t&, int16_t&, float& x, float& y) {
        const EventScope scope(m_ElementEventDepth);
        elementMouseDown(control, x, y);
      },
      Qt::DirectConnection);
  connect(
      control, &layoutField::OnDelete, this,
      [this](const std::string& elementName) {
        const EventScope scope(m_ElementEventDepth);
        emit OnElementDelete(elementName);
      },
      Qt::DirectConnection);
  connect(
      control, &layoutField::OnEditFieldRender, this,
      [this](const std::string& FieldName) {
        const EventScope scope(m_ElementEventDepth);
        emit OnEditFieldRender(FieldName);
      },
      Qt::DirectConnection);
  connect(
      control, &layoutField::OnEditContent, this,
      [this](std::string& NewValue) {
        const EventScope scope(m_ElementEventDepth);
        emit OnEditFieldContent(NewValue);
      },
      Qt::DirectConnection);
}

// Off the page at once; freed at once unless an element event is running, in
// which case the control may be the one whose event it is, and it is freed
// once that event has been handled.
void layoutor::discard(layoutField* control) {
  if (!control) return;
  if (m_ElementEventDepth > 0) {
    control->hide();
    control->deleteLater();
  } else {
    delete control;
  }
}

void layoutor::LoadEntity(const CEntityElementPtr& eleEnty) {
  if (!eleEnty || eleEnty->TypeCode() == betTable) return;
  layoutField* control = newElementControl();
  control->LoadEntity(eleEnty, static_cast<float>(originX()), static_cast<float>(originY()));
  control->setMousePointer(ui::ccArrow);
  control->setEnabled(true);
  control->show();
  registry().SetKeyValue(eleEnty->Name(),
                         automation::Variant(std::make_shared<RegisteredControl>(control)));
}

void layoutor::UnLoadEntity(const std::string& eleName) {
  layoutField* control = ControlOf(eleName);
  if (!control) return;
  if (m_dragDriver->TargethWnd() == control->hWnd()) {
    m_dragDriver->UnBindTarget();
    emit OnElementDeSelect();
  }
  registry().RemoveByKey(eleName);
  for (auto it = m_txtElement.begin(); it != m_txtElement.end(); ++it) {
    if (it->first != 0 && it->second == control) {
      m_txtElement.erase(it);
      break;
    }
  }
  discard(control);
}

void layoutor::Clear() {
  m_dragDriver->UnBindTarget();
  emit OnElementDeSelect();
  freeControls();
  if (m_Registry) m_Registry->Clear();
}

void layoutor::ShowEntities(const std::vector<CEntityElementPtr>& elements) {
  if (elements.empty()) return;
  std::unordered_map<const CEntityElement*, layoutField*> controls;
  controls.reserve(m_txtElement.size());
  for (auto it = std::next(m_txtElement.begin()); it != m_txtElement.end(); ++it)
    if (layoutField* control = it->second.data())
      controls.emplace(control->Element().get(), control);
  const auto ox = static_cast<float>(originX());
  const auto oy = static_cast<float>(originY());
  // Many controls at once are moved with the page off the screen.
  std::optional<PageHold> hold;
  if (elements.size() > 16) hold.emplace(*this);
  for (const CEntityElementPtr& e : elements) {
    const auto found = controls.find(e.get());
    if (found != controls.end()) found->second->LoadEntity(e, ox, oy);
  }
  if (m_dragDriver->TargethWnd() > 0) m_dragDriver->Refresh();
}

void layoutor::freeControls() {
  // Every new widget has a polish request queued, and a control repainted
  // while it paints an update for later. Handed out now, in one pass over
  // the queue, they no longer make Qt search the whole queue again for each
  // control freed below.
  if (m_txtElement.size() > 1) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
  }
  for (auto it = std::next(m_txtElement.begin()); it != m_txtElement.end(); ++it)
    discard(it->second.data());
  m_txtElement.erase(std::next(m_txtElement.begin()), m_txtElement.end());
}

void layoutor::InitScales(const automation::CollectionPtr& ColScales,
                          const automation::CollectionPtr& RowScales) {
  m_dragCell->setColScales(ColScales);
  m_dragCell->setRowScales(RowScales);
  m_SnapLayout->Refresh(0, 0);
  pagePaint();
}

void layoutor::SizeChanged() {
  m_picMain->Refresh();
}

void layoutor::BindStyleToolBar(ui::ToolBar* styleToolbar) {
  if (layoutField* target = selectedControl()) target->BindStyleToolBar(styleToolbar);
}

void layoutor::FontChanged(const std::string& FontName, int32_t FontSize) {
  if (layoutField* target = selectedControl()) target->FontChanged(FontName, FontSize);
}

// The edges are drawn without persistence over the grid that the cell
// layout keeps in the page's image. Lines are cut to the visible page so that
// a page size from a file far beyond the screen costs no more to draw; the
// dots keep their phase, as every line starts at -1.
void layoutor::pagePaint() {
  if (m_BillWidth < 1 || m_BillHeight < 1) return;
  const double pw = m_BillWidth - originX();
  const double ph = m_BillHeight - originY();
  const double reachX = m_picMain->width() + 1.0;
  const double reachY = m_picMain->height() + 1.0;
  m_picMain->setDrawStyle(ui::dsDot);
  if (ph <= reachY) m_picMain->Line(-1, ph, std::min(pw, reachX), ph, kEdgeColor);
  if (pw <= reachX) m_picMain->Line(pw, -1, pw, std::min(ph, reachY), kEdgeColor);
  m_picMain->setDrawStyle(ui::dsSolid);
}

layoutor::PageEdge layoutor::EdgeAt(double X, double Y) const {
  if (m_BillWidth <= 0 || m_BillHeight <= 0) return PageEdge::None;
  // In double: a page width near the 32-bit limit plus the grab distance
  // must not wrap.
  const double pw = m_BillWidth - originX();
  const double ph = m_BillHeight - originY();
  const bool right = pw - kEdgeGrab <= X && X <= pw + kEdgeGrab && Y < ph;
  const bool bottom = ph - kEdgeGrab <= Y && Y <= ph + kEdgeGrab && X < pw;
  const bool corner = (right && ph - kCornerGrab <= Y && Y <= ph + kCornerGrab) ||
                      (bottom && pw - kCornerGrab <= X && X <= pw + kCornerGrab);
  if (corner) return PageEdge::Corner;
  if (right) return PageEdge::Right;
  if (bottom) return PageEdge::Bottom;
  return PageEdge::None;
}

void layoutor::pageMouseDown(int button, int /*shift*/, float x, float y) {
  if (button == ui::MaskOf(ui::MouseButton::mbRight)) {
    emit OnContextMenu();
    return;
  }
  if (m_dragDriver->TargethWnd() > 0 && m_dragDriver->IsResizeCtrlVertex(x, y)) {
    beginDragRecord(selectedControl());
    return;
  }
  m_dragDriver->UnBindTarget();
  emit OnElementDeSelect();
  const PageEdge edge = EdgeAt(x, y);
  if (edge != PageEdge::None) {
    m_PageResizing = true;
    m_PageResizeMode = edge;
    return;
  }
  if (m_CreateMode) {
    m_Creating = true;
    m_StartCell = m_SnapLayout->GetLocalCell(Nearest(x), Nearest(y));
    mCommFunc::ClearRect(m_CurrentCell);
  }
}

void layoutor::pageMouseMove(int /*button*/, int /*shift*/, float x, float y) {
  if (m_CreateMode && m_Creating) {
    creationStep(x, y);
    return;
  }
  if (m_PageResizing) {
    pageResizeStep(x, y);
    return;
  }
  switch (EdgeAt(x, y)) {
    case PageEdge::Corner:
      m_picMain->setMousePointer(ui::ccSizeNWSE);
      break;
    case PageEdge::Right:
      m_picMain->setMousePointer(ui::ccSizeWE);
      break;
    case PageEdge::Bottom:
      m_picMain->setMousePointer(ui::ccSizeNS);
      break;
    case PageEdge::None:
      m_picMain->setMousePointer(ui::ccDefault);
      break;
  }
}

void layoutor::creationStep(float x, float y) {
  const DragRect cell = m_SnapLayout->GetLocalCell(Nearest(x), Nearest(y));
  if (mCommFunc::SameRect(cell, m_CurrentCell)) return;
  m_CurrentCell = cell;
  const DragRect& s = m_StartCell;
  const DragRect& c = m_CurrentCell;
  const int32_t left = mCommFunc::Smaller(s.Left, c.Left);
  const int32_t right = s.Left < c.Left ? c.Right : s.Right;
  const int32_t top = mCommFunc::Smaller(s.Top, c.Top);
  const int32_t bottom = s.Top < c.Top ? c.Bottom : s.Bottom;
  m_Band = {left, top, right - left, bottom - top};
  m_picMain->Refresh();
  m_picMain->setFillStyle(ui::fsTransparent);
  m_picMain->setDrawWidth(2);
  m_picMain->BoxStep(m_Band.x, m_Band.y, m_Band.w, m_Band.h, ui::kBlack);
  m_picMain->setDrawWidth(1);
}

void layoutor::pageResizeStep(float x, float y) {
  if (m_PageResizeMode == PageEdge::Right || m_PageResizeMode == PageEdge::Corner)
    m_BillWidth = Nearest(originX() + x);
  if (m_PageResizeMode == PageEdge::Bottom || m_PageResizeMode == PageEdge::Corner)
    m_BillHeight = Nearest(originY() + y);
  m_BillWidth = mCommFunc::Larger(m_BillWidth, kMinimumPage);
  m_BillHeight = mCommFunc::Larger(m_BillHeight, kMinimumPage);
  m_picMain->Refresh();
}

void layoutor::pageMouseUp(int /*button*/, int /*shift*/, float /*x*/, float /*y*/) {
  if (m_CreateMode && m_Creating) {
    m_picMain->Refresh();
    m_Creating = false;
    m_CreateMode = false;
    const DragRect& c = m_CurrentCell;
    if (c.Left == c.Right || c.Top == c.Bottom) return;
    emit OnElementCreate(static_cast<uint8_t>(m_CreateCtrlType),
                         static_cast<float>(originX() + m_Band.x), static_cast<float>(m_Band.w),
                         static_cast<float>(originY() + m_Band.y), static_cast<float>(m_Band.h));
    return;
  }
  if (m_PageResizing) {
    // Ended before the event, so that a listener that fails leaves no drag
    // running.
    m_PageResizing = false;
    emit OnBillResize();
  }
}

void layoutor::pageKeyDown(int& keyCode, int shift) {
  if (keyCode == kDeleteKey) {
    if (layoutField* target = selectedControl()) emit OnElementDelete(target->GetEntityName());
    return;
  }
  if (keyCode == kKeyS && ui::Holds(shift, ui::ShiftKey::smCtrl)) emit OnBillSave();
}

void layoutor::pageKeyPress(int& keyAscii) {
  if (keyAscii != kEscape) return;
  m_Creating = false;
  mCommFunc::ClearRect(m_CurrentCell);
  m_picMain->Refresh();
}

void layoutor::elementMouseDown(layoutField* control, float x, float y) {
  beginDragRecord(control);
  m_dragDriver->BindTarget(control, x * static_cast<float>(automation::TwipsPerPixelX()),
                           y * static_cast<float>(automation::TwipsPerPixelY()));
  m_picMain->SetFocus();
  emit OnElementSelect(control->GetEntityName());
}

// The place an element had when a press began a drag of it: every step of
// that drag is one step to undo.
void layoutor::beginDragRecord(layoutField* control) {
  dragElement_ = control && control->Loaded() ? control->Element() : nullptr;
  if (!dragElement_ || !edits_) return;
  dragLeft_ = dragElement_->Left();
  dragTop_ = dragElement_->Top();
  dragWidth_ = dragElement_->Width();
  dragHeight_ = dragElement_->Height();
  dragKey_ = edits_->NewMergeKey();
}

void layoutor::driverDraged() {
  layoutField* target = selectedControl();
  if (!target) return;
  target->NotifyMoved(static_cast<float>(originX()), static_cast<float>(originY()));
  const CEntityElementPtr element = target->Loaded() ? target->Element() : nullptr;
  if (edits_ && element && element == dragElement_)
    edits_->RecordBounds(
        {{element, {dragLeft_, dragTop_, dragWidth_, dragHeight_}, ElementBounds::Of(*element)}},
        "move", dragKey_);
  emit OnElementPropertyChange(target->GetEntityName());
}

void layoutor::holdPageForResnap(bool dragEnds) {
  if (!dragEnds || !m_dragCell->RulerDragging() || m_ResnapHold) return;
  m_ResnapHold = true;
  HoldPage();
}

void layoutor::releasePage() {
  if (!m_ResnapHold) return;
  m_ResnapHold = false;
  ReleasePage();
}

// A page that is not shown takes its children's moves and appearances
// without asking the window system to walk the siblings of each.
void layoutor::HoldPage() {
  if (m_PageHolds++ > 0) return;
  m_PageWasShown = m_picMain->isVisibleTo(this);
  m_PageHadFocus = m_picMain->hasFocus();
  m_picMain->hide();
}

void layoutor::ReleasePage() {
  if (m_PageHolds <= 0 || --m_PageHolds > 0) return;
  if (!m_PageWasShown) return;
  m_picMain->show();
  if (m_PageHadFocus) m_picMain->setFocus();
}

// Every registered control writes its re-snapped placement back. The walk is
// in control order and asks the registry whether each control is the one
// found under its name: the order of the writes cannot be told apart (each
// control writes only its own element), and this way the walk is not bound
// by the registry's 16-bit count.
//
// Recorded as one step: the label's lists before the drag (the label takes
// the new ones on OnScaleChanged) and the elements whose place changed.
void layoutor::cellResized() {
  const auto ox = static_cast<float>(originX());
  const auto oy = static_cast<float>(originY());
  const QPointer<EditModel> edits = edits_;
  const bool record = edits && edits->Label();
  CStringsPtr oldCols, oldRows;
  if (record) {
    oldCols = std::make_shared<CStrings>();
    oldCols->Copy(edits->Label()->ColScales());
    oldRows = std::make_shared<CStrings>();
    oldRows->Copy(edits->Label()->RowScales());
  }
  std::vector<EditModel::BoundsChange> moved;
  for (auto it = std::next(m_txtElement.begin()); it != m_txtElement.end(); ++it) {
    layoutField* control = it->second.data();
    if (!control || ControlOf(control->GetEntityName()) != control) continue;
    if (!record || !control->Loaded() || !control->Element()) {
      control->NotifyMoved(ox, oy);
      continue;
    }
    const CEntityElementPtr& element = control->Element();
    const ElementBounds before = ElementBounds::Of(*element);
    control->NotifyMoved(ox, oy);
    const ElementBounds after = ElementBounds::Of(*element);
    if (!(before == after)) moved.push_back({element, before, after});
  }
  emit OnElementPropertyChange(std::string());
  emit OnScaleChanged();
  if (record && edits) edits->RecordScales(oldCols, oldRows, std::move(moved));
}

}  // namespace tfcanvas
