#include "labelhost/dlgFields.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <string_view>

#include "labelhost/WindowPlacement.h"

namespace lumerak {
namespace {

constexpr double kWidthTwips = 3015;
constexpr double kHeightTwips = 3225;

}  // namespace

dlgFields::dlgFields(QWidget* parent)
    : QDialog(parent),
      list_(new QListWidget(this)),
      ok_(new QPushButton(QString::fromUtf8("确定"), this)),
      cancel_(new QPushButton(QString::fromUtf8("取消"), this)) {
  setWindowTitle(QString::fromUtf8("选择记录字段"));
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  // Narrow margins leave the nine fields of the editor room without a scroll bar.
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);
  // Escape reaches reject(), which is what the cancel button does.
  ok_->setAutoDefault(false);
  cancel_->setAutoDefault(false);
  connect(ok_, &QPushButton::clicked, this, &dlgFields::choose);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(list_, &QListWidget::itemDoubleClicked, this, &dlgFields::choose);
  MakeFixedDialog(this, kWidthTwips, kHeightTwips);
}

dlgFields::~dlgFields() = default;

void dlgFields::InitList(const std::string& items, const std::string& flds) {
  list_->clear();
  // The codes follow the entries position by position, so a second call
  // starts them afresh too.
  codes_.Clear();
  // The same split as the codes': n commas give n + 1 entries, empty text none.
  tfcanvas::CStrings names;
  names.AddItems(items);
  for (std::int32_t i = 0; i < names.Count(); ++i)
    list_->addItem(QString::fromStdString(names.Item(i)));
  codes_.AddItems(flds);
  m_ReturnSelect.clear();
}

void dlgFields::choose() {
  const int row = list_->currentRow();
  if (row < 0 || !list_->currentItem()->isSelected()) return;
  // A list longer than its codes answers an empty code rather than failing.
  const std::string code = row < codes_.Count() ? codes_.Item(row) : std::string();
  m_ReturnSelect = list_->item(row)->text().toStdString() + "," + code;
  accept();
}

}  // namespace lumerak
