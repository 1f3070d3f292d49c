#include "render/output/PwgRasterOutput.h"

#include <cups/raster.h>

#include <cmath>

#include "render/RenderError.h"

namespace render {
namespace {

constexpr double TwipsPerInch = 1440;
constexpr double MaxImagePixels = 200e6;

}  // namespace

long PwgRasterOutput::Write(void* context, unsigned char* buffer, std::size_t length) {
  auto* self = static_cast<PwgRasterOutput*>(context);
  const qint64 n =
      self->file_.write(reinterpret_cast<const char*>(buffer), static_cast<qint64>(length));
  if (n != static_cast<qint64>(length)) {
    self->failed_ = true;
    return -1;
  }
  return static_cast<long>(n);
}

PwgRasterOutput::PwgRasterOutput(const std::string& path, QSizeF pageTwips, int dpi)
    : path_(path), pageTwips_(pageTwips), dpi_(dpi), file_(QString::fromStdString(path)) {
  const double w = std::round(pageTwips.width() * dpi / TwipsPerInch);
  const double h = std::round(pageTwips.height() * dpi / TwipsPerInch);
  if (w < 1 || h < 1 || w * h > MaxImagePixels)
    throw RenderError(path + ": a page of " + std::to_string(static_cast<long long>(w)) + " by " +
                      std::to_string(static_cast<long long>(h)) + " dots is too large for raster");
  image_ = QImage(QSize(static_cast<int>(w), static_cast<int>(h)), QImage::Format_Grayscale8);
  if (image_.isNull()) throw RenderError(path + ": not enough memory for the page");
  file_.setDirectWriteFallback(false);
  if (!file_.open(QIODevice::WriteOnly))
    throw RenderError(path + ": cannot write: " + file_.errorString().toStdString());
  raster_ =
      cupsRasterOpenIO([](void* context, unsigned char* buffer,
                          size_t length) -> ssize_t { return Write(context, buffer, length); },
                       this, CUPS_RASTER_WRITE_PWG);
  if (!raster_) throw RenderError(path + ": cannot start the raster");
}

PwgRasterOutput::~PwgRasterOutput() {
  if (painter_.isActive()) painter_.end();
  if (raster_) cupsRasterClose(raster_);
  file_.cancelWriting();
}

double PwgRasterOutput::DevicePerTwip() const {
  return dpi_ / TwipsPerInch;
}

QPainter& PwgRasterOutput::BeginPage(std::size_t) {
  image_.fill(Qt::white);
  painter_.begin(&image_);
  painter_.setRenderHint(QPainter::TextAntialiasing);
  painter_.scale(DevicePerTwip(), DevicePerTwip());
  return painter_;
}

void PwgRasterOutput::EndPage() {
  painter_.end();
  // Hundredths of a millimetre, as PWG media sizes are given.
  const int width = static_cast<int>(std::lround(pageTwips_.width() / TwipsPerInch * 2540));
  const int length = static_cast<int>(std::lround(pageTwips_.height() / TwipsPerInch * 2540));
  cups_page_header2_t header;
  if (!cupsRasterInitPWGHeader(&header, pwgMediaForSize(width, length), "sgray_8", dpi_, dpi_,
                               "one-sided", nullptr))
    throw RenderError(path_ + ": cannot describe the page: " + cupsRasterErrorString());
  header.cupsWidth = static_cast<unsigned>(image_.width());
  header.cupsHeight = static_cast<unsigned>(image_.height());
  header.cupsBytesPerLine = header.cupsWidth;
  if (!cupsRasterWriteHeader2(raster_, &header) || failed_)
    throw RenderError(path_ + ": cannot write: " + file_.errorString().toStdString());
  for (int y = 0; y < image_.height(); ++y) {
    if (cupsRasterWritePixels(raster_, const_cast<unsigned char*>(image_.constScanLine(y)),
                              header.cupsBytesPerLine) != header.cupsBytesPerLine ||
        failed_)
      throw RenderError(path_ + ": cannot write: " + file_.errorString().toStdString());
  }
}

void PwgRasterOutput::Commit() {
  cupsRasterClose(raster_);
  raster_ = nullptr;
  if (failed_ || !file_.commit())
    throw RenderError(path_ + ": cannot write: " + file_.errorString().toStdString());
}

}  // namespace render
