#pragma once

#include <QImage>
#include <QTabWidget>

namespace gallery {

class DragPage;

// Every widget of the library on a page of its own, each with a small host
// that handles its events, and the drag engine with its three layouts.
class GalleryWindow : public QTabWidget {
public:
  GalleryWindow();

  DragPage* Drag() const { return drag_; }
  // Every page as the window shows it, side by side in one picture.
  QImage Screenshot();

private:
  DragPage* drag_;
};

}  // namespace gallery
