#include "platform/system/OutputFileSet.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/automation/Error.h"
#include "platform/system/FileSteps.h"
#include "platform/system/FileSystemOps.h"

namespace sys {
namespace {

// What the signal handler needs, kept where it may read it: fixed buffers of
// the folders that hold temporaries of this process, published by a count.
// Folders are only ever added.
constexpr int kMaxFolders = 32;
char g_folders[kMaxFolders][PATH_MAX];
std::atomic<int> g_folderCount{0};
// While a commit renames, the temporaries and backups it needs stay; a
// signal that comes then ends the process once the commit is done.
std::atomic<int> g_committing{0};
std::atomic<int> g_pendingSignal{0};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Whether `name` is a temporary of the process whose id reads `pid`: it
// starts with '.' and holds ".tmp-PID-". Safe in a signal handler.
bool IsOwnTemporary(const char* name, const char* pid) {
  if (name[0] != '.') return false;
  for (const char* at = name; (at = std::strstr(at, ".tmp-")) != nullptr; ++at) {
    const char* p = at + 5;
    const char* q = pid;
    while (*q != '\0' && *p == *q) ++p, ++q;
    if (*q == '\0' && *p == '-') return true;
  }
  return false;
}

// Removes this process's temporaries from the registered folders, with
// system calls only (no allocation): it runs in a signal handler.
void RemoveOwnTemporaries() {
  char pid[24];
  {
    char digits[24];
    int n = 0;
    for (long value = ::getpid(); value > 0 && n < 23; value /= 10)
      digits[n++] = static_cast<char>('0' + value % 10);
    for (int i = 0; i < n; ++i) pid[i] = digits[n - 1 - i];
    pid[n] = '\0';
  }
  const int count = g_folderCount.load(std::memory_order_acquire);
  for (int f = 0; f < count; ++f) {
    // Removing entries while reading the folder may skip some: read it again
    // until a pass finds none (a few passes at most).
    for (int pass = 0, removed = 1; removed > 0 && pass < 8; ++pass) {
      removed = 0;
      const int dir = ::open(g_folders[f], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (dir < 0) break;
      alignas(8) char buffer[8192];
      for (;;) {
        const long n = ::syscall(SYS_getdents64, dir, buffer, sizeof buffer);
        if (n <= 0) break;
        for (long at = 0; at < n;) {
          // struct linux_dirent64: ino (8), off (8), reclen (2), type (1), name
          unsigned short length = 0;
          std::memcpy(&length, buffer + at + 16, sizeof length);
          const char* name = buffer + at + 19;
          if (IsOwnTemporary(name, pid) && ::unlinkat(dir, name, 0) == 0) ++removed;
          at += length;
        }
      }
      ::close(dir);
    }
  }
}

void OnSignal(int number) {
  const int saved = errno;
  if (g_committing.load() != 0) {
    g_pendingSignal.store(number);
    errno = saved;
    return;
  }
  RemoveOwnTemporaries();
  ::signal(number, SIG_DFL);
  ::raise(number);
  errno = saved;
}

void InstallHandlers() {
  static std::atomic<bool> installed{false};
  if (installed.exchange(true)) return;
  for (int number : kSignals) {
    struct sigaction old {};
    if (::sigaction(number, nullptr, &old) != 0 || old.sa_handler != SIG_DFL ||
        (old.sa_flags & SA_SIGINFO) != 0)
      continue;  // the program's own handler, or ignored: left as it is
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int other : kSignals) sigaddset(&action.sa_mask, other);
    ::sigaction(number, &action, nullptr);
  }
}

// Makes the handler know `folder` (absolute, as the working folder may
// change).
void RegisterFolder(const std::string& folder) {
  std::string absolute = folder;
  if (absolute.empty() || absolute.front() != '/') {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr) return;
    absolute = std::string(cwd) + "/" + folder;
  }
  if (absolute.size() >= PATH_MAX) return;
  static std::atomic<bool> busy{false};
  while (busy.exchange(true)) {
  }
  const int count = g_folderCount.load(std::memory_order_relaxed);
  bool known = false;
  for (int f = 0; f < count && !known; ++f) known = absolute == g_folders[f];
  if (!known && count < kMaxFolders) {
    std::memcpy(g_folders[count], absolute.c_str(), absolute.size() + 1);
    g_folderCount.store(count + 1, std::memory_order_release);
  }
  busy.store(false);
  InstallHandlers();
}

// The temporaries (and backups) of outputs into `folder` whose process is
// gone, as a killed run leaves them.
void RemoveStaleTemporariesIn(const FileSystemOps& ops, const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir)) {
    const long pid = FileSteps::TemporaryOwner(entry->d_name);
    if (pid <= 0 || pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // alive, or not ours
    stale.push_back(folder + "/" + entry->d_name);
  }
  ::closedir(dir);
  for (const std::string& path : stale) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ops.unlink(path.c_str());
  }
}

}  // namespace

