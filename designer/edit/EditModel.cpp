#include "designer/edit/EditModel.h"

#include "designer/edit/ElementEdit.h"

#include <QSignalBlocker>
#include <QUndoStack>
#include <algorithm>
#include <typeinfo>

#include "designer/edit/ElementListCommand.h"
#include "designer/edit/ElementStateCommand.h"
#include "designer/edit/GeometryCommand.h"
#include "designer/edit/PageSizeCommand.h"
#include "designer/edit/ReorderCommand.h"
#include "designer/edit/ScalesCommand.h"
#include "designer/edit/UndoStep.h"

namespace tfcanvas {

namespace {

CEntityElementPtr ElementOf(const automation::Variant& item) {
  if (!item.IsObject()) return nullptr;
  return std::dynamic_pointer_cast<CEntityElement>(item.ToObject());
}

CStringsPtr CopyOf(const CStringsPtr& list) {
  auto copy = std::make_shared<CStrings>();
  if (list) copy->Copy(list);
  return copy;
}

}  // namespace

EditModel::EditModel(QObject* parent) : QObject(parent), stack_(new QUndoStack(this)) {
  stack_->setUndoLimit(kUndoLimit);
  // A macro a host built on the stack itself, beyond the limit, is trimmed
  // once the stack has told everyone of it; the model's own macros are
  // trimmed as they close.
  connect(stack_, &QUndoStack::indexChanged, this, [this] {
    if (undoBytes_ <= undoByteLimit_ || trimPending_ || macroDepth_ > 0) return;
    trimPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          trimPending_ = false;
          trimUndo();
        },
        Qt::QueuedConnection);
  });
}

// The steps count themselves out of this model as they go: they go first.
EditModel::~EditModel() {
  stack_->blockSignals(true);
  delete stack_;
}

void EditModel::setLabel(CEntityLabelPtr label) {
  stack_->clear();
  label_ = std::move(label);
  notePageSize();
  selection_.clear();
  current_.reset();
  emit SelectionChanged();
}

// ---- selection ----

bool EditModel::IsSelected(const CEntityElement* element) const {
  return std::any_of(selection_.begin(), selection_.end(),
                     [element](const CEntityElementPtr& e) { return e.get() == element; });
}

void EditModel::Select(const CEntityElementPtr& element) {
  selection_.clear();
  if (element) selection_.push_back(element);
  current_ = element;
  emit SelectionChanged();
}

void EditModel::ToggleSelected(const CEntityElementPtr& element) {
  if (!element) return;
  const auto it = std::find(selection_.begin(), selection_.end(), element);
  if (it != selection_.end()) {
    selection_.erase(it);
    if (current_ == element) current_ = selection_.empty() ? nullptr : selection_.back();
  } else {
    selection_.push_back(element);
    current_ = element;
  }
  emit SelectionChanged();
}

void EditModel::SelectAll() {
  std::vector<CEntityElementPtr> all;
  if (label_) {
    const automation::CollectionPtr elements = label_->BillElements();
    all.reserve(static_cast<std::size_t>(elements->Count()));
    for (const automation::Variant& item : *elements)
      if (CEntityElementPtr e = ElementOf(item); e && e->TypeCode() != betTable) all.push_back(e);
  }
  CEntityElementPtr current = current_ && IsSelected(current_.get()) ? current_ : nullptr;
  if (!current && !all.empty()) current = all.front();
  setSelection(std::move(all), current);
}

void EditModel::setSelection(std::vector<CEntityElementPtr> elements, CEntityElementPtr current) {
  selection_ = std::move(elements);
  current_ = std::move(current);
  emit SelectionChanged();
}

// ---- the stack's memory ----

void EditModel::setUndoByteLimit(std::size_t bytes) {
  undoByteLimit_ = bytes;
  trimUndo();
}

void EditModel::push(std::shared_ptr<EditCommand> command) {
  stack_->push(new UndoStep(std::move(command), false));
  trimUndo();
}

namespace {

// What one step on the stack holds: one of ours, or a macro of them (the
// stack's own command, whose children are the steps); anything else cannot
// be put back onto a rebuilt stack.
bool StepBytes(const QUndoCommand& step, std::size_t& bytes) {
  if (const auto* ours = dynamic_cast<const UndoStep*>(&step)) {
    bytes += ours->Bytes();
    return true;
  }
  if (typeid(step) != typeid(QUndoCommand)) return false;
  for (int i = 0; i < step.childCount(); ++i)
    if (!StepBytes(*step.child(i), bytes)) return false;
  return true;
}

// A step taken off the stack to be put back: our command, or a macro of
// such steps.
struct KeptStep {
  std::shared_ptr<EditCommand> command;
  QString text;
  std::vector<KeptStep> children;

