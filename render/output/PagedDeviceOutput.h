#pragma once

#include <QPainter>
#include <QSizeF>

#include "labelrender_export.h"
#include "render/output/LabelOutput.h"

class QPagedPaintDevice;

namespace render {

// Pages onto any paged device that the caller owns: a QPrinter of a print
// dialog or a print preview, a QPdfWriter. With StockBatch this is the one
// render path for the command line, printing and the editor's preview.
class LABELRENDER_EXPORT PagedDeviceOutput final : public LabelOutput {
public:
  // Sets `device`'s pages to `pageTwips` without margins; the painter's
  // units are twips at the device's resolution.
  PagedDeviceOutput(QPagedPaintDevice& device, QSizeF pageTwips);
  ~PagedDeviceOutput() override;

  QPainter& BeginPage(std::size_t recordNumber) override;
  void EndPage() override {}
  double DevicePerTwip() const override;
  // Ends painting; RenderError when the device reports a failure.
  void Commit() override;

private:
  QPagedPaintDevice& device_;
  QPainter painter_;
};

}  // namespace render
