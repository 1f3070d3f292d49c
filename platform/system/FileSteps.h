// Internal header: not installed. Part of sysplat's own code and its tests.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace sys {

struct FileSystemOps;

// The steps that saving a file and writing an output share: the errors they
// raise, where a file really is, and the hidden temporaries beside it.
struct FileSteps {
  [[noreturn]] static void Raise(long number, const char* text, const std::string& detail);
  // 61 for a full disk or quota, 57 for an I/O error, else 75 with the reason.
  [[noreturn]] static void RaiseWriteError(const std::string& path, int err);

  static std::string FolderOf(const std::string& path);
  static std::string NameOf(const std::string& path);

  // The end of a chain of symbolic links, so that a save replaces the file a
  // link leads to and the link stays; a dangling link leads to the file it
  // names.
  static std::string ResolveLinks(const std::string& path);

  // Whether `target` exists, filling `old`; 75 for a folder, a device or a
  // read-only file, which a rename would replace without complaint.
  static bool CheckReplaceable(const std::string& path, const std::string& target,
                               struct stat& old);

  // Temporaries beside a target are ".NAME.tmp-PID-COUNTER-NONCE", so that
  // those of a process that is gone can be told and removed.
  static std::string TemporaryPrefixFor(const std::string& target);
  static std::string TemporaryNameFor(const std::string& target);
  // The process id in a temporary's name after ".tmp-", or 0 for a name
  // that is not one of ours.
  static long TemporaryOwner(std::string_view name);
  // Removes the temporaries of `target` whose process is gone.
  static void RemoveStaleTemporaries(const FileSystemOps& ops, const std::string& target);

  // Writes every byte, retrying short and interrupted writes.
  static void WriteAll(const FileSystemOps& ops, int fd, std::string_view bytes,
                       const std::string& path);
  // Makes renames in `folder` durable; best effort.
  static void SyncFolder(const std::string& folder);
};

}  // namespace sys
