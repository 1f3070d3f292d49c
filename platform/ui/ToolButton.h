#pragma once

#include "formsui_export.h"

#include <QIcon>
#include <QToolButton>
#include <string>

namespace ui {

class ToolBar;

enum ToolButtonStyle : int {
  tbrDefault = 0,
  tbrCheck = 1,
  tbrButtonGroup = 2,
  tbrSeparator = 3,
  tbrPlaceholder = 4,
};

enum ToolButtonValue : int { tbrUnpressed = 0, tbrPressed = 1 };

// A button of a ToolBar, found there by its text key. A click on a check
// button toggles Value; a click on a group button presses it and releases
// the other buttons of its group (the run of group buttons it stands in).
class FORMSUI_EXPORT ToolButton : public QToolButton {
  Q_OBJECT

public:
  const std::string& Key() const { return m_Key; }
  int Style() const { return m_Style; }
  int Index() const;  // 1-based position in the toolbar

  int Value() const { return m_Value; }
  // Pressing a group button releases the others of its group; no ButtonClick.
  void setValue(int value);

  std::string Caption() const;
  void setCaption(const std::string& caption);
  std::string ToolTipText() const;
  void setToolTipText(const std::string& text);
  void setImage(const QIcon& icon) { setIcon(icon); }
  bool Enabled() const;
  bool Visible() const;
  // A placeholder's width in pixels (the room kept for a contained control).
  void setPlaceholderWidth(int pixels);

private:
  friend class ToolBar;
  ToolButton(ToolBar* bar, std::string key, int style);
  void applyValue(int value);

  ToolBar* m_Bar;
  std::string m_Key;
  int m_Style;
  int m_Value = tbrUnpressed;
};

}  // namespace ui