  static KeptStep Of(const QUndoCommand& step) {
    if (const auto* ours = dynamic_cast<const UndoStep*>(&step)) return {ours->Command(), {}, {}};
    KeptStep macro{nullptr, step.text(), {}};
    macro.children.reserve(static_cast<std::size_t>(step.childCount()));
    for (int i = 0; i < step.childCount(); ++i) macro.children.push_back(Of(*step.child(i)));
    return macro;
  }

  void PushOnto(QUndoStack& stack, std::vector<UndoStep*>& restored) const {
    if (command) {
      auto* step = new UndoStep(command, true);
      restored.push_back(step);
      stack.push(step);  // a restoring step merges with nothing: the stack keeps it
      return;
    }
    stack.beginMacro(text);
    for (const KeptStep& child : children) child.PushOnto(stack, restored);
    stack.endMacro();
  }
};

}  // namespace

// The stack can only drop its oldest steps by count, so for memory it is
// rebuilt: the kept steps' commands go back onto it as they are, neither
// done nor undone again, with the current step and the clean step where they
// were. Only done steps go, and never the newest; while a macro is open
// nothing is dropped (it is tried again when the macro closes).
void EditModel::trimUndo() {
  if (undoBytes_ <= undoByteLimit_) return;
  const int count = stack_->count();
  const int index = stack_->index();
  if (index == 0 || !stack_->canUndo()) return;  // nothing done, or a macro open

  std::size_t total = undoBytes_;
  int drop = 0;
  while (drop < index && drop < count - 1 && total > undoByteLimit_) {
    std::size_t bytes = 0;
    if (!StepBytes(*stack_->command(drop), bytes)) return;
    total -= std::min(bytes, total);
    ++drop;
  }
  if (drop == 0) return;
  for (int i = drop; i < count; ++i) {
    std::size_t bytes = 0;
    if (!StepBytes(*stack_->command(i), bytes)) return;
  }

  // The kept commands, held while the stack lets go of its own.
  std::vector<KeptStep> kept;
  kept.reserve(static_cast<std::size_t>(count - drop));
  for (int i = drop; i < count; ++i) kept.push_back(KeptStep::Of(*stack_->command(i)));
  const int clean = stack_->cleanIndex();
  const bool wasClean = stack_->isClean();
  const bool couldUndo = stack_->canUndo(), couldRedo = stack_->canRedo();
  const QString undoText = stack_->undoText(), redoText = stack_->redoText();

  std::vector<UndoStep*> restored;
  {
    // Views see one change of the index, not the rebuilding.
    const QSignalBlocker quiet(stack_);
    stack_->clear();
    for (std::size_t k = 0; k < kept.size(); ++k) {
      if (clean - drop == static_cast<int>(k)) stack_->setClean();
      kept[k].PushOnto(*stack_, restored);
    }
    if (clean - drop == static_cast<int>(kept.size())) stack_->setClean();
    // The clean step is gone: no step gives the saved label again.
    if (clean < drop) stack_->resetClean();
    stack_->setIndex(index - drop);  // undoes nothing: the undone steps are restoring
  }
  for (UndoStep* step : restored) step->Restored();

  emit stack_->indexChanged(stack_->index());
  if (stack_->isClean() != wasClean) emit stack_->cleanChanged(stack_->isClean());
  if (stack_->canUndo() != couldUndo) emit stack_->canUndoChanged(stack_->canUndo());
  if (stack_->canRedo() != couldRedo) emit stack_->canRedoChanged(stack_->canRedo());
  if (stack_->undoText() != undoText) emit stack_->undoTextChanged(stack_->undoText());
  if (stack_->redoText() != redoText) emit stack_->redoTextChanged(stack_->redoText());
}

// ---- gestures ----

void EditModel::BeginMacro(const std::string& text) {
  ++macroDepth_;
  stack_->beginMacro(QString::fromStdString(text));
}

// The stack has told of the closed macro when endMacro returns: the rebuild
// of a trim no longer runs inside its signals.
void EditModel::EndMacro() {
  if (macroDepth_ == 0) return;
  stack_->endMacro();
  if (--macroDepth_ == 0) trimUndo();
}

