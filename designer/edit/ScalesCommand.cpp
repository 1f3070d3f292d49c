#include "designer/edit/ScalesCommand.h"

#include "designer/edit/MemoryEstimate.h"

namespace tfcanvas {

ScalesCommand::ScalesCommand(EditModel& model, CStringsPtr oldCols, CStringsPtr oldRows,
                             CStringsPtr newCols, CStringsPtr newRows, const QString& text)
    : EditCommand(model, text),
      oldCols_(std::move(oldCols)),
      oldRows_(std::move(oldRows)),
      newCols_(std::move(newCols)),
      newRows_(std::move(newRows)) {
  setHeldBytes(sizeof(*this) + BytesOf(oldCols_) + BytesOf(oldRows_) + BytesOf(newCols_) +
               BytesOf(newRows_));
}

std::size_t ScalesCommand::BytesOf(const CStringsPtr& list) {
  if (!list) return 0;
  std::size_t bytes = sizeof(CStrings) + 64;  // the shared count and allocator bookkeeping
  for (std::int32_t i = 0; i < list->Count(); ++i)
    bytes += sizeof(std::string) + HeapBytesOf(list->Item(i));
  return bytes;
}

// The lists first, so that the elements are placed on the rulers they were
// snapped to.
void ScalesCommand::undo() {
  model_.ApplyScales(oldCols_, oldRows_);
  if (resnapped_) resnapped_->undo();
}

void ScalesCommand::redo() {
  if (shown_) {
    shown_ = false;
  } else {
    model_.ApplyScales(newCols_, newRows_);
  }
  if (resnapped_) resnapped_->redo();  // it skips its first redo itself
}

// It counts itself in the model's total; here it counts as part of the step.
std::size_t ScalesCommand::Bytes() const {
  return EditCommand::Bytes() + (resnapped_ ? resnapped_->Bytes() : 0);
}

void ScalesCommand::setResnapped(std::unique_ptr<EditCommand> resnapped) {
  resnapped_ = std::move(resnapped);
}

}  // namespace tfcanvas
