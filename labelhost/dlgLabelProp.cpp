#include "labelhost/dlgLabelProp.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>
#include <string>

#include "labelhost/WindowPlacement.h"
#include "platform/automation/Error.h"
#include "platform/automation/Rounding.h"
#include "platform/automation/Variant.h"
#include "platform/ui/ModalSeam.h"

namespace lumerak {
namespace {

constexpr double kWidthTwips = 4095;
constexpr double kHeightTwips = 2385;
constexpr double kMinSize = 10;
constexpr double kMaxSize = 600;

// Whether the text reads as a number at all (blanks around, a sign, a decimal
// point, an exponent).
std::optional<double> NumberOf(const QString& text) {
  const automation::Variant value(text.toStdString());
  if (!value.IsNumeric()) return std::nullopt;
  return value.ToDouble();
}

// Rounded half to even; in range, or the size the label has now, which the
// page edge may have set beyond the range. The range is checked on the
// double so that 1e300 is refused rather than overflowing.
std::optional<std::int32_t> SizeOf(double number, std::int32_t current) {
  const double rounded = automation::RoundHalfEven(number);
  if (rounded == current) return current;
  if (!(rounded >= kMinSize && rounded <= kMaxSize)) return std::nullopt;
  return static_cast<std::int32_t>(rounded);
}

void Warn(const char* text) {
  ui::Modal().MessageBox(text, ui::MessageBoxButtons::vbOKOnly, ui::MessageBoxIcon::vbExclamation,
                         dlgLabelProp::MessageTitle);
}

}  // namespace

dlgLabelProp::dlgLabelProp(QWidget* parent)
    : QDialog(parent),
      txtWidth_(new QLineEdit(this)),
      txtHeigh_(new QLineEdit(this)),
      save_(new QPushButton(QString::fromUtf8("保存"), this)),
      close_(new QPushButton(QString::fromUtf8("关闭"), this)) {
  setWindowTitle(QString::fromUtf8("标签尺寸设置"));
  txtWidth_->setObjectName("txtWidth");
  txtHeigh_->setObjectName("txtHeigh");
  auto* group = new QGroupBox(this);
  auto* grid = new QGridLayout(group);
  grid->addWidget(new QLabel(QString::fromUtf8("标签宽度："), group), 0, 0);
  grid->addWidget(txtWidth_, 0, 1);
  grid->addWidget(new QLabel(QString::fromUtf8("标签高度："), group), 1, 0);
  grid->addWidget(txtHeigh_, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(save_);
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group, 1);
  layout->addLayout(buttons);
  // Enter in a box saves; Escape closes through reject().
  save_->setDefault(true);
  close_->setAutoDefault(false);
  connect(save_, &QPushButton::clicked, this, &dlgLabelProp::save);
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  MakeFixedDialog(this, kWidthTwips, kHeightTwips);
}

dlgLabelProp::~dlgLabelProp() = default;

void dlgLabelProp::ShowEditor(const tfcanvas::CEntityLabelPtr& LabelEntiry) {
  label_ = LabelEntiry;
  if (!label_) automation::Raise(automation::err::ObjectRequired);
  txtWidth_->setText(QString::number(label_->BillWidth()));
  txtHeigh_->setText(QString::number(label_->BillHeight()));
  m_Modify = false;
  ui::Modal().ShowModal(*this);
}

void dlgLabelProp::save() {
  if (!label_) return;
  const std::optional<double> width = NumberOf(txtWidth_->text());
  if (!width) return Warn("无效宽度值！");
  const std::optional<std::int32_t> w = SizeOf(*width, label_->BillWidth());
  if (!w) return Warn("超过有效宽度值范围！");
  const std::optional<double> height = NumberOf(txtHeigh_->text());
  if (!height) return Warn("无效高度值！");
  const std::optional<std::int32_t> h = SizeOf(*height, label_->BillHeight());
  if (!h) return Warn("超过有效高度值范围！");
  label_->setBillWidth(*w);
  label_->setBillHeight(*h);
  m_Modify = true;
  accept();
}

}  // namespace lumerak
