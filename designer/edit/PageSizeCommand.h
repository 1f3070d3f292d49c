// Internal header: not installed.
#pragma once

#include <cstdint>

#include "designer/edit/EditCommand.h"
#include "designer/edit/EditModel.h"

namespace tfcanvas {

// The page size before and after a page-edge drag or the size dialog.
class PageSizeCommand : public EditCommand {
public:
  struct Size {
    std::int32_t width = 0, height = 0;
  };

  PageSizeCommand(EditModel& model, Size before, Size after, bool shown, const QString& text);

  void undo() override;
  void redo() override;

private:
  Size before_, after_;
  bool shown_;
};

}  // namespace tfcanvas
