#include "platform/ui/ControlClass.h"

#include <QWidget>

#include "platform/automation/Error.h"

namespace ui {

ControlClass::ControlClass(std::string name, Make make)
    : name_(std::move(name)), make_(std::move(make)) {}

QWidget* ControlClass::CreateControl(QWidget* parent) const {
  QWidget* control = make_ ? make_(parent) : nullptr;
  if (!control) automation::Raise(automation::err::CannotCreateObject);
  return control;
}

std::string ControlClass::ClassName() const {
  return name_;
}

}  // namespace ui
