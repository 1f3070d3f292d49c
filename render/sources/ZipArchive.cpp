#include "render/sources/ZipArchive.h"

#include <zip.h>

#include <memory>
#include <vector>

#include "render/RenderError.h"

namespace render {

ZipArchive::ZipArchive(const std::string& path, const std::string& name) : name_(name) {
  int error = 0;
  archive_ = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (!archive_) {
    zip_error_t why;
    zip_error_init_with_code(&why, error);
    const std::string text =
        error == ZIP_ER_NOZIP || error == ZIP_ER_INCONS
            ? std::string("the file is not a spreadsheet (no zip archive)")
            : std::string("the file cannot be opened: ") + zip_error_strerror(&why);
    zip_error_fini(&why);
    throw RenderError(RenderError::kInvalidData, name_, text);
  }
}

ZipArchive::~ZipArchive() {
  if (archive_) zip_discard(archive_);
}

bool ZipArchive::Has(const std::string& entry) const {
  return zip_name_locate(archive_, entry.c_str(), 0) >= 0;
}

void ZipArchive::Stream(const std::string& entry,
                        const std::function<bool(std::string_view)>& chunk) const {
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat(archive_, entry.c_str(), 0, &stat) != 0)
    throw RenderError(RenderError::kInvalidData, name_, "the spreadsheet lacks its part " + entry);
  const std::size_t stored = (stat.valid & ZIP_STAT_COMP_SIZE) ? stat.comp_size : 0;
  const std::size_t limit =
      std::min(kMaxEntryBytes, stored * kMaxInflation + (std::size_t{1} << 20));
  struct Closer {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
  };
  std::unique_ptr<zip_file_t, Closer> file(zip_fopen(archive_, entry.c_str(), 0));
  if (!file)
    throw RenderError(RenderError::kInvalidData, name_,
                      "the part " + entry + " cannot be read: " + zip_strerror(archive_));
  std::vector<char> buffer(std::size_t{1} << 16);
  std::size_t total = 0;
  for (;;) {
    const zip_int64_t got = zip_fread(file.get(), buffer.data(), buffer.size());
    if (got < 0)
      throw RenderError(RenderError::kInvalidData, name_,
                        "the part " + entry + " is damaged: " + zip_file_strerror(file.get()));
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
    if (total > limit)
      throw RenderError(RenderError::kInvalidData, name_,
                        "the part " + entry + " inflates past " + std::to_string(limit) +
                            " bytes from " + std::to_string(stored) + "; refused as a zip bomb");
    if (!chunk(std::string_view(buffer.data(), static_cast<std::size_t>(got)))) return;
  }
}

std::string ZipArchive::Read(const std::string& entry, bool optional) const {
  if (optional && !Has(entry)) return {};
  std::string bytes;
  Stream(entry, [&](std::string_view piece) {
    if (bytes.size() + piece.size() > kMaxWholePartBytes)
      throw RenderError(RenderError::kInvalidData, name_,
                        "the part " + entry + " is larger than " +
                            std::to_string(kMaxWholePartBytes >> 20) + " MiB");
    bytes.append(piece);
    return true;
  });
  return bytes;
}

}  // namespace render
