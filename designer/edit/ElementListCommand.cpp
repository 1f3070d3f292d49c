#include "designer/edit/ElementListCommand.h"

#include <algorithm>

namespace tfcanvas {

ElementListCommand::ElementListCommand(EditModel& model, std::vector<Placed> elements, bool insert,
                                       const QString& text)
    : QUndoCommand(text), model_(model), elements_(std::move(elements)), insert_(insert) {
  std::sort(elements_.begin(), elements_.end(),
            [](const Placed& a, const Placed& b) { return a.first < b.first; });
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
