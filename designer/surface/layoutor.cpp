#include "designer/surface/layoutor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointF>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QUndoStack>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <utility>

#include "designer/drag/CDraggerCellLayoutEx.h"
#include "designer/drag/CDraggerDriver.h"
#include "designer/drag/DragGeometry.h"
#include "designer/drag/IDragLayout.h"
#include "designer/edit/EditModel.h"
#include "designer/edit/ElementEdit.h"
#include "designer/model/CStrings.h"
#include "designer/surface/LabelScaleSource.h"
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
constexpr int kKeyA = 65;
constexpr int kEscape = 27;
constexpr int kLeftKey = 37;
constexpr int kUpKey = 38;
constexpr int kRightKey = 39;
constexpr int kDownKey = 40;
constexpr uint32_t kSelectionColor = 0xD77800;  // blue, as the handles are
constexpr int kBandThreshold = 3;               // pixels before a press becomes a band

int32_t Nearest(double v) {
  return automation::RoundToInt32(v);
}

// A keyboard or paste step moves a control no further than Qt can place it.
constexpr int64_t kMaxStep = QWIDGETSIZE_MAX;

int32_t Clamp32(int64_t v, int64_t limit = INT32_MAX) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, -limit, limit));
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

layoutor::layoutor(QWidget* parent)
    : ui::Control(parent), shown_(std::make_unique<LabelScaleSource>()) {
  setScaleMode(ui::ScaleModeCode::smPixels);
  setMinimumSize(kMinimumSize, kMinimumSize);
  picTop_ = new ui::Surface(this);
  picLeft_ = new ui::Surface(this);
  picMain_ = new ui::Surface(this);
  picMain_->setFocusPolicy(Qt::ClickFocus);
  picMain_->installEventFilter(this);
  hbar_ = new QScrollBar(Qt::Horizontal, this);
  vbar_ = new QScrollBar(Qt::Vertical, this);
  for (QScrollBar* bar : {hbar_, vbar_}) {
    bar->hide();
    bar->setFocusPolicy(Qt::NoFocus);
    connect(bar, &QScrollBar::valueChanged, this,
            [this] { ScrollTo(hbar_->value(), vbar_->value()); });
  }
  placeParts();

  // The page's events reach the canvas first: these connections are made
  // before the driver connects (it does so when it binds a target), so over a
  // handle the driver's sizing cursor replaces the canvas's hover cursor.
  connect(picMain_, &ui::Surface::Paint, this, &layoutor::pagePaint, Qt::DirectConnection);
  connect(picMain_, &ui::Control::MouseDown, this, &layoutor::pageMouseDown, Qt::DirectConnection);
  connect(picMain_, &ui::Control::MouseMove, this, &layoutor::pageMouseMove, Qt::DirectConnection);
  connect(picMain_, &ui::Control::MouseUp, this, &layoutor::pageMouseUp, Qt::DirectConnection);
  connect(picMain_, &ui::Control::KeyDown, this, &layoutor::pageKeyDown, Qt::DirectConnection);
  connect(picMain_, &ui::Control::KeyPress, this, &layoutor::pageKeyPress, Qt::DirectConnection);

  dragDriver_ = new CDraggerDriver(this);
  dragCell_ = new CDraggerCellLayoutEx(this);
  dragDriver_->setMapping(&mapping_);
  dragCell_->setMapping(&mapping_);
  dragCell_->setScaleSource(shown_.get());
  connect(dragDriver_, &CDraggerDriver::OnDraged, this, &layoutor::driverDraged,
          Qt::DirectConnection);
  connect(dragCell_, &CDraggerCellLayoutEx::OnCellResized, this, &layoutor::cellResized,
          Qt::DirectConnection);
  snapLayout_ = dragCell_;
  snapLayout_->SetDriver(picMain_, dragDriver_);
  // Around the end of a ruler drag the page is taken off the screen: the cell
  // layout then moves every element control, and each move of a shown child
  // (and each child repainted on its own afterwards) costs the window system
  // a walk over all its siblings. Shown again, the page repaints once.
  // These run before and after the cell layout's own handlers.
  for (ui::Surface* ruler : {picTop_, picLeft_}) {
    connect(ruler, &ui::Control::MouseUp, this, [this] { holdPageForResnap(true); });
    connect(ruler, &ui::Control::MouseMove, this, [this](int button, int, float, float) {
      holdPageForResnap(button != ui::MaskOf(ui::MouseButton::mbLeft));
    });
  }
  dragCell_->SetScaleHeader(picTop_, picLeft_);
  for (ui::Surface* ruler : {picTop_, picLeft_}) {
    connect(ruler, &ui::Control::MouseUp, this, &layoutor::releasePage);
    connect(ruler, &ui::Control::MouseMove, this, &layoutor::releasePage);
    // A ruler takes the focus on a press; the page's keys (Delete, Ctrl+S)
    // work again once the drag is over.
    connect(ruler, &ui::Control::MouseUp, this, [this] { picMain_->SetFocus(); });
    // The lists a ruler drag starts from, for its undo step: the cell layout
    // stores every move of it in the label.
    connect(ruler, &ui::Control::MouseDown, this, [this] {
      if (!dragCell_->RulerDragging() || colScalesBefore_) return;
      colScalesBefore_ = ShownLabel()->ColScales()->Clone();
      rowScalesBefore_ = ShownLabel()->RowScales()->Clone();
    });
  }
  snapLayout_->Start();
  // The cell layout draws from the page's corner again when the page or a
  // ruler is resized; the page keeps its scroll position.
  for (ui::Surface* part : {picMain_, picTop_, picLeft_})
    connect(part, &ui::Control::Resize, this, [this] {
      if (scrollX_ != 0 || scrollY_ != 0) snapLayout_->Refresh(scrollX_, scrollY_);
    });

  auto* templ = new layoutField(picMain_);
  templ->setMapping(&mapping_);
  templ->hide();
  templ->Move(-100, -100);
  txtElement_.emplace(0, templ);
}

layoutor::~layoutor() {
  // The driver goes before the controls it may still hold.
  dragDriver_->UnBindTarget();
  dragCell_->setScaleSource(nullptr);
}

void layoutor::resizeEvent(QResizeEvent* event) {
  ui::Control::resizeEvent(event);
  placeParts();
}

// The rulers overlap each other's edge by one pixel; the page takes the rest,
// less the scroll bars a page larger than that room needs.
void layoutor::placeParts() {
  if (placing_) return;
  placing_ = true;
  const int W = std::max(width(), kMinimumSize);
  const int H = std::max(height(), kMinimumSize);
  const int roomW = W - kLeftRulerWidth, roomH = H - kTopRulerHeight;
  const int barW = vbar_->sizeHint().width(), barH = hbar_->sizeHint().height();
  // The page's far edge and a grab distance beyond it stay reachable.
  const double z = mapping_.Zoom();
  const int64_t pageW = static_cast<int64_t>(std::ceil(BillWidth() * z)) + kEdgeGrab + 1;
  const int64_t pageH = static_cast<int64_t>(std::ceil(BillHeight() * z)) + kEdgeGrab + 1;
  bool across = pageW > roomW, down = pageH > roomH;
  down = down || (across && pageH > roomH - barH);
  across = across || (down && pageW > roomW - barW);
  const int viewW = roomW - (down ? barW : 0), viewH = roomH - (across ? barH : 0);
  picLeft_->setGeometry(0, kTopRulerHeight - 1, kLeftRulerWidth, viewH + 1);
  picTop_->setGeometry(kLeftRulerWidth - 1, 0, viewW + 1, kTopRulerHeight);
  picMain_->setGeometry(kLeftRulerWidth, kTopRulerHeight, picTop_->width(), picLeft_->height());
  hbar_->setVisible(across);
  vbar_->setVisible(down);
  // The bars count page pixels: the scroll position is a page point.
  const auto range = [z](int64_t page, int view) {
    const double over = std::ceil(static_cast<double>(page - view) / z);
    return static_cast<int>(std::clamp<double>(over, 0, INT32_MAX / 2));
  };
  hbar_->setGeometry(kLeftRulerWidth, H - barH, viewW, barH);
  vbar_->setGeometry(W - barW, kTopRulerHeight, barW, viewH);
  hbar_->setRange(0, across ? range(pageW, viewW) : 0);
  vbar_->setRange(0, down ? range(pageH, viewH) : 0);
  hbar_->setPageStep(std::max(1, static_cast<int>(viewW / z)));
  vbar_->setPageStep(std::max(1, static_cast<int>(viewH / z)));
  const int step = std::max(1, static_cast<int>(std::lround(20 / z)));
  hbar_->setSingleStep(step);
  vbar_->setSingleStep(step);
  placing_ = false;
}

