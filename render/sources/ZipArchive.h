// Internal header: not installed.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

struct zip;

namespace render {

// A spreadsheet's zip container, read with libzip. Entries are inflated
// under a limit: none may grow past kMaxEntryBytes, nor past
// kMaxInflation times its stored size plus a little, whatever the archive's
// directory claims, so that a zip bomb is refused instead of filling memory
// or the time of a run.
class ZipArchive {
public:
  static constexpr std::size_t kMaxEntryBytes = std::size_t{1} << 30;
  static constexpr std::size_t kMaxInflation = 200;
  // Parts read whole (and parsed into memory) are smaller still.
  static constexpr std::size_t kMaxWholePartBytes = std::size_t{256} << 20;

  // RenderError naming `name` when the file cannot be read or is no zip.
  ZipArchive(const std::string& path, const std::string& name);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  bool Has(const std::string& entry) const;
  // The whole entry; RenderError when it is missing (unless `optional`,
  // which gives empty text), damaged or past the limits (and
  // kMaxWholePartBytes).
  std::string Read(const std::string& entry, bool optional = false) const;
  // The entry in pieces as it inflates; `chunk` returns false to stop.
  void Stream(const std::string& entry, const std::function<bool(std::string_view)>& chunk) const;

private:
  zip* archive_ = nullptr;
  std::string name_;
};

}  // namespace render
