#pragma once

#include "platform/ui/Control.h"
#include "tfcanvas_export.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QRadioButton;

namespace tfcanvas {

// A holder of four input controls (date picker, combo box, option button,
// check box) with no behaviour of its own; nothing in the library creates it.
class TFCANVAS_EXPORT layoutFieldEx : public ui::Control {  // fixed name
  Q_OBJECT

public:
  explicit layoutFieldEx(QWidget* parent = nullptr);
  ~layoutFieldEx() override;

  QDateEdit* dtp() const { return m_dtp; }     // fixed name
  QComboBox* cmb() const { return m_cmb; }     // fixed name
  QRadioButton* opt() const { return m_opt; }  // fixed name
  QCheckBox* chk() const { return m_chk; }     // fixed name

private:
  QDateEdit* m_dtp;
  QComboBox* m_cmb;
  QRadioButton* m_opt;
  QCheckBox* m_chk;
};

}  // namespace tfcanvas
