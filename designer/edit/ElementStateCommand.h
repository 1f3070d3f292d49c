// Internal header: not installed.
#pragma once

#include <QUndoCommand>

#include "designer/edit/EditModel.h"

namespace tfcanvas {

// A change of what elements store other than their place: style, font, text,
// data field. Keeps each element's stored state before and after.
class ElementStateCommand : public QUndoCommand {
public:
  ElementStateCommand(EditModel& model, std::vector<EditModel::StateChange> changes,
                      const QString& text);

  void undo() override;
  void redo() override;

private:
  EditModel& model_;
  std::vector<EditModel::StateChange> changes_;
  bool shown_ = true;
};

}  // namespace tfcanvas
