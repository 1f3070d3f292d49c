// Internal header: not installed. Part of sysplat's own code and its tests.
#pragma once

#include "sysplat_export.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <memory>

namespace sys {

// The POSIX calls that FileAccess makes, gathered so that a test can make any
// of them fail (or succeed only partly) and check what the caller then leaves
// on disk. Each member has the signature and errno contract of the call it is
// named after. Production code never changes them.
struct SYSPLAT_EXPORT FileSystemOps {
  std::function<int(const char* path, int flags, mode_t mode)> open;
  std::function<ssize_t(int fd, void* buf, std::size_t count)> read;
  std::function<ssize_t(int fd, const void* buf, std::size_t count)> write;
  std::function<int(int fd)> fsync;
  std::function<int(int fd)> close;
  std::function<int(int fd, struct stat* st)> fstat;
  std::function<int(int fd, mode_t mode)> fchmod;
  std::function<int(int fd, uid_t owner, gid_t group)> fchown;
  std::function<int(int fd, off_t length)> ftruncate;
  // fallocate with mode 0: reserves the space of [offset, offset + length).
  std::function<int(int fd, off_t offset, off_t length)> fallocate;
  std::function<int(int oldDirFd, const char* oldPath, int newDirFd, const char* newPath,
                    int flags)>
      linkat;
  std::function<int(const char* from, const char* to)> rename;
  std::function<int(const char* path)> unlink;

  // The real system calls.
  static const FileSystemOps& System();
  // The operations in force: System() unless a Scoped override is alive.
  static const FileSystemOps& Current();

  // Puts `ops` in force for its lifetime, restoring the previous set after.
  // Meant for tests, which install it before touching files; it is not meant
  // to be swapped while another thread is inside FileAccess.
  class Scoped {
  public:
    explicit Scoped(FileSystemOps ops);
    ~Scoped();
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

  private:
    std::unique_ptr<FileSystemOps> ops_;
    const FileSystemOps* previous_;
  };
};

}  // namespace sys
