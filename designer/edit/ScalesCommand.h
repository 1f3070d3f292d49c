// Internal header: not installed.
#pragma once

#include <QUndoCommand>

#include "designer/edit/EditModel.h"

namespace tfcanvas {

// A ruler border drag: both scale lists before and after, and (as a child
// step) the elements the drag re-snapped.
class ScalesCommand : public QUndoCommand {
public:
  ScalesCommand(EditModel& model, CStringsPtr oldCols, CStringsPtr oldRows, CStringsPtr newCols,
                CStringsPtr newRows, const QString& text);

  void undo() override;
  void redo() override;

private:
  EditModel& model_;
  CStringsPtr oldCols_, oldRows_, newCols_, newRows_;
  bool shown_ = true;
};

}  // namespace tfcanvas
