#include "designer/edit/ReorderCommand.h"

#include <algorithm>

namespace tfcanvas {

ReorderCommand::ReorderCommand(EditModel& model, std::vector<Placed> elements, bool toFront,
                               const QString& text)
    : EditCommand(model, text), elements_(std::move(elements)), toFront_(toFront) {
  std::sort(elements_.begin(), elements_.end(),
            [](const Placed& a, const Placed& b) { return a.first < b.first; });
  setHeldBytes(sizeof(*this) + elements_.capacity() * sizeof(Placed));
}

void ReorderCommand::redo() {
  std::vector<CEntityElementPtr> moved;
  std::vector<std::string> keys(elements_.size());
  for (std::size_t i = elements_.size(); i-- > 0;)
    keys[i] = model_.TakeAt(model_.IndexOf(elements_[i].second.get()));
  const std::int32_t count = model_.Label()->BillElements()->Count();
  std::int32_t at = toFront_ ? count + 1 : 1;
  for (std::size_t i = 0; i < elements_.size(); ++i) {
    model_.PutAt(elements_[i].second, at++, keys[i]);
    moved.push_back(elements_[i].second);
  }
  model_.ShowRestacked(moved, toFront_);
}

void ReorderCommand::undo() {
  std::vector<std::string> keys(elements_.size());
  for (std::size_t i = 0; i < elements_.size(); ++i)
    keys[i] = model_.TakeAt(model_.IndexOf(elements_[i].second.get()));
  for (std::size_t i = 0; i < elements_.size(); ++i)
    model_.PutAt(elements_[i].second, elements_[i].first, keys[i]);
  // Back where they were: each goes to the front in storage order, which
  // restacks the rest above them as before.
  model_.ShowRestacked({}, true);
}

}  // namespace tfcanvas
