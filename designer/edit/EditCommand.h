// Internal header: not installed.
#pragma once

#include <QString>
#include <cstddef>

namespace tfcanvas {

class EditModel;

// A step of the edit model, held on the undo stack through an UndoStep. It
// tells the model how much memory it holds (the states it keeps, not the
// label they belong to), so that the model can keep the whole stack within a
// limit; the count goes back when the command is deleted.
class EditCommand {
public:
  EditCommand(EditModel& model, const QString& text);
  virtual ~EditCommand();
  EditCommand(const EditCommand&) = delete;
  EditCommand& operator=(const EditCommand&) = delete;

  virtual void undo() = 0;
  virtual void redo() = 0;
  // As QUndoCommand's: steps of one id may merge; -1 merges with nothing.
  virtual int id() const { return -1; }
  virtual bool mergeWith(const EditCommand* /*other*/) { return false; }

  const QString& text() const { return text_; }
  bool isObsolete() const { return obsolete_; }
  void setObsolete(bool obsolete) { obsolete_ = obsolete; }
  // This command and the commands it holds.
  virtual std::size_t Bytes() const { return bytes_; }

protected:
  // What the command keeps beside the parts every step has; called again
  // when that changes (a merge).
  void setHeldBytes(std::size_t held);

  EditModel& model_;

private:
  QString text_;
  bool obsolete_ = false;
  std::size_t bytes_ = 0;
};

}  // namespace tfcanvas
