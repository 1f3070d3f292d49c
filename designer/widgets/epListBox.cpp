#include "designer/widgets/epListBox.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "platform/automation/Error.h"
#include "platform/automation/Font.h"
#include "platform/automation/Rounding.h"
#include "platform/ui/Colors.h"
#include "platform/ui/EventDispatch.h"
#include "platform/ui/Fonts.h"

namespace tfcanvas {
namespace {

// The default row picture: a small framed box with two bars.
QImage DefaultRowImage() {
  QImage img(16, 16, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setPen(QColor(64, 64, 64));
  p.setBrush(QColor(255, 255, 255));
  p.drawRect(2, 2, 11, 11);
  p.fillRect(4, 5, 8, 2, QColor(40, 90, 170));
  p.fillRect(4, 9, 6, 2, QColor(40, 90, 170));
  return img;
}

// Keeps a computed coordinate inside what QPainter takes.
int Px(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, -(int64_t{1} << 24), int64_t{1} << 24));
}

}  // namespace

epListBox::epListBox(QWidget* parent)
    : ui::Control(parent), vScroll(new ui::FlatScrollBar(this)), ItemImg(DefaultRowImage()) {
  setScaleMode(ui::ScaleModeCode::smPixels);
  setFont(ui::ToQFont(automation::Font()));
  vScroll->setOrientation(static_cast<int32_t>(ui::ScrollOrientation::Vertical));
  vScroll->setMin(0);
  vScroll->setMax(0);
  vScroll->setValue(0);
  vScroll->hide();
  connect(vScroll, &ui::FlatScrollBar::Change, this, &epListBox::scrolled);
  connect(vScroll, &ui::FlatScrollBar::Scroll, this, &epListBox::scrolled);
  // The rows per page follow the height from the moment it is set, also
  // while the list is hidden.
  setResizeWhileHidden(true);
  updatePageSize();
}

epListBox::~epListBox() = default;

void epListBox::setItemHeight(int32_t pixels) {
  if (pixels < 1 || pixels > QWIDGETSIZE_MAX)
    automation::Raise(automation::err::InvalidPropertyValue);
  itemHeight_ = pixels;
}

void epListBox::Init(const std::vector<int32_t>& ColWidths) {
  selectedIndex_ = 0;
  topRow_ = 1;
  imageIndex_ = 0;
  ready_ = true;
  ApplyPendingResize();
  SetColWidth(ColWidths);
  vScroll->setValue(0);
  RefreshView();
}

void epListBox::SetItemCount(int32_t NewValue) {
  ApplyPendingResize();
  if (NewValue == itemCount_) return;
  itemCount_ = std::max(0, NewValue);
  applyRange();
}

void epListBox::SetColWidth(const std::vector<int32_t>& ColWidths) {
  colWidths_ = ColWidths;
  colCount_ = std::max<int32_t>(1, static_cast<int32_t>(colWidths_.size()));
}

void epListBox::SetImageWidth(int32_t NewValue) {
  imageWidth_ = std::max(kMinImageWidth, NewValue);
}

int32_t epListBox::GetClientWidth() const {
  return width() - (vScroll->isVisibleTo(this) ? vScroll->width() : 0);
}

void epListBox::PreviewPage() {
  SetSelect(std::max(1, selectedIndex_ - pageSize_), false);
}
void epListBox::NextPage() {
  SetSelect(static_cast<int32_t>(std::min<int64_t>(int64_t{selectedIndex_} + pageSize_, INT32_MAX)),
            false);
}
void epListBox::MovePreview() {
  SetSelect(std::max(1, selectedIndex_ - 1), false);
}
void epListBox::MoveNext() {
  SetSelect(selectedIndex_ == INT32_MAX ? INT32_MAX : selectedIndex_ + 1, false);
}

void epListBox::SetSelect(int32_t SelectIndex, bool& TopRow) {
  ApplyPendingResize();
  selectedIndex_ = std::min(itemCount_, SelectIndex);
  if (vScroll->isVisibleTo(this) && selectedIndex_ >= 1) {
    if (TopRow) {
      vScroll->setValue(std::min(vScroll->Max(), selectedIndex_ - 1));
    } else {
      if (selectedIndex_ < vScroll->Value() + 1) vScroll->setValue(selectedIndex_ - 1);
      if (vScroll->Value() + pageSize_ < selectedIndex_)
        vScroll->setValue(selectedIndex_ - pageSize_);
    }
  }
  RefreshView();
}

void epListBox::RefreshView() {
  ApplyPendingResize();
  render();
  update();
}

void epListBox::updatePageSize() {
  const int32_t n = height() / itemHeight_;
  if (n == pageSize_) return;
  pageSize_ = std::clamp(n, 1, kMaxPageSize);
  applyRange();
}

// Steps shared by a page size and an item count change: the range follows,
// the bar shows only when there is something to scroll, the top row follows.
void epListBox::applyRange() {
  const int32_t maximum = itemCount_ - pageSize_;
  // The platform bar keeps its minimum at 0; a smaller maximum pulls the
  // value (and the top row) down with it.
  vScroll->setMax(std::max(0, maximum));
  vScroll->setVisible(maximum > 0);
  topRow_ = std::max(1, vScroll->Value() + 1);
  emit OnTopRowChange();
}