// Every control moves by the change of the page point at the corner; the
// rulers and the grid follow the new origin.
void layoutor::ScrollTo(int x, int y) {
  if (x == scrollX_ && y == scrollY_) return;
  const QPoint shift(scrollX_ - x, scrollY_ - y);
  scrollX_ = x;
  scrollY_ = y;
  {
    const PageHold hold(*this);
    for (auto it = std::next(txtElement_.begin()); it != txtElement_.end(); ++it)
      if (layoutField* control = it->second.data())
        control->setDragPlacement(control->DragPlacement().translated(shift));
    snapLayout_->Refresh(x, y);
  }
  if (hbar_->value() != x) hbar_->setValue(x);
  if (vbar_->value() != y) vbar_->setValue(y);
  if (dragDriver_->TargethWnd() > 0) dragDriver_->Refresh();
  picMain_->Refresh();
}

void layoutor::setZoom(double zoom) {
  setZoom(zoom, QPointF(picMain_->width() / 2.0, picMain_->height() / 2.0));
}

// The page point under the anchor stays there; every control is placed and
// drawn again at the new zoom with the page off the screen, the rulers and
// the grid follow, and the page repaints once.
void layoutor::setZoom(double zoom, QPointF anchor) {
  ScreenMapping next = mapping_;
  if (!next.setZoom(zoom) || next.Zoom() == mapping_.Zoom()) return;
  const double ax = std::isfinite(anchor.x()) ? anchor.x() : 0.0;
  const double ay = std::isfinite(anchor.y()) ? anchor.y() : 0.0;
  const double pointX = scrollX_ + mapping_.ToPage(ax);
  const double pointY = scrollY_ + mapping_.ToPage(ay);
  mapping_ = next;
  {
    const PageHold hold(*this);
    const QSignalBlocker hblock(hbar_), vblock(vbar_);
    placeParts();
    const auto scroll = [](double v, int most) {
      return static_cast<int>(std::clamp(std::nearbyint(v), 0.0, static_cast<double>(most)));
    };
    const int x = scroll(pointX - mapping_.ToPage(ax), hbar_->maximum());
    const int y = scroll(pointY - mapping_.ToPage(ay), vbar_->maximum());
    const QPoint shift(scrollX_ - x, scrollY_ - y);
    scrollX_ = x;
    scrollY_ = y;
    hbar_->setValue(x);
    vbar_->setValue(y);
    for (auto it = txtElement_.begin(); it != txtElement_.end(); ++it) {
      layoutField* control = it->second.data();
      if (!control) continue;
      if (it->first != 0 && !shift.isNull())
        control->setDragPlacement(control->DragPlacement().translated(shift));
      control->Rezoom();
    }
    snapLayout_->Refresh(scrollX_, scrollY_);
  }
  if (dragDriver_->TargethWnd() > 0) dragDriver_->Refresh();
  // Painted with everything else in the next pass: shown again, the page and
  // every control on it are to be painted anyway.
  picMain_->Invalidate(true);
  queueZoomRedraw();
  emit ZoomChanged(mapping_.Zoom());
}

void layoutor::queueZoomRedraw() {
  zoomQueue_.clear();
  zoomNext_ = 0;
  const QRect view = picMain_->rect();
  std::vector<QPointer<layoutField>> later;
  for (auto it = std::next(txtElement_.begin()); it != txtElement_.end(); ++it) {
    layoutField* control = it->second.data();
    if (!control || !control->ZoomPending()) continue;
    (control->GeometryInContainer().intersects(view) ? zoomQueue_ : later).push_back(control);
  }
  zoomQueue_.insert(zoomQueue_.end(), later.begin(), later.end());
  if (zoomQueue_.empty() || zoomPassPosted_) return;
  zoomPassPosted_ = true;
  QMetaObject::invokeMethod(this, &layoutor::zoomRedrawPass, Qt::QueuedConnection);
}

// A few milliseconds of drawing, so that the window keeps answering while a
// large page sharpens.
void layoutor::zoomRedrawPass() {
  zoomPassPosted_ = false;
  constexpr qint64 kPassNanoseconds = 8'000'000;
  QElapsedTimer clock;
  clock.start();
  while (zoomNext_ < zoomQueue_.size()) {
    if (layoutField* control = zoomQueue_[zoomNext_].data()) control->RedrawZoomed();
    ++zoomNext_;
    if (clock.nsecsElapsed() > kPassNanoseconds) break;
  }
  if (zoomNext_ < zoomQueue_.size()) {
    zoomPassPosted_ = true;
    QMetaObject::invokeMethod(this, &layoutor::zoomRedrawPass, Qt::QueuedConnection);
    return;
  }
  FinishZoomRedraw();
}

void layoutor::FinishZoomRedraw() {
  for (; zoomNext_ < zoomQueue_.size(); ++zoomNext_)
    if (layoutField* control = zoomQueue_[zoomNext_].data()) control->RedrawZoomed();
  zoomQueue_.clear();
  zoomNext_ = 0;
}

void layoutor::stepZoom(bool in, QPointF anchor) {
  // The next step of the ladder beyond the present zoom (which may lie
  // between two steps after a fit).
  const double now = mapping_.Zoom() * 100;
  double to = now;
  if (in) {
    for (int step : kZoomSteps)
      if (step > now + 0.5) {
        to = step;
        break;
      }
  } else {
    for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
      if (*it < now - 0.5) {
        to = *it;
        break;
      }
  }
  if (to != now) setZoom(to / 100, anchor);
}

void layoutor::ZoomIn() {
  stepZoom(true, QPointF(picMain_->width() / 2.0, picMain_->height() / 2.0));
}

void layoutor::ZoomOut() {
  stepZoom(false, QPointF(picMain_->width() / 2.0, picMain_->height() / 2.0));
}

double layoutor::FitZoom() const {
  if (BillWidth() < 1 || BillHeight() < 1) return 1.0;
  // The room beside the rulers, the far edges' grab distance kept inside.
  const double roomW = std::max(width(), kMinimumSize) - kLeftRulerWidth - kEdgeGrab - 1.0;
  const double roomH = std::max(height(), kMinimumSize) - kTopRulerHeight - kEdgeGrab - 1.0;
  const double fit = std::min(roomW / BillWidth(), roomH / BillHeight());
  // In whole per cent, rounded down so that the page fits.
  return std::clamp(std::floor(fit * 100) / 100, ScreenMapping::kMinZoom, ScreenMapping::kMaxZoom);
}

bool layoutor::eventFilter(QObject* watched, QEvent* event) {
  // Before the focus chain takes the key.
  if (watched == picMain_ && edits_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      tabTo(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
      return true;
    }
  }
  if (watched == picMain_ && event->type() == QEvent::Wheel) {
    const auto* wheel = static_cast<QWheelEvent*>(event);
    if (wheel->modifiers() & Qt::ControlModifier) {
      const int turn = wheel->angleDelta().y();
      if (turn != 0) stepZoom(turn > 0, wheel->position());
      return true;
    }
    const bool across = wheel->modifiers() & Qt::ShiftModifier;
    QScrollBar* bar = across ? hbar_ : vbar_;
    const int delta =
        wheel->angleDelta().y() != 0 ? wheel->angleDelta().y() : wheel->angleDelta().x();
    if (bar->maximum() > 0 && delta != 0) {
      bar->setValue(bar->value() - delta / 120 * bar->singleStep() * 3);
      return true;
    }
  }
  return ui::Control::eventFilter(watched, event);
}

