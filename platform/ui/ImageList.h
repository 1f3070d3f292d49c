#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

#include "formsui_export.h"

namespace ui {

// An ordered list of pictures numbered from 1, as list and tree controls take
// them.
class FORMSUI_EXPORT ImageList {
public:
  // Appends a picture and returns its number.
  int32_t Add(QImage picture);
  int32_t Count() const { return static_cast<int32_t>(pictures_.size()); }
  bool Has(int32_t index) const { return index >= 1 && index <= Count(); }
  // Picture number `index`; Subscript out of range (9) when there is none.
  const QImage& Picture(int32_t index) const;
  void Clear() { pictures_.clear(); }

private:
  std::vector<QImage> pictures_;
};

}  // namespace ui
