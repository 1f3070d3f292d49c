#include "platform/system/FileAccess.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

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
  struct stat st {};
  return ::stat(FolderOf(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

[[noreturn]] void RaiseTooLarge(const std::string& path) {
  Raise(kPathFileAccess, "Path/File access error",
        path + " (larger than the " + std::to_string(FileAccess::kMaxFileBytes >> 20) +
            " MiB a file read whole may have)");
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
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
    const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
    if (n < 0) RaiseWriteError(path, errno);
    target.resize(static_cast<std::size_t>(n));
    current = target.front() == '/' ? target : FolderOf(current) + "/" + target;
  }
  RaiseWriteError(path, ELOOP);
}

// Temporaries are named after the target, cut to a length that leaves room
// for the suffix, so that a long target name can still be replaced.
constexpr std::size_t kTemporaryStemBytes = 64;

std::string TemporaryPrefixFor(const std::string& target) {
  std::string stem = NameOf(target);
  if (stem.size() > kTemporaryStemBytes) {
    std::size_t cut = kTemporaryStemBytes;
    while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;  // UTF-8
    stem.resize(cut);
  }
  return "." + stem + ".tmp-";
}

std::string TemporaryNameFor(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  const auto nonce =
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  return FolderOf(target) + "/" + TemporaryPrefixFor(target) + std::to_string(::getpid()) + "-" +
         std::to_string(counter.fetch_add(1)) + "-" + std::to_string(nonce % 1000000);
}

// A named temporary outlives a save that is killed before its rename. Such
// leftovers of this target whose process is gone are removed by the next save
// into the folder; the process id is the part of the name after the prefix.
void RemoveStaleTemporaries(const FileSystemOps& ops, const std::string& target) {
  const std::string folder = FolderOf(target);
  const std::string prefix = TemporaryPrefixFor(target);
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name.substr(0, prefix.size()) != prefix) continue;
    const std::string_view rest = name.substr(prefix.size());
    long pid = 0;
    const auto parsed = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    if (parsed.ec != std::errc() || parsed.ptr == rest.data() || *parsed.ptr != '-' || pid <= 0 ||
        pid == ::getpid())
      continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // alive, or not ours
    stale.push_back(folder + "/" + std::string(name));
  }
  ::closedir(dir);
  for (const std::string& path : stale) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ops.unlink(path.c_str());
  }
}

// No temporary can be made beside the target for these reasons; the save
// then writes the target in place.
bool CannotCreateBeside(int err) {
  return err == EACCES || err == EPERM || err == ENAMETOOLONG;
}

// Holds the temporary file while it is written; unless published, closes and
// removes it, so that no failure leaves it behind. Where the file system
// offers unnamed files (O_TMPFILE) the temporary has no name until it is
// complete, so a save killed while writing leaves nothing at all.
class TemporaryFile {
public:
  TemporaryFile(const FileSystemOps& ops, const std::string& target) : ops_(ops), target_(target) {}
  ~TemporaryFile() { Discard(); }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Creates the temporary; false (with errno set) when none can be made.
  bool Create() {
    fd_ = ops_.open(FolderOf(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ >= 0) return true;
    // Older kernels and some file systems have no unnamed files.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
    return CreateNamed();
  }

  int fd() const { return fd_; }

  // Gives the complete temporary the target's name. The caller has synced it.
  void Publish(const std::string& path) {
    if (name_.empty()) LinkUnnamed(path);
    if (ops_.close(fd_) != 0) {
      fd_ = -1;
      RaiseWriteError(path, errno);
    }
    fd_ = -1;
    if (ops_.rename(name_.c_str(), target_.c_str()) != 0) RaiseWriteError(path, errno);
    name_.clear();
  }

  void Discard() {
    if (fd_ >= 0) ops_.close(fd_);
    fd_ = -1;
    if (!name_.empty()) ops_.unlink(name_.c_str());
    name_.clear();
  }

private:
  bool CreateNamed() {
    for (int attempt = 0; attempt < 100; ++attempt) {
      name_ = TemporaryNameFor(target_);
      fd_ = ops_.open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ >= 0) return true;
      if (errno != EEXIST) break;
    }
    const int err = errno;
    name_.clear();
    errno = err;
    return false;
  }

