#pragma once

#include <QLineEdit>

#include "platform/automation/Variant.h"
#include "platform/ui/Control.h"
#include "tfcanvas_export.h"

namespace tfcanvas {

// The in-place value editor of the property explorer: one single-line text
// box that overhangs the control by 2 pixels on every side, so that its own
// border is hidden.
class TFCANVAS_EXPORT propedt : public ui::Control {  // fixed name
  Q_OBJECT

public:
  explicit propedt(QWidget* parent = nullptr);
  ~propedt() override;

  // The value's text (its conversion error when it has none).
  void SetValue(const automation::Variant& value);  // fixed name
  automation::Variant GetValue() const;             // fixed name
  QLineEdit* TextBox() const { return txtEdit; }

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  QLineEdit* txtEdit;  // fixed name
};

}  // namespace tfcanvas