CRegistBook& layoutor::registry() {
  if (!registry_) registry_ = std::make_shared<CRegistBook>();
  return *registry_;
}

double layoutor::originX() const {
  return snapLayout_->OriX();
}
double layoutor::originY() const {
  return snapLayout_->OriY();
}

layoutField* layoutor::txtElement(int index) const {
  const auto it = txtElement_.find(index);
  return it == txtElement_.end() ? nullptr : it->second.data();
}

layoutField* layoutor::ControlOf(const std::string& name) const {
  if (!registry_) return nullptr;
  const automation::Variant v = registry_->GetKeyValue(name, automation::Variant(nullptr));
  const auto ref = std::dynamic_pointer_cast<RegisteredControl>(v.ToObject());
  return ref ? ref->control() : nullptr;
}

layoutField* layoutor::selectedControl() const {
  if (dragDriver_->TargethWnd() <= 0) return nullptr;
  IDragTarget* target = dragDriver_->Target();
  return target ? qobject_cast<layoutField*>(target->DragControl()) : nullptr;
}

automation::CollectionPtr layoutor::ColScales() const {
  return dragCell_->ColScales();
}
automation::CollectionPtr layoutor::RowScales() const {
  return dragCell_->RowScales();
}

layoutField* layoutor::newElementControl() {
  const int index = txtElement_.rbegin()->first + 1;
  // In a layer of the page: the window system then walks a few dozen
  // siblings, not every element, on each repaint of part of the page or move
  // of an element. The control stays opaque, as every surface is: a repaint
  // then skips the page and the layers wherever elements cover them, and
  // gathering the covered region costs one layer's controls, not the page's.
  auto* control = new layoutField(ui::ControlLayer::ParentFor(picMain_));
  txtElement_.emplace(index, control);
  control->setMapping(&mapping_);
  control->setEditModel(edits_);
  wireElementControl(control);
  return control;
}

void layoutor::wireElementControl(layoutField* control) {
  connect(
      control, &layoutField::MouseDown, this,
      [this, control](int16_t&, int16_t& shift, float& x, float& y) {
        const EventScope scope(elementEventDepth_);
        elementMouseDown(control, shift, x, y);
      },
      Qt::DirectConnection);
  connect(
      control, &layoutField::OnDelete, this,
      [this, control](const std::string& elementName) {
        const EventScope scope(elementEventDepth_);
        raiseDelete(control, elementName);
      },
      Qt::DirectConnection);
  connect(
      control, &layoutField::StackingChanged, this,
      [this, control](int position) {
        const EventScope scope(elementEventDepth_);
        emit OnElementStacking(control, position);
      },
      Qt::DirectConnection);
  connect(
      control, &layoutField::OnArrange, this,
      [this](int arrangement) {
        const EventScope scope(elementEventDepth_);
        Arrange(static_cast<Arrangement>(arrangement));
      },
      Qt::DirectConnection);
  connect(
      control, &layoutField::OnEditFieldRender, this,
      [this](const std::string& FieldName) {
        const EventScope scope(elementEventDepth_);
        emit OnEditFieldRender(FieldName);
      },
      Qt::DirectConnection);
  connect(
      control, &layoutField::OnEditContent, this,
      [this](std::string& NewValue) {
        const EventScope scope(elementEventDepth_);
        emit OnEditFieldContent(NewValue);
      },
      Qt::DirectConnection);
}

