#pragma once

#include <QPointer>
#include <QWidget>
#include <string>

#include "formsui_export.h"
#include "platform/automation/CreatableClass.h"
#include "platform/automation/Object.h"

namespace ui {

// A control created through the component registry. The registry hands out
// shared objects while controls belong to the window they are placed in, so
// the object owns the control only until the host places it (gives it a
// parent); an unplaced control goes with the object.
class FORMSUI_EXPORT ControlObject : public automation::Object {
public:
  ControlObject(QWidget* control, std::string className);
  ~ControlObject() override;
  ControlObject(const ControlObject&) = delete;
  ControlObject& operator=(const ControlObject&) = delete;

  std::string ClassName() const override { return className_; }

  // The control; null once its window has destroyed it.
  QWidget* Control() const { return control_.data(); }
  template <class T>
  T* ControlAs() const {
    return qobject_cast<T*>(control_.data());
  }
  // Places the control in `container` (a window of the host).
  void PlaceIn(QWidget* container);

private:
  QPointer<QWidget> control_;
  std::string className_;
};

// One line of a library's list of creatable classes for a control class T
// (default-constructible from a null parent), with its fixed class id.
// Raises CannotCreateObject (429) unless the process runs a widget application
// (a control cannot exist without one).
FORMSUI_EXPORT void RequireWidgetApplication();

template <class T>
automation::CreatableClass CreatableControl(const char* name, const char* classId) {
  return {name,
          [className = std::string(name)] {
            RequireWidgetApplication();
            return automation::ObjectPtr(std::make_shared<ControlObject>(new T(), className));
          },
          classId};
}

}  // namespace ui
