// Internal header: not installed.
#pragma once

#include "designer/edit/EditCommand.h"
#include "designer/edit/EditModel.h"

namespace tfcanvas {

// A ruler border drag: both scale lists before and after, and (as a child
// step) the elements the drag re-snapped.
class ScalesCommand : public EditCommand {
public:
  ScalesCommand(EditModel& model, CStringsPtr oldCols, CStringsPtr oldRows, CStringsPtr newCols,
                CStringsPtr newRows, const QString& text);

  void undo() override;
  void redo() override;

private:
  static std::size_t BytesOf(const CStringsPtr& list);

  CStringsPtr oldCols_, oldRows_, newCols_, newRows_;
  bool shown_ = true;
};

}  // namespace tfcanvas
