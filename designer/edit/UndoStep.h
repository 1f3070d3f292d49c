// Internal header: not installed.
#pragma once

#include <QUndoCommand>
#include <cstddef>
#include <memory>

#include "designer/edit/EditCommand.h"

namespace tfcanvas {

// What the undo stack holds for one step: the step's command, shared, so
// that a stack rebuilt without its oldest steps can hold the same commands
// again (the stack deletes what it holds and gives nothing back).
class UndoStep : public QUndoCommand {
public:
  // `restored`: the command is carried out (or undone) already and comes
  // back onto a rebuilt stack; until Restored() its undo and redo do nothing
  // and it merges with nothing.
  UndoStep(std::shared_ptr<EditCommand> command, bool restored);

  const std::shared_ptr<EditCommand>& Command() const { return command_; }
  std::size_t Bytes() const { return command_->Bytes(); }
  void Restored() { restoring_ = false; }

  void undo() override;
  void redo() override;
  int id() const override;
  bool mergeWith(const QUndoCommand* other) override;

private:
  std::shared_ptr<EditCommand> command_;
  bool restoring_;
};

}  // namespace tfcanvas
