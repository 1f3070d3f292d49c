#include "platform/system/FileSteps.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <vector>

#include "platform/automation/Error.h"
#include "platform/system/FileSystemOps.h"

namespace sys {
namespace {

constexpr long kDeviceIoError = 57;
constexpr long kDiskFull = 61;
constexpr long kPathFileAccess = automation::err::PathFileAccess;

// Temporaries are named after the target, cut to a length that leaves room
// for the suffix, so that a long target name can still be replaced.
constexpr std::size_t kTemporaryStemBytes = 64;
constexpr std::string_view kTemporaryMark = ".tmp-";

// The decimal number at the start of `text`, which it consumes; -1 for none.
long TakeNumber(std::string_view& text) {
  long value = 0;
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
  if (parsed.ec != std::errc() || parsed.ptr == text.data()) return -1;
  text.remove_prefix(static_cast<std::size_t>(parsed.ptr - text.data()));
  return value;
}

}  // namespace

void FileSteps::Raise(long number, const char* text, const std::string& detail) {
  throw automation::Error(number, std::string(text) + ": " + detail);
}

void FileSteps::RaiseWriteError(const std::string& path, int err) {
  if (err == ENOSPC || err == EDQUOT) Raise(kDiskFull, "Disk full", path);
  if (err == EIO) Raise(kDeviceIoError, "Device I/O error", path);
  if (err == ENOENT || err == ENOTDIR) {
    Raise(kPathFileAccess, "Path/File access error",
          path + " (the folder " + FolderOf(path) + " does not exist)");
  }
  Raise(kPathFileAccess, "Path/File access error", path + " (" + std::strerror(err) + ")");
}

std::string FileSteps::FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string FileSteps::NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FileSteps::ResolveLinks(const std::string& path) {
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

bool FileSteps::CheckReplaceable(const std::string& path, const std::string& target,
                                 struct stat& old) {
  if (::stat(target.c_str(), &old) != 0) return false;
  if (S_ISDIR(old.st_mode)) RaiseWriteError(path, EISDIR);
  if (!S_ISREG(old.st_mode)) {
    Raise(kPathFileAccess, "Path/File access error", path + " (not a regular file)");
  }
  // A rename would replace a read-only file without complaint; refuse as a
  // direct write would.
  if ((old.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) {
    Raise(kPathFileAccess, "Path/File access error", path + " (the file is read-only)");
  }
  return true;
}

std::string FileSteps::TemporaryPrefixFor(const std::string& target) {
  std::string stem = NameOf(target);
  if (stem.size() > kTemporaryStemBytes) {
    std::size_t cut = kTemporaryStemBytes;
    while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;  // UTF-8
    stem.resize(cut);
  }
  return "." + stem + std::string(kTemporaryMark);
}

std::string FileSteps::TemporaryNameFor(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  const auto nonce =
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  return FolderOf(target) + "/" + TemporaryPrefixFor(target) + std::to_string(::getpid()) + "-" +
         std::to_string(counter.fetch_add(1)) + "-" + std::to_string(nonce % 1000000);
}

long FileSteps::TemporaryOwner(std::string_view name) {
  const std::size_t mark = name.rfind(kTemporaryMark);
  if (name.size() < 2 || name.front() != '.' || mark == std::string_view::npos || mark == 0)
    return 0;
  std::string_view rest = name.substr(mark + kTemporaryMark.size());
  const long pid = TakeNumber(rest);
  for (int part = 0; part < 2; ++part) {
    if (rest.empty() || rest.front() != '-') return 0;
    rest.remove_prefix(1);
    if (TakeNumber(rest) < 0) return 0;
  }
  return rest.empty() && pid > 0 ? pid : 0;
}

// A named temporary outlives a save that is killed before its rename. Such
// leftovers of this target whose process is gone are removed by the next save
// into the folder.
void FileSteps::RemoveStaleTemporaries(const FileSystemOps& ops, const std::string& target) {
  const std::string folder = FolderOf(target);
  const std::string prefix = TemporaryPrefixFor(target);
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name.substr(0, prefix.size()) != prefix) continue;
    const long pid = TemporaryOwner(name);
    if (pid <= 0 || pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // alive, or not ours
    stale.push_back(folder + "/" + std::string(name));
  }
  ::closedir(dir);
  for (const std::string& path : stale) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ops.unlink(path.c_str());
  }
}

void FileSteps::WriteAll(const FileSystemOps& ops, int fd, std::string_view bytes,
                         const std::string& path) {
  while (!bytes.empty()) {
    const ssize_t n = ops.write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) RaiseWriteError(path, errno);
    if (n == 0) RaiseWriteError(path, ENOSPC);  // no progress and no reason: the device is full
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// The new content is in place already when this runs, so a folder that
// cannot be synced is no reason to report failure.
void FileSteps::SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace sys
