#include "render/stock/StockBatch.h"

#include "render/output/LabelBatch.h"

#include <QPainter>
#include <cmath>

#include "render/RenderError.h"
#include "render/output/LabelOutput.h"
#include "render/output/RecordRun.h"
#include "render/paint/LabelPainter.h"
#include "render/sources/CsvTable.h"

namespace render {
namespace {

constexpr double TwipsPerMm = 1440 / 25.4;

}  // namespace

StockBatch::StockBatch(const LabelPainter& painter, SheetImposition imposition, Options options)
    : painter_(painter), imposition_(std::move(imposition)), options_(options) {
  if (!(options_.scale > 0.5 && options_.scale < 2))
    throw RenderError("a printer's scale correction must stay within a factor of two");
}

QSizeF StockBatch::PageSizeTwips() const {
  return imposition_.StockUsed().PageSize() * TwipsPerMm;
}

bool StockBatch::Clips() const {
  const QSizeF label = imposition_.StockUsed().LabelSize() * TwipsPerMm;
  const QSizeF design = painter_.PageSizeTwips();
  // Half a twip of slack: sizes in millimetres rarely are whole twips.
  return design.width() > label.width() + 0.5 || design.height() > label.height() + 0.5;
}

void StockBatch::PaintLabel(QPainter& page, double devicePerTwip,
                            const SheetImposition::Place& place,
                            const std::vector<std::string>* record,
                            std::size_t recordNumber) const {
  const Stock& stock = imposition_.StockUsed();
  const double scale = options_.scale;
  const QPointF at = (options_.offsetMm + place.label.topLeft() * scale) * TwipsPerMm;
  // The label's corner on a whole dot, so that the painter's own rounding
  // of bars to dots lands on the device's grid.
  const QPointF origin(std::round(at.x() * devicePerTwip) / devicePerTwip,
                       std::round(at.y() * devicePerTwip) / devicePerTwip);
  const QRectF label(QPointF(0, 0), stock.LabelSize() * TwipsPerMm);
  page.save();
  page.translate(origin);
  page.scale(scale, scale);
  if (Clips()) page.setClipRect(label);
  try {
    painter_.Paint(page, devicePerTwip * scale, record, recordNumber);
  } catch (...) {
    page.restore();
    throw;
  }
  if (options_.outline) {
    page.setClipping(false);
    QPen pen(QColor(128, 128, 128));
    pen.setCosmetic(true);
    pen.setWidthF(1);
    page.setPen(pen);
    page.setBrush(Qt::NoBrush);
    page.setRenderHint(QPainter::Antialiasing, true);
    const double radius = stock.Radius() * TwipsPerMm;
    page.drawRoundedRect(label, radius, radius);
  }
  page.restore();
}

std::size_t StockBatch::Run(
    const CsvTable* records, std::size_t first, std::size_t last, LabelOutput& output,
    const std::function<void(std::size_t, std::size_t)>& progress,
    const std::function<void(std::size_t, const RenderError&)>& skip) const {
  const auto copies = static_cast<std::size_t>(imposition_.Copies());
  std::size_t index = 0;
  std::size_t openPage = 0;  // 1-based; 0: none open
  QPainter* page = nullptr;
  auto place = [&](const std::vector<std::string>* record, std::size_t number) {
    for (std::size_t c = 0; c < copies; ++c, ++index) {
      const SheetImposition::Place at = imposition_.PlaceOf(index);
      if (at.page + 1 != openPage) {
        if (page) output.EndPage();
        openPage = at.page + 1;
        page = &output.BeginPage(openPage);
      }
      PaintLabel(*page, output.DevicePerTwip(), at, record, number);
    }
  };
  if (!records) {
    place(nullptr, 0);
    if (page) output.EndPage();
    if (progress) progress(1, 1);
    return openPage;
  }
  last = LabelBatch::CheckRange(*records, first, last);
  const std::size_t total = last - first + 1;
  records->ForEach(first, last, [&](std::size_t number, const std::vector<std::string>& record) {
    if (skip) {
      try {
        painter_.Check(output.DevicePerTwip() * options_.scale, record, number);
      } catch (const RenderError& e) {
        skip(number, e);
        if (progress) progress(number - first + 1, total);
        return;
      }
    }
    place(&record, number);
    if (progress) progress(number - first + 1, total);
  });
  if (page) output.EndPage();
  return openPage;
}

std::size_t StockBatch::Run(
    RecordRun& run, LabelOutput& output,
    const std::function<void(std::size_t, std::size_t)>& progress,
    const std::function<void(std::size_t, const RenderError&)>& skip) const {
  // The run hands over one label at a time; this output puts each on its
  // places of the sheet pages of `output`.
  class Placing final : public LabelOutput {
  public:
    Placing(const StockBatch& batch, LabelOutput& pages) : batch_(batch), pages_(pages) {}
    QPainter& BeginPage(std::size_t) override {
      throw RenderError("a label on a stock is placed, not begun as a page");
    }
    void EndPage() override {}
    double DevicePerTwip() const override { return pages_.DevicePerTwip(); }
    void Commit() override {}
    void DrawLabel(const LabelPainter&, const std::vector<std::string>* record,
                   std::size_t number) override {
      const auto copies = static_cast<std::size_t>(batch_.imposition_.Copies());
      for (std::size_t c = 0; c < copies; ++c, ++index_) {
        const SheetImposition::Place at = batch_.imposition_.PlaceOf(index_);
        if (at.page + 1 != openPage_) {
          if (page_) pages_.EndPage();
          openPage_ = at.page + 1;
          page_ = &pages_.BeginPage(openPage_);
        }
        batch_.PaintLabel(*page_, pages_.DevicePerTwip(), at, record, number);
      }
    }
    void Finish() {
      if (page_) pages_.EndPage();
      page_ = nullptr;
    }
    std::size_t Pages() const { return openPage_; }

  private:
    const StockBatch& batch_;
    LabelOutput& pages_;
    std::size_t index_ = 0;
    std::size_t openPage_ = 0;
    QPainter* page_ = nullptr;
  };
  Placing placing(*this, output);
  run.Run(painter_, placing, progress, {}, skip);
  placing.Finish();
  return placing.Pages();
}

}  // namespace render
