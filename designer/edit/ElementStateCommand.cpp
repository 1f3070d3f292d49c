#include "designer/edit/ElementStateCommand.h"

namespace tfcanvas {

ElementStateCommand::ElementStateCommand(EditModel& model,
                                         std::vector<EditModel::StateChange> changes,
                                         const QString& text)
    : EditCommand(model, text), changes_(std::move(changes)) {
  std::size_t held = sizeof(*this) + changes_.capacity() * sizeof(EditModel::StateChange);
  for (const EditModel::StateChange& c : changes_) held += c.before.Bytes() + c.after.Bytes();
  setHeldBytes(held);
}

void ElementStateCommand::undo() {
  model_.ApplyStates(changes_, false);
}

void ElementStateCommand::redo() {
  if (shown_) {
    shown_ = false;
    return;
  }
  model_.ApplyStates(changes_, true);
}

}  // namespace tfcanvas
