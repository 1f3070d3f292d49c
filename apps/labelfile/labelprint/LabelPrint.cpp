#include "apps/labelfile/labelprint/LabelPrint.h"
#include "apps/labelfile/labelprint/PrintOn.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>
#include <algorithm>

#include "render/RenderError.h"
#include "render/output/LabelBatch.h"
#include "render/output/LabelOutput.h"
#include "render/paint/LabelPainter.h"
#include "render/stock/StockBatch.h"

namespace labelprint {
namespace {

std::string KnownPrinters() {
  const QStringList names = QPrinterInfo::availablePrinterNames();
  if (names.isEmpty()) return "this system has no printer";
  return "printers: " + names.join(QStringLiteral(", ")).toStdString();
}

// The pages of a job, sent to the printer when it ends.
class PrinterOutput final : public render::LabelOutput {
public:
  explicit PrinterOutput(QPrinter& printer) : printer_(printer) {}
  ~PrinterOutput() override {
    if (painter_.isActive()) {
      printer_.abort();
      painter_.end();
    }
  }
  QPainter& BeginPage(std::size_t) override {
    if (!painter_.isActive()) {
      if (!painter_.begin(&printer_))
        throw render::RenderError(render::RenderError::kFileAccess,
                                  printer_.printerName().toStdString(), "cannot start printing");
    } else if (!printer_.newPage()) {
      throw render::RenderError(render::RenderError::kFileAccess,
                                printer_.printerName().toStdString(), "cannot start a new page");
    }
    painter_.resetTransform();
    painter_.scale(DevicePerTwip(), DevicePerTwip());
    return painter_;
  }
  void EndPage() override {}
  double DevicePerTwip() const override { return printer_.resolution() / 1440.0; }
  void Commit() override {
    if (painter_.isActive() && !painter_.end())
      throw render::RenderError(render::RenderError::kFileAccess,
                                printer_.printerName().toStdString(), "printing failed");
  }

private:
  QPrinter& printer_;
  QPainter painter_;
};

}  // namespace

void PrintOn(QPrinter& printer, const PrintJob& job) {
  const QSizeF page = job.batch ? job.batch->PageSizeTwips() : job.painter->PageSizeTwips();
  printer.setFullPage(true);
  printer.setPageLayout(QPageLayout(QPageSize(QSizeF(page.width() / 20, page.height() / 20),
                                              QPageSize::Point, QString(), QPageSize::ExactMatch),
                                    QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  printer.setDocName(QStringLiteral("labels"));
  // Laid out at the printer's own resolution, so that bars fall on its dots:
  // the one asked for, else the finest the printer reports.
  int dpi = job.dpi;
  if (dpi <= 0) {
    const QList<int> supported = printer.supportedResolutions();
    dpi = supported.isEmpty() ? printer.resolution()
                              : *std::max_element(supported.begin(), supported.end());
  }
  if (dpi > 0) printer.setResolution(dpi);
  PrinterOutput output(printer);
  if (job.batch)
    job.batch->Run(job.records, job.first, job.last, output, {}, job.skip);
  else
    render::LabelBatch::Run(*job.painter, job.records, job.first, job.last, output, {}, job.skip);
  output.Commit();
}

}  // namespace labelprint

extern "C" __attribute__((visibility("default"))) void labelprint_Print(labelprint::PrintJob& job) {
  using render::RenderError;
  const QPrinterInfo info = job.printer.empty()
                                ? QPrinterInfo::defaultPrinter()
                                : QPrinterInfo::printerInfo(QString::fromStdString(job.printer));
  if (info.isNull()) {
    if (job.printer.empty())
      throw RenderError(
          RenderError::kInvalidData, "printer",
          "no default printer; name one with --printer (" + labelprint::KnownPrinters() + ")");
    throw RenderError(RenderError::kInvalidData, "printer",
                      "no printer named " + job.printer + " (" + labelprint::KnownPrinters() + ")");
  }
  QPrinter printer(info, QPrinter::HighResolution);
  labelprint::PrintOn(printer, job);
  job.printedOn = info.printerName().toStdString();
  job.printedDpi = printer.resolution();
}
