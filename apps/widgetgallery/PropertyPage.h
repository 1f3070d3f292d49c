#pragma once

#include <QLabel>
#include <QWidget>
#include <string>
#include <vector>

#include "designer/widgets/propexp.h"

namespace gallery {

// A property sheet over a few properties of a sample element: click a value
// to edit it; moving to another row or leaving the sheet stores the edit,
// and the preview on the right follows.
class PropertyPage : public QWidget {
public:
  explicit PropertyPage(QWidget* parent = nullptr);

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void showPreview();

  struct Property {
    std::string name;
    std::string value;
  };
  std::vector<Property> properties_;
  tfcanvas::propexp* sheet_;
  QLabel* preview_;
  QLabel* status_;
};

}  // namespace gallery
