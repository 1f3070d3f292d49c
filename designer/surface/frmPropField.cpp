#include "designer/surface/frmPropField.h"

#include <QFont>

#include "platform/automation/Currency.h"
#include "platform/automation/Error.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ModalSeam.h"

namespace tfcanvas {

frmPropField::frmPropField(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QString::fromUtf8("文本元素属性"));
  setAttribute(Qt::WA_DontShowOnScreen);
}

frmPropField::~frmPropField() = default;

automation::FontPtr frmPropField::EditFont(const automation::FontPtr& inFont) {
  if (!inFont) automation::Raise(automation::err::ObjectNotSet);
  // The dialog is preset with name, size, bold and italic only; a cancelled
  // dialog keeps those presets, which is what the caller then gets.
  automation::Font preset;
  preset.setName(inFont->Name());
  preset.setSize(inFont->Size());
  preset.setBold(inFont->Bold());
  preset.setItalic(inFont->Italic());
  const QFont initial = ui::ToQFont(preset);
  const QFont chosen = ui::Modal().ChooseFont(initial).value_or(initial);

  auto result = std::make_shared<automation::Font>();
  automation::Font picked;
  ui::AssignFromQFont(picked, chosen);
  result->setName(picked.Name());
  result->setSize(picked.Size());
  result->setBold(picked.Bold());
  result->setItalic(picked.Italic());
  return result;
}

int32_t frmPropField::EditColor(int32_t inColor) {
  const auto chosen = ui::Modal().ChooseColor(static_cast<uint32_t>(inColor));
  return chosen ? static_cast<int32_t>(*chosen) : inColor;
}

}  // namespace tfcanvas
