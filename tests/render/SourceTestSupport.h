#pragma once

#include <unistd.h>
#include <zip.h>

#include <QImage>
#include <QPainter>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "render/output/LabelOutput.h"
#include "render/sources/RecordSource.h"

namespace rendertest {

// A folder of its own for one test, removed with the object.
class TempFolder {
public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lds-sources-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name, const std::string& bytes = {}) const {
    const std::string path = (path_ / name).string();
    if (!bytes.empty()) std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  const std::filesystem::path& Path() const { return path_; }

private:
  std::filesystem::path path_;
};

// A zip archive written with libzip, for containers our fixtures' writers
// would never make (broken XML, bombs).
inline void WriteZip(const std::string& path,
                     const std::vector<std::pair<std::string, std::string>>& entries) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  for (const auto& [name, bytes] : entries) {
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE);
  }
  zip_close(archive);  // copies the buffers, which live until here
}

// Every record of a source, values only.
inline std::vector<std::vector<std::string>> AllValues(render::RecordSource& source) {
  std::vector<std::vector<std::string>> rows;
  source.ForEach([&](const render::Record& r) {
    rows.push_back(r.values);
    return true;
  });
  return rows;
}

// An output that draws each page into an image and hands it on.
class ImageOutput final : public render::LabelOutput {
public:
  ImageOutput(QSizeF pageTwips, int dpi, std::function<void(std::size_t, const QImage&)> page)
      : image_((pageTwips * dpi / 1440.0).toSize(), QImage::Format_RGB32),
        dpi_(dpi),
        page_(std::move(page)) {}
  QPainter& BeginPage(std::size_t number) override {
    number_ = number;
    image_.fill(Qt::white);
    painter_.begin(&image_);
    painter_.scale(DevicePerTwip(), DevicePerTwip());
    return painter_;
  }
  void EndPage() override {
    painter_.end();
    page_(number_, image_);
  }
  double DevicePerTwip() const override { return dpi_ / 1440.0; }
  void Commit() override {}

private:
  QImage image_;
  int dpi_;
  std::function<void(std::size_t, const QImage&)> page_;
  QPainter painter_;
  std::size_t number_ = 0;
};

}  // namespace rendertest
