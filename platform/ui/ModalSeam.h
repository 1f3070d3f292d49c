#pragma once

#include "formsui_export.h"

#include <QFont>
#include <QPoint>
#include <cstdint>
#include <optional>
#include <string>

class QDialog;
class QWidget;

namespace ui {

class MenuEntry;

// The classic message-box codes, typed so that a button set, an icon and an
// answer cannot be mixed up; their integer values are the classic ones.
enum class MessageBoxButtons : int {
  vbOKOnly = 0,
  vbOKCancel = 1,
  vbAbortRetryIgnore = 2,
  vbYesNoCancel = 3,
  vbYesNo = 4,
  vbRetryCancel = 5,
};
enum class MessageBoxIcon : int {
  vbNoIcon = 0,
  vbCritical = 16,
  vbQuestion = 32,
  vbExclamation = 48,
  vbInformation = 64,
};
enum class MessageBoxResult : int {
  vbOK = 1,
  vbCancel = 2,
  vbAbort = 3,
  vbRetry = 4,
  vbIgnore = 5,
  vbYes = 6,
  vbNo = 7,
};

// Every modal interaction of the system passes through here, so that tests
// can script the answers and a GUI gets the real dialogs.
class FORMSUI_EXPORT ModalSeam {
public:
  virtual ~ModalSeam();

  // Shows `menu` at `at` (owner client pixels; the pointer when absent) and
  // returns the entry the user chose, or null. Does not raise Click.
  virtual MenuEntry* PopupMenu(MenuEntry& menu, QWidget* owner, std::optional<QPoint> at) = 0;
  virtual std::optional<QFont> ChooseFont(const QFont& initial) = 0;
  // Colours in the classic 32-bit form.
  virtual std::optional<uint32_t> ChooseColor(uint32_t initial) = 0;
  // `filter` in the form "Layout files (*.xml)|*.xml|All files|*.*".
  virtual std::optional<std::string> OpenFileName(const std::string& filter,
                                                  const std::string& initialDir,
                                                  const std::string& title) = 0;
  virtual std::optional<std::string> SaveFileName(const std::string& filter,
                                                  const std::string& initialDir,
                                                  const std::string& title) = 0;
  virtual MessageBoxResult MessageBox(const std::string& text, MessageBoxButtons buttons,
                                      MessageBoxIcon icon, const std::string& title) = 0;
  // Runs the dialog modally and returns its result code (QDialog::Accepted...).
  virtual int ShowModal(QDialog& dialog) = 0;

  // An error that an event handler raises is always written to standard
  // error; a host that wants its users to see it too switches this on, and
  // the error then also comes as a message box through this seam.
  bool ShowsHandlerErrors() const { return showsHandlerErrors_; }
  void setShowsHandlerErrors(bool on) { showsHandlerErrors_ = on; }

private:
  bool showsHandlerErrors_ = false;
};

// The seam in use: the one installed by the innermost ScopedModal, else the
// Qt dialogs.
FORMSUI_EXPORT ModalSeam& Modal();

// Makes `seam` current (null: back to the Qt dialogs) and returns the one it
// replaces; ScopedModal is the usual way.
FORMSUI_EXPORT ModalSeam* InstallModal(ModalSeam* seam);

// The answer a message box gives when it is closed without a choice.
FORMSUI_EXPORT MessageBoxResult MessageBoxCancelResult(MessageBoxButtons buttons);

}  // namespace ui
