// Internal header: not installed.
#pragma once

#include <QUndoCommand>
#include <cstdint>

#include "designer/edit/EditModel.h"

namespace tfcanvas {

// The page size before and after a page-edge drag or the size dialog.
class PageSizeCommand : public QUndoCommand {
public:
  struct Size {
    std::int32_t width = 0, height = 0;
  };

  PageSizeCommand(EditModel& model, Size before, Size after, bool shown, const QString& text);

  void undo() override;
  void redo() override;

private:
  EditModel& model_;
  Size before_, after_;
  bool shown_;
};

}  // namespace tfcanvas