void epListBox::scrolled() {
  ui::DispatchEvent(this, "OnTopRowChange", [this] {
    topRow_ = vScroll->Value() + 1;
    RefreshView();
    emit OnTopRowChange();
  });
}

void epListBox::resizeEvent(QResizeEvent* event) {
  const int w = vScroll->sizeHint().width();
  vScroll->setGeometry(width() - w, 0, w, height());
  ui::DispatchEvent(this, "OnTopRowChange", [this] { updatePageSize(); });
  Control::resizeEvent(event);
  ui::DispatchEvent(this, "Paint", [this] { RefreshView(); });
}

void epListBox::mousePressEvent(QMouseEvent* event) {
  Control::mousePressEvent(event);
  ui::DispatchEvent(this, "OnClick", [&] {
    const int32_t y = automation::RoundToInt32(event->position().y());
    selectedIndex_ = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{topRow_} + y / itemHeight_, INT32_MIN, INT32_MAX));
    RefreshView();
    emit OnClick(selectedIndex_);
  });
}

void epListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  Control::mouseDoubleClickEvent(event);
  ui::DispatchEvent(this, "OnSelect", [this] { emit OnSelect(selectedIndex_); });
}

void epListBox::wheelEvent(QWheelEvent* event) {
  if (vScroll->isVisibleTo(this))
    QApplication::sendEvent(vScroll, event);
  else
    event->ignore();
}

int64_t epListBox::columnWidth(int32_t c) const {
  // Widths the host did not give count as 0.
  return c >= 1 && c <= static_cast<int32_t>(colWidths_.size())
             ? colWidths_[static_cast<size_t>(c - 1)]
             : 0;
}

void epListBox::render() {
  // A host that asks for a repaint from inside a fetch gets the one in
  // progress.
  if (rendering_) return;
  if (!ready_ || itemCount_ < 1) {
    PicBuff = QImage();
    return;
  }
  rendering_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{rendering_};

  const int w = std::max(1, width()), h = std::max(1, height());
  if (PicBuff.size() != QSize(w, h)) PicBuff = QImage(w, h, QImage::Format_RGB32);
  PicBuff.fill(ui::ToQColor(ui::kWhite));
  QPainter p(&PicBuff);
  p.setFont(font());

  // The rows from the top row down to the last one that shows, even in part.
  const int64_t shown = (int64_t{h} + itemHeight_ - 1) / itemHeight_;
  const int64_t last = std::min<int64_t>(itemCount_, int64_t{topRow_} + shown - 1);
  int64_t y = 0;
  for (int64_t r = topRow_; r <= last; ++r) {
    paintRow(p, static_cast<int32_t>(r), y);
    y += itemHeight_;
  }

  p.setPen(ui::ToQColor(ui::kButtonFace));
  int64_t x = imageCol_ ? imageWidth_ : 0;
  for (int32_t c = 1; c < colCount_; ++c) {
    x += columnWidth(c);
    p.drawLine(Px(x), 0, Px(x), h - 1);
  }
}

void epListBox::paintRow(QPainter& p, int32_t r, int64_t y) {
  const QFontMetrics metrics(font());
  const int64_t ty = y + (itemHeight_ - metrics.height()) / 2;
  const int64_t x0 = imageCol_ ? imageWidth_ : 0;
  const bool selected = r == selectedIndex_;
  if (selected) {
    const int64_t w = colHeadSel_ ? columnWidth(1) : PicBuff.width();
    p.fillRect(QRect(Px(x0), Px(y + 1), Px(w), Px(itemHeight_ - 1)), ui::ToQColor(kSelectionColor));
  }
  if (imageCol_) {
    emit OnRenderHeaderImage(r, imageIndex_);
    // A number the list does not hold shows the default picture.
    const QImage& picture = imageIndex_ > 0 && images_ && images_->Has(imageIndex_)
                                ? images_->Picture(imageIndex_)
                                : ItemImg;
    const double top = static_cast<double>(y) + (itemHeight_ - picture.height()) / 2.0;
    p.drawImage(0, Px(static_cast<int64_t>(automation::RoundHalfEven(top))), picture);
  }
  int64_t x = x0;
  for (int32_t c = 1; c <= colCount_; ++c) {
    std::string text = "第" + std::to_string(r) + "行 第" + std::to_string(c) + "列";
    int32_t col = c;
    emit OnFetchata(r, col, text);
    const bool white = selected && (!colHeadSel_ || c == 1);
    p.setPen(ui::ToQColor(white ? ui::kWhite : ui::kBlack));
    p.drawText(Px(x + 4), Px(ty + metrics.ascent()), QString::fromStdString(text));
    x += columnWidth(c);
  }
  if (horGridLine_) {
    const int64_t line = y + itemHeight_;
    p.setPen(ui::ToQColor(ui::kButtonFace));
    p.drawLine(0, Px(line), PicBuff.width() - 1, Px(line));
  }
}

void epListBox::paintEvent(QPaintEvent*) {
  if (!ready_ || itemCount_ < 1) return;
  if (PicBuff.size() != size()) ui::DispatchEvent(this, "Paint", [this] { render(); });
  QPainter p(this);
  p.drawImage(0, 0, PicBuff);
}

}  // namespace tfcanvas
