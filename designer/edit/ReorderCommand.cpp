#include "designer/edit/ReorderCommand.h"

#include <algorithm>

namespace tfcanvas {

ReorderCommand::ReorderCommand(EditModel& model, std::vector<Placed> elements, bool toFront,
                               const QString& text)
    : QUndoCommand(text), model_(model), elements_(std::move(elements)), toFront_(toFront) {
  std::sort(elements_.begin(), elements_.end(),
            [](const Placed& a, const Placed& b) { return a.first < b.first; });
}

void ReorderCommand::redo() {
  std::vector<CEntityElementPtr> moved;
  for (auto it = elements_.rbegin(); it != elements_.rend(); ++it)
    model_.TakeAt(model_.IndexOf(it->second.get()));
  const std::int32_t count = model_.Label()->BillElements()->Count();
  std::int32_t at = toFront_ ? count + 1 : 1;
  for (const Placed& p : elements_) {
    model_.PutAt(p.second, at++);
    moved.push_back(p.second);
  }
  model_.ShowRestacked(moved, toFront_);
}

void ReorderCommand::undo() {
  std::vector<CEntityElementPtr> moved;
  for (const Placed& p : elements_) model_.TakeAt(model_.IndexOf(p.second.get()));
  for (const Placed& p : elements_) {
    model_.PutAt(p.second, p.first);
    moved.push_back(p.second);
  }
  // Back where they were: each goes to the front in storage order, which
  // restacks the rest above them as before.
  model_.ShowRestacked({}, true);
}

}  // namespace tfcanvas
