#include "HeaderPage.h"

#include <QPainter>

#include "platform/automation/Collection.h"
#include "platform/ui/Colors.h"

namespace gallery {

constexpr int kStatusHeight = 24;
constexpr uint32_t kPickedColor = ui::RGB(255, 236, 170);

// The cells between the headers' boundaries, with the picked column and row
// tinted.
class HeaderPage::Grid : public QWidget {
public:
  Grid(QWidget* parent, tfcanvas::epHeader* columns, tfcanvas::epHeader* rows, const int& column,
       const int& row)
      : QWidget(parent), columns_(columns), rows_(rows), column_(column), row_(row) {}

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const std::vector<double>& xs = columns_->Boundaries();
    const std::vector<double>& ys = rows_->Boundaries();
    const size_t lastColumn =
        columns_->ScaleLimit() > 0 ? static_cast<size_t>(columns_->ScaleLimit()) : xs.size() - 1;
    const size_t lastRow = ys.size() - 1;
    auto x = [&](size_t i) { return static_cast<int>(xs[std::min(i, xs.size() - 1)]) + 1; };
    auto y = [&](size_t i) { return static_cast<int>(ys[std::min(i, ys.size() - 1)]) + 1; };
    const QColor picked = ui::ToQColor(kPickedColor);
    if (column_ >= 1 && static_cast<size_t>(column_) <= lastColumn)
      p.fillRect(QRect(QPoint(x(static_cast<size_t>(column_ - 1)), 0),
                       QPoint(x(static_cast<size_t>(column_)), height())),
                 picked);
    if (row_ >= 1 && static_cast<size_t>(row_) <= lastRow)
      p.fillRect(QRect(QPoint(0, y(static_cast<size_t>(row_ - 1))),
                       QPoint(width(), y(static_cast<size_t>(row_)))),
                 picked);
    p.setPen(QColor(190, 190, 190));
    for (size_t i = 1; i <= lastColumn && i < xs.size(); ++i) p.drawLine(x(i), 0, x(i), y(lastRow));
    for (size_t i = 1; i <= lastRow; ++i) p.drawLine(0, y(i), x(lastColumn), y(i));
    p.setPen(Qt::darkGray);
    for (size_t c = 1; c <= lastColumn && c < xs.size(); ++c)
      for (size_t r = 1; r <= lastRow; ++r)
        p.drawText(QRect(QPoint(x(c - 1), y(r - 1)), QPoint(x(c) - 1, y(r) - 1)), Qt::AlignCenter,
                   QString("%1,%2").arg(r).arg(c));
  }

private:
  tfcanvas::epHeader* columns_;
  tfcanvas::epHeader* rows_;
  const int& column_;
  const int& row_;
};

HeaderPage::HeaderPage(QWidget* parent) : QWidget(parent) {
  columns_ = new tfcanvas::epHeader(this);
  columns_->resize(400, 24);
  rows_ = new tfcanvas::epHeader(this);
  rows_->resize(24, 44);
  rows_->setHeaderType(tfcanvas::THeaderType::htVer);
  grid_ = new Grid(this, columns_, rows_, pickedColumn_, pickedRow_);
  status_ = new QLabel(this);
  status_->setText("拖动刻度边界改变列宽或行高，拖动标尺内边改变标尺厚度，单击刻度选中它");

  automation::Collection widths;
  for (double w : {70.0, 90.0, 60.0, 120.0, 80.0, 100.0}) widths.Add(w);
  columns_->ScalesInitialize(widths);

  // The host's part of painting: the picked scale stands out, the column
  // captions are letters.
  QObject::connect(columns_, &tfcanvas::epHeader::OnScalePaint, this,
                   [this](int32_t k, std::string& text, automation::FontPtr& font, int16_t& align,
                          uint32_t&, uint32_t& back) {
                     text = std::string(1, static_cast<char>('A' + (k - 1) % 26));
                     align = 2;
                     if (k == pickedColumn_) {
                       back = kPickedColor;
                       font->setBold(true);
                     }
                   });
  QObject::connect(rows_, &tfcanvas::epHeader::OnScalePaint, this,
                   [this](int32_t k, std::string&, automation::FontPtr& font, int16_t&, uint32_t&,
                          uint32_t& back) {
                     font->setSize(automation::Currency::fromInteger(9));
                     if (k == pickedRow_) back = kPickedColor;
                   });
  QObject::connect(columns_, &tfcanvas::epHeader::OnScaleClick, this,
                   [this](int32_t k, float xLeft, float xRight, float, float) {
                     pickedColumn_ = k;
                     status_->setText(QString("第 %1 列：%2 … %3 像素，宽 %4")
                                          .arg(k)
                                          .arg(static_cast<double>(xLeft))
                                          .arg(static_cast<double>(xRight))
                                          .arg(static_cast<double>(columns_->ScaleSize(k))));
                     columns_->RefreshView();
                     grid_->update();
                   });
  QObject::connect(rows_, &tfcanvas::epHeader::OnScaleClick, this,
                   [this](int32_t k, float, float, float yTop, float yBottom) {
                     pickedRow_ = k;
                     status_->setText(QString("第 %1 行：%2 … %3 像素")
                                          .arg(k)
                                          .arg(static_cast<double>(yTop))
                                          .arg(static_cast<double>(yBottom)));
                     rows_->RefreshView();
                     grid_->update();
                   });
  for (tfcanvas::epHeader* h : {columns_, rows_}) {
    QObject::connect(h, &tfcanvas::epHeader::OnScaleResize, grid_, [this] { grid_->update(); });
    // A border drag repaints the header at every step; the grid follows.
    QObject::connect(h, &tfcanvas::epHeader::OnScalePaint, grid_,
                     [this](int32_t, std::string&, automation::FontPtr&, int16_t&, uint32_t&,
                            uint32_t&) { grid_->update(); });
    // An edge drag changes the thickness: the page lays itself out again.
    QObject::connect(h, &ui::Control::Resize, this, [this] { placeChildren(); });
  }
}

void HeaderPage::resizeEvent(QResizeEvent*) {
  placeChildren();
}

void HeaderPage::placeChildren() {
  static bool placing = false;
  if (placing) return;
  placing = true;
  const int thickX = rows_->width(), thickY = columns_->height();
  const int h = height() - kStatusHeight;
  columns_->setGeometry(thickX, 0, std::max(1, width() - thickX), thickY);
  rows_->setGeometry(0, thickY, thickX, std::max(1, h - thickY));
  grid_->setGeometry(thickX, thickY, std::max(1, width() - thickX), std::max(1, h - thickY));
  status_->setGeometry(4, h, width() - 8, kStatusHeight);
  placing = false;
}

}  // namespace gallery
