// Internal header: not installed.
#pragma once

#include <QImage>
#include <QPainter>
#include <QSizeF>
#include <cstddef>
#include <string>

#include "platform/system/OutputFileSet.h"
#include "render/output/LabelOutput.h"
#include "render/output/ZplFormat.h"

namespace render {

// All labels of a run in one ZPL file, each a format of its own with the
// label as a graphic field at the printer's resolution. The file appears
// under its name only on Commit.
class ZplOutput final : public LabelOutput {
public:
  ZplOutput(const std::string& path, QSizeF pageTwips, const ZplSettings& settings);
  ~ZplOutput() override;

  QPainter& BeginPage(std::size_t recordNumber) override;
  void EndPage() override;
  double DevicePerTwip() const override;
  void Commit() override;

  // The label's size in dots, and what its formats tell the printer.
  QSize Dots() const { return image_.size(); }
  const ZplSettings& Settings() const { return settings_; }
  // Appends a format of the caller's making.
  void Write(const std::string& format);
  // Ends the page BeginPage started without writing it, for the caller to
  // take the picture into a format of its own.
  const QImage& EndPicture();

private:
  std::string path_;
  ZplSettings settings_;
  sys::OutputFileSet files_;
  std::size_t file_ = 0;
  QImage image_;
  QPainter painter_;
};

}  // namespace render
