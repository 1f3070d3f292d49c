#include "apps/labeleditor/EditorApplication.h"

#include <QApplication>

#include "labelhost/ToolkitTranslations.h"
#include "labelhost/frmVisualStudio.h"
#include "platform/ui/ModalSeam.h"

namespace lumerak {

void SetUpEditorApplication() {
  QApplication::setApplicationName(QStringLiteral("labeleditor"));
  InstallToolkitTranslations();
}

int EditLayoutFile(const std::string& file) {
  // The window of RadOvezo.ShowBarcodeLabelEditor, whose answer does not say
  // whether the window was shown.
  frmVisualStudio window;
  if (!window.OpenFile(file)) return 1;
  ui::Modal().ShowModal(window);
  return 0;
}

}  // namespace lumerak
