#include "designer/edit/EditModel.h"

#include <QUndoStack>
#include <algorithm>

#include "designer/edit/ElementListCommand.h"
#include "designer/edit/ElementStateCommand.h"
#include "designer/edit/GeometryCommand.h"
#include "designer/edit/PageSizeCommand.h"
#include "designer/edit/ReorderCommand.h"
#include "designer/edit/ScalesCommand.h"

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
}

EditModel::~EditModel() = default;

void EditModel::setLabel(CEntityLabelPtr label) {
  stack_->clear();
  label_ = std::move(label);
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

// ---- gestures ----

void EditModel::InsertElement(const CEntityElementPtr& element, std::int32_t index,
                              const std::string& text) {
  if (!label_ || !element) return;
  const std::int32_t count = label_->BillElements()->Count();
  if (index < 1 || index > count) index = count + 1;
  stack_->push(
      new ElementListCommand(*this, {{index, element}}, true, QString::fromStdString(text)));
}

void EditModel::RemoveElements(const std::vector<CEntityElementPtr>& elements,
                               const std::string& text) {
  if (!label_) return;
  std::vector<ElementListCommand::Placed> placed;
  for (const CEntityElementPtr& e : elements)
    if (const std::int32_t i = IndexOf(e.get()); i > 0) placed.emplace_back(i, e);
  if (placed.empty()) return;
  stack_->push(
      new ElementListCommand(*this, std::move(placed), false, QString::fromStdString(text)));
}

void EditModel::RecordBounds(std::vector<BoundsChange> changes, const std::string& text,
                             int mergeKey) {
  if (!label_) return;
  const bool moved = std::any_of(changes.begin(), changes.end(),
                                 [](const BoundsChange& c) { return !(c.before == c.after); });
  // A first step that moves nothing opens no step; later ones still merge.
  if (!moved && mergeKey == 0) return;
  auto* command =
      new GeometryCommand(*this, std::move(changes), QString::fromStdString(text), mergeKey);
  if (!moved) command->setObsolete(true);
  stack_->push(command);
}

void EditModel::RecordStates(std::vector<StateChange> changes, const std::string& text) {
  if (!label_ || changes.empty()) return;
  stack_->push(new ElementStateCommand(*this, std::move(changes), QString::fromStdString(text)));
}

void EditModel::RecordPageSize(std::int32_t oldWidth, std::int32_t oldHeight,
                               const std::string& text) {
  if (!label_) return;
  const PageSizeCommand::Size before{oldWidth, oldHeight};
  const PageSizeCommand::Size after{label_->BillWidth(), label_->BillHeight()};
  if (before.width == after.width && before.height == after.height) return;
  stack_->push(new PageSizeCommand(*this, before, after, true, QString::fromStdString(text)));
}

void EditModel::SetPageSize(std::int32_t width, std::int32_t height, const std::string& text) {
  if (!label_) return;
  const PageSizeCommand::Size before{label_->BillWidth(), label_->BillHeight()};
  if (before.width == width && before.height == height) return;
  stack_->push(
      new PageSizeCommand(*this, before, {width, height}, false, QString::fromStdString(text)));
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
  stack_->push(new ReorderCommand(*this, std::move(placed), toFront, QString::fromStdString(text)));
}

void EditModel::RecordScales(CStringsPtr oldCols, CStringsPtr oldRows,
                             std::vector<BoundsChange> resnapped) {
  if (!label_) return;
  CStringsPtr newCols = CopyOf(label_->ColScales());
  CStringsPtr newRows = CopyOf(label_->RowScales());
  if (newCols->IsEqual(oldCols) && newRows->IsEqual(oldRows) && resnapped.empty()) return;
  auto* command =
      new ScalesCommand(*this, std::move(oldCols), std::move(oldRows), std::move(newCols),
                        std::move(newRows), QStringLiteral("scales"));
  if (!resnapped.empty()) new GeometryCommand(*this, std::move(resnapped), {}, 0, command);
  stack_->push(command);
}

// ---- for the commands ----

void EditModel::ApplyBounds(const std::vector<BoundsChange>& changes, bool after) {
  std::vector<CEntityElementPtr> changed;
  changed.reserve(changes.size());
  for (const BoundsChange& c : changes) {
    (after ? c.after : c.before).ApplyTo(*c.element);
    changed.push_back(c.element);
  }
  emit ElementsChanged(changed);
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

void EditModel::InsertAt(const CEntityElementPtr& element, std::int32_t index) {
  const automation::CollectionPtr elements = label_->BillElements();
  if (index <= elements->Count())
    elements->Add(automation::Variant(element), automation::Variant::Missing(),
                  automation::Variant(index));
  else
    elements->Add(automation::Variant(element));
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

void EditModel::RemoveAt(std::int32_t index) {
  const automation::CollectionPtr elements = label_->BillElements();
  const CEntityElementPtr element = ElementOf(elements->Item(index));
  if (element) {
    const auto it = std::find(selection_.begin(), selection_.end(), element);
    if (it != selection_.end()) selection_.erase(it);
    if (current_ == element) current_.reset();
    emit ElementRemoving(element);
  }
  elements->Remove(automation::Variant(index));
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
  const automation::Variant keyArg =
      key.empty() ? automation::Variant::Missing() : automation::Variant(key);
  if (index <= elements->Count())
    elements->Add(automation::Variant(element), keyArg, automation::Variant(index));
  else
    elements->Add(automation::Variant(element), keyArg);
}

void EditModel::ApplyPageSize(std::int32_t width, std::int32_t height) {
  label_->setBillWidth(width);
  label_->setBillHeight(height);
  emit PageSizeChanged();
}

void EditModel::ApplyScales(const CStringsPtr& cols, const CStringsPtr& rows) {
  label_->ColScales()->Copy(cols);
  label_->RowScales()->Copy(rows);
  emit ScalesChanged();
}

}  // namespace tfcanvas
