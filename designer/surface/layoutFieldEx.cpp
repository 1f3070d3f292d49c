#include "designer/surface/layoutFieldEx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QRadioButton>

namespace tfcanvas {

layoutFieldEx::layoutFieldEx(QWidget* parent)
    : ui::Control(parent),
      m_dtp(new QDateEdit(this)),
      m_cmb(new QComboBox(this)),
      m_opt(new QRadioButton(QStringLiteral("Option1"), this)),
      m_chk(new QCheckBox(QStringLiteral("Check1"), this)) {
  m_dtp->setObjectName(QStringLiteral("dtp"));
  m_cmb->setObjectName(QStringLiteral("cmb"));
  m_opt->setObjectName(QStringLiteral("opt"));
  m_chk->setObjectName(QStringLiteral("chk"));
  // Fixed places from the top-left corner; resizing moves nothing.
  m_dtp->setGeometry(0, 0, 120, 22);
  m_cmb->setGeometry(0, 24, 120, 22);
  m_opt->setGeometry(0, 48, 120, 20);
  m_chk->setGeometry(0, 70, 120, 20);
  m_dtp->setCalendarPopup(true);
  m_dtp->setDate(QDate::currentDate());
}

layoutFieldEx::~layoutFieldEx() = default;

}  // namespace tfcanvas
