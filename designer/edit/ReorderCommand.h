// Internal header: not installed.
#pragma once

#include <cstdint>
#include <utility>

#include "designer/edit/EditCommand.h"
#include "designer/edit/EditModel.h"

namespace tfcanvas {

// Elements brought to the end of the storage order (the front) or to its
// start (the back), keeping their order among themselves; keeps the indices
// they had.
class ReorderCommand : public EditCommand {
public:
  using Placed = std::pair<std::int32_t, CEntityElementPtr>;  // 1-based index, element

  ReorderCommand(EditModel& model, std::vector<Placed> elements, bool toFront, const QString& text);

  void undo() override;
  void redo() override;

private:
  std::vector<Placed> elements_;  // ascending indices
  bool toFront_;
};

}  // namespace tfcanvas
