#pragma once

#include <QWidget>
#include <cstdint>

#include "platform/automation/Font.h"
#include "tfcanvas_export.h"

namespace tfcanvas {

// The hidden window through which an element control opens the font and
// colour dialogs (through the modal seam). It is never shown; a new one is
// made for every dialog. Neither dialog reports a cancel: closing one without
// a choice gives back what it was opened with.
class TFCANVAS_EXPORT frmPropField : public QWidget {  // fixed name
  Q_OBJECT

public:
  explicit frmPropField(QWidget* parent = nullptr);
  ~frmPropField() override;

  // A new font with the chosen name, size, bold and italic; underline,
  // strikethrough and colour are never taken over. A null font raises 91.
  automation::FontPtr EditFont(const automation::FontPtr& inFont);  // fixed name
  // The chosen colour (red in the low byte), or inColor.
  int32_t EditColor(int32_t inColor);  // fixed name
};

}  // namespace tfcanvas
