#include "designer/edit/ElementStateCommand.h"

namespace tfcanvas {

ElementStateCommand::ElementStateCommand(EditModel& model,
                                         std::vector<EditModel::StateChange> changes,
                                         const QString& text)
    : QUndoCommand(text), model_(model), changes_(std::move(changes)) {}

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
