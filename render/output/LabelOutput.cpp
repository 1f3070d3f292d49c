#include "render/output/LabelOutput.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/system/OutputFileSet.h"
#include "render/RenderError.h"
#include "render/output/OutputDevice.h"
#include "render/output/PdfPatchDevice.h"
#include "render/output/PwgRasterOutput.h"
#include "render/output/ZplNativeOutput.h"
#include "render/output/ZplOutput.h"
#include "render/paint/LabelPainter.h"

namespace render {
namespace {

constexpr double TwipsPerInch = 1440;
// An image page above this many pixels is refused rather than allocated.
constexpr double MaxImagePixels = 200e6;
constexpr double MaxPageTwips = 200 * TwipsPerInch;

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// One PDF document, written to a temporary file beside the target that is
// renamed over it on commit.
class PdfOutput final : public LabelOutput {
public:
  PdfOutput(const std::string& path, QSizeF pageTwips, int dpi) : path_(path), dpi_(dpi) {
    device_.emplace(files_, files_.Add(path));
    patch_ = std::make_unique<PdfPatchDevice>(
        *device_, QSizeF(pageTwips.width() / 20, pageTwips.height() / 20));
    patch_->open(QIODevice::WriteOnly);
    writer_ = std::make_unique<QPdfWriter>(patch_.get());
    writer_->setCreator(QStringLiteral("labelfile"));
    writer_->setResolution(dpi);
    const QPageSize size(QSizeF(pageTwips.width() / 20, pageTwips.height() / 20), QPageSize::Point,
                         QString(), QPageSize::ExactMatch);
    writer_->setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  }
  ~PdfOutput() override {
    if (painter_.isActive()) painter_.end();
  }

