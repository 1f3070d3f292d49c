#include "designer/edit/GeometryCommand.h"

namespace tfcanvas {

GeometryCommand::GeometryCommand(EditModel& model, std::vector<EditModel::BoundsChange> changes,
                                 const QString& text, int mergeKey)
    : EditCommand(model, text), changes_(std::move(changes)), mergeKey_(mergeKey) {
  countBytes();
}

void GeometryCommand::countBytes() {
  setHeldBytes(sizeof(*this) + changes_.capacity() * sizeof(EditModel::BoundsChange));
}

void GeometryCommand::undo() {
  model_.ApplyBounds(changes_, false);
}

void GeometryCommand::redo() {
  if (shown_) {
    shown_ = false;
    return;
  }
  model_.ApplyBounds(changes_, true);
}

// A later step of the same gesture on the same elements: its after state is
// the new after state; a gesture back to where it began is no step at all.
// The count of what it keeps is taken again, as any merged step does.
bool GeometryCommand::mergeWith(const EditCommand* other) {
  const auto* next = dynamic_cast<const GeometryCommand*>(other);
  if (!next || next->mergeKey_ != mergeKey_ || next->changes_.size() != changes_.size())
    return false;
  for (std::size_t i = 0; i < changes_.size(); ++i)
    if (changes_[i].element != next->changes_[i].element) return false;
  bool moved = false;
  for (std::size_t i = 0; i < changes_.size(); ++i) {
    changes_[i].after = next->changes_[i].after;
    moved = moved || !(changes_[i].after == changes_[i].before);
  }
  setObsolete(!moved);
  countBytes();
  return true;
}

}  // namespace tfcanvas