void EditModel::InsertElement(const CEntityElementPtr& element, std::int32_t index,
                              const std::string& text) {
  if (!label_ || !element) return;
  const std::int32_t count = label_->BillElements()->Count();
  if (index < 1 || index > count) index = count + 1;
  push(std::make_shared<ElementListCommand>(
      *this, std::vector<ElementListCommand::Placed>{{index, element}}, true,
      QString::fromStdString(text)));
}

void EditModel::ChangeElements(const std::vector<CEntityElementPtr>& elements,
                               const std::string& text,
                               const std::function<void(CEntityElement&)>& change) {
  {
    const ElementEdit edit(this, elements, text);
    for (const CEntityElementPtr& e : elements)
      if (e) change(*e);
  }
  emit ElementsChanged(elements);
}

void EditModel::RemoveElements(const std::vector<CEntityElementPtr>& elements,
                               const std::string& text) {
  if (!label_) return;
  std::vector<ElementListCommand::Placed> placed;
  for (const CEntityElementPtr& e : elements)
    if (const std::int32_t i = IndexOf(e.get()); i > 0) placed.emplace_back(i, e);
  if (placed.empty()) return;
  push(std::make_shared<ElementListCommand>(*this, std::move(placed), false,
                                            QString::fromStdString(text)));
}

void EditModel::RecordBounds(std::vector<BoundsChange> changes, const std::string& text,
                             int mergeKey) {
  if (!label_) return;
  const bool moved = std::any_of(changes.begin(), changes.end(),
                                 [](const BoundsChange& c) { return !(c.before == c.after); });
  // A first step that moves nothing opens no step; later ones still merge.
  if (!moved && mergeKey == 0) return;
  auto command = std::make_shared<GeometryCommand>(*this, std::move(changes),
                                                   QString::fromStdString(text), mergeKey);
  if (!moved) command->setObsolete(true);
  push(std::move(command));
}

void EditModel::MoveElements(std::vector<BoundsChange> changes, const std::string& text,
                             int mergeKey) {
  if (!label_ || changes.empty()) return;
  ApplyBounds(changes, true);
  RecordBounds(std::move(changes), text, mergeKey);
}

void EditModel::RecordStates(std::vector<StateChange> changes, const std::string& text) {
  if (!label_ || changes.empty()) return;
  push(std::make_shared<ElementStateCommand>(*this, std::move(changes),
                                             QString::fromStdString(text)));
}

void EditModel::RecordPageSize(std::int32_t oldWidth, std::int32_t oldHeight,
                               const std::string& text) {
  if (!label_) return;
  const PageSizeCommand::Size before{oldWidth, oldHeight};
  const PageSizeCommand::Size after{label_->BillWidth(), label_->BillHeight()};
  notePageSize();
  if (before.width == after.width && before.height == after.height) return;
  push(std::make_shared<PageSizeCommand>(*this, before, after, true, QString::fromStdString(text)));
}

void EditModel::RecordPageSize(const std::string& text) {
  RecordPageSize(pageWidth_, pageHeight_, text);
}

void EditModel::notePageSize() {
  pageWidth_ = label_ ? label_->BillWidth() : 0;
  pageHeight_ = label_ ? label_->BillHeight() : 0;
}

void EditModel::SetPageSize(std::int32_t width, std::int32_t height, const std::string& text) {
  if (!label_) return;
  const PageSizeCommand::Size before{label_->BillWidth(), label_->BillHeight()};
  if (before.width == width && before.height == height) return;
  push(std::make_shared<PageSizeCommand>(*this, before, PageSizeCommand::Size{width, height}, false,
                                         QString::fromStdString(text)));
}

void EditModel::ResizingPage(std::int32_t width, std::int32_t height) {
  if (!label_) return;
  label_->setBillWidth(width);
  label_->setBillHeight(height);
}

void EditModel::StoreScales(bool rows, const CStringsPtr& scales) {
  if (!label_ || !scales) return;
  (rows ? label_->RowScales() : label_->ColScales())->Copy(scales);
}

void EditModel::Restack(const std::vector<CEntityElementPtr>& elements, bool toFront,
                        const std::string& text) {
  if (!label_) return;
  std::vector<ReorderCommand::Placed> placed;
  for (const CEntityElementPtr& e : elements)
    if (const std::int32_t i = IndexOf(e.get()); i > 0) placed.emplace_back(i, e);
  if (placed.empty()) return;
  // Already there: no step.
  std::sort(placed.begin(), placed.end());
  const std::int32_t count = label_->BillElements()->Count();
  const auto n = static_cast<std::int32_t>(placed.size());
  bool inPlace = true;
  for (std::int32_t k = 0; k < n; ++k)
    inPlace = inPlace &&
              placed[static_cast<std::size_t>(k)].first == (toFront ? count - n + 1 + k : 1 + k);
  if (inPlace) return;
  push(std::make_shared<ReorderCommand>(*this, std::move(placed), toFront,
                                        QString::fromStdString(text)));
}

