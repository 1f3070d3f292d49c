#pragma once

#include "lumerakfiles_export.h"

#include <memory>
#include <string>

#include "designer/model/CEntityLabel.h"

namespace lumerak {

// The top-level key of a layout file.
inline constexpr const char* LabelFileKey = "CEntityLabel";

// Loads the label stored under "CEntityLabel" in a layout file, through a
// fresh XML property bag. No label (a null pointer) when the bag's first entry
// is not that key or its class cannot be created. Every other failure is
// raised: the file system's error for a missing or unreadable file, the code
// page's for bytes that are not GBK, -2147221503 for text that is not
// well-formed, the registry's for a class identifier that names no class.
LUMERAKFILES_EXPORT std::shared_ptr<tfcanvas::CEntityLabel> LoadLabelFile(const std::string& path);

// Saves `label` under "CEntityLabel" into a fresh bag and writes it to `path`.
// The file is replaced atomically, so a failed save (a text the code page
// cannot hold, a value the bag cannot store, a full disk) leaves the old file
// as it was. Object required (424) when `label` is null. A cut-off earlier
// save is restored and reported (75) as by LoadLabelFile, and nothing saved.
LUMERAKFILES_EXPORT void SaveLabelFile(const std::shared_ptr<tfcanvas::CEntityLabel>& label,
                                       const std::string& path);

}  // namespace lumerak
