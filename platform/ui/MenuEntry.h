#pragma once

#include "formsui_export.h"

#include <QObject>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// One entry of a popup menu: a command, a separator (caption "-") or a
// submenu (an entry with children). Entries are named (mnuDelete) and found
// by name anywhere below a menu.
class FORMSUI_EXPORT MenuEntry : public QObject {
  Q_OBJECT

public:
  MenuEntry(std::string name, std::string caption, QObject* parent = nullptr);
  ~MenuEntry() override;

  const std::string& Name() const { return m_Name; }
  const std::string& Caption() const { return m_Caption; }
  void setCaption(const std::string& caption) { m_Caption = caption; }
  bool IsSeparator() const { return m_Caption == "-"; }

  bool Checked() const { return m_Checked; }
  void setChecked(bool on) { m_Checked = on; }
  bool Enabled() const { return m_Enabled; }
  void setEnabled(bool on) { m_Enabled = on; }
  // A switched-off entry is not offered at all.
  bool Visible() const { return m_Visible; }
  void setVisible(bool on) { m_Visible = on; }

  MenuEntry* AddEntry(const std::string& name, const std::string& caption);
  MenuEntry* AddSeparator(const std::string& name);
  const std::vector<MenuEntry*>& Entries() const { return m_Entries; }
  bool HasSubmenu() const { return !m_Entries.empty(); }
  MenuEntry* ParentEntry() const { return m_ParentEntry; }
  // Depth-first search below this entry, null when absent.
  MenuEntry* Find(const std::string& name) const;
  // Like Find, but error 35601 when absent.
  MenuEntry* Entry(const std::string& name) const;

  // Whether a user can choose the entry now: a visible, enabled command whose
  // parent menus are visible and enabled.
  bool Selectable() const;
  // Raises Click when the entry is selectable.
  void Trigger();

signals:
  void Click();

private:
  std::string m_Name;
  std::string m_Caption;
  bool m_Checked = false;
  bool m_Enabled = true;
  bool m_Visible = true;
  MenuEntry* m_ParentEntry = nullptr;
  std::vector<MenuEntry*> m_Entries;
};

}  // namespace ui
