#pragma once

#include "sysplat_export.h"

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

// The files of one output (a document, or one image per page), each written
// to a hidden temporary beside its target and all put in place together by
// Commit: a run that fails or is destroyed uncommitted leaves none of its
// files and replaces none. Targets are treated as WriteFileAtomic treats
// them: a read-only file, a folder or a device is refused (75), a symbolic
// link is written through, a replaced file keeps its permission bits. Every
// write, sync, close and rename is checked, with FileAccess's errors (61 for
// a full disk).
//
// The temporaries are removed when the process is ended by SIGTERM, SIGINT or
// SIGHUP (where the program has no handler of its own for them), and those of
// a run that was killed outright are removed by the next output into their
// folder. All calls to the file system go through FileSystemOps::Current().
class SYSPLAT_EXPORT OutputFileSet {
public:
  OutputFileSet() = default;
  ~OutputFileSet();
  OutputFileSet(const OutputFileSet&) = delete;
  OutputFileSet& operator=(const OutputFileSet&) = delete;

  // Starts the file for `path` and returns its number in the set.
  std::size_t Add(const std::string& path);
  void Write(std::size_t file, std::string_view bytes);
  // Syncs and closes the file: its content is complete.
  void Finish(std::size_t file);
  // Puts every file in place, all of them or, when one cannot be, none:
  // those already renamed are taken back and replaced files restored.
  void Commit();

  std::size_t Count() const { return files_.size(); }

private:
  struct File {
    std::string path;
    std::string target;
    std::string temporary;
    std::string backup;
    int fd = -1;
    bool replacing = false;
    bool placed = false;
  };
  void Discard();
  void TakeBack();

  std::vector<File> files_;
  std::vector<std::string> folders_;
};

}  // namespace sys
