#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "designer/widgets/epListBox.h"
#include "designer/widgets/propedt.h"
#include "platform/automation/Variant.h"
#include "platform/ui/Control.h"
#include "tfcanvas_export.h"

namespace tfcanvas {

// A two-column property sheet on the list box: names on the left, values on
// the right, both supplied by the host row by row as the sheet paints.
// Clicking a row opens the value editor over that row's value; moving to
// another row, or the focus leaving the sheet, hands the edited text back.
// The sheet knows only how many properties there are.
class TFCANVAS_EXPORT propexp : public ui::Control {  // fixed name
  Q_OBJECT

public:
  static constexpr int32_t kNameWidth = 80;
  static constexpr int32_t kMinValueWidth = 120;
  static constexpr int32_t kEditorLeft = 83;
  static constexpr int32_t kItemHeight = 17;

  explicit propexp(QWidget* parent = nullptr);
  ~propexp() override;

  // The count is a 16-bit value: Overflow (6) beyond it.
  void ReadProperties(int32_t PropNum);  // fixed name

  int16_t PropertyCount() const { return propCount_; }
  int16_t CurrentRow() const { return currentRow_; }
  const std::vector<int32_t>& ColWidths() const { return colWidths_; }
  epListBox* List() const { return lstProp; }
  propedt* Editor() const { return propedt1; }

signals:
  void OnReadPropertyName(int32_t Index, std::string& value);            // fixed name
  void OnReadPropertyValue(int32_t Index, automation::Variant& value);   // fixed name
  void OnWritePropertyValue(int32_t Index, automation::Variant& value);  // fixed name

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void moveEditor(int32_t row);
  void focusMoved(QWidget* now);

  int16_t propCount_ = 0;
  int16_t currentRow_ = 0;
  std::vector<int32_t> colWidths_{kNameWidth, kMinValueWidth};
  epListBox* lstProp;  // fixed name
  propedt* propedt1;   // fixed name
};

}  // namespace tfcanvas
