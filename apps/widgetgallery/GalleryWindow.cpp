#include "GalleryWindow.h"

#include <QApplication>
#include <QPainter>

#include "DragPage.h"
#include "HeaderPage.h"
#include "PropertyPage.h"
#include "ScrollPage.h"
#include "SplitPage.h"

namespace gallery {

GalleryWindow::GalleryWindow() {
  setWindowTitle("控件一览");
  addTab(new HeaderPage, "刻度标尺");
  addTab(new PropertyPage, "属性表");
  addTab(new ScrollPage, "滚动条");
  addTab(new SplitPage, "分隔条");
  drag_ = new DragPage;
  addTab(drag_, "拖放布局");
}

QImage GalleryWindow::Screenshot() {
  const int current = currentIndex();
  std::vector<QImage> pages;
  for (int i = 0; i < count(); ++i) {
    setCurrentIndex(i);
    QApplication::processEvents();
    if (widget(i) != drag_) {
      pages.push_back(grab().toImage());
      continue;
    }
    // The drag page once in each of its layouts.
    const DragPage::Layout was = drag_->CurrentLayout();
    for (auto layout :
         {DragPage::Layout::Cell, DragPage::Layout::ScaledCell, DragPage::Layout::Grid}) {
      drag_->UseLayout(layout);
      QApplication::processEvents();
      pages.push_back(grab().toImage());
    }
    drag_->UseLayout(was);
  }
  setCurrentIndex(current);
  const int columns = 2;
  const int tiles = static_cast<int>(pages.size());
  const int rows = (tiles + columns - 1) / columns;
  const QSize one = pages.front().size();
  QImage sheet(one.width() * columns + 8 * (columns + 1), one.height() * rows + 8 * (rows + 1),
               QImage::Format_RGB32);
  sheet.fill(QColor(120, 120, 120));
  QPainter p(&sheet);
  for (int i = 0; i < tiles; ++i)
    p.drawImage(8 + (i % columns) * (one.width() + 8), 8 + (i / columns) * (one.height() + 8),
                pages[static_cast<size_t>(i)]);
  return sheet;
}

}  // namespace gallery
