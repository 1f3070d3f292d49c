#include "render/output/ZplOutput.h"

#include <cmath>

#include "render/RenderError.h"

namespace render {
namespace {

constexpr double TwipsPerInch = 1440;
// The widest ZPL label (^PW) and the longest (^LL) a printer takes, in dots.
constexpr double MaxDots = 32000;

}  // namespace

ZplOutput::ZplOutput(const std::string& path, QSizeF pageTwips, const ZplSettings& settings)
    : path_(path), settings_(settings) {
  const double w = std::round(pageTwips.width() * settings.dpi / TwipsPerInch);
  const double h = std::round(pageTwips.height() * settings.dpi / TwipsPerInch);
  if (w < 1 || h < 1 || w > MaxDots || h > MaxDots)
    throw RenderError(RenderError::kBeyondLimit, path,
                      "a label of " + std::to_string(static_cast<long long>(w)) + " by " +
                          std::to_string(static_cast<long long>(h)) + " dots at " +
                          std::to_string(settings.dpi) + " dpi does not fit a ZPL printer");
  image_ = QImage(QSize(static_cast<int>(w), static_cast<int>(h)), QImage::Format_RGB32);
  if (image_.isNull())
    throw RenderError(RenderError::kOutOfMemory, path, "not enough memory for the label");
  file_ = files_.Add(path);
}

ZplOutput::~ZplOutput() {
  if (painter_.isActive()) painter_.end();
}

double ZplOutput::DevicePerTwip() const {
  return settings_.dpi / TwipsPerInch;
}

QPainter& ZplOutput::BeginPage(std::size_t) {
  image_.fill(Qt::white);
  painter_.begin(&image_);
  // Shapes stay hard-edged so that every dot is plainly on or off; text is
  // smoothed first and then cut at middle grey, which keeps strokes whole.
  painter_.setRenderHint(QPainter::TextAntialiasing);
  painter_.scale(DevicePerTwip(), DevicePerTwip());
  return painter_;
}

void ZplOutput::EndPage() {
  Write(ZplFormat::Label(EndPicture(), settings_));
}

const QImage& ZplOutput::EndPicture() {
  painter_.end();
  return image_;
}

void ZplOutput::Write(const std::string& format) {
  files_.Write(file_, format);
}

void ZplOutput::Commit() {
  files_.Commit();
}

}  // namespace render