// Off the page at once; freed at once unless an element event is running, in
// which case the control may be the one whose event it is, and it is freed
// once that event has been handled.
void layoutor::discard(layoutField* control) {
  if (!control) return;
  if (elementEventDepth_ > 0) {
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
  UnLoadControl(ControlOf(eleName));
}

void layoutor::UnLoadControl(layoutField* control) {
  if (!control) return;
  if (dragDriver_->TargethWnd() == control->hWnd()) {
    dragDriver_->UnBindTarget();
    emit OnElementDeSelect();
  }
  const std::string name = control->GetEntityName();
  if (ControlOf(name) == control) registry().RemoveByKey(name);
  for (auto it = txtElement_.begin(); it != txtElement_.end(); ++it) {
    if (it->first != 0 && it->second == control) {
      txtElement_.erase(it);
      break;
    }
  }
  discard(control);
}

void layoutor::Clear() {
  dragDriver_->UnBindTarget();
  emit OnElementDeSelect();
  freeControls();
  if (registry_) registry_->Clear();
}

void layoutor::setEditModel(EditModel* model) {
  if (edits_) disconnect(edits_, nullptr, this, nullptr);
  edits_ = model;
  shown_->setEditModel(model);
  if (!model) return;
  connect(model, &EditModel::SelectionChanged, this, [this] { picMain_->Refresh(); });
  connect(model, &EditModel::ElementsRestacked, this, &layoutor::restack, Qt::DirectConnection);
  // What a step, its undo or its redo changed is shown from the label: the
  // element controls this canvas hands the model to rely on it.
  connect(model, &EditModel::ElementsChanged, this, &layoutor::ShowEntities, Qt::DirectConnection);
}

void layoutor::restack(const std::vector<CEntityElementPtr>& elements, bool toFront) {
  if (elements.empty()) {
    if (!edits_ || !edits_->Label()) return;
    for (const automation::Variant& item : *edits_->Label()->BillElements()) {
      const auto e =
          item.IsObject() ? std::dynamic_pointer_cast<CEntityElement>(item.ToObject()) : nullptr;
      if (layoutField* control = controlOf(e.get())) control->ZOrder(0);
    }
  } else if (toFront) {
    for (const CEntityElementPtr& e : elements)
      if (layoutField* control = controlOf(e.get())) control->ZOrder(0);
  } else {
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
      if (layoutField* control = controlOf(it->get())) control->ZOrder(1);
  }
  picMain_->Refresh();
}

void layoutor::Arrange(Arrangement arrangement) {
  if (!edits_ || !edits_->Current()) return;
  layoutField* current = controlOf(edits_->Current().get());
  std::vector<Member> members = selectedMembers(current);
  if (members.empty()) return;
  if (arrangement == Arrangement::BringToFront || arrangement == Arrangement::SendToBack) {
    std::vector<CEntityElementPtr> elements;
    for (const Member& m : members) elements.push_back(m.element);
    const bool front = arrangement == Arrangement::BringToFront;
    edits_->Restack(elements, front, front ? "bring to front" : "send to back");
    return;
  }
  const bool distribute = arrangement == Arrangement::DistributeHorizontally ||
                          arrangement == Arrangement::DistributeVertically;
  if (members.size() < (distribute ? 3u : 2u)) return;
  const QRect ref = members.front().placed;
  std::vector<QRect> target(members.size());
  for (std::size_t i = 0; i < members.size(); ++i) target[i] = members[i].placed;
  if (distribute) {
    // The ends stay; the others spread with equal gaps between them.
    const bool across = arrangement == Arrangement::DistributeHorizontally;
    std::vector<std::size_t> order(members.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    const auto lead = [&](std::size_t i) {
      return across ? members[i].placed.left() : members[i].placed.top();
    };
    const auto extent = [&](std::size_t i) {
      return across ? members[i].placed.width() : members[i].placed.height();
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return lead(a) < lead(b); });
    const int start = lead(order.front());
    const int end = lead(order.back()) + extent(order.back());
    int total = 0;
    for (std::size_t i : order) total += extent(i);
    const double gap = double(end - start - total) / double(order.size() - 1);
    double at = start;
    for (std::size_t i : order) {
      if (across)
        target[i].moveLeft(Nearest(at));
      else
        target[i].moveTop(Nearest(at));
      at += extent(i) + gap;
    }
  } else {
    for (std::size_t i = 1; i < members.size(); ++i) {
      QRect& t = target[i];
      switch (arrangement) {
        case Arrangement::AlignLeft:
          t.moveLeft(ref.left());
          break;
        case Arrangement::AlignCenter:
          t.moveLeft(ref.left() + (ref.width() - t.width()) / 2);
          break;
        case Arrangement::AlignRight:
          t.moveLeft(ref.left() + ref.width() - t.width());
          break;
        case Arrangement::AlignTop:
          t.moveTop(ref.top());
          break;
        case Arrangement::AlignMiddle:
          t.moveTop(ref.top() + (ref.height() - t.height()) / 2);
          break;
        case Arrangement::AlignBottom:
          t.moveTop(ref.top() + ref.height() - t.height());
          break;
        case Arrangement::SameWidth:
          t.setWidth(ref.width());
          break;
        case Arrangement::SameHeight:
          t.setHeight(ref.height());
          break;
        default:
          break;
      }
    }
  }
  // Each snapped to its cells as a drag (or a drag of the far corner) would be.
  const bool sizing =
      arrangement == Arrangement::SameWidth || arrangement == Arrangement::SameHeight;
  const auto ox = static_cast<float>(originX());
  const auto oy = static_cast<float>(originY());
  std::vector<EditModel::BoundsChange> changes;
  for (std::size_t i = 0; i < members.size(); ++i) {
    const Member& m = members[i];
    QRect t = target[i];
    if (!m.control || t == m.placed) continue;
    bool cancel = false;
    if (sizing) {
      DragRect r{t.left(), t.top(), t.left() + t.width(), t.top() + t.height()};
      snapLayout_->m_Dragger_OnResizing(cancel, r);
      const DragRect n = DragGeometry::Normalised(r);
      if (!cancel) t = QRect(n.Left, n.Top, n.Width(), n.Height());
    } else {
      auto left = static_cast<float>(t.left());
      auto top = static_cast<float>(t.top());
      snapLayout_->m_Dragger_OnMoving(cancel, left, top);
      if (!cancel) t.moveTo(Nearest(left), Nearest(top));
    }
    if (cancel || t.width() < 1 || t.height() < 1) continue;
    t = keepOnPage(t, m.placed, sizing);
    if (t == m.placed) continue;
    changes.push_back({m.element, m.bounds, m.control->BoundsFor(t, ox, oy)});
  }
  if (changes.empty()) return;
  // The model moves the elements; their controls follow them.
  edits_->MoveElements(std::move(changes), "arrange", 0);
  picMain_->Refresh();
  emit OnElementPropertyChange(members.front().element->Name());
}

void layoutor::ShowEntities(const std::vector<CEntityElementPtr>& elements) {
  if (elements.empty() || shownAlready_) return;
  const auto ox = static_cast<float>(originX());
  const auto oy = static_cast<float>(originY());
  // A few are found by name; many by one walk over the controls.
  constexpr std::size_t kFew = 64;
  std::unordered_map<const CEntityElement*, layoutField*> controls;
  if (elements.size() > kFew) {
    controls.reserve(txtElement_.size());
    for (auto it = std::next(txtElement_.begin()); it != txtElement_.end(); ++it)
      if (layoutField* control = it->second.data())
        controls.emplace(control->Element().get(), control);
  }
  // Many controls at once are moved with the page off the screen.
  std::optional<PageHold> hold;
  if (elements.size() > 16) hold.emplace(*this);
  for (const CEntityElementPtr& e : elements) {
    layoutField* control = nullptr;
    if (elements.size() > kFew) {
      const auto found = controls.find(e.get());
      control = found != controls.end() ? found->second : nullptr;
    } else {
      control = controlOf(e.get());
    }
    if (control) control->LoadEntity(e, ox, oy);
  }
  if (dragDriver_->TargethWnd() > 0) dragDriver_->Refresh();
}

void layoutor::CommitEdits() {
  for (auto it = std::next(txtElement_.begin()); it != txtElement_.end(); ++it)
    if (layoutField* control = it->second.data()) control->CommitEdit();
}

void layoutor::freeControls() {
  // Every new widget has a polish request queued, and a control repainted
  // while it paints an update for later. Handed out now, in one pass over
  // the queue, they no longer make Qt search the whole queue again for each
  // control freed below.
  if (txtElement_.size() > 1) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
  }
  for (auto it = std::next(txtElement_.begin()); it != txtElement_.end(); ++it)
    discard(it->second.data());
  txtElement_.erase(std::next(txtElement_.begin()), txtElement_.end());
}

void layoutor::InitScales(const automation::CollectionPtr& ColScales,
                          const automation::CollectionPtr& RowScales) {
  dragCell_->setColScales(ColScales);
  dragCell_->setRowScales(RowScales);
  // The scroll position stays: the controls were placed for it.
  snapLayout_->Refresh(scrollX_, scrollY_);
  placeParts();
  pagePaint();
}

int32_t layoutor::BillWidth() const {
  return ShownLabel()->BillWidth();
}
void layoutor::setBillWidth(int32_t width) {
  ShownLabel()->setBillWidth(width);
}
int32_t layoutor::BillHeight() const {
  return ShownLabel()->BillHeight();
}
void layoutor::setBillHeight(int32_t height) {
  ShownLabel()->setBillHeight(height);
}

void layoutor::ShowLabel(CEntityLabelPtr label) {
  shown_->setLabel(std::move(label));
}

const CEntityLabelPtr& layoutor::ShownLabel() const {
  return shown_->Label();
}

void layoutor::SizeChanged() {
  placeParts();
  picMain_->Refresh();
}

void layoutor::BindStyleToolBar(ui::ToolBar* styleToolbar) {
  if (layoutField* target = selectedControl()) target->BindStyleToolBar(styleToolbar);
}

// To every selected element, as one step.
void layoutor::FontChanged(const std::string& FontName, int32_t FontSize) {
  layoutField* target = selectedControl();
  if (!target) return;
  const std::vector<Member> members = selectedMembers(target);
  if (members.empty()) return target->FontChanged(FontName, FontSize);
  std::vector<CEntityElementPtr> elements;
  for (const Member& m : members) elements.push_back(m.element);
  const ElementEdit edit(edits_, elements, "font");
  for (const Member& m : members)
    if (m.control) m.control->FontChanged(FontName, FontSize);
}

// The page's far corner in the page area's pixels, on whole pixels. In
// double: a page near the 32-bit limit at 400 % stays a number.
std::pair<double, double> layoutor::pageEndOnScreen() const {
  return {std::nearbyint(mapping_.ToScreen(BillWidth() - originX())),
          std::nearbyint(mapping_.ToScreen(BillHeight() - originY()))};
}

// The edges are drawn without persistence over the grid that the cell
// layout keeps in the page's image. Lines are cut to the visible page so that
// a page size from a file far beyond the screen costs no more to draw; the
// dots keep their phase, as every line starts at -1.
void layoutor::pagePaint() {
  if (BillWidth() < 1 || BillHeight() < 1) return;
  const auto [pw, ph] = pageEndOnScreen();
  const double reachX = picMain_->width() + 1.0;
  const double reachY = picMain_->height() + 1.0;
  picMain_->setDrawStyle(ui::dsDot);
  if (ph <= reachY) picMain_->Line(-1, ph, std::min(pw, reachX), ph, kEdgeColor);
  if (pw <= reachX) picMain_->Line(pw, -1, pw, std::min(ph, reachY), kEdgeColor);
  picMain_->setDrawStyle(ui::dsSolid);
  drawSelectionFrames();
}

