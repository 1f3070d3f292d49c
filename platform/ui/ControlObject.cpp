#include "platform/ui/ControlObject.h"

#include <QApplication>

#include "platform/automation/Error.h"

namespace ui {

ControlObject::ControlObject(QWidget* control, std::string className)
    : control_(control), className_(std::move(className)) {}

ControlObject::~ControlObject() {
  if (control_ && !control_->parent()) delete control_.data();
}

void ControlObject::PlaceIn(QWidget* container) {
  if (control_) control_->setParent(container);
}

void RequireWidgetApplication() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    automation::Raise(automation::err::CannotCreateObject);
}

}  // namespace ui
