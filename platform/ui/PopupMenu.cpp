#include "platform/ui/PopupMenu.h"

#include "platform/ui/ModalSeam.h"

namespace ui {

PopupMenu::PopupMenu(std::string name, std::string caption, QObject* parent)
    : MenuEntry(std::move(name), std::move(caption), parent) {}

MenuEntry* PopupMenu::Popup(QWidget* owner, std::optional<QPoint> at) {
  MenuEntry* chosen = Modal().PopupMenu(*this, owner, at);
  if (chosen && chosen->Selectable()) {
    chosen->Trigger();
    return chosen;
  }
  return nullptr;
}

}  // namespace ui