// A frame just outside each selected element; the current one has the
// driver's handles instead when it is bound.
void layoutor::drawSelectionFrames() {
  if (!edits_ || edits_->Selection().size() < 2) return;
  // While the selection is dragged the moving controls show where it is;
  // the frames come back with the release.
  if (dragDriver_->Dragging()) return;
  layoutField* bound = selectedControl();
  picMain_->setFillStyle(ui::fsTransparent);
  for (const CEntityElementPtr& e : edits_->Selection()) {
    layoutField* control = controlOf(e.get());
    if (!control || control == bound) continue;
    const QRect r = control->GeometryInContainer();
    picMain_->BoxStep(r.x() - 2, r.y() - 2, r.width() + 3, r.height() + 3, kSelectionColor);
  }
}

layoutor::PageEdge layoutor::EdgeAt(double X, double Y) const {
  if (BillWidth() <= 0 || BillHeight() <= 0) return PageEdge::None;
  // In double: a page width near the 32-bit limit plus the grab distance
  // must not wrap. The edges are grabbed where the screen shows them.
  const auto [pw, ph] = pageEndOnScreen();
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
  nudgeKey_ = 0;
  if (dragDriver_->TargethWnd() > 0 && dragDriver_->IsResizeCtrlVertex(x, y)) {
    beginDragRecord(selectedControl());
    return;
  }
  dragDriver_->UnBindTarget();
  if (edits_) edits_->Select(nullptr);
  emit OnElementDeSelect();
  const PageEdge edge = EdgeAt(x, y);
  if (edge != PageEdge::None) {
    pageResizing_ = true;
    pageResizeMode_ = edge;
    pageResizeFrom_ = QSize(BillWidth(), BillHeight());
    return;
  }
  if (createMode_) {
    creating_ = true;
    startCell_ = snapLayout_->GetLocalCell(Nearest(pageX(x)), Nearest(pageY(y)));
    mCommFunc::ClearRect(currentCell_);
  } else if (edits_ && button == ui::MaskOf(ui::MouseButton::mbLeft)) {
    banding_ = true;
    bandStart_ = bandEnd_ = QPoint(Nearest(x), Nearest(y));
  }
}

void layoutor::pageMouseMove(int button, int /*shift*/, float x, float y) {
  if (createMode_ && creating_) {
    creationStep(x, y);
    return;
  }
  if (banding_) {
    if (button != ui::MaskOf(ui::MouseButton::mbLeft)) {
      banding_ = false;
      picMain_->Refresh();
    } else {
      bandStep(x, y);
    }
    return;
  }
  if (pageResizing_) {
    pageResizeStep(x, y);
    return;
  }
  switch (EdgeAt(x, y)) {
    case PageEdge::Corner:
      picMain_->setMousePointer(ui::ccSizeNWSE);
      break;
    case PageEdge::Right:
      picMain_->setMousePointer(ui::ccSizeWE);
      break;
    case PageEdge::Bottom:
      picMain_->setMousePointer(ui::ccSizeNS);
      break;
    case PageEdge::None:
      picMain_->setMousePointer(ui::ccDefault);
      break;
  }
}

void layoutor::creationStep(float x, float y) {
  const DragRect cell = snapLayout_->GetLocalCell(Nearest(pageX(x)), Nearest(pageY(y)));
  if (mCommFunc::SameRect(cell, currentCell_)) return;
  currentCell_ = cell;
  const DragRect& s = startCell_;
  const DragRect& c = currentCell_;
  const int32_t left = mCommFunc::Smaller(s.Left, c.Left);
  const int32_t right = s.Left < c.Left ? c.Right : s.Right;
  const int32_t top = mCommFunc::Smaller(s.Top, c.Top);
  const int32_t bottom = s.Top < c.Top ? c.Bottom : s.Bottom;
  band_ = {left, top, right - left, bottom - top};
  picMain_->Refresh();
  picMain_->setFillStyle(ui::fsTransparent);
  picMain_->setDrawWidth(2);
  const QRect band = mapping_.ToScreen(QRect(band_.x, band_.y, band_.w, band_.h));
  picMain_->BoxStep(band.x(), band.y(), band.width(), band.height(), ui::kBlack);
  picMain_->setDrawWidth(1);
}

// The label takes every step; the edit model records the drag as one step
// at its end.
void layoutor::pageResizeStep(float x, float y) {
  int32_t width = BillWidth(), height = BillHeight();
  if (pageResizeMode_ == PageEdge::Right || pageResizeMode_ == PageEdge::Corner)
    width = Nearest(originX() + pageX(x));
  if (pageResizeMode_ == PageEdge::Bottom || pageResizeMode_ == PageEdge::Corner)
    height = Nearest(originY() + pageY(y));
  width = mCommFunc::Larger(width, kMinimumPage);
  height = mCommFunc::Larger(height, kMinimumPage);
  if (edits_ && edits_->Label() == ShownLabel()) {
    edits_->ResizingPage(width, height);
  } else {
    setBillWidth(width);
    setBillHeight(height);
  }
  picMain_->Refresh();
}

void layoutor::pageMouseUp(int /*button*/, int /*shift*/, float /*x*/, float /*y*/) {
  if (banding_) {
    bandEnd();
    return;
  }
  // The frames a drag of the selection left out, once the driver has ended
  // the drag (it hears the release after the canvas).
  if (edits_ && edits_->Selection().size() > 1 && dragDriver_->Dragging())
    QMetaObject::invokeMethod(
        this, [this] { picMain_->Refresh(); }, Qt::QueuedConnection);
  if (createMode_ && creating_) {
    picMain_->Refresh();
    creating_ = false;
    createMode_ = false;
    const DragRect& c = currentCell_;
    if (c.Left == c.Right || c.Top == c.Bottom) return;
    emit OnElementCreate(static_cast<uint8_t>(createCtrlType_),
                         static_cast<float>(originX() + band_.x), static_cast<float>(band_.w),
                         static_cast<float>(originY() + band_.y), static_cast<float>(band_.h));
    return;
  }
  if (pageResizing_) {
    // Ended before the event, so that a listener that fails leaves no drag
    // running.
    pageResizing_ = false;
    const CEntityLabelPtr label = ShownLabel();
    emit OnBillResize();
    if (!edits_ || edits_->Label() != label) return;
    if (label->BillWidth() == pageResizeFrom_.width() &&
        label->BillHeight() == pageResizeFrom_.height())
      return;
    edits_->RecordPageSize(pageResizeFrom_.width(), pageResizeFrom_.height(), "page size");
    SizeChanged();
  }
}

void layoutor::pageKeyDown(int& keyCode, int shift) {
  if (keyCode == kDeleteKey) {
    if (edits_ && edits_->Selection().size() > 1) return DeleteSelection();
    if (layoutField* target = selectedControl()) raiseDelete(target, target->GetEntityName());
    return;
  }
  if (edits_ && keyCode == kKeyA && ui::Holds(shift, ui::ShiftKey::smCtrl)) {
    edits_->SelectAll();
    bindCurrent();
    return;
  }
  if (edits_ && keyCode >= kLeftKey && keyCode <= kDownKey) return nudge(keyCode, shift);
  if (keyCode == kKeyS && ui::Holds(shift, ui::ShiftKey::smCtrl)) emit OnBillSave();
}

void layoutor::pageKeyPress(int& keyAscii) {
  if (keyAscii != kEscape) return;
  creating_ = false;
  mCommFunc::ClearRect(currentCell_);
  if (edits_ && !edits_->Selection().empty()) {
    dragDriver_->UnBindTarget();
    edits_->Select(nullptr);
    emit OnElementDeSelect();
  }
  picMain_->Refresh();
}

layoutField* layoutor::DeletingControl() const {
  return deletingControl_.data();
}

void layoutor::raiseDelete(layoutField* control, const std::string& elementName) {
  // Restored however the listener leaves (it may raise).
  struct Restore {
    QPointer<layoutField>& slot;
    QPointer<layoutField> outer;
    ~Restore() { slot = outer; }
  } restore{deletingControl_, deletingControl_};
  deletingControl_ = control;
  emit OnElementDelete(elementName);
}

