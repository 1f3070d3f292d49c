#include "designer/edit/ElementListCommand.h"

#include <algorithm>

namespace tfcanvas {

ElementListCommand::ElementListCommand(EditModel& model, std::vector<Placed> elements, bool insert,
                                       const QString& text)
    : EditCommand(model, text), elements_(std::move(elements)), insert_(insert) {
  std::sort(elements_.begin(), elements_.end(),
            [](const Placed& a, const Placed& b) { return a.first < b.first; });
  // The elements count in full: undone (or done, for a delete) this step is
  // what keeps them.
  std::size_t held = sizeof(*this) + elements_.capacity() * sizeof(Placed);
  for (const Placed& p : elements_)
    if (p.second) held += ElementState::BytesOf(*p.second);
  setHeldBytes(held);
}

void ElementListCommand::undo() {
  insert_ ? removeAll() : insertAll();
}

void ElementListCommand::redo() {
  insert_ ? insertAll() : removeAll();
}

// Ascending, so that every element lands at the index it had.
void ElementListCommand::insertAll() {
  for (const Placed& p : elements_) model_.InsertAt(p.second, p.first);
}

// Descending, so that the indices of those still to go stay valid.
void ElementListCommand::removeAll() {
  for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) model_.RemoveAt(it->first);
}

}  // namespace tfcanvas
