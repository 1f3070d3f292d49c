#pragma once

#include "formsui_export.h"

#include <QWidget>
#include <string>
#include <vector>

#include "platform/ui/ToolButton.h"

class QHBoxLayout;

namespace ui {

// A horizontal strip of keyed buttons, plus controls contained in it (a
// font-name box placed over a placeholder button), reached by position.
class FORMSUI_EXPORT ToolBar : public QWidget {
  Q_OBJECT

public:
  explicit ToolBar(QWidget* parent = nullptr);
  ~ToolBar() override;

  // Appends a button. Keys are unique ignoring letter case; an empty key is
  // allowed (such a button cannot be looked up by key). A duplicate key fails
  // with error 35602.
  ToolButton* AddButton(const std::string& key, const std::string& caption = {},
                        int style = tbrDefault);
  // By key (ignoring letter case) or by 1-based index; error 35601 when absent.
  ToolButton* Buttons(const std::string& key) const;
  ToolButton* Buttons(int index) const;
  ToolButton* FindButton(const std::string& key) const;  // null when absent
  int ButtonCount() const { return int(m_Buttons.size()); }

  // Places `control` into the toolbar: over the placeholder button of that
  // key when given (error 35601 if there is none), else at the end.
  void AddControl(QWidget* control, const std::string& placeholderKey = {});
  // Contained controls by 1-based position in the order they were added;
  // error 9 when out of range.
  QWidget* ContainedControl(int position) const;
  int ContainedControlCount() const { return int(m_Controls.size()); }
  // The text of a contained line edit, combo box, label or button.
  std::string ControlText(int position) const;
  void setControlText(int position, const std::string& text);

signals:
  void ButtonClick(ui::ToolButton* button);

private:
  friend class ToolButton;
  void onClicked(ToolButton* button);
  void releaseGroupOf(ToolButton* pressed);

  QHBoxLayout* m_Layout;
  std::vector<ToolButton*> m_Buttons;
  std::vector<QWidget*> m_Controls;
};

}  // namespace ui