// Ctrl or Shift adds the element to the selection or takes it out; a plain
// press on a selected element keeps the selection, so that all of it drags.
void layoutor::elementMouseDown(layoutField* control, int shift, float x, float y) {
  nudgeKey_ = 0;
  const CEntityElementPtr element = control->Loaded() ? control->Element() : nullptr;
  if (edits_ && element) {
    const bool toggle =
        ui::Holds(shift, ui::ShiftKey::smCtrl) || ui::Holds(shift, ui::ShiftKey::smShift);
    if (toggle) {
      edits_->ToggleSelected(element);
      if (!edits_->IsSelected(element.get())) {
        dragDriver_->UnBindTarget();
        dragGroup_.clear();
        picMain_->SetFocus();
        return;
      }
    } else if (!edits_->IsSelected(element.get())) {
      edits_->Select(element);
    } else {
      edits_->setSelection(edits_->Selection(), element);
    }
  }
  beginDragRecord(control);
  dragDriver_->BindTarget(control, x * static_cast<float>(automation::TwipsPerPixelX()),
                          y * static_cast<float>(automation::TwipsPerPixelY()));
  picMain_->SetFocus();
  emit OnElementSelect(control->GetEntityName());
}

layoutField* layoutor::controlOf(const CEntityElement* element) const {
  if (!element) return nullptr;
  layoutField* control = ControlOf(element->Name());
  if (control && control->Element().get() == element) return control;
  for (auto it = std::next(txtElement_.begin()); it != txtElement_.end(); ++it)
    if (it->second && it->second->Element().get() == element) return it->second.data();
  return nullptr;
}

std::vector<layoutor::Member> layoutor::selectedMembers(layoutField* first) const {
  std::vector<Member> members;
  const auto add = [&members](layoutField* control) {
    if (!control || !control->Loaded() || !control->Element()) return;
    members.push_back({control, control->Element(), ElementBounds::Of(*control->Element()),
                       control->DragPlacement()});
  };
  add(first);
  if (!edits_) return members;
  if (!members.empty() && !edits_->IsSelected(members.front().element.get())) return members;
  for (const CEntityElementPtr& e : edits_->Selection()) {
    if (!members.empty() && e == members.front().element) continue;
    add(controlOf(e.get()));
  }
  return members;
}

// The places the elements had when a press began a drag: every step of that
// drag is one step to undo.
void layoutor::beginDragRecord(layoutField* control) {
  dragGroup_.clear();
  groupOffset_ = QPoint();
  if (!edits_ || !control) return;
  dragGroup_ = selectedMembers(control);
  dragKey_ = edits_->NewMergeKey();
}

// Every step hands the whole group under the drag's key: the model merges
// them into one step. A member its step left where it was keeps what it
// stores (a place from a file need not be a whole pixel).
void layoutor::writeDrag(bool group) {
  const auto ox = static_cast<float>(originX());
  const auto oy = static_cast<float>(originY());
  std::vector<EditModel::BoundsChange> changes;
  changes.reserve(dragGroup_.size());
  for (std::size_t i = 0; i < dragGroup_.size(); ++i) {
    const Member& m = dragGroup_[i];
    const bool moved = m.control && (i == 0 || group);
    changes.push_back(
        {m.element, m.bounds,
         moved ? m.control->TakePlacedBounds(ox, oy, false) : ElementBounds::Of(*m.element)});
  }
  const QScopedValueRollback<bool> shown(shownAlready_, true);
  edits_->MoveElements(std::move(changes), "move", dragKey_);
}

layoutor::PageBounds layoutor::pageBounds() const {
  return {Nearest(-originX()) + int64_t{CDraggerCellLayoutEx::kFirstBorder},
          Nearest(-originY()) + int64_t{CDraggerCellLayoutEx::kFirstBorder},
          Nearest(BillWidth() - originX()), Nearest(BillHeight() - originY())};
}

// On each axis where the element lay wholly on the page before and its
// snapped place `t` leaves it, the place goes back onto the page, snapped:
// a moved element to the nearest border that keeps it on; a sized one with
// its far edge at the last border on the page (one past it, as a resize
// snaps) and its near edge back by the extent it was given, to the nearest
// border. Where no snapped place fits, the axis keeps its place before.
// Elements already (partly) outside are not held back, as in a drag.
QRect layoutor::keepOnPage(QRect t, const QRect& before, bool sized) {
  const PageBounds page = pageBounds();
  const bool snapping = snapLayout_->Active();
  for (const bool across : {true, false}) {
    const int64_t lo = across ? page.left : page.top;
    const int64_t hi = across ? page.right : page.bottom;
    const int64_t was = across ? before.left() : before.top();
    const int64_t wasExtent = across ? before.width() : before.height();
    int64_t at = across ? t.left() : t.top();
    const int64_t extent = across ? t.width() : t.height();
    if (was < lo || was + wasExtent > hi || (at >= lo && at + extent <= hi)) continue;
    // The borders around v on this axis.
    const auto cell = [&](int64_t v) {
      if (!snapping) return std::pair<int64_t, int64_t>(v, v);
      const DragRect c = across ? snapLayout_->GetLocalCell(Clamp32(v), before.top())
                                : snapLayout_->GetLocalCell(before.left(), Clamp32(v));
      return across ? std::pair<int64_t, int64_t>(c.Left, c.Right)
                    : std::pair<int64_t, int64_t>(c.Top, c.Bottom);
    };
    const auto atOrBelow = [&](int64_t v) { return cell(v).first; };
    const auto atOrAbove = [&](int64_t v) {
      const auto [below, above] = cell(v);
      return below >= v ? below : above;
    };
    int64_t end = at + extent;
    if (sized) {
      if (end > hi) {
        end = atOrBelow(hi - 1) + 1;
        const int64_t want = end - extent;
        const auto [below, above] = cell(want);
        at = want - below <= above - want ? below : above;
      }
      if (at < lo) at = atOrAbove(lo);
    } else if (end > hi) {
      at = atOrBelow(hi - extent);
      end = at + extent;
    } else {
      at = atOrAbove(lo);
      end = at + extent;
    }
    if (at < lo || end > hi || end <= at) {
      at = was;
      end = was + wasExtent;
    }
    if (across)
      t.setRect(Clamp32(at), t.top(), Clamp32(end - at), t.height());
    else
      t.setRect(t.left(), Clamp32(at), t.width(), Clamp32(end - at));
  }
  return t;
}

// The others move by the offset the snap gave the grabbed element, cut so
// that none leaves the page (elements already outside it are not held back).
void layoutor::moveGroup(layoutField* target) {
  const QRect start = dragGroup_.front().placed;
  QPoint offset = target->DragPlacement().topLeft() - start.topLeft();
  const PageBounds page = pageBounds();
  int64_t dxMin = INT32_MIN, dxMax = INT32_MAX, dyMin = dxMin, dyMax = dxMax;
  for (const Member& m : dragGroup_) {
    dxMin = std::max(dxMin, page.left - m.placed.left());
    dxMax = std::min(dxMax, page.right - m.placed.left() - m.placed.width());
    dyMin = std::max(dyMin, page.top - m.placed.top());
    dyMax = std::min(dyMax, page.bottom - m.placed.top() - m.placed.height());
  }
  if (dxMin <= dxMax) offset.setX(Clamp32(std::clamp<int64_t>(offset.x(), dxMin, dxMax)));
  if (dyMin <= dyMax) offset.setY(Clamp32(std::clamp<int64_t>(offset.y(), dyMin, dyMax)));
  // A layer whose controls all move with the group is moved whole: one
  // window move for a few dozen controls (a selection of all, or of a band,
  // fills whole layers). Only where the screen shows the step exactly as
  // each control's own placement would.
  std::unordered_map<ui::ControlLayer*, int> moving;
  const QPoint screenStep = mapping_.ToScreen(QRect(offset - groupOffset_, QSize())).topLeft();
  const bool exact = mapping_.Zoom() == 1.0;
  if (exact && dragGroup_.size() > 16)
    for (const Member& m : dragGroup_)
      if (m.control)
        if (ui::ControlLayer* layer = ui::ControlLayer::Of(m.control)) ++moving[layer];
  // The grabbed control's layer is left out: the driver has moved that
  // control already.
  const ui::ControlLayer* grabbed = ui::ControlLayer::Of(target);
  for (auto it = moving.begin(); it != moving.end();)
    it = it->first != grabbed && it->second == it->first->ControlCount() ? std::next(it)
                                                                         : moving.erase(it);
  for (const auto& [layer, count] : moving) layer->Translate(screenStep);
  for (const Member& m : dragGroup_) {
    if (!m.control) continue;
    const QRect to(m.placed.topLeft() + offset, m.placed.size());
    if (moving.count(ui::ControlLayer::Of(m.control)))
      m.control->CarriedTo(to);
    else
      m.control->setDragPlacement(to);
  }
  groupOffset_ = offset;
  // One repaint, with the page's own drawing, when the step is done.
  picMain_->Invalidate(true);
}

