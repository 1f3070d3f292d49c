// Internal header: not installed.
#pragma once

#include "designer/edit/EditCommand.h"
#include "designer/edit/EditModel.h"

namespace tfcanvas {

// Moves and resizes of elements: a whole drag, a run of nudges, an alignment.
// Keeps four numbers before and after for each element moved.
class GeometryCommand : public EditCommand {
public:
  static constexpr int kId = 0x4701;

  GeometryCommand(EditModel& model, std::vector<EditModel::BoundsChange> changes,
                  const QString& text, int mergeKey);

  void undo() override;
  void redo() override;
  int id() const override { return mergeKey_ != 0 ? kId : -1; }
  bool mergeWith(const EditCommand* other) override;

private:
  void countBytes();

  std::vector<EditModel::BoundsChange> changes_;
  int mergeKey_;
  bool shown_ = true;  // the view has carried out the change already
};

}  // namespace tfcanvas
