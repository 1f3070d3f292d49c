#include "platform/ui/MenuEntry.h"

#include "platform/automation/Error.h"

namespace ui {

MenuEntry::MenuEntry(std::string name, std::string caption, QObject* parent)
    : QObject(parent), m_Name(std::move(name)), m_Caption(std::move(caption)) {}

MenuEntry::~MenuEntry() = default;

MenuEntry* MenuEntry::AddEntry(const std::string& name, const std::string& caption) {
  auto* entry = new MenuEntry(name, caption, this);
  entry->m_ParentEntry = this;
  m_Entries.push_back(entry);
  return entry;
}

MenuEntry* MenuEntry::AddSeparator(const std::string& name) {
  return AddEntry(name, "-");
}

MenuEntry* MenuEntry::Find(const std::string& name) const {
  for (MenuEntry* entry : m_Entries) {
    if (entry->m_Name == name) return entry;
    if (MenuEntry* below = entry->Find(name)) return below;
  }
  return nullptr;
}

MenuEntry* MenuEntry::Entry(const std::string& name) const {
  if (MenuEntry* entry = Find(name)) return entry;
  automation::Raise(35601, "Element not found");
}

bool MenuEntry::Selectable() const {
  if (IsSeparator() || HasSubmenu()) return false;
  // The root is the menu itself; its own flags do not hide its entries.
  for (const MenuEntry* e = this; e && e->m_ParentEntry; e = e->m_ParentEntry)
    if (!e->m_Visible || !e->m_Enabled) return false;
  return m_ParentEntry != nullptr;
}

void MenuEntry::Trigger() {
  if (Selectable()) emit Click();
}

}  // namespace ui
