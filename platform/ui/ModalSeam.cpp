#include "platform/ui/ModalSeam.h"

#include "platform/ui/QtModal.h"

namespace ui {
namespace {

ModalSeam*& Current() {
  static ModalSeam* current = nullptr;
  return current;
}

}  // namespace

ModalSeam::~ModalSeam() = default;

ModalSeam& Modal() {
  if (ModalSeam* seam = Current()) return *seam;
  static QtModal qt;
  return qt;
}

ModalSeam* InstallModal(ModalSeam* seam) {
  ModalSeam* previous = Current();
  Current() = seam;
  return previous;
}

MessageBoxResult MessageBoxCancelResult(MessageBoxButtons buttons) {
  switch (buttons) {
    case MessageBoxButtons::vbOKOnly:
      return MessageBoxResult::vbOK;
    case MessageBoxButtons::vbAbortRetryIgnore:
      return MessageBoxResult::vbAbort;
    case MessageBoxButtons::vbYesNo:
      return MessageBoxResult::vbNo;
    default:
      return MessageBoxResult::vbCancel;  // OK/Cancel, Yes/No/Cancel, Retry/Cancel
  }
}

}  // namespace ui
