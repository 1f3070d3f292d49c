// Internal header: not installed.
#pragma once

#include <memory>

#include "designer/edit/EditCommand.h"
#include "designer/edit/EditModel.h"

namespace tfcanvas {

// A ruler border drag: both scale lists before and after, and (as a step of
// its own) the elements the drag re-snapped.
class ScalesCommand : public EditCommand {
public:
  ScalesCommand(EditModel& model, CStringsPtr oldCols, CStringsPtr oldRows, CStringsPtr newCols,
                CStringsPtr newRows, const QString& text);

  void setResnapped(std::unique_ptr<EditCommand> resnapped);
  std::size_t Bytes() const override;
  void undo() override;
  void redo() override;

private:
  static std::size_t BytesOf(const CStringsPtr& list);

  CStringsPtr oldCols_, oldRows_, newCols_, newRows_;
  std::unique_ptr<EditCommand> resnapped_;
  bool shown_ = true;
};

}  // namespace tfcanvas
