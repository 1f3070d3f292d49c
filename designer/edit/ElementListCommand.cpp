#include "designer/edit/ElementListCommand.h"

#include <algorithm>

namespace tfcanvas {

ElementListCommand::ElementListCommand(EditModel& model, std::vector<Placed> elements, bool insert,
                                       const QString& text)
    : EditCommand(model, text),
      elements_(std::move(elements)),
      keys_(elements_.size()),
      insert_(insert) {
  std::sort(elements_.begin(), elements_.end(),
            [](const Placed& a, const Placed& b) { return a.first < b.first; });
  // The elements count in full: undone (or done, for a delete) this step is
  // what keeps them.
  heldWithoutKeys_ = sizeof(*this) + elements_.capacity() * sizeof(Placed) +
                     keys_.capacity() * sizeof(std::string);
  for (const Placed& p : elements_)
    if (p.second) heldWithoutKeys_ += ElementState::BytesOf(*p.second);
  setHeldBytes(heldWithoutKeys_);
}

void ElementListCommand::undo() {
  insert_ ? removeAll() : insertAll();
}

void ElementListCommand::redo() {
  insert_ ? insertAll() : removeAll();
}

// Ascending, so that every element lands at the index it had.
void ElementListCommand::insertAll() {
  for (std::size_t i = 0; i < elements_.size(); ++i)
    model_.InsertAt(elements_[i].second, elements_[i].first, keys_[i]);
}

// Descending, so that the indices of those still to go stay valid.
void ElementListCommand::removeAll() {
  std::size_t keyBytes = 0;
  for (std::size_t i = elements_.size(); i-- > 0;) {
    keys_[i] = model_.RemoveAt(elements_[i].first);
    keyBytes += keys_[i].size();
  }
  setHeldBytes(heldWithoutKeys_ + keyBytes);
}

}  // namespace tfcanvas
