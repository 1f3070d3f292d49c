#include "platform/system/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/automation/Error.h"
#include "platform/system/CodePage.h"
#include "platform/system/FileSystemOps.h"

namespace sys {
namespace {

constexpr long kBadFileName = 52;
constexpr long kFileNotFound = automation::err::FileNotFound;
constexpr long kDeviceIoError = 57;
constexpr long kDiskFull = 61;
constexpr long kPathFileAccess = automation::err::PathFileAccess;
constexpr long kPathNotFound = automation::err::PathNotFound;

[[noreturn]] void Raise(long number, const char* text, const std::string& detail) {
  throw automation::Error(number, std::string(text) + ": " + detail);
}

void CheckName(const std::string& path) {
  if (path.empty()) Raise(kBadFileName, "Bad file name or number", "empty file name");
  if (path.find('\0') != std::string::npos) {
    Raise(kBadFileName, "Bad file name or number", "file name holds a NUL character");
  }
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool FolderExists(const std::string& path) {
  struct stat st{};
  return ::stat(FolderOf(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

[[noreturn]] void RaiseReadError(const std::string& path, int err) {
  if (err == ENOENT && FolderExists(path)) Raise(kFileNotFound, "File not found", path);
  if (err == ENOENT || err == ENOTDIR) Raise(kPathNotFound, "Path not found", path);
  if (err == EIO) Raise(kDeviceIoError, "Device I/O error", path);
  Raise(kPathFileAccess, "Path/File access error", path + " (" + std::strerror(err) + ")");
}

[[noreturn]] void RaiseWriteError(const std::string& path, int err) {
  if (err == ENOSPC || err == EDQUOT) Raise(kDiskFull, "Disk full", path);
  if (err == EIO) Raise(kDeviceIoError, "Device I/O error", path);
  if (err == ENOENT || err == ENOTDIR) {
    Raise(kPathFileAccess, "Path/File access error",
          path + " (the folder " + FolderOf(path) + " does not exist)");
  }
  Raise(kPathFileAccess, "Path/File access error", path + " (" + std::strerror(err) + ")");
}

// The file a save must replace: the end of a chain of symbolic links, so that
// the link survives and its target gets the new content. A dangling link
// leads to the file it names, which the save then creates.
std::string ResolveLinks(const std::string& path) {
  std::string current = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st{};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
    const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
    if (n < 0) RaiseWriteError(path, errno);
    target.resize(static_cast<std::size_t>(n));
    current = target.front() == '/' ? target : FolderOf(current) + "/" + target;
  }
  RaiseWriteError(path, ELOOP);
}

std::string TemporaryNameFor(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  const auto nonce = static_cast<unsigned long long>(
      std::chrono::steady_clock::now().time_since_epoch().count());
  return FolderOf(target) + "/." + NameOf(target) + ".tmp-" + std::to_string(::getpid()) + "-" +
         std::to_string(counter.fetch_add(1)) + "-" + std::to_string(nonce % 1000000);
}

// Holds the temporary file while it is written; unless released, closes and
// removes it, so that no failure leaves it behind.
class TemporaryFile {
 public:
  TemporaryFile(const FileSystemOps& ops, const std::string& target) : ops_(ops) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      name_ = TemporaryNameFor(target);
      fd_ = ops_.open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ >= 0) return;
      if (errno != EEXIST) break;
    }
    const int err = errno;
    name_.clear();
    RaiseWriteError(target, err);
  }
  ~TemporaryFile() {
    if (fd_ >= 0) ops_.close(fd_);
    if (!name_.empty()) ops_.unlink(name_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int fd() const { return fd_; }
  const std::string& name() const { return name_; }

  // Closes the descriptor; close can report a write that failed late.
  int Close() {
    const int rc = ops_.close(fd_);
    fd_ = -1;
    return rc;
  }
  void Release() { name_.clear(); }

 private:
  const FileSystemOps& ops_;
  std::string name_;
  int fd_ = -1;
};

void WriteAll(const FileSystemOps& ops, int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    const ssize_t n = ops.write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) RaiseWriteError(path, errno);
    if (n == 0) RaiseWriteError(path, ENOSPC);  // no progress and no reason: the device is full
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Makes the rename itself durable. Best effort: the new content is in place
// already, so a folder that cannot be synced is no reason to report failure.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string FileAccess::ReadWholeFile(const std::string& path) {
  CheckName(path);
  const FileSystemOps& ops = FileSystemOps::Current();
  const int fd = ops.open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) RaiseReadError(path, errno);

  std::string data;
  int err = 0;
  struct stat st{};
  if (ops.fstat(fd, &st) != 0) {
    err = errno;
  } else if (S_ISDIR(st.st_mode)) {
    err = EISDIR;
  } else {
    // The size is a hint only: files that report none still read to the end.
    data.resize(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 4096);
    std::size_t used = 0;
    for (;;) {
      if (used == data.size()) data.resize(data.size() * 2);
      const ssize_t n = ops.read(fd, data.data() + used, data.size() - used);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        err = errno;
        break;
      }
      if (n == 0) break;
      used += static_cast<std::size_t>(n);
    }
    data.resize(used);
  }
  ops.close(fd);
  if (err != 0) RaiseReadError(path, err);
  return data;
}

void FileAccess::WriteFileAtomic(const std::string& path, std::string_view bytes) {
  CheckName(path);
  const FileSystemOps& ops = FileSystemOps::Current();
  const std::string target = ResolveLinks(path);

  struct stat old{};
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  if (replacing) {
    if (S_ISDIR(old.st_mode)) RaiseWriteError(path, EISDIR);
    if (!S_ISREG(old.st_mode)) {
      Raise(kPathFileAccess, "Path/File access error", path + " (not a regular file)");
    }
    // A rename would replace a read-only file without complaint; refuse as a
    // direct write would.
    if ((old.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) {
      Raise(kPathFileAccess, "Path/File access error", path + " (the file is read-only)");
    }
  }

  TemporaryFile temp(ops, target);
  if (replacing) {
    if (ops.fchmod(temp.fd(), old.st_mode & 07777) != 0) RaiseWriteError(path, errno);
    // Keeping the owner needs privileges; without them the saver owns the file.
    if (::fchown(temp.fd(), old.st_uid, old.st_gid) != 0) {
    }
  }
  WriteAll(ops, temp.fd(), bytes, path);
  if (ops.fsync(temp.fd()) != 0) RaiseWriteError(path, errno);
  if (temp.Close() != 0) RaiseWriteError(path, errno);
  if (ops.rename(temp.name().c_str(), target.c_str()) != 0) RaiseWriteError(path, errno);
  temp.Release();
  SyncFolder(FolderOf(target));
}

std::string FileAccess::ReadTextFile(const std::string& path) {
  const std::string bytes = ReadWholeFile(path);
  try {
    return CodePage::FromGbk(bytes);
  } catch (const automation::Error& e) {
    throw automation::Error(e.Number(), e.Description() + ", in " + path);
  }
}

void FileAccess::WriteTextFile(const std::string& path, std::string_view utf8) {
  WriteFileAtomic(path, CodePage::ToGbk(utf8));
}

bool FileAccess::NormalFileExists(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) return false;
  const std::string name = NameOf(path);
  if (name.empty() || name.front() == '.') return false;
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace sys
