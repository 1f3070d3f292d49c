// Internal header: not installed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "designer/edit/EditCommand.h"
#include "designer/edit/EditModel.h"

namespace tfcanvas {

// Elements entering or leaving the label (create, delete, paste), each with
// its place in the storage order and the key of its entry in the label's
// collection. The elements themselves are kept, not copies: an undone delete
// gives back the very object, where it was and under its key.
class ElementListCommand : public EditCommand {
public:
  using Placed = std::pair<std::int32_t, CEntityElementPtr>;  // 1-based index, element

  // `insert`: the elements enter at their indices (ascending); otherwise they
  // leave from them.
  ElementListCommand(EditModel& model, std::vector<Placed> elements, bool insert,
                     const QString& text);

  void undo() override;
  void redo() override;

private:
  void insertAll();
  void removeAll();

  std::vector<Placed> elements_;   // ascending indices
  std::vector<std::string> keys_;  // the entries' keys as they left (empty: none)
  bool insert_;
  std::size_t heldWithoutKeys_ = 0;
};

}  // namespace tfcanvas
