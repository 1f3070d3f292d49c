#include "SplitPage.h"

#include <QPainter>

#include "platform/ui/Colors.h"

namespace gallery {

// A coloured pane that names itself and shows its size in twips.
class SplitPage::Pane : public ui::Control {
public:
  Pane(QWidget* parent, QString name, QColor color)
      : ui::Control(parent), name_(std::move(name)), color_(color) {}

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), color_);
    p.setPen(QColor(90, 90, 90));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.drawText(rect(), Qt::AlignCenter,
               QString("%1\n%2 × %3 缇").arg(name_).arg(Width()).arg(Height()));
  }

private:
  QString name_;
  QColor color_;
};

SplitPage::SplitPage(QWidget* parent) : QWidget(parent) {
  owner_ = new ui::Control(this);
  auto* left = new Pane(owner_, "窗格 A", QColor(0xdd, 0xea, 0xf7));
  right_ = new Pane(owner_, "", QColor(0xf2, 0xf2, 0xf2));
  across_ = new tfcanvas::SplitBar(owner_);
  across_->setStyleSheet("background: #8a8a8a;");
  across_->setAttribute(Qt::WA_StyledBackground);
  across_->Init(owner_, left, right_);
  across_->setLeft(3600);

  auto* top = new Pane(right_, "窗格 B 上", QColor(0xe3, 0xf4, 0xe0));
  auto* bottom = new Pane(right_, "窗格 B 下", QColor(0xfb, 0xee, 0xd5));
  down_ = new tfcanvas::SplitBar(right_);
  down_->setStyleSheet("background: #8a8a8a;");
  down_->setAttribute(Qt::WA_StyledBackground);
  down_->setHorOrVer(true);
  down_->Init(right_, top, bottom);
  down_->setTop(2400);
  // The inner split follows whenever the outer one resizes its pane.
  connect(right_, &ui::Control::Resize, down_, [this] { down_->Resize(); });
}

void SplitPage::resizeEvent(QResizeEvent*) {
  owner_->setGeometry(rect().adjusted(8, 8, -8, -8));
  across_->Resize();
}

}  // namespace gallery
