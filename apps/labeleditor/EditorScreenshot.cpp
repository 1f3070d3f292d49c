#include "apps/labeleditor/EditorScreenshot.h"

#include <QDialog>

#include "labelhost/RadOvezo.h"
#include "platform/ui/ScopedModal.h"
#include "platform/ui/Window.h"

namespace lumerak {

ui::MessageBoxResult ScreenshotModal::MessageBox(const std::string& text,
                                                 ui::MessageBoxButtons buttons, ui::MessageBoxIcon,
                                                 const std::string& title) {
  messages_ << title << ": " << text << "\n";
  return ui::MessageBoxCancelResult(buttons);
}

int ScreenshotModal::ShowModal(QDialog& dialog) {
  dialog.show();
  // Let layouts settle and the surfaces paint before the picture is taken.
  ui::DoEvents();
  ui::DoEvents();
  picture_ = dialog.grab().toImage();
  dialog.hide();
  return QDialog::Rejected;
}

QImage RenderEditorWindow(const std::string& layoutFile, std::ostream& messages) {
  ScreenshotModal seam(messages);
  ui::ScopedModal scoped(seam);
  RadOvezo host;
  host.ShowBarcodeLabelEditor(layoutFile);
  return seam.Picture();
}

}  // namespace lumerak
