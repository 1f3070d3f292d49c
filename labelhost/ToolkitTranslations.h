#pragma once

#include "lumerak_export.h"

namespace lumerak {

// The toolkit's own texts (the buttons of message boxes, the font and colour
// dialogs) in the language of the editor's texts: when the locale is
// Chinese, Qt's translations for it are installed into the application,
// once. Answers whether they are installed; false for another locale or
// when this machine has no translation files for it.
LUMERAK_EXPORT bool InstallToolkitTranslations();

}  // namespace lumerak