void EditModel::RecordScales(CStringsPtr oldCols, CStringsPtr oldRows,
                             std::vector<BoundsChange> resnapped) {
  if (!label_) return;
  CStringsPtr newCols = CopyOf(label_->ColScales());
  CStringsPtr newRows = CopyOf(label_->RowScales());
  if (newCols->IsEqual(oldCols) && newRows->IsEqual(oldRows) && resnapped.empty()) return;
  auto command = std::make_shared<ScalesCommand>(*this, std::move(oldCols), std::move(oldRows),
                                                 std::move(newCols), std::move(newRows),
                                                 QStringLiteral("scales"));
  if (!resnapped.empty()) {
    ApplyBounds(resnapped, true);
    command->setResnapped(
        std::make_unique<GeometryCommand>(*this, std::move(resnapped), QString(), 0));
  }
  push(std::move(command));
}

// ---- for the commands ----

// A listener that applies bounds again meanwhile finds the kept list taken
// and makes one of its own.
void EditModel::ApplyBounds(const std::vector<BoundsChange>& changes, bool after) {
  std::vector<CEntityElementPtr> changed = std::move(changedList_);
  changed.clear();
  changed.reserve(changes.size());
  for (const BoundsChange& c : changes) {
    (after ? c.after : c.before).ApplyTo(*c.element);
    changed.push_back(c.element);
  }
  emit ElementsChanged(changed);
  changed.clear();  // the elements are not held beyond the call
  changedList_ = std::move(changed);
}

void EditModel::ApplyStates(const std::vector<StateChange>& changes, bool after) {
  std::vector<CEntityElementPtr> changed;
  changed.reserve(changes.size());
  for (const StateChange& c : changes) {
    (after ? c.after : c.before).ApplyTo(*c.element);
    changed.push_back(c.element);
  }
  emit ElementsChanged(changed);
}

void EditModel::InsertAt(const CEntityElementPtr& element, std::int32_t index,
                         const std::string& key) {
  PutAt(element, index, key);
  emit ElementInserted(element);
}

std::int32_t EditModel::IndexOf(const CEntityElement* element) const {
  if (!label_ || !element) return 0;
  const automation::CollectionPtr elements = label_->BillElements();
  std::int32_t i = 0;
  for (const automation::Variant& item : *elements) {
    ++i;
    if (item.IsObject() && item.ToObject().get() == element) return i;
  }
  return 0;
}

std::string EditModel::RemoveAt(std::int32_t index) {
  const automation::CollectionPtr elements = label_->BillElements();
  const CEntityElementPtr element = ElementOf(elements->Item(index));
  if (element) {
    const auto it = std::find(selection_.begin(), selection_.end(), element);
    if (it != selection_.end()) selection_.erase(it);
    if (current_ == element) current_.reset();
    emit ElementRemoving(element);
  }
  std::string key = elements->KeyAt(index);
  elements->Remove(automation::Variant(index));
  return key;
}

std::string EditModel::TakeAt(std::int32_t index) {
  if (index <= 0) return {};
  const automation::CollectionPtr elements = label_->BillElements();
  std::string key = elements->KeyAt(index);
  elements->Remove(automation::Variant(index));
  return key;
}

void EditModel::PutAt(const CEntityElementPtr& element, std::int32_t index,
                      const std::string& key) {
  const automation::CollectionPtr elements = label_->BillElements();
  // A host may have added an entry with the key meanwhile (keys ignore
  // letter case); the element then comes back without one.
  const automation::Variant keyArg = key.empty() || elements->Exists(key)
                                         ? automation::Variant::Missing()
                                         : automation::Variant(key);
  if (index <= elements->Count())
    elements->Add(automation::Variant(element), keyArg, automation::Variant(index));
  else
    elements->Add(automation::Variant(element), keyArg);
}

void EditModel::ApplyPageSize(std::int32_t width, std::int32_t height) {
  label_->setBillWidth(width);
  label_->setBillHeight(height);
  notePageSize();
  emit PageSizeChanged();
}

void EditModel::ApplyScales(const CStringsPtr& cols, const CStringsPtr& rows) {
  label_->ColScales()->Copy(cols);
  label_->RowScales()->Copy(rows);
  emit ScalesChanged();
}

}  // namespace tfcanvas
