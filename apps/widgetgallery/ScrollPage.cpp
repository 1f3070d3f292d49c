#include "ScrollPage.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/Colors.h"

namespace gallery {

ScrollPage::ScrollPage(QWidget* parent) : QWidget(parent) {
  area_ = new ui::Surface(this);
  area_->setBackColor(ui::RGB(250, 250, 240));
  area_->setAutoRedraw(true);
  area_->Cls();
  // A row of controls reaching well past the area's right edge.
  const char* captions[] = {"商品编码", "商品名称", "批号", "数量", "单价", "金额", "仓库", "备注"};
  int x = 12;
  for (int i = 0; i < 8; ++i) {
    auto* label = new QLabel(captions[i], area_);
    label->setGeometry(x, 14, 110, 20);
    auto* edit = new QLineEdit(area_);
    edit->setGeometry(x, 38, 110, 24);
    edit->setText(QString("值 %1").arg(i + 1));
    if (i % 3 == 2) {
      auto* check = new QCheckBox("打印", area_);
      check->setGeometry(x, 70, 110, 22);
    } else {
      auto* button = new QPushButton("选择…", area_);
      button->setGeometry(x, 70, 80, 26);
    }
    x += 130;
  }
  bar_ = new tfcanvas::epScrollBar(this);
  status_ = new QLabel("拖动滚动条移动画面中的控件", this);
  connect(bar_, &tfcanvas::epScrollBar::OnValueChange, this, [this](int32_t v) {
    status_->setText(QString("滚动值 %1，内容长 %2 像素").arg(v).arg(bar_->Extent()));
  });
  bar_->Init(area_);
}

void ScrollPage::resizeEvent(QResizeEvent*) {
  const int w = std::max(100, width() - 16);
  area_->setGeometry(8, 8, w, 110);
  bar_->setGeometry(8, 118, w, bar_->height());
  status_->setGeometry(8, 150, w, 22);
}

}  // namespace gallery
