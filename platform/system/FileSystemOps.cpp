#include "platform/system/FileSystemOps.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <utility>

namespace sys {
namespace {

FileSystemOps MakeSystem() {
  FileSystemOps ops;
  ops.open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); };
  ops.read = [](int fd, void* buf, std::size_t count) { return ::read(fd, buf, count); };
  ops.write = [](int fd, const void* buf, std::size_t count) { return ::write(fd, buf, count); };
  ops.fsync = [](int fd) { return ::fsync(fd); };
  ops.close = [](int fd) { return ::close(fd); };
  ops.fstat = [](int fd, struct stat* st) { return ::fstat(fd, st); };
  ops.fchmod = [](int fd, mode_t mode) { return ::fchmod(fd, mode); };
  ops.fchown = [](int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); };
  ops.ftruncate = [](int fd, off_t length) { return ::ftruncate(fd, length); };
  ops.fallocate = [](int fd, off_t offset, off_t length) {
    return ::fallocate(fd, 0, offset, length);
  };
  ops.linkat = [](int oldDirFd, const char* oldPath, int newDirFd, const char* newPath, int flags) {
    return ::linkat(oldDirFd, oldPath, newDirFd, newPath, flags);
  };
  ops.rename = [](const char* from, const char* to) { return std::rename(from, to); };
  ops.unlink = [](const char* path) { return ::unlink(path); };
  return ops;
}

std::atomic<const FileSystemOps*> g_current{nullptr};

}  // namespace

const FileSystemOps& FileSystemOps::System() {
  static const FileSystemOps ops = MakeSystem();
  return ops;
}

const FileSystemOps& FileSystemOps::Current() {
  const FileSystemOps* ops = g_current.load(std::memory_order_acquire);
  return ops != nullptr ? *ops : System();
}

FileSystemOps::Scoped::Scoped(FileSystemOps ops)
    : ops_(std::make_unique<FileSystemOps>(std::move(ops))),
      previous_(g_current.load(std::memory_order_acquire)) {
  g_current.store(ops_.get(), std::memory_order_release);
}

FileSystemOps::Scoped::~Scoped() {
  g_current.store(previous_, std::memory_order_release);
}

}  // namespace sys
