// Internal header: not installed.
#pragma once

#include <QImage>
#include <QPainter>
#include <QSizeF>
#include <cstddef>
#include <optional>
#include <string>

#include "platform/automation/Error.h"
#include "platform/system/OutputFileSet.h"
#include "render/output/LabelOutput.h"

typedef struct _cups_raster_s cups_raster_t;

namespace render {

// Every label of a run as a page of PWG raster, 8-bit grey at the printer's
// resolution: the raster format every IPP Everywhere printer takes.
class PwgRasterOutput final : public LabelOutput {
public:
  PwgRasterOutput(const std::string& path, QSizeF pageTwips, int dpi);
  ~PwgRasterOutput() override;

  QPainter& BeginPage(std::size_t recordNumber) override;
  void EndPage() override;
  double DevicePerTwip() const override;
  void Commit() override;

private:
  static long Write(void* context, unsigned char* buffer, std::size_t length);

  std::string path_;
  QSizeF pageTwips_;
  int dpi_;
  // Raises the first write error, if there was one.
  void CheckWritten();

  sys::OutputFileSet files_;
  std::size_t file_ = 0;
  cups_raster_t* raster_ = nullptr;
  std::optional<automation::Error> failed_;
  QImage image_;
  QPainter painter_;
};

}  // namespace render