OutputFileSet::~OutputFileSet() {
  Discard();
}

void OutputFileSet::Discard() {
  const FileSystemOps& ops = FileSystemOps::Current();
  for (File& file : files_) {
    if (file.fd >= 0) ops.close(file.fd);
    file.fd = -1;
    if (!file.temporary.empty()) ops.unlink(file.temporary.c_str());
    file.temporary.clear();
  }
  files_.clear();
}

std::size_t OutputFileSet::Add(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos)
    FileSteps::Raise(52, "Bad file name or number", "empty file name, or one holding NUL");
  const FileSystemOps& ops = FileSystemOps::Current();
  File file;
  file.path = path;
  file.target = FileSteps::ResolveLinks(path);
  struct stat old {};
  file.replacing = FileSteps::CheckReplaceable(path, file.target, old);

  const std::string folder = FileSteps::FolderOf(file.target);
  bool known = false;
  for (const std::string& f : folders_) known = known || f == folder;
  if (!known) {
    folders_.push_back(folder);
    RegisterFolder(folder);
    RemoveStaleTemporariesIn(ops, folder);
  }

  // Unnamed while it is written where the file system allows, so that a
  // run killed then leaves nothing; named (hidden) once complete.
  file.fd = ops.open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  for (int attempt = 0; attempt < 100 && file.fd < 0; ++attempt) {
    file.temporary = FileSteps::TemporaryNameFor(file.target);
    file.fd = ops.open(file.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file.fd < 0 && errno != EEXIST) break;
  }
  if (file.fd < 0) {
    const int err = errno;
    file.temporary.clear();
    FileSteps::RaiseWriteError(path, err);
  }
  files_.push_back(file);
  if (file.replacing && ops.fchmod(file.fd, old.st_mode & 07777) != 0)
    FileSteps::RaiseWriteError(path, errno);
  return files_.size() - 1;
}

void OutputFileSet::Write(std::size_t file, std::string_view bytes) {
  File& f = files_.at(file);
  if (f.fd < 0) FileSteps::RaiseWriteError(f.path, EBADF);
  FileSteps::WriteAll(FileSystemOps::Current(), f.fd, bytes, f.path);
}

void OutputFileSet::Finish(std::size_t file) {
  File& f = files_.at(file);
  if (f.fd < 0) return;
  const FileSystemOps& ops = FileSystemOps::Current();
  if (ops.fsync(f.fd) != 0) FileSteps::RaiseWriteError(f.path, errno);
  if (f.temporary.empty()) {
    const std::string name = FileSteps::TemporaryNameFor(f.target);
    const std::string self = "/proc/self/fd/" + std::to_string(f.fd);
    if (ops.linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0 &&
        ops.linkat(f.fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) != 0)
      FileSteps::RaiseWriteError(f.path, errno);
    f.temporary = name;
  }
  const int fd = f.fd;
  f.fd = -1;
  if (ops.close(fd) != 0) FileSteps::RaiseWriteError(f.path, errno);
}

void OutputFileSet::TakeBack() {
  const FileSystemOps& ops = FileSystemOps::Current();
  for (auto file = files_.rbegin(); file != files_.rend(); ++file) {
    if (file->placed) {
      if (!file->backup.empty())
        ops.rename(file->backup.c_str(), file->target.c_str());
      else
        ops.unlink(file->target.c_str());
      file->backup.clear();
    }
    if (!file->backup.empty()) ops.unlink(file->backup.c_str());
  }
}

void OutputFileSet::Commit() {
  for (std::size_t i = 0; i < files_.size(); ++i) Finish(i);
  const FileSystemOps& ops = FileSystemOps::Current();
  g_committing.store(1);
  struct Done {
    OutputFileSet& set;
    ~Done() {
      set.Discard();
      g_committing.store(0);
      if (const int number = g_pendingSignal.exchange(0)) ::raise(number);
    }
  } done{*this};
  for (File& file : files_) {
    // A replaced file gets a second name first, under which it goes back
    // should a later file of the set fail. Where no link can be made (a
    // file system without them) the set goes on without.
    if (file.replacing) {
      file.backup = FileSteps::TemporaryNameFor(file.target);
      if (ops.linkat(AT_FDCWD, file.target.c_str(), AT_FDCWD, file.backup.c_str(), 0) != 0)
        file.backup.clear();
    }
    if (ops.rename(file.temporary.c_str(), file.target.c_str()) != 0) {
      const int err = errno;
      TakeBack();
      FileSteps::RaiseWriteError(file.path, err);
    }
    file.temporary.clear();
    file.placed = true;
  }
  for (const std::string& folder : folders_) FileSteps::SyncFolder(folder);
  for (File& file : files_)
    if (!file.backup.empty()) ops.unlink(file.backup.c_str());
}

}  // namespace sys
