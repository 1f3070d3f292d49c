#include "platform/ui/ToolButton.h"

#include "platform/automation/Error.h"
#include "platform/ui/ToolBar.h"

namespace ui {

ToolButton::ToolButton(ToolBar* bar, std::string key, int style)
    : QToolButton(bar), m_Bar(bar), m_Key(std::move(key)), m_Style(style) {
  setAutoRaise(true);
  setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  setFocusPolicy(Qt::NoFocus);
  if (style == tbrSeparator) {
    setFixedWidth(8);
    setEnabled(false);
  } else if (style == tbrPlaceholder) {
    setFixedWidth(0);
  } else {
    // Qt's own toggling is undone in ToolBar::onClicked where the style says
    // so; being checkable gives the pressed look for Value 1.
    setCheckable(true);
  }
}

int ToolButton::Index() const {
  for (int i = 0; i < m_Bar->ButtonCount(); ++i)
    if (m_Bar->Buttons(i + 1) == this) return i + 1;
  return 0;
}

void ToolButton::applyValue(int value) {
  m_Value = value;
  if (isCheckable()) setChecked(value == tbrPressed);
}

void ToolButton::setValue(int value) {
  if (value != tbrUnpressed && value != tbrPressed)
    automation::Raise(automation::err::InvalidPropertyValue);
  applyValue(value);
  if (value == tbrPressed && m_Style == tbrButtonGroup) m_Bar->releaseGroupOf(this);
}

std::string ToolButton::Caption() const {
  return text().toStdString();
}
void ToolButton::setCaption(const std::string& caption) {
  setText(QString::fromStdString(caption));
}
std::string ToolButton::ToolTipText() const {
  return toolTip().toStdString();
}
void ToolButton::setToolTipText(const std::string& text) {
  setToolTip(QString::fromStdString(text));
}
bool ToolButton::Enabled() const {
  return !testAttribute(Qt::WA_ForceDisabled);
}
bool ToolButton::Visible() const {
  return !isHidden();
}

void ToolButton::setPlaceholderWidth(int pixels) {
  if (pixels < 0) automation::Raise(automation::err::InvalidPropertyValue);
  setFixedWidth(pixels);
}

}  // namespace ui
