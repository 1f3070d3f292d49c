#include "render/output/PwgRasterOutput.h"

#include <cups/raster.h>

#include <cmath>
#include <new>
#include <string_view>

#include "render/RenderError.h"

namespace render {
namespace {

constexpr double TwipsPerInch = 1440;
constexpr double MaxImagePixels = 200e6;

}  // namespace

long PwgRasterOutput::Write(void* context, unsigned char* buffer, std::size_t length) {
  auto* self = static_cast<PwgRasterOutput*>(context);
  if (self->failed_) return -1;
  // No exception may cross the raster library; the error is raised after it.
  try {
    self->files_.Write(self->file_,
                       std::string_view(reinterpret_cast<const char*>(buffer), length));
  } catch (const automation::Error& e) {
    self->failed_ = e;
    return -1;
  } catch (const std::bad_alloc&) {
    self->failed_ = automation::Error(automation::err::OutOfMemory, "Out of memory");
    return -1;
  }
  return static_cast<long>(length);
}

void PwgRasterOutput::CheckWritten() {
  if (failed_) throw *failed_;
}

PwgRasterOutput::PwgRasterOutput(const std::string& path, QSizeF pageTwips, int dpi)
    : path_(path), pageTwips_(pageTwips), dpi_(dpi) {
  const double w = std::round(pageTwips.width() * dpi / TwipsPerInch);
  const double h = std::round(pageTwips.height() * dpi / TwipsPerInch);
  if (w < 1 || h < 1 || w * h > MaxImagePixels)
    throw RenderError(RenderError::kBeyondLimit, path,
                      "a page of " + std::to_string(static_cast<long long>(w)) + " by " +
                          std::to_string(static_cast<long long>(h)) +
                          " dots is too large for raster");
  image_ = QImage(QSize(static_cast<int>(w), static_cast<int>(h)), QImage::Format_Grayscale8);
  if (image_.isNull())
    throw RenderError(RenderError::kOutOfMemory, path, "not enough memory for the page");
  file_ = files_.Add(path);
  raster_ =
      cupsRasterOpenIO([](void* context, unsigned char* buffer,
                          size_t length) -> ssize_t { return Write(context, buffer, length); },
                       this, CUPS_RASTER_WRITE_PWG);
  if (!raster_) throw RenderError(RenderError::kFileAccess, path, "cannot start the raster");
}

PwgRasterOutput::~PwgRasterOutput() {
  if (painter_.isActive()) painter_.end();
  if (raster_) cupsRasterClose(raster_);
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
    throw RenderError(RenderError::kFileAccess, path_,
                      std::string("cannot describe the page: ") + cupsRasterErrorString());
  header.cupsWidth = static_cast<unsigned>(image_.width());
  header.cupsHeight = static_cast<unsigned>(image_.height());
  header.cupsBytesPerLine = header.cupsWidth;
  const bool written = cupsRasterWriteHeader2(raster_, &header) != 0;
  CheckWritten();
  if (!written) throw RenderError(RenderError::kFileAccess, path_, "cannot write the page header");
  for (int y = 0; y < image_.height(); ++y) {
    const bool line =
        cupsRasterWritePixels(raster_, const_cast<unsigned char*>(image_.constScanLine(y)),
                              header.cupsBytesPerLine) == header.cupsBytesPerLine;
    CheckWritten();
    if (!line) throw RenderError(RenderError::kFileAccess, path_, "cannot write the page");
  }
}

void PwgRasterOutput::Commit() {
  cupsRasterClose(raster_);
  raster_ = nullptr;
  CheckWritten();
  files_.Commit();
}

}  // namespace render
