#include "DragPage.h"

#include <QPainter>
#include <QRadioButton>

#include "designer/drag/IDragTarget.h"
#include "platform/automation/Display.h"

namespace gallery {
namespace {
constexpr int kChoicesHeight = 30;
constexpr int kRulerWidth = 30;
constexpr int kRulerHeight = 20;
}  // namespace

// A coloured control the driver can move and resize.
class DragPage::Item : public ui::Control, public tfcanvas::IDragTarget {
public:
  Item(QWidget* parent, QString caption, QColor color)
      : ui::Control(parent), caption_(std::move(caption)), color_(color) {
    setScaleMode(ui::ScaleModeCode::smPixels);
  }
  ui::Control* DragControl() override { return this; }
  void BindStyleToolBar(ui::ToolBar*) override {}

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), color_);
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.drawText(rect(), Qt::AlignCenter, caption_);
  }

private:
  QString caption_;
  QColor color_;
};

DragPage::DragPage(QWidget* parent) : QWidget(parent) {
  int id = 0;
  for (const char* name : {"单元格", "带刻度的单元格", "网格"}) {
    auto* choice = new QRadioButton(name, this);
    choice->setGeometry(8 + id * 150, 4, 140, 22);
    choices_.addButton(choice, id++);
  }
  top_ = new ui::Surface(this);
  left_ = new ui::Surface(this);
  page_ = new ui::Surface(this);
  page_->setScaleMode(ui::ScaleModeCode::smPixels);
  grid_.setGridSize(11);

  struct Placement {
    const char* caption;
    QColor color;
    int left, top, width, height;
  } items[] = {{"商品编码", QColor(0xcc, 0xe5, 0xff), 54, 21, 111, 23},
               {"商品名称", QColor(0xd5, 0xf5, 0xd5), 54, 65, 166, 23},
               {"批号", QColor(0xff, 0xe8, 0xc0), 274, 43, 56, 45},
               {"数量", QColor(0xf0, 0xd8, 0xf0), 164, 131, 111, 23}};
  for (const Placement& s : items) {
    auto* item = new Item(page_, s.caption, s.color);
    item->setGeometry(s.left, s.top, s.width, s.height);
    connect(item, &ui::Control::MouseDown, this, [this, item](int, int, float x, float y) {
      driver_.BindTarget(item, x * static_cast<float>(automation::TwipsPerPixelX()),
                         y * static_cast<float>(automation::TwipsPerPixelY()));
    });
  }
  // A press on empty page drops the selection, unless it grabs a handle.
  connect(page_, &ui::Control::MouseDown, this, [this](int, int, float x, float y) {
    if (driver_.Target() && !driver_.IsResizeCtrlVertex(x, y)) driver_.UnBindTarget();
  });
  connect(&choices_, &QButtonGroup::idClicked, this,
          [this](int which) { UseLayout(static_cast<Layout>(which)); });
  UseLayout(Layout::ScaledCell);
}

DragPage::~DragPage() {
  if (active_) active_->ShutDown();
}

void DragPage::UseLayout(Layout layout) {
  if (active_) {
    active_->ShutDown();
    active_->SetDriver(nullptr, nullptr);
  }
  driver_.UnBindTarget();
  layout_ = layout;
  choices_.button(static_cast<int>(layout))->setChecked(true);
  const bool scaled = layout == Layout::ScaledCell;
  top_->setVisible(scaled);
  left_->setVisible(scaled);
  placeSurfaces();
  switch (layout) {
    case Layout::Cell:
      active_ = &cell_;
      break;
    case Layout::ScaledCell:
      active_ = &scaled_;
      break;
    case Layout::Grid:
      active_ = &grid_;
      break;
  }
  active_->SetDriver(page_, &driver_);
  if (scaled) scaled_.SetScaleHeader(top_, left_);
  active_->Start();
}

void DragPage::resizeEvent(QResizeEvent*) {
  placeSurfaces();
}

void DragPage::placeSurfaces() {
  const bool rulers = layout_ == Layout::ScaledCell;
  const int x0 = rulers ? kRulerWidth : 0, y0 = kChoicesHeight + (rulers ? kRulerHeight : 0);
  top_->setGeometry(kRulerWidth, kChoicesHeight, std::max(1, width() - kRulerWidth), kRulerHeight);
  left_->setGeometry(0, y0, kRulerWidth, std::max(1, height() - y0));
  page_->setGeometry(x0, y0, std::max(1, width() - x0), std::max(1, height() - y0));
}

}  // namespace gallery
