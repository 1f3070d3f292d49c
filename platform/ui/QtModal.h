// Internal header: not installed. Part of formsui's own code and its tests.
#pragma once

#include "formsui_export.h"

#include "platform/ui/ModalSeam.h"

namespace ui {

// The seam for users: QMenu, QFontDialog, QColorDialog, QFileDialog,
// QMessageBox and QDialog::exec.
class FORMSUI_EXPORT QtModal : public ModalSeam {
public:
  MenuEntry* PopupMenu(MenuEntry& menu, QWidget* owner, std::optional<QPoint> at) override;
  std::optional<QFont> ChooseFont(const QFont& initial) override;
  std::optional<uint32_t> ChooseColor(uint32_t initial) override;
  std::optional<std::string> OpenFileName(const std::string& filter, const std::string& initialDir,
                                          const std::string& title) override;
  std::optional<std::string> SaveFileName(const std::string& filter, const std::string& initialDir,
                                          const std::string& title) override;
  MessageBoxResult MessageBox(const std::string& text, MessageBoxButtons buttons,
                              MessageBoxIcon icon, const std::string& title) override;
  int ShowModal(QDialog& dialog) override;

  // "Desc|*.a;*.b|All|*.*" -> "Desc (*.a *.b);;All (*)".
  static std::string ToQtFilter(const std::string& filter);
};

}  // namespace ui
