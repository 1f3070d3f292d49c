#include "render/output/PagedDeviceOutput.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>

#include "render/RenderError.h"

namespace render {

PagedDeviceOutput::PagedDeviceOutput(QPagedPaintDevice& device, QSizeF pageTwips)
    : device_(device) {
  const QPageSize size(QSizeF(pageTwips.width() / 20, pageTwips.height() / 20), QPageSize::Point,
                       QString(), QPageSize::ExactMatch);
  if (!device_.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0))))
    throw RenderError("the device takes no page of " + std::to_string(pageTwips.width() / 20) +
                      " by " + std::to_string(pageTwips.height() / 20) + " points");
}

PagedDeviceOutput::~PagedDeviceOutput() {
  if (painter_.isActive()) painter_.end();
}

QPainter& PagedDeviceOutput::BeginPage(std::size_t) {
  if (!painter_.isActive()) {
    if (!painter_.begin(&device_)) throw RenderError("cannot start painting on the device");
  } else if (!device_.newPage()) {
    throw RenderError("cannot start a new page on the device");
  }
  painter_.resetTransform();
  painter_.scale(DevicePerTwip(), DevicePerTwip());
  return painter_;
}

double PagedDeviceOutput::DevicePerTwip() const {
  return device_.logicalDpiX() / 1440.0;
}

void PagedDeviceOutput::Commit() {
  if (painter_.isActive() && !painter_.end()) throw RenderError("painting on the device failed");
}

}  // namespace render
