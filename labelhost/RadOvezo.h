#pragma once

#include <string>

#include "designer/model/CEntityLabel.h"
#include "lumerak_export.h"
#include "platform/ui/Control.h"

namespace lumerak {

// The host control of the label editor: it opens the editor window on a
// layout file or loads a layout file into a label. It has no state, and it
// keeps itself 420 by 420 twips whatever size its container gives it.
class LUMERAK_EXPORT RadOvezo : public ui::Control {  // fixed name
  Q_OBJECT

public:
  static constexpr double SideTwips = 420;

  explicit RadOvezo(QWidget* parent = nullptr);
  ~RadOvezo() override;

  // Opens a new editor window on `FilePath` and returns when it is closed.
  void ShowBarcodeLabelEditor(const std::string& FilePath);  // fixed name
  // The label stored in the file, or null when the file holds none; errors
  // of reading pass to the caller.
  tfcanvas::CEntityLabelPtr LoadBarcodeLabel(const std::string& FilePath);  // fixed name

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
};

}  // namespace lumerak
