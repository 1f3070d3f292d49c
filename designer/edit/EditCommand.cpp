#include "designer/edit/EditCommand.h"

#include "designer/edit/EditModel.h"
#include "designer/edit/UndoStep.h"

namespace tfcanvas {

namespace {

// Parts every step has: the command's private part with its texts, the
// wrapper the stack holds and the shared count between them, with the
// allocator's bookkeeping of each block.
constexpr std::size_t kStepBytes = sizeof(UndoStep) + 3 * 96;
// A child step has only its private part.
constexpr std::size_t kChildBytes = 96;

}  // namespace

EditCommand::EditCommand(EditModel& model, const QString& text, QUndoCommand* parent)
    : QUndoCommand(text, parent), model_(model), shared_(parent ? kChildBytes : kStepBytes) {
  setHeldBytes(0);
}

EditCommand::~EditCommand() {
  model_.CountUndoBytes(bytes_, 0);
}

std::size_t EditCommand::Bytes() const {
  std::size_t bytes = bytes_;
  for (int i = 0; i < childCount(); ++i)
    if (const auto* c = dynamic_cast<const EditCommand*>(child(i))) bytes += c->Bytes();
  return bytes;
}

void EditCommand::setHeldBytes(std::size_t held) {
  const std::size_t bytes =
      shared_ + held + 2 * static_cast<std::size_t>(text().size()) * sizeof(QChar);
  model_.CountUndoBytes(bytes_, bytes);
  bytes_ = bytes;
}

}  // namespace tfcanvas