// The driver has placed the grabbed control; the others of a group follow,
// and the model writes every element before the step is reported.
void layoutor::driverDraged() {
  layoutField* target = selectedControl();
  if (!target) return;
  const bool ours =
      edits_ && edits_->Label() && !dragGroup_.empty() && dragGroup_.front().control == target;
  if (ours) {
    const bool group =
        dragGroup_.size() > 1 && dragDriver_->DragMode() == CDraggerDriver::Mode::ModeMove;
    if (group) moveGroup(target);
    writeDrag(group);
  } else {
    // No edit model (or a drag this canvas did not see begin): the control
    // writes its element itself.
    target->NotifyMoved(static_cast<float>(originX()), static_cast<float>(originY()));
  }
  emit OnElementPropertyChange(target->GetEntityName());
}

// A drag on empty page with no tool selects the elements the band touches.
void layoutor::bandStep(float x, float y) {
  bandEnd_ = QPoint(Nearest(x), Nearest(y));
  picMain_->Refresh();
  const QRect band = QRect(bandStart_, bandEnd_).normalized();
  if (band.width() < kBandThreshold && band.height() < kBandThreshold) return;
  picMain_->setFillStyle(ui::fsTransparent);
  picMain_->setDrawStyle(ui::dsDot);
  picMain_->BoxStep(band.x(), band.y(), band.width(), band.height(), ui::kBlack);
  picMain_->setDrawStyle(ui::dsSolid);
}

void layoutor::bandEnd() {
  banding_ = false;
  const QRect band = QRect(bandStart_, bandEnd_).normalized();
  if (edits_ && edits_->Label() &&
      (band.width() >= kBandThreshold || band.height() >= kBandThreshold)) {
    std::vector<CEntityElementPtr> touched;
    for (const automation::Variant& item : *edits_->Label()->BillElements()) {
      if (!item.IsObject()) continue;
      const auto e = std::dynamic_pointer_cast<CEntityElement>(item.ToObject());
      layoutField* control = e ? controlOf(e.get()) : nullptr;
      if (control && control->GeometryInContainer().intersects(band)) touched.push_back(e);
    }
    CEntityElementPtr current = touched.empty() ? nullptr : touched.front();
    edits_->setSelection(std::move(touched), current);
    bindCurrent();
  }
  picMain_->Refresh();
}

void layoutor::DeleteSelection() {
  if (!edits_) return;
  // Each through the control that shows it: names may repeat.
  std::vector<QPointer<layoutField>> controls;
  for (const CEntityElementPtr& e : edits_->Selection())
    if (e->TypeCode() != betBarcode)
      if (layoutField* control = controlOf(e.get())) controls.emplace_back(control);
  if (controls.empty()) return;
  const EditModel::Macro step(edits_, "delete");
  for (const QPointer<layoutField>& control : controls)
    if (control) raiseDelete(control, control->GetEntityName());
}

void layoutor::tabTo(bool forward) {
  if (!edits_->Label()) return;
  struct Stop {
    int32_t tabIndex;
    int32_t index;
    CEntityElementPtr element;
  };
  std::vector<Stop> stops;
  int32_t index = 0;
  for (const automation::Variant& item : *edits_->Label()->BillElements()) {
    ++index;
    const auto e =
        item.IsObject() ? std::dynamic_pointer_cast<CEntityElement>(item.ToObject()) : nullptr;
    if (e && controlOf(e.get())) stops.push_back({e->TabIndex(), index, e});
  }
  if (stops.empty()) return;
  std::stable_sort(stops.begin(), stops.end(),
                   [](const Stop& a, const Stop& b) { return a.tabIndex < b.tabIndex; });
  std::size_t at = forward ? 0 : stops.size() - 1;
  for (std::size_t i = 0; i < stops.size(); ++i) {
    if (stops[i].element != edits_->Current()) continue;
    at = forward ? (i + 1) % stops.size() : (i + stops.size() - 1) % stops.size();
    break;
  }
  nudgeKey_ = 0;
  edits_->Select(stops[at].element);
  bindCurrent();
}

void layoutor::bindCurrent() {
  layoutField* control = edits_ && edits_->Current() ? controlOf(edits_->Current().get()) : nullptr;
  if (!control || selectedControl() == control) return;
  dragDriver_->BindTarget(control, 0, 0);
  // A bind starts a drag, as a press does; the release that ends it comes
  // here at once, so the control takes presses again.
  emit picMain_->MouseUp(ui::MaskOf(ui::MouseButton::mbLeft), 0, 0, 0);
  emit OnElementSelect(control->GetEntityName());
}

QPoint layoutor::NextCellOffset(const CEntityElement& element) {
  const int64_t x = Nearest(element.Left() / automation::TwipsPerPixelX() - originX());
  const int64_t y = Nearest(element.Top() / automation::TwipsPerPixelY() - originY());
  const DragRect cell = snapLayout_->GetLocalCell(Clamp32(x + 1), Clamp32(y + 1));
  const DragRect next = snapLayout_->GetLocalCell(Clamp32(int64_t{cell.Right} + 2),
                                                  Clamp32(int64_t{cell.Bottom} + 2));
  bool cancel = false;
  auto left = static_cast<float>(x + next.Left - int64_t{cell.Left});
  auto top = static_cast<float>(y + next.Top - int64_t{cell.Top});
  snapLayout_->m_Dragger_OnMoving(cancel, left, top);
  if (cancel) return {};
  return {Clamp32(int64_t{Nearest(left)} - x, kMaxStep),
          Clamp32(int64_t{Nearest(top)} - y, kMaxStep)};
}

