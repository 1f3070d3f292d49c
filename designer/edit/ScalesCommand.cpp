#include "designer/edit/ScalesCommand.h"

namespace tfcanvas {

ScalesCommand::ScalesCommand(EditModel& model, CStringsPtr oldCols, CStringsPtr oldRows,
                             CStringsPtr newCols, CStringsPtr newRows, const QString& text)
    : QUndoCommand(text),
      model_(model),
      oldCols_(std::move(oldCols)),
      oldRows_(std::move(oldRows)),
      newCols_(std::move(newCols)),
      newRows_(std::move(newRows)) {}

// The lists first, so that the elements are placed on the rulers they were
// snapped to.
void ScalesCommand::undo() {
  model_.ApplyScales(oldCols_, oldRows_);
  QUndoCommand::undo();
}

void ScalesCommand::redo() {
  if (shown_) {
    shown_ = false;
    QUndoCommand::redo();  // the children skip their first redo themselves
    return;
  }
  model_.ApplyScales(newCols_, newRows_);
  QUndoCommand::redo();
}

}  // namespace tfcanvas
