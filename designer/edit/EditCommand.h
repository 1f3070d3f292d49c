// Internal header: not installed.
#pragma once

#include <QUndoCommand>
#include <cstddef>

namespace tfcanvas {

class EditModel;

// A step of the edit model. It tells the model how much memory it holds (the
// states it keeps, not the label they belong to), so that the model can keep
// the whole stack within a limit; the count goes back when the step is
// deleted.
class EditCommand : public QUndoCommand {
public:
  EditCommand(EditModel& model, const QString& text, QUndoCommand* parent = nullptr);
  ~EditCommand() override;
  EditCommand(const EditCommand&) = delete;
  EditCommand& operator=(const EditCommand&) = delete;

  // This step and its child steps.
  std::size_t Bytes() const;

protected:
  // What the command keeps beside the parts every step has; called again
  // when that changes (a merge).
  void setHeldBytes(std::size_t held);

  EditModel& model_;

private:
  std::size_t shared_;  // the parts every step (or child step) has
  std::size_t bytes_ = 0;
};

}  // namespace tfcanvas
