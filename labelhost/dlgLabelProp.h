#pragma once

#include <QDialog>

#include "designer/model/CEntityLabel.h"
#include "lumerak_export.h"

class QLineEdit;
class QPushButton;

namespace lumerak {

// The page-size dialog: width and height of a label in canvas pixels, each
// from 10 to 600, or left at the label's current value (a page edge dragged
// further, or a file that holds another size).
class LUMERAK_EXPORT dlgLabelProp : public QDialog {  // fixed name
  Q_OBJECT

public:
  explicit dlgLabelProp(QWidget* parent = nullptr);
  ~dlgLabelProp() override;

  // Fills the boxes from `LabelEntiry` and shows the dialog modally.
  void ShowEditor(const tfcanvas::CEntityLabelPtr& LabelEntiry);  // fixed name
  // True once the dialog has stored a new size into the label.
  bool Modify() const { return m_Modify; }  // fixed name
  void setModify(bool modify) { m_Modify = modify; }

  QLineEdit* txtWidth() const { return txtWidth_; }
  QLineEdit* txtHeigh() const { return txtHeigh_; }
  QPushButton* SaveButton() const { return save_; }
  QPushButton* CloseButton() const { return close_; }

  // The title of this library's messages.
  static constexpr const char* MessageTitle = "Lumerak";

private:
  void save();

  QLineEdit* txtWidth_;
  QLineEdit* txtHeigh_;
  QPushButton* save_;
  QPushButton* close_;
  tfcanvas::CEntityLabelPtr label_;
  bool m_Modify = false;
};

}  // namespace lumerak
