#include "designer/edit/UndoStep.h"

namespace tfcanvas {

UndoStep::UndoStep(std::shared_ptr<EditCommand> command, bool restored)
    : QUndoCommand(command->text()), command_(std::move(command)), restoring_(restored) {
  if (!restoring_) setObsolete(command_->isObsolete());
}

void UndoStep::undo() {
  if (restoring_) return;
  command_->undo();
  setObsolete(command_->isObsolete());
}

void UndoStep::redo() {
  if (restoring_) return;
  command_->redo();
  setObsolete(command_->isObsolete());
}

int UndoStep::id() const {
  return restoring_ ? -1 : command_->id();
}

bool UndoStep::mergeWith(const QUndoCommand* other) {
  const auto* next = dynamic_cast<const UndoStep*>(other);
  if (!next || restoring_ || next->restoring_ || !command_->mergeWith(next->command_.get()))
    return false;
  setText(command_->text());
  setObsolete(command_->isObsolete());
  return true;
}

}  // namespace tfcanvas
