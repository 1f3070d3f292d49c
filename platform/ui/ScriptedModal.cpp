#include "platform/ui/ScriptedModal.h"

#include <QDialog>
#include <stdexcept>

#include "platform/ui/MenuEntry.h"

namespace ui {
namespace {

void Snapshot(const MenuEntry& entry, std::vector<ScriptedModal::MenuEntryState>& out) {
  for (const MenuEntry* child : entry.Entries()) {
    out.push_back(
        {child->Name(), child->Caption(), child->Checked(), child->Enabled(), child->Visible()});
    Snapshot(*child, out);
  }
}

template <typename T>
std::optional<T> Take(std::deque<std::optional<T>>& queue) {
  if (queue.empty()) return std::nullopt;
  std::optional<T> answer = std::move(queue.front());
  queue.pop_front();
  return answer;
}

}  // namespace

const ScriptedModal::Question& ScriptedModal::LastQuestion() const {
  if (m_Questions.empty()) throw std::logic_error("no modal question was asked");
  return m_Questions.back();
}

std::size_t ScriptedModal::PendingAnswers() const {
  return m_Menu.size() + m_Fonts.size() + m_Colors.size() + m_Open.size() + m_Save.size() +
         m_Messages.size() + m_Modals.size();
}

MenuEntry* ScriptedModal::PopupMenu(MenuEntry& menu, QWidget*, std::optional<QPoint> at) {
  Question q;
  q.kind = Kind::PopupMenu;
  q.menuName = menu.Name();
  q.at = at;
  Snapshot(menu, q.menu);
  m_Questions.push_back(std::move(q));
  if (m_Menu.empty()) return nullptr;
  const std::string name = std::move(m_Menu.front());
  m_Menu.pop_front();
  if (name.empty()) return nullptr;
  MenuEntry* entry = menu.Find(name);
  if (!entry) throw std::invalid_argument("menu " + menu.Name() + " has no entry " + name);
  return entry->Selectable() ? entry : nullptr;
}

std::optional<QFont> ScriptedModal::ChooseFont(const QFont& initial) {
  Question q;
  q.kind = Kind::ChooseFont;
  q.font = initial;
  m_Questions.push_back(std::move(q));
  return Take(m_Fonts);
}

std::optional<uint32_t> ScriptedModal::ChooseColor(uint32_t initial) {
  Question q;
  q.kind = Kind::ChooseColor;
  q.color = initial;
  m_Questions.push_back(std::move(q));
  return Take(m_Colors);
}

std::optional<std::string> ScriptedModal::OpenFileName(const std::string& filter,
                                                       const std::string& initialDir,
                                                       const std::string& title) {
  Question q;
  q.kind = Kind::OpenFileName;
  q.filter = filter;
  q.initialDir = initialDir;
  q.title = title;
  m_Questions.push_back(std::move(q));
  return Take(m_Open);
}

std::optional<std::string> ScriptedModal::SaveFileName(const std::string& filter,
                                                       const std::string& initialDir,
                                                       const std::string& title) {
  Question q;
  q.kind = Kind::SaveFileName;
  q.filter = filter;
  q.initialDir = initialDir;
  q.title = title;
  m_Questions.push_back(std::move(q));
  return Take(m_Save);
}

MessageBoxResult ScriptedModal::MessageBox(const std::string& text, MessageBoxButtons buttons,
                                           MessageBoxIcon icon, const std::string& title) {
  Question q;
  q.kind = Kind::MessageBox;
  q.text = text;
  q.buttons = buttons;
  q.icon = icon;
  q.title = title;
  m_Questions.push_back(std::move(q));
  if (m_Messages.empty()) return MessageBoxCancelResult(buttons);
  const MessageBoxResult answer = m_Messages.front();
  m_Messages.pop_front();
  return answer;
}

int ScriptedModal::ShowModal(QDialog& dialog) {
  Question q;
  q.kind = Kind::ShowModal;
  q.text = dialog.windowTitle().toStdString();
  m_Questions.push_back(std::move(q));
  if (m_Modals.empty()) return QDialog::Rejected;
  auto handler = std::move(m_Modals.front());
  m_Modals.pop_front();
  return handler(dialog);
}

}  // namespace ui
