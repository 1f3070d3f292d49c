#pragma once

#include <string>

namespace lumerak {

// The program's set-up once its QApplication exists: its name, and the
// toolkit's texts in Chinese where the locale is. No display name is set:
// the window system would append it to every title ("标签尺寸设置 — …"),
// and the editor's windows carry their captions exactly.
void SetUpEditorApplication();

// Opens the editor window on `file` and returns once it is closed: 0, or 1
// when the file holds no label (the message has been shown then). Errors of
// loading pass to the caller.
int EditLayoutFile(const std::string& file);

}  // namespace lumerak
