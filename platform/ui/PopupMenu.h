#pragma once

#include "formsui_export.h"

#include <QPoint>
#include <optional>

#include "platform/ui/MenuEntry.h"

class QWidget;

namespace ui {

// The root of a context menu. Its own caption is never shown.
class FORMSUI_EXPORT PopupMenu : public MenuEntry {
  Q_OBJECT

public:
  explicit PopupMenu(std::string name, std::string caption = {}, QObject* parent = nullptr);

  // Shows the menu through the current modal seam at `at` (owner client
  // pixels; the pointer when absent) and returns once the chosen entry's
  // Click has run. Returns the chosen entry, or null when none was chosen.
  MenuEntry* Popup(QWidget* owner, std::optional<QPoint> at = std::nullopt);
};

}  // namespace ui
