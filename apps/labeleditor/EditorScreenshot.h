#pragma once

#include <QImage>
#include <ostream>
#include <string>

#include "platform/ui/ModalSeam.h"

namespace lumerak {

// A seam that answers the editor's modal show by rendering the window into
// an image instead of running it, so the window can be pictured without a
// display or a person. Messages go to `messages` as "title: text" lines.
class ScreenshotModal : public ui::ModalSeam {
public:
  explicit ScreenshotModal(std::ostream& messages) : messages_(messages) {}

  // The window's picture; null until a window was shown.
  const QImage& Picture() const { return picture_; }

  ui::MenuEntry* PopupMenu(ui::MenuEntry&, QWidget*, std::optional<QPoint>) override {
    return nullptr;
  }
  std::optional<QFont> ChooseFont(const QFont&) override { return std::nullopt; }
  std::optional<uint32_t> ChooseColor(uint32_t) override { return std::nullopt; }
  std::optional<std::string> OpenFileName(const std::string&, const std::string&,
                                          const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> SaveFileName(const std::string&, const std::string&,
                                          const std::string&) override {
    return std::nullopt;
  }
  ui::MessageBoxResult MessageBox(const std::string& text, ui::MessageBoxButtons buttons,
                                  ui::MessageBoxIcon icon, const std::string& title) override;
  int ShowModal(QDialog& dialog) override;

private:
  std::ostream& messages_;
  QImage picture_;
};

// Builds the editor window on `layoutFile` as it would be shown and returns
// its picture: null when the file holds no label (the message goes to
// `messages`). Errors of loading pass to the caller.
QImage RenderEditorWindow(const std::string& layoutFile, std::ostream& messages);

}  // namespace lumerak