  QPainter& BeginPage(std::size_t) override {
    if (!painter_.isActive()) {
      if (!painter_.begin(writer_.get()))
        throw RenderError(RenderError::kFileAccess, path_, "cannot start the PDF");
    } else if (!writer_->newPage()) {
      throw RenderError(RenderError::kFileAccess, path_, "cannot add a page");
    }
    painter_.resetTransform();
    painter_.scale(DevicePerTwip(), DevicePerTwip());
    return painter_;
  }
  void EndPage() override {}
  double DevicePerTwip() const override { return dpi_ / TwipsPerInch; }
  void Commit() override {
    if (painter_.isActive()) painter_.end();
    patch_->close();
    device_->Finish();
    if (!patch_->Ok()) throw RenderError(RenderError::kFileAccess, path_, "cannot write");
    files_.Commit();
  }

private:
  std::string path_;
  int dpi_;
  sys::OutputFileSet files_;
  std::optional<OutputDevice> device_;
  std::unique_ptr<PdfPatchDevice> patch_;
  std::unique_ptr<QPdfWriter> writer_;
  QPainter painter_;
};

// One file per page. Each page goes to a hidden temporary beside its target;
// on commit all of them are renamed into place, so a failed run leaves none.
class PageFilesOutput : public LabelOutput {
public:
  PageFilesOutput(const std::string& path, bool numbered, int dpi)
      : path_(path), numbered_(numbered), dpi_(dpi) {}
  double DevicePerTwip() const override { return dpi_ / TwipsPerInch; }
  void Commit() override { files_.Commit(); }

protected:
  // The device that the page of `recordNumber` is written to, until
  // FinishPage.
  OutputDevice& NewPageFile(std::size_t recordNumber) {
    target_ = numbered_ ? NumberedName(path_, recordNumber) : path_;
    device_.emplace(files_, files_.Add(target_));
    return *device_;
  }
  void FinishPage() {
    device_->Finish();
    device_.reset();
  }
  const std::string& Target() const { return target_; }
  int Dpi() const { return dpi_; }

private:
  std::string path_;
  bool numbered_;
  int dpi_;
  std::string target_;
  sys::OutputFileSet files_;
  std::optional<OutputDevice> device_;
};

class PngOutput final : public PageFilesOutput {
public:
  PngOutput(const std::string& path, QSizeF pageTwips, int dpi, bool numbered, Ink ink)
      : PageFilesOutput(path, numbered, dpi), ink_(ink) {
    const double w = std::round(pageTwips.width() * dpi / TwipsPerInch);
    const double h = std::round(pageTwips.height() * dpi / TwipsPerInch);
    if (w < 1 || h < 1 || w * h > MaxImagePixels)
      throw RenderError(RenderError::kOutOfMemory, path,
                        "a page of " + std::to_string(static_cast<long long>(w)) + " by " +
                            std::to_string(static_cast<long long>(h)) + " pixels at " +
                            std::to_string(dpi) + " dpi is too large for an image");
    size_ = QSize(static_cast<int>(w), static_cast<int>(h));
  }
  QPainter& BeginPage(std::size_t recordNumber) override {
    file_ = &NewPageFile(recordNumber);
    if (image_.isNull()) {
      image_ = QImage(size_, QImage::Format_RGB32);
      if (image_.isNull())
        throw RenderError(RenderError::kOutOfMemory, Target(), "not enough memory for the page");
      const int dotsPerMeter = static_cast<int>(std::lround(Dpi() / 0.0254));
      image_.setDotsPerMeterX(dotsPerMeter);
      image_.setDotsPerMeterY(dotsPerMeter);
    }
    image_.fill(Qt::white);
    painter_.begin(&image_);
    // Smoothed edges are grey: a page meant for black and white is drawn in
    // whole dots, as a thermal printer prints it.
    const bool smooth = ink_ == Ink::Colour;
    painter_.setRenderHint(QPainter::Antialiasing, smooth);
    painter_.setRenderHint(QPainter::TextAntialiasing, smooth);
    painter_.scale(DevicePerTwip(), DevicePerTwip());
    return painter_;
  }
  void EndPage() override {
    painter_.end();
    // One bit a pixel takes a 24th of the data to compress, and nothing of a
    // page that is black and white is lost by it.
    const bool mono = ToMono(ink_ == Ink::Mono);
    const bool saved = (mono ? mono_ : image_).save(file_, "PNG");
    // A write error is the device's to tell, with its number.
    FinishPage();
    if (!saved) throw RenderError(RenderError::kFileAccess, Target(), "cannot write the image");
  }

private:
  // Packs the page into mono_ (0 black, 1 white). With `threshold` a pixel
  // at mid grey or lighter is white; without it the page must be black and
  // white only, and false is returned at its first other pixel.
  bool ToMono(bool threshold) {
    if (mono_.isNull()) {
      mono_ = QImage(size_, QImage::Format_Mono);
      if (mono_.isNull()) throw RenderError(Target() + ": not enough memory for the page");
      mono_.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
      mono_.setDotsPerMeterX(image_.dotsPerMeterX());
      mono_.setDotsPerMeterY(image_.dotsPerMeterY());
    }
    const int width = size_.width();
    for (int y = 0; y < size_.height(); ++y) {
      const auto* in = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
      uchar* out = mono_.scanLine(y);
      int x = 0;
      // Eight pixels to a byte; most bytes of a label are all white or all
      // black, which the first test of each settles.
      for (; x + 8 <= width; x += 8) {
        QRgb all = 0xFFFFFFFFu, any = 0;
        for (int i = 0; i < 8; ++i) {
          all &= in[x + i];
          any |= in[x + i];
        }
        if ((all | 0xFF000000u) == 0xFFFFFFFFu) {
          out[x >> 3] = 0xFF;
        } else if ((any & 0x00FFFFFFu) == 0) {
          out[x >> 3] = 0;
        } else {
          uchar bits = 0;
          for (int i = 0; i < 8; ++i) {
            int white = 0;
            if (!Bit(in[x + i], threshold, white)) return false;
            bits = static_cast<uchar>(bits << 1 | white);
          }
          out[x >> 3] = bits;
        }
      }
      if (x < width) {
        uchar bits = 0;
        for (int i = 0; i < 8; ++i) {
          int white = 0;
          if (x + i < width && !Bit(in[x + i], threshold, white)) return false;
          bits = static_cast<uchar>(bits << 1 | white);
        }
        out[x >> 3] = bits;
      }
    }
    return true;
  }
  // The bit of one pixel; false for a pixel neither black nor white when
  // not thresholding.
  static bool Bit(QRgb pixel, bool threshold, int& white) {
    const QRgb c = pixel & 0x00FFFFFFu;
    if (c == 0x00FFFFFFu || c == 0) {
      white = c ? 1 : 0;
      return true;
    }
    white = qGray(pixel) >= 128 ? 1 : 0;
    return threshold;
  }

