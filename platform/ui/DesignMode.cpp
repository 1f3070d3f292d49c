#include "platform/ui/DesignMode.h"

#include <QVariant>
#include <QWidget>

namespace ui {
namespace {
constexpr const char* kProperty = "lds_designMode";
}

void SetDesignMode(QWidget* container, bool designing) {
  if (container) container->setProperty(kProperty, designing);
}

// The nearest marked window decides, so a running form inside a designer
// (or the reverse) answers for itself.
bool InDesignMode(const QWidget* control) {
  for (const QWidget* w = control; w; w = w->parentWidget()) {
    const QVariant mark = w->property(kProperty);
    if (mark.isValid()) return mark.toBool();
  }
  return false;
}

}  // namespace ui
