#pragma once

#include <QDialog>
#include <string>

#include "designer/model/CStrings.h"
#include "lumerak_export.h"

class QListWidget;
class QPushButton;

namespace lumerak {

// The field chooser: a list of data fields by display name; the choice comes
// back as "display name,code".
class LUMERAK_EXPORT dlgFields : public QDialog {  // fixed name
  Q_OBJECT

public:
  explicit dlgFields(QWidget* parent = nullptr);
  ~dlgFields() override;

  // `items` and `flds` are comma-separated; part i of `flds` is the code of
  // list entry i. Empty parts count as entries.
  void InitList(const std::string& items, const std::string& flds);  // fixed name
  // Empty text until a field was chosen.
  const std::string& ReturnSelect() const { return m_ReturnSelect; }  // fixed name

  QListWidget* List() const { return list_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

private:
  void choose();

  QListWidget* list_;
  QPushButton* ok_;
  QPushButton* cancel_;
  tfcanvas::CStrings codes_;
  std::string m_ReturnSelect;
};

}  // namespace lumerak
