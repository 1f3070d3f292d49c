#pragma once

#include "formsui_export.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ModalSeam.h"

namespace ui {

// A seam for tests: answers come from queues filled by the test, and every
// question is recorded. An empty queue answers as a cancelled dialog would
// (no entry, no font, no colour, no file, the message box's cancel answer,
// QDialog::Rejected for a modal form).
class FORMSUI_EXPORT ScriptedModal : public ModalSeam {
public:
  enum class Kind {
    PopupMenu,
    ChooseFont,
    ChooseColor,
    OpenFileName,
    SaveFileName,
    MessageBox,
    ShowModal
  };

  struct MenuEntryState {
    std::string name;
    std::string caption;
    bool checked;
    bool enabled;
    bool visible;
  };

  struct Question {
    Kind kind = Kind::PopupMenu;
    std::string text;   // message text, dialog title or window title
    std::string title;  // message box / file dialog title
    std::string filter;
    std::string initialDir;
    MessageBoxButtons buttons = MessageBoxButtons::vbOKOnly;
    MessageBoxIcon icon = MessageBoxIcon::vbNoIcon;
    std::string menuName;
    std::optional<QPoint> at;
    std::vector<MenuEntryState> menu;  // every entry below the menu, depth first
    QFont font;
    uint32_t color = 0;
  };

  // A menu answer names the entry to choose (found anywhere in the menu) or
  // is empty for dismissing the menu. Naming an entry the menu lacks throws
  // std::invalid_argument; naming one that cannot be chosen (disabled,
  // switched off) answers null, as a click on it would do nothing.
  void QueueMenuChoice(std::string entryName) { m_Menu.push_back(std::move(entryName)); }
  void QueueFont(std::optional<QFont> font) { m_Fonts.push_back(std::move(font)); }
  void QueueColor(std::optional<uint32_t> color) { m_Colors.push_back(color); }
  void QueueOpenFileName(std::optional<std::string> path) { m_Open.push_back(std::move(path)); }
  void QueueSaveFileName(std::optional<std::string> path) { m_Save.push_back(std::move(path)); }
  void QueueMessageBoxResult(MessageBoxResult result) { m_Messages.push_back(result); }
  // Called with the dialog in place of the user; returns the result code.
  void QueueModal(std::function<int(QDialog&)> handler) { m_Modals.push_back(std::move(handler)); }

  const std::vector<Question>& Questions() const { return m_Questions; }
  const Question& LastQuestion() const;
  void ClearQuestions() { m_Questions.clear(); }
  // Answers queued but not asked for.
  std::size_t PendingAnswers() const;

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

private:
  std::vector<Question> m_Questions;
  std::deque<std::string> m_Menu;
  std::deque<std::optional<QFont>> m_Fonts;
  std::deque<std::optional<uint32_t>> m_Colors;
  std::deque<std::optional<std::string>> m_Open;
  std::deque<std::optional<std::string>> m_Save;
  std::deque<MessageBoxResult> m_Messages;
  std::deque<std::function<int(QDialog&)>> m_Modals;
};

}  // namespace ui
