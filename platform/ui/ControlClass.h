#pragma once

#include <functional>
#include <string>

#include "formsui_export.h"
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

private:
  std::string name_;
  Make make_;
};

}  // namespace ui
