#include "platform/ui/ImageList.h"

#include "platform/automation/Error.h"

namespace ui {

int32_t ImageList::Add(QImage picture) {
  pictures_.push_back(std::move(picture));
  return Count();
}

const QImage& ImageList::Picture(int32_t index) const {
  if (!Has(index)) automation::Raise(automation::err::SubscriptOutOfRange);
  return pictures_[static_cast<size_t>(index - 1)];
}

}  // namespace ui
