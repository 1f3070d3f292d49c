#pragma once

#include <functional>
#include <memory>
#include <string>

#include "formsui_export.h"
#include "platform/automation/CreatableClass.h"
#include "platform/automation/Object.h"

class QWidget;

namespace ui {

// What the component registry hands out for a control class. The registry
// creates plain objects, while a control needs the window it is placed on, so
// the object made from a control's identifier is the maker of such controls.
class FORMSUI_EXPORT ControlClass : public automation::Object {
public:
  using Make = std::function<QWidget*(QWidget* parent)>;

  ControlClass(std::string name, Make make);

  const std::string& Name() const { return name_; }
  // A new control on `parent`, which owns it.
  QWidget* CreateControl(QWidget* parent) const;

  std::string ClassName() const override;

  // The line of a library's list of creatable classes for control `T`; a
  // control with a fixed class id is registered under it.
  template <class T>
  static automation::CreatableClass Creatable(const char* name, const char* classId = nullptr) {
    return {name,
            [name] {
              return automation::ObjectPtr(std::make_shared<ControlClass>(
                  name, [](QWidget* parent) -> QWidget* { return new T(parent); }));
            },
            classId};
  }

private:
  std::string name_;
  Make make_;
};

}  // namespace ui