// Arrows move the selection one cell of the snap layout, Shift+arrow grows or
// shrinks it by one cell, Ctrl+arrow moves it one pixel. A run of presses on
// one selection is one step. Borders and places from a file may lie anywhere
// in 32 bits: the sums are taken in 64.
void layoutor::nudge(int keyCode, int shift) {
  layoutField* current = edits_->Current() ? controlOf(edits_->Current().get()) : nullptr;
  const std::vector<Member> members = selectedMembers(current);
  if (members.empty()) return;
  const bool resize = ui::Holds(shift, ui::ShiftKey::smShift);
  const bool pixel = ui::Holds(shift, ui::ShiftKey::smCtrl);
  const int dirX = keyCode == kLeftKey ? -1 : keyCode == kRightKey ? 1 : 0;
  const int dirY = keyCode == kUpKey ? -1 : keyCode == kDownKey ? 1 : 0;
  // The current element's cells give the step; every selected element
  // takes the same.
  const QRect first = members.front().placed;
  const int64_t left0 = first.left(), top0 = first.top();
  const int64_t right0 = left0 + first.width(), bottom0 = top0 + first.height();
  QPoint offset(0, 0);
  QSize grow(0, 0);
  if (pixel) {
    offset = QPoint(dirX, dirY);
  } else if (resize) {
    // The far edge to the far border of the next (or the previous) cell,
    // then snapped as a drag of the corner handle would be.
    const DragRect last = snapLayout_->GetLocalCell(Clamp32(right0 - 2), Clamp32(bottom0 - 2));
    int64_t right = right0, bottom = bottom0;
    if (dirX != 0) {
      const DragRect next = snapLayout_->GetLocalCell(
          Clamp32(dirX > 0 ? int64_t{last.Right} + 2 : int64_t{last.Left} - 2),
          Clamp32(int64_t{last.Top} + 1));
      right += int64_t{next.Right} - last.Right;
    }
    if (dirY != 0) {
      const DragRect next = snapLayout_->GetLocalCell(
          Clamp32(int64_t{last.Left} + 1),
          Clamp32(dirY > 0 ? int64_t{last.Bottom} + 2 : int64_t{last.Top} - 2));
      bottom += int64_t{next.Bottom} - last.Bottom;
    }
    if (right <= left0 || bottom <= top0) return;
    DragRect proposal{first.left(), first.top(), Clamp32(right, kMaxStep),
                      Clamp32(bottom, kMaxStep)};
    bool cancel = false;
    snapLayout_->m_Dragger_OnResizing(cancel, proposal);
    if (cancel) return;
    const DragRect n = DragGeometry::Normalised(proposal);
    grow = QSize(Clamp32(int64_t{n.Right} - n.Left - first.width(), kMaxStep),
                 Clamp32(int64_t{n.Bottom} - n.Top - first.height(), kMaxStep));
  } else {
    // Into the next cell, snapped there as a drag would be.
    const DragRect cell = snapLayout_->GetLocalCell(Clamp32(left0 + 1), Clamp32(top0 + 1));
    const int64_t x = dirX > 0   ? int64_t{cell.Right} + 2
                      : dirX < 0 ? int64_t{cell.Left} - 2
                                 : int64_t{cell.Left} + 1;
    const int64_t y = dirY > 0   ? int64_t{cell.Bottom} + 2
                      : dirY < 0 ? int64_t{cell.Top} - 2
                                 : int64_t{cell.Top} + 1;
    const DragRect next = snapLayout_->GetLocalCell(Clamp32(x), Clamp32(y));
    bool cancel = false;
    auto left = static_cast<float>(left0 + next.Left - int64_t{cell.Left});
    auto top = static_cast<float>(top0 + next.Top - int64_t{cell.Top});
    snapLayout_->m_Dragger_OnMoving(cancel, left, top);
    if (cancel || !std::isfinite(left) || !std::isfinite(top)) return;
    offset = QPoint(Clamp32(int64_t{Nearest(left)} - left0, kMaxStep),
                    Clamp32(int64_t{Nearest(top)} - top0, kMaxStep));
  }
  if (!offset.isNull()) {
    // None leaves the page.
    const PageBounds page = pageBounds();
    for (const Member& m : members) {
      if (offset.x() < 0 && m.placed.left() + offset.x() < page.left) offset.setX(0);
      if (offset.x() > 0 && m.placed.left() + m.placed.width() + offset.x() > page.right)
        offset.setX(0);
      if (offset.y() < 0 && m.placed.top() + offset.y() < page.top) offset.setY(0);
      if (offset.y() > 0 && m.placed.top() + m.placed.height() + offset.y() > page.bottom)
        offset.setY(0);
    }
  }
  if (offset.isNull() && grow.isNull()) return;
  if (nudgeKey_ == 0) nudgeKey_ = edits_->NewMergeKey();
  const auto ox = static_cast<float>(originX());
  const auto oy = static_cast<float>(originY());
  std::vector<EditModel::BoundsChange> changes;
  changes.reserve(members.size());
  for (const Member& m : members) {
    if (!m.control) continue;
    const QSize size(std::max(1, m.placed.width() + grow.width()),
                     std::max(1, m.placed.height() + grow.height()));
    changes.push_back({m.element, m.bounds,
                       m.control->BoundsFor(QRect(m.placed.topLeft() + offset, size), ox, oy)});
  }
  // The model moves the elements; their controls follow them.
  edits_->MoveElements(std::move(changes), "nudge", nudgeKey_);
  picMain_->Refresh();
  emit OnElementPropertyChange(members.front().element->Name());
}

void layoutor::holdPageForResnap(bool dragEnds) {
  if (!dragEnds || !dragCell_->RulerDragging() || resnapHold_) return;
  resnapHold_ = true;
  HoldPage();
}

void layoutor::releasePage() {
  if (!resnapHold_) return;
  resnapHold_ = false;
  ReleasePage();
}

// A page that is not shown takes its children's moves and appearances
// without asking the window system to walk the siblings of each.
void layoutor::HoldPage() {
  if (pageHolds_++ > 0) return;
  pageWasShown_ = picMain_->isVisibleTo(this);
  pageHadFocus_ = picMain_->hasFocus();
  // The focus waits on the canvas itself: left to the window system it
  // would pass to the next widget of the window, which may act on getting
  // and losing it (a box choosing its entry).
  if (pageHadFocus_) setFocus(Qt::OtherFocusReason);
  picMain_->hide();
  // The table is drawn once, when the page comes back.
  if (dragCell_) dragCell_->HoldRedraw();
}

void layoutor::ReleasePage() {
  if (pageHolds_ <= 0 || --pageHolds_ > 0) return;
  // The page's resize, held back while it was hidden, asks for the table
  // again as it is shown: the one drawing comes after that.
  if (pageWasShown_) picMain_->show();
  ui::ControlLayer::SettleShapes(picMain_);
  if (dragCell_) dragCell_->ReleaseRedraw();
  if (pageWasShown_ && pageHadFocus_) picMain_->setFocus();
}

// Every registered control gives the bounds its re-snapped placement stands
// for, and the model writes them with the scale lists as one step (the
// label's lists before the drag; the cell layout has stored the new ones in
// it), before the events report the drag. The walk is in control order and
// asks the registry whether each control is the one found under its name:
// each control gives only its own element's bounds, and this way the walk is
// not bound by the registry's 16-bit count. Without an edit model for the
// shown label the controls write their elements themselves.
void layoutor::cellResized() {
  const auto ox = static_cast<float>(originX());
  const auto oy = static_cast<float>(originY());
  const bool record = edits_ && edits_->Label() && edits_->Label() == ShownLabel();
  CStringsPtr oldCols = std::exchange(colScalesBefore_, nullptr);
  CStringsPtr oldRows = std::exchange(rowScalesBefore_, nullptr);
  if (record && (!oldCols || !oldRows)) {
    oldCols = ShownLabel()->ColScales()->Clone();
    oldRows = ShownLabel()->RowScales()->Clone();
  }
  std::vector<EditModel::BoundsChange> moved;
  for (auto it = std::next(txtElement_.begin()); it != txtElement_.end(); ++it) {
    layoutField* control = it->second.data();
    if (!control || ControlOf(control->GetEntityName()) != control) continue;
    if (!record) {
      control->NotifyResnapped(ox, oy);
      continue;
    }
    if (!control->Loaded() || !control->Element()) continue;
    const CEntityElementPtr& element = control->Element();
    const ElementBounds before = ElementBounds::Of(*element);
    const ElementBounds after = control->TakePlacedBounds(ox, oy, true);
    if (!(before == after)) moved.push_back({element, before, after});
  }
  if (record) {
    // The cell layout has placed the controls already.
    const QScopedValueRollback<bool> shown(shownAlready_, true);
    edits_->RecordScales(oldCols, oldRows, std::move(moved));
  }
  emit OnElementPropertyChange(std::string());
  emit OnScaleChanged();
}

}  // namespace tfcanvas
