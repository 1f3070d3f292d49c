#include "designer/widgets/propedt.h"

#include <QResizeEvent>

namespace tfcanvas {

propedt::propedt(QWidget* parent) : ui::Control(parent), txtEdit(new QLineEdit(this)) {
  setScaleMode(ui::ScaleModeCode::smPixels);
  setFocusProxy(txtEdit);
}

propedt::~propedt() = default;

void propedt::SetValue(const automation::Variant& value) {
  txtEdit->setText(QString::fromStdString(value.ToString()));
}

automation::Variant propedt::GetValue() const {
  return txtEdit->text().toStdString();
}

void propedt::resizeEvent(QResizeEvent* event) {
  txtEdit->setGeometry(-2, -2, width() + 4, height() + 4);
  Control::resizeEvent(event);
}

}  // namespace tfcanvas
