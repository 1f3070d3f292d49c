#pragma once

#include <optional>
#include <string>
#include <vector>

#include "labelrender_export.h"

namespace render {

// How one printer prints, measured by its user: its resolution, how far it
// puts things off their place, and how much it stretches. Kept in the
// user's configuration ($XDG_CONFIG_HOME/lds/printers.ini), never in a
// layout, since it belongs to the machine.
struct LABELRENDER_EXPORT PrinterProfile {
  std::string name;
  int dpi = 0;            // 0: what the printer reports
  int offsetX = 0;        // 0.1 mm, positive to the right
  int offsetY = 0;        // 0.1 mm, positive downwards
  int scalePerMille = 0;  // -5 prints 0.5 % smaller

  double Scale() const { return 1 + scalePerMille / 1000.0; }

  // RenderError naming the profile and the value out of range: dpi 0 or
  // 50-4800, offsets within 100 mm, scale within 20 %; a name of 1-100
  // characters without '/' or '\'.
  void Check() const;

  // The profile of that name; none when there is none. A stored value that
  // is no number or out of range is a RenderError naming the key.
  static std::optional<PrinterProfile> Load(const std::string& name);
  // RenderError when the configuration cannot be written.
  void Save() const;
  static bool Remove(const std::string& name);
  static std::vector<std::string> Names();
  static std::string SettingsFile();
};

}  // namespace render
