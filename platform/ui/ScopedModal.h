#pragma once

#include "formsui_export.h"

namespace ui {

class ModalSeam;

// Installs a seam for the lifetime of this object; the previous one comes
// back afterwards. The seam is not owned.
class FORMSUI_EXPORT ScopedModal {
public:
  explicit ScopedModal(ModalSeam& seam);
  ~ScopedModal();
  ScopedModal(const ScopedModal&) = delete;
  ScopedModal& operator=(const ScopedModal&) = delete;

private:
  ModalSeam* m_Previous;
};

}  // namespace ui
