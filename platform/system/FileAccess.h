#pragma once

#include "sysplat_export.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace sys {

// Whole-file access for layout files. Every failure raises automation::Error
// with a classic number and a description that names the path and the
// system's reason:
//   52 "Bad file name or number"  empty path, or a path holding a NUL byte
//   53 "File not found"           reading a file that does not exist
//   76 "Path not found"           reading from a folder that does not exist
//   75 "Path/File access error"   anything else that keeps a file from being
//                                 read or written: no permission, a read-only
//                                 target, a missing folder on writing, a
//                                 folder where a file is expected
//   61 "Disk full"                no space or quota left while writing
//   57 "Device I/O error"         the device reported an I/O error
// Writers report a missing folder as 75, not 76: the editor tells the user
// "cannot create the path, or the file is read-only" for exactly that number.
//
// All calls to the file system go through FileSystemOps::Current(), so tests
// can make them fail.
class SYSPLAT_EXPORT FileAccess {
public:
  // Files read whole are layout files: a layout of 100,000 elements takes
  // about 36 MB, so this leaves room while keeping a hostile file from
  // filling memory.
  static constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

  // The file's bytes, unchanged. Only regular files are read (a device or a
  // FIFO would never end, or never begin), of at most kMaxFileBytes; both
  // refusals are error 75 naming the path and the reason.
  static std::string ReadWholeFile(const std::string& path);

  // Copies what the stream `fd` (a pipe, standard input) gives, to its end,
  // into an unnamed temporary file under $TMPDIR (else /tmp) and returns that
  // file open for reading; the caller closes it. Such a copy can be read as
  // often as a file, and takes disk space rather than memory. `name` names
  // the stream in errors: the stream's read errors as ReadWholeFile's, the
  // copy's as a writer's (61 for a full disk).
  static int SpoolStream(int fd, const std::string& name);

  // Creates or replaces `path` with `bytes` so that readers only ever see the
  // old content or the new one: the bytes go to a temporary file in the same
  // folder (unnamed until complete where the file system allows, else hidden),
  // which is flushed to disk and then renamed over the target. On failure the
  // temporary is removed and the old file stays as it was; a hidden temporary
  // that a killed save left behind is removed by the next save of the file.
  //
  // Where a replacement cannot work, the file is written in place after the
  // same checks, with the same errors: no temporary can be made beside it
  // (the folder is not writable for this user, the name too long), it has
  // several hard links, or its owner could not be kept. Space for the bytes
  // is reserved first, so a full disk leaves the old content as it was.
  //
  // Written in place, the old content is first copied to a hidden backup
  // beside the file (synced), which is removed once the new content is whole
  // and synced; RestoreCutOffSave puts it back after a save that was cut off.
  // Bytes beyond kMaxFileBytes, which could not be read again, are refused
  // (75) before the file is touched.
  //
  // A replaced file keeps its permission bits; a new one gets 0666 less the
  // umask. A file without any write permission counts as read-only and is not
  // replaced (75), even for a user who could override it. When `path` is a
  // symbolic link, the file it leads to is replaced and the link stays.
  static void WriteFileAtomic(const std::string& path, std::string_view bytes);

  // Where an in-place save of `path` was cut off (the process killed, the
  // power lost) before its new content was whole, writes back the content
  // the file had before that save and returns true; false when no save of
  // it was cut off. Errors as for writing.
  static bool RestoreCutOffSave(const std::string& path);

  // A text file in the layout files' code page (GBK), as UTF-8. Bytes that are
  // not GBK raise error 5 naming the offset and the file.
  static std::string ReadTextFile(const std::string& path);

  // Writes UTF-8 text as GBK through WriteFileAtomic. Text the code page
  // cannot hold raises error 5 before the file is touched.
  static void WriteTextFile(const std::string& path, std::string_view utf8);

  // True when both paths lead to one existing file (symbolic links followed,
  // hard links seen as one file), however they are spelt.
  static bool SameFile(const std::string& a, const std::string& b);

  // True for an existing regular file (symbolic links followed). Nothing on
  // this platform marks a file hidden or a system file but a leading '.' in
  // its name, which a person may well give a layout they keep: such a file
  // counts as normal. Folders, devices, missing paths and unusable names give
  // false. Wildcards have no meaning here: the path is taken literally.
  static bool NormalFileExists(const std::string& path);
};

}  // namespace sys