  Ink ink_;
  QSize size_;
  QImage image_;
  QImage mono_;
  QPainter painter_;
  OutputDevice* file_ = nullptr;
};

class SvgOutput final : public PageFilesOutput {
public:
  SvgOutput(const std::string& path, QSizeF pageTwips, int dpi, bool numbered)
      : PageFilesOutput(path, numbered, dpi), pageTwips_(pageTwips) {}
  QPainter& BeginPage(std::size_t recordNumber) override {
    OutputDevice& file = NewPageFile(recordNumber);
    generator_ = std::make_unique<QSvgGenerator>();
    generator_->setOutputDevice(&file);
    generator_->setResolution(Dpi());
    const QSizeF size = pageTwips_ * DevicePerTwip();
    generator_->setSize(size.toSize());
    generator_->setViewBox(QRectF(QPointF(0, 0), size));
    if (!painter_.begin(generator_.get()))
      throw RenderError(RenderError::kFileAccess, Target(), "cannot write");
    painter_.scale(DevicePerTwip(), DevicePerTwip());
    return painter_;
  }
  void EndPage() override {
    painter_.end();
    generator_.reset();
    FinishPage();
  }

private:
  QSizeF pageTwips_;
  std::unique_ptr<QSvgGenerator> generator_;
  QPainter painter_;
};

}  // namespace

LabelOutput::~LabelOutput() = default;

void LabelOutput::DrawLabel(const LabelPainter& painter, const std::vector<std::string>* record,
                            std::size_t recordNumber) {
  QPainter& page = BeginPage(recordNumber);
  painter.Paint(page, DevicePerTwip(), record, recordNumber);
  EndPage();
}

std::vector<std::string> LabelOutput::Substituted() const {
  return {};
}

std::unique_ptr<LabelOutput> LabelOutput::OpenZplNative(const std::string& path, QSizeF pageTwips,
                                                        int dpi) {
  if (Lower(std::filesystem::path(path).extension().string()) != ".zpl")
    throw RenderError(path + ": ZPL commands go into a .zpl output");
  std::unique_ptr<LabelOutput> output = Open(path, pageTwips, dpi, false);
  auto* raster = dynamic_cast<ZplOutput*>(output.get());
  if (!raster) throw RenderError(path + ": no ZPL output for native commands");
  output.release();
  return std::make_unique<ZplNativeOutput>(std::unique_ptr<ZplOutput>(raster));
}

std::string LabelOutput::NumberedName(const std::string& path, std::size_t recordNumber) {
  char number[32];
  std::snprintf(number, sizeof number, "-%04zu", recordNumber);
  const std::filesystem::path p(path);
  const std::string extension = p.extension().string();
  return path.substr(0, path.size() - extension.size()) + number + extension;
}

std::unique_ptr<LabelOutput> LabelOutput::Open(const std::string& path, QSizeF pageTwips, int dpi,
                                               bool numbered, Ink ink) {
  if (dpi < 1) throw RenderError("the resolution must be at least 1 dpi");
  // A page size comes from the layout file; PDF readers take pages up to 200
  // inches a side, and nothing we print is larger.
  if (!(pageTwips.width() > 0 && pageTwips.height() > 0 && pageTwips.width() <= MaxPageTwips &&
        pageTwips.height() <= MaxPageTwips))
    throw RenderError(RenderError::kBeyondLimit, path,
                      "a page of " + std::to_string(pageTwips.width() / TwipsPerInch) + " by " +
                          std::to_string(pageTwips.height() / TwipsPerInch) +
                          " inches is larger than 200 inches a side");
  const std::string extension = Lower(std::filesystem::path(path).extension().string());
  if (extension == ".pdf") return std::make_unique<PdfOutput>(path, pageTwips, dpi);
  if (extension == ".png") return std::make_unique<PngOutput>(path, pageTwips, dpi, numbered, ink);
  if (extension == ".svg") return std::make_unique<SvgOutput>(path, pageTwips, dpi, numbered);
  if (extension == ".zpl") {
    ZplSettings settings;
    settings.dpi = dpi;
    return std::make_unique<ZplOutput>(path, pageTwips, settings);
  }
  if (extension == ".pwg") return std::make_unique<PwgRasterOutput>(path, pageTwips, dpi);
  throw RenderError(RenderError::kInvalidData, path,
                    "the output must end in .pdf, .png, .svg, .zpl or .pwg");
}

}  // namespace render
