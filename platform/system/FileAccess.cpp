#include "platform/system/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/automation/Error.h"
#include "platform/system/CodePage.h"
#include "platform/system/FileSteps.h"
#include "platform/system/FileSystemOps.h"

namespace sys {
namespace {

constexpr long kBadFileName = 52;
constexpr long kFileNotFound = automation::err::FileNotFound;
constexpr long kDeviceIoError = 57;
constexpr long kPathFileAccess = automation::err::PathFileAccess;
constexpr long kPathNotFound = automation::err::PathNotFound;

using Steps = FileSteps;

[[noreturn]] void Raise(long number, const char* text, const std::string& detail) {
  Steps::Raise(number, text, detail);
}

void CheckName(const std::string& path) {
  if (path.empty()) Raise(kBadFileName, "Bad file name or number", "empty file name");
  if (path.find('\0') != std::string::npos) {
    Raise(kBadFileName, "Bad file name or number", "file name holds a NUL character");
  }
}

bool FolderExists(const std::string& path) {
  struct stat st {};
  return ::stat(Steps::FolderOf(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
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
  Steps::RaiseWriteError(path, err);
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
  bool Create(bool unnamed = true) {
    if (unnamed) {
      fd_ = ops_.open(Steps::FolderOf(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
      if (fd_ >= 0) return true;
      // Older kernels and some file systems have no unnamed files.
      if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
    }
    return CreateNamed();
  }

  int fd() const { return fd_; }

  // Gives the complete temporary the name `as` (the target unless given).
  // The caller has synced it.
  void Publish(const std::string& path, const std::string& as = {}) {
    if (name_.empty()) LinkUnnamed(path);
    if (ops_.close(fd_) != 0) {
      fd_ = -1;
      RaiseWriteError(path, errno);
    }
    fd_ = -1;
    if (ops_.rename(name_.c_str(), as.empty() ? target_.c_str() : as.c_str()) != 0)
      RaiseWriteError(path, errno);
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
      name_ = Steps::TemporaryNameFor(target_);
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
    const std::string name = Steps::TemporaryNameFor(target_);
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

// Where an in-place save keeps the old content until the new content is
// whole: beside the target, named after it and its inode, so that a backup
// is never taken for another file that came to have the same name.
std::string BackupNameFor(const std::string& target, ino_t inode) {
  std::string prefix = Steps::TemporaryPrefixFor(target);
  prefix.resize(prefix.size() - 5);  // ".tmp-"
  return Steps::FolderOf(target) + "/" + prefix + ".backup-" + std::to_string(inode);
}

struct Closer {
  const FileSystemOps& ops;
  int fd;
  ~Closer() {
    if (fd >= 0) ops.close(fd);
  }
};

// Copies the content of `from` into the open file `to`.
void CopyContent(const FileSystemOps& ops, const std::string& from, int to,
                 const std::string& path) {
  const int fd = ops.open(from.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) RaiseReadError(from, errno);
  Closer closer{ops, fd};
  std::vector<char> buffer(std::size_t{1} << 16);
  for (;;) {
    const ssize_t n = ops.read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) RaiseReadError(from, errno);
    if (n == 0) break;
    Steps::WriteAll(ops, to, std::string_view(buffer.data(), static_cast<std::size_t>(n)), path);
  }
}

// Saves a copy of the target's content under its backup name, synced, so
// that a save cut off while it writes in place can be undone. False where
// no backup can be made (the folder is not writable, the disk is full): the
// save then goes on without one, as it would on a system without backups.
bool WriteBackup(const FileSystemOps& ops, const std::string& target, const std::string& backup) {
  try {
    TemporaryFile temp(ops, target);
    if (!temp.Create(false) || ops.fchmod(temp.fd(), 0600) != 0) return false;
    CopyContent(ops, target, temp.fd(), backup);
    if (ops.fsync(temp.fd()) != 0) return false;
    temp.Publish(backup, backup);
    Steps::SyncFolder(Steps::FolderOf(target));
    return true;
  } catch (const automation::Error&) {
    return false;
  }
}

// Writes the target itself, for where no temporary can replace it. Space for
// the new content is reserved first, so that a full disk is found before a
// byte of the old content is overwritten.
void WriteInPlaceOnly(const FileSystemOps& ops, const std::string& path, const std::string& target,
                      bool replacing, std::string_view bytes) {
  const int flags = replacing ? O_WRONLY | O_CLOEXEC : O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
  const int fd = ops.open(target.c_str(), flags, 0666);
  if (fd < 0) {
    const int err = errno;
    if (!replacing && (err == EACCES || err == EPERM)) {
      Raise(kPathFileAccess, "Path/File access error",
            path + " (no file can be created in the folder " + Steps::FolderOf(target) + ": " +
                std::strerror(err) + ")");
    }
    RaiseWriteError(path, err);
  }
  Closer closer{ops, fd};
  const auto length = static_cast<off_t>(bytes.size());
  if (length > 0 && ops.fallocate(fd, 0, length) != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
    RaiseWriteError(path, errno);
  Steps::WriteAll(ops, fd, bytes, path);
  if (ops.ftruncate(fd, length) != 0) RaiseWriteError(path, errno);
  if (ops.fsync(fd) != 0) RaiseWriteError(path, errno);
  closer.fd = -1;
  if (ops.close(fd) != 0) RaiseWriteError(path, errno);
}

// An old file written in place is first copied to its backup, which is
// removed once the new content is whole and synced: a save killed between
// the two leaves the backup for the next open or save to restore.
void WriteInPlace(const FileSystemOps& ops, const std::string& path, const std::string& target,
                  const struct stat* old, std::string_view bytes) {
  if (old == nullptr) return WriteInPlaceOnly(ops, path, target, false, bytes);
  const std::string backup = BackupNameFor(target, old->st_ino);
  // A backup left by an earlier cut-off save holds the last whole content
  // and is kept until this save is whole.
  struct stat earlier {};
  const bool backedUp = ::lstat(backup.c_str(), &earlier) == 0 || WriteBackup(ops, target, backup);
  WriteInPlaceOnly(ops, path, target, true, bytes);
  if (backedUp) {
    ops.unlink(backup.c_str());
    Steps::SyncFolder(Steps::FolderOf(target));
  }
}

}  // namespace

void FileAccess::WriteFileAtomic(const std::string& path, std::string_view bytes) {
  CheckName(path);
  // What cannot be read again is not written.
  if (bytes.size() > kMaxFileBytes) {
    Raise(kPathFileAccess, "Path/File access error",
          path + " (" + std::to_string(bytes.size()) + " bytes, more than the " +
              std::to_string(kMaxFileBytes >> 20) + " MiB a file read whole may have)");
  }
  const FileSystemOps& ops = FileSystemOps::Current();
  const std::string target = Steps::ResolveLinks(path);

  struct stat old {};
  const bool replacing = Steps::CheckReplaceable(path, target, old);
  const struct stat* oldFile = replacing ? &old : nullptr;

  Steps::RemoveStaleTemporaries(ops, target);
  // A replaced file would leave its other hard links with the old content.
  if (replacing && old.st_nlink > 1) return WriteInPlace(ops, path, target, oldFile, bytes);

  TemporaryFile temp(ops, target);
  if (!temp.Create()) {
    const int err = errno;
    if (CannotCreateBeside(err)) return WriteInPlace(ops, path, target, oldFile, bytes);
    RaiseWriteError(path, err);
  }
  if (replacing) {
    if (ops.fchmod(temp.fd(), old.st_mode & 07777) != 0) RaiseWriteError(path, errno);
    // Another user's file keeps its owner only where we may give it away;
    // elsewhere the file is written in place, which keeps owner and group.
    if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
        ops.fchown(temp.fd(), old.st_uid, old.st_gid) != 0) {
      temp.Discard();
      return WriteInPlace(ops, path, target, oldFile, bytes);
    }
  }
  Steps::WriteAll(ops, temp.fd(), bytes, path);
  if (ops.fsync(temp.fd()) != 0) RaiseWriteError(path, errno);
  // Once the new file is in place the save has succeeded: nothing after the
  // rename may fail, not even for memory.
  const std::string folder = Steps::FolderOf(target);
  temp.Publish(path);
  Steps::SyncFolder(folder);
}

bool FileAccess::RestoreCutOffSave(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) return false;
  const FileSystemOps& ops = FileSystemOps::Current();
  std::string target;
  try {
    target = Steps::ResolveLinks(path);
  } catch (const automation::Error&) {
    return false;
  }
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const std::string backup = BackupNameFor(target, st.st_ino);
  struct stat saved {};
  if (::lstat(backup.c_str(), &saved) != 0 || !S_ISREG(saved.st_mode)) return false;
  // Written in place again, as the cut-off save did; a restore cut off in
  // turn leaves the backup for the next try.
  const int fd = ops.open(target.c_str(), O_WRONLY | O_CLOEXEC, 0);
  if (fd < 0) {
    const int err = errno;
    Raise(kPathFileAccess, "Path/File access error",
          path + " (an earlier save of this file was cut off; what it held before is kept in " +
              backup + ", which cannot be written back: " + std::strerror(err) + ")");
  }
  Closer closer{ops, fd};
  CopyContent(ops, backup, fd, path);
  if (ops.ftruncate(fd, saved.st_size) != 0) RaiseWriteError(path, errno);
  if (ops.fsync(fd) != 0) RaiseWriteError(path, errno);
  closer.fd = -1;
  if (ops.close(fd) != 0) RaiseWriteError(path, errno);
  ops.unlink(backup.c_str());
  Steps::SyncFolder(Steps::FolderOf(target));
  return true;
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

int FileAccess::SpoolStream(int fd, const std::string& name) {
  const FileSystemOps& ops = FileSystemOps::Current();
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string folder = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
  int spool = ops.open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (spool < 0) {
    // Without unnamed files: a named one, unlinked at once.
    std::string pattern = folder + "/.labelfile-spool-XXXXXX";
    spool = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (spool < 0) RaiseWriteError(folder + " (a copy of " + name + ")", errno);
    ::unlink(pattern.c_str());
  }
  Closer closer{ops, spool};
  std::vector<char> buffer(std::size_t{1} << 16);
  for (;;) {
    const ssize_t n = ops.read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) RaiseReadError(name, errno);
    if (n == 0) break;
    Steps::WriteAll(ops, spool, std::string_view(buffer.data(), static_cast<std::size_t>(n)),
                    folder + " (a copy of " + name + ")");
  }
  closer.fd = -1;
  return spool;
}

bool FileAccess::SameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool FileAccess::NormalFileExists(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) return false;
  if (Steps::NameOf(path).empty()) return false;
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace sys
