#include "platform/ui/ToolBar.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "platform/automation/CaseFolding.h"
#include "platform/automation/Error.h"
#include "platform/ui/EventDispatch.h"

namespace ui {
namespace {

constexpr long kElementNotFound = 35601;
constexpr long kKeyNotUnique = 35602;

bool SameKey(const std::string& a, const std::string& b) {
  return automation::EqualsNoCase(a, b);
}

}  // namespace

ToolBar::ToolBar(QWidget* parent) : QWidget(parent), m_Layout(new QHBoxLayout(this)) {
  m_Layout->setContentsMargins(2, 2, 2, 2);
  m_Layout->setSpacing(1);
  m_Layout->addStretch(1);
}

ToolBar::~ToolBar() = default;

ToolButton* ToolBar::AddButton(const std::string& key, const std::string& caption, int style) {
  if (style < tbrDefault || style > tbrPlaceholder)
    automation::Raise(automation::err::InvalidPropertyValue);
  if (!key.empty() && FindButton(key))
    automation::Raise(kKeyNotUnique, "Key is not unique in collection");
  auto* button = new ToolButton(this, key, style);
  button->setCaption(caption);
  m_Layout->insertWidget(m_Layout->count() - 1, button);
  m_Buttons.push_back(button);
  connect(button, &QToolButton::clicked, this, [this, button] { onClicked(button); });
  return button;
}

ToolButton* ToolBar::FindButton(const std::string& key) const {
  if (key.empty()) return nullptr;
  for (ToolButton* b : m_Buttons)
    if (SameKey(b->Key(), key)) return b;
  return nullptr;
}

ToolButton* ToolBar::Buttons(const std::string& key) const {
  if (ToolButton* b = FindButton(key)) return b;
  automation::Raise(kElementNotFound, "Element not found");
}

ToolButton* ToolBar::Buttons(int index) const {
  if (index < 1 || index > ButtonCount()) automation::Raise(kElementNotFound, "Element not found");
  return m_Buttons[std::size_t(index - 1)];
}

void ToolBar::onClicked(ToolButton* button) {
  switch (button->Style()) {
    case tbrCheck:
      button->applyValue(button->Value() == tbrPressed ? tbrUnpressed : tbrPressed);
      break;
    case tbrButtonGroup:
      button->applyValue(tbrPressed);
      releaseGroupOf(button);
      break;
    case tbrDefault:
      button->applyValue(button->Value());
      break;
    default:
      return;  // separators and placeholders are no buttons to click
  }
  DispatchEvent(this, "ButtonClick", [&] { emit ButtonClick(button); });
}

// A group is the run of adjacent group buttons around the pressed one.
void ToolBar::releaseGroupOf(ToolButton* pressed) {
  const auto it = std::find(m_Buttons.begin(), m_Buttons.end(), pressed);
  if (it == m_Buttons.end()) return;
  auto first = it;
  while (first != m_Buttons.begin() && (*(first - 1))->Style() == tbrButtonGroup) --first;
  for (auto b = first; b != m_Buttons.end() && (*b)->Style() == tbrButtonGroup; ++b)
    if (*b != pressed) (*b)->applyValue(tbrUnpressed);
}

void ToolBar::AddControl(QWidget* control, const std::string& placeholderKey) {
  if (!control) automation::Raise(automation::err::ObjectRequired);
  if (placeholderKey.empty()) {
    control->setParent(this);
    m_Layout->insertWidget(m_Layout->count() - 1, control);
  } else {
    ToolButton* holder = Buttons(placeholderKey);
    if (holder->Style() != tbrPlaceholder) automation::Raise(automation::err::InvalidProcedureCall);
    control->setParent(holder);
    auto* inner = holder->layout() ? holder->layout() : new QHBoxLayout(holder);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(control);
    if (holder->width() == 0 || holder->maximumWidth() == 0)
      holder->setFixedWidth(control->sizeHint().width());
  }
  control->show();
  m_Controls.push_back(control);
}

QWidget* ToolBar::ContainedControl(int position) const {
  if (position < 1 || position > ContainedControlCount())
    automation::Raise(automation::err::SubscriptOutOfRange);
  return m_Controls[std::size_t(position - 1)];
}

std::string ToolBar::ControlText(int position) const {
  QWidget* w = ContainedControl(position);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text().toStdString();
  if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->currentText().toStdString();
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text().toStdString();
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text().toStdString();
  automation::Raise(438, "Object doesn't support this property or method");
}

void ToolBar::setControlText(int position, const std::string& text) {
  QWidget* w = ContainedControl(position);
  const QString t = QString::fromStdString(text);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->setText(t);
  if (auto* combo = qobject_cast<QComboBox*>(w)) {
    const int index = combo->findText(t, Qt::MatchFixedString);
    if (index >= 0) return combo->setCurrentIndex(index);
    if (combo->isEditable()) return combo->setEditText(t);
    automation::Raise(383, "'Text' property is read-only");
  }
  if (auto* label = qobject_cast<QLabel*>(w)) return label->setText(t);
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->setText(t);
  automation::Raise(438, "Object doesn't support this property or method");
}

}  // namespace ui
