#include "designer/edit/PageSizeCommand.h"

namespace tfcanvas {

PageSizeCommand::PageSizeCommand(EditModel& model, Size before, Size after, bool shown,
                                 const QString& text)
    : EditCommand(model, text), before_(before), after_(after), shown_(shown) {
  setHeldBytes(sizeof(*this));
}

void PageSizeCommand::undo() {
  model_.ApplyPageSize(before_.width, before_.height);
}

void PageSizeCommand::redo() {
  if (shown_) {
    shown_ = false;
    return;
  }
  model_.ApplyPageSize(after_.width, after_.height);
}

}  // namespace tfcanvas
