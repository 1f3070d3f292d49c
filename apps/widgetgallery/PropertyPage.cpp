#include "PropertyPage.h"

#include <QLineEdit>

namespace gallery {

PropertyPage::PropertyPage(QWidget* parent)
    : QWidget(parent), properties_{{"名称", "制表元素_1"}, {"内容", "商品编码"}, {"左", "1200"},
                                   {"上", "600"},          {"宽度", "2400"},     {"高度", "450"},
                                   {"字体", "宋体"},       {"字号", "9"}} {
  sheet_ = new tfcanvas::propexp(this);
  preview_ = new QLabel(this);
  preview_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  preview_->setFrameShape(QFrame::StyledPanel);
  preview_->setMargin(8);
  status_ = new QLabel("单击一个值来编辑它；换一行或离开属性表时保存", this);
  // A field to move the focus to, to see the edit committed on focus loss.
  auto* elsewhere = new QLineEdit(this);
  elsewhere->setPlaceholderText("别处");
  elsewhere->setObjectName("elsewhere");

  auto at = [this](int32_t index) -> Property* {
    return index >= 1 && static_cast<size_t>(index) <= properties_.size()
               ? &properties_[static_cast<size_t>(index - 1)]
               : nullptr;
  };
  connect(sheet_, &tfcanvas::propexp::OnReadPropertyName, this, [at](int32_t i, std::string& v) {
    if (Property* p = at(i)) v = p->name;
  });
  connect(sheet_, &tfcanvas::propexp::OnReadPropertyValue, this,
          [at](int32_t i, automation::Variant& v) {
            if (Property* p = at(i)) v = p->value;
          });
  connect(sheet_, &tfcanvas::propexp::OnWritePropertyValue, this,
          [this, at](int32_t i, automation::Variant& v) {
            if (Property* p = at(i)) {
              p->value = v.ToString();
              status_->setText(QString("已保存 %1 = %2")
                                   .arg(QString::fromStdString(p->name))
                                   .arg(QString::fromStdString(p->value)));
              showPreview();
            }
          });
  sheet_->ReadProperties(static_cast<int32_t>(properties_.size()));
  showPreview();
}

void PropertyPage::showPreview() {
  QString text = "<b>样例元素</b><br>";
  for (const Property& p : properties_)
    text +=
        QString("%1：%2<br>").arg(QString::fromStdString(p.name), QString::fromStdString(p.value));
  preview_->setText(text);
}

void PropertyPage::resizeEvent(QResizeEvent*) {
  const int sheetWidth = 320;
  const int h = height() - 60;
  sheet_->setGeometry(8, 8, sheetWidth, std::max(40, h - 8));
  preview_->setGeometry(sheetWidth + 24, 8, std::max(40, width() - sheetWidth - 32),
                        std::max(40, h - 8));
  if (auto* elsewhere = findChild<QLineEdit*>("elsewhere", Qt::FindDirectChildrenOnly))
    elsewhere->setGeometry(8, h + 6, 160, 22);
  status_->setGeometry(180, h + 6, width() - 188, 22);
}

}  // namespace gallery
