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

int MessageBoxCancelResult(int buttons) {
  switch (buttons & 0xF) {
    case vbOKOnly: return vbOK;
    case vbAbortRetryIgnore: return vbAbort;
    case vbYesNo: return vbNo;
    default: return vbCancel;  // OK/Cancel, Yes/No/Cancel, Retry/Cancel
  }
}

}  // namespace ui
