#include "designer/edit/EditCommand.h"

#include <QUndoCommand>

#include "designer/edit/EditModel.h"
#include "designer/edit/UndoStep.h"

namespace tfcanvas {

namespace {

// Parts every step has: the stack's command with its private part and texts,
// and the block that shares this command, with the allocator's bookkeeping
// of each block.
constexpr std::size_t kStepBytes = sizeof(UndoStep) + 3 * 64;

}  // namespace

EditCommand::EditCommand(EditModel& model, const QString& text) : model_(model), text_(text) {
  setHeldBytes(0);
}

EditCommand::~EditCommand() {
  model_.CountUndoBytes(bytes_, 0);
}

void EditCommand::setHeldBytes(std::size_t held) {
  const std::size_t bytes =
      kStepBytes + held + static_cast<std::size_t>(text_.size()) * sizeof(QChar);
  model_.CountUndoBytes(bytes_, bytes);
  bytes_ = bytes;
}

}  // namespace tfcanvas
