#include "platform/ui/ScopedModal.h"

#include "platform/ui/ModalSeam.h"

namespace ui {

ScopedModal::ScopedModal(ModalSeam& seam) : m_Previous(InstallModal(&seam)) {}

ScopedModal::~ScopedModal() {
  InstallModal(m_Previous);
}

}  // namespace ui
