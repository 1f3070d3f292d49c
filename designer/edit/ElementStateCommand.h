// Internal header: not installed.
#pragma once

#include "designer/edit/EditCommand.h"
#include "designer/edit/EditModel.h"

namespace tfcanvas {

// A change of what elements store other than their place: style, font, text,
// data field. Keeps each element's stored state before and after.
class ElementStateCommand : public EditCommand {
public:
  ElementStateCommand(EditModel& model, std::vector<EditModel::StateChange> changes,
                      const QString& text);

  void undo() override;
  void redo() override;

private:
  std::vector<EditModel::StateChange> changes_;
  bool shown_ = true;
};

}  // namespace tfcanvas