  // An unnamed file is linked under a temporary name and then renamed over
  // the target, as a named one is: a link cannot replace a file.
  void LinkUnnamed(const std::string& path) {
    const std::string name = TemporaryNameFor(target_);
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    if (ops_.linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0 &&
        ops_.linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) != 0)
      RaiseWriteError(path, errno);
    name_ = name;
  }

  const FileSystemOps& ops_;
  std::string target_;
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
  // Without O_NONBLOCK, opening a FIFO waits for a writer; it is refused below.
  const int fd = ops.open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
  if (fd < 0) RaiseReadError(path, errno);

  std::string data;
  int err = 0;
  struct stat st {};
  if (ops.fstat(fd, &st) != 0) {
    err = errno;
  } else if (S_ISDIR(st.st_mode)) {
    err = EISDIR;
  } else if (!S_ISREG(st.st_mode)) {
    ops.close(fd);
    Raise(kPathFileAccess, "Path/File access error",
          path + " (not a regular file: devices, pipes and sockets are not read)");
  } else if (static_cast<std::uint64_t>(st.st_size) > kMaxFileBytes) {
    ops.close(fd);
    RaiseTooLarge(path);
  } else {
    // The size is a hint only: a file that grows while it is read still reads
    // to its end, up to the limit.
    data.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t used = 0;
    for (;;) {
      if (used == data.size()) {
        if (used > kMaxFileBytes) {
          ops.close(fd);
          RaiseTooLarge(path);
        }
        data.resize(std::min<std::size_t>(data.size() * 2, kMaxFileBytes + 1));
      }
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

namespace {

// Writes the target itself, for where no temporary can replace it. Space for
// the new content is reserved first, so that a full disk is found before a
// byte of the old content is overwritten.
void WriteInPlace(const FileSystemOps& ops, const std::string& path, const std::string& target,
                  bool replacing, std::string_view bytes) {
  const int flags = replacing ? O_WRONLY | O_CLOEXEC : O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
  const int fd = ops.open(target.c_str(), flags, 0666);
  if (fd < 0) {
    const int err = errno;
    if (!replacing && (err == EACCES || err == EPERM)) {
      Raise(kPathFileAccess, "Path/File access error",
            path + " (no file can be created in the folder " + FolderOf(target) + ": " +
                std::strerror(err) + ")");
    }
    RaiseWriteError(path, err);
  }
  struct Closer {
    const FileSystemOps& ops;
    int fd;
    ~Closer() {
      if (fd >= 0) ops.close(fd);
    }
  } closer{ops, fd};
  const auto length = static_cast<off_t>(bytes.size());
  if (length > 0 && ops.fallocate(fd, 0, length) != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
    RaiseWriteError(path, errno);
  WriteAll(ops, fd, bytes, path);
  if (ops.ftruncate(fd, length) != 0) RaiseWriteError(path, errno);
  if (ops.fsync(fd) != 0) RaiseWriteError(path, errno);
  closer.fd = -1;
  if (ops.close(fd) != 0) RaiseWriteError(path, errno);
}

}  // namespace

void FileAccess::WriteFileAtomic(const std::string& path, std::string_view bytes) {
  CheckName(path);
  const FileSystemOps& ops = FileSystemOps::Current();
  const std::string target = ResolveLinks(path);

  struct stat old {};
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

  // A replaced file would leave its other hard links with the old content.
  if (replacing && old.st_nlink > 1) return WriteInPlace(ops, path, target, replacing, bytes);

  RemoveStaleTemporaries(ops, target);
  TemporaryFile temp(ops, target);
  if (!temp.Create()) {
    const int err = errno;
    if (CannotCreateBeside(err)) return WriteInPlace(ops, path, target, replacing, bytes);
    RaiseWriteError(path, err);
  }
  if (replacing) {
    if (ops.fchmod(temp.fd(), old.st_mode & 07777) != 0) RaiseWriteError(path, errno);
    // Another user's file keeps its owner only where we may give it away;
    // elsewhere the file is written in place, which keeps owner and group.
    if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
        ops.fchown(temp.fd(), old.st_uid, old.st_gid) != 0) {
      temp.Discard();
      return WriteInPlace(ops, path, target, replacing, bytes);
    }
  }
  WriteAll(ops, temp.fd(), bytes, path);
  if (ops.fsync(temp.fd()) != 0) RaiseWriteError(path, errno);
  // Once the new file is in place the save has succeeded: nothing after the
  // rename may fail, not even for memory.
  const std::string folder = FolderOf(target);
  temp.Publish(path);
  SyncFolder(folder);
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
  if (NameOf(path).empty()) return false;
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace sys
