#include "platform/system/FileAccess.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "platform/automation/Error.h"
#include "platform/system/FileSystemOps.h"

namespace fs = std::filesystem;
using sys::FileAccess;
using sys::FileSystemOps;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

class FileAccessTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "sysplat-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  static void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  // Runs `call`, expecting an automation::Error; returns it.
  static automation::Error Failure(const std::function<void()>& call) {
    try {
      call();
    } catch (const automation::Error& e) {
      return e;
    }
    ADD_FAILURE() << "no error raised";
    return automation::Error(0, "");
  }

  fs::path dir_;
};

TEST_F(FileAccessTest, WritesReplacesAndReadsBytesUnchanged) {
  const std::string path = Path("label.xml");
  const std::string first("<?xml?>\r\n\x82\x83\0end", 15);
  FileAccess::WriteFileAtomic(path, first);
  EXPECT_EQ(Get(path), first);
  EXPECT_EQ(FileAccess::ReadWholeFile(path), first);

  FileAccess::WriteFileAtomic(path, "second");
  EXPECT_EQ(FileAccess::ReadWholeFile(path), "second");
  FileAccess::WriteFileAtomic(path, "");
  EXPECT_EQ(FileAccess::ReadWholeFile(path), "");
  EXPECT_THAT(Names(), ElementsAre("label.xml"));
}

TEST_F(FileAccessTest, ReadFailuresNameThePath) {
  fs::create_directory(dir_ / "folder");
  const struct {
    std::string path;
    long number;
  } cases[] = {
      {Path("missing.xml"), 53},
      {Path("nofolder/missing.xml"), 76},
      {Path("folder"), 75},
  };
  for (const auto& c : cases) {
    const automation::Error e = Failure([&] { FileAccess::ReadWholeFile(c.path); });
    EXPECT_EQ(e.Number(), c.number) << c.path;
    EXPECT_THAT(e.Description(), HasSubstr(c.path));
  }
  EXPECT_EQ(Failure([] { FileAccess::ReadWholeFile(""); }).Number(), 52);
  EXPECT_EQ(Failure([] { FileAccess::ReadWholeFile(std::string("a\0b", 3)); }).Number(), 52);
}

TEST_F(FileAccessTest, RefusedWritesLeaveEverythingAsItWas) {
  fs::create_directory(dir_ / "folder");
  const std::string readOnly = Path("readonly.xml");
  Put(readOnly, "old");
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read);
  for (const std::string& path : {Path("nofolder/new.xml"), readOnly, Path("folder")}) {
    const automation::Error e = Failure([&] { FileAccess::WriteFileAtomic(path, "new"); });
    EXPECT_EQ(e.Number(), 75) << path;
    EXPECT_THAT(e.Description(), HasSubstr(path));
  }
  EXPECT_EQ(Get(readOnly), "old");
  EXPECT_THAT(Names(), ElementsAre("folder", "readonly.xml"));
  EXPECT_EQ(Failure([] { FileAccess::WriteFileAtomic("", "x"); }).Number(), 52);
}

TEST_F(FileAccessTest, ReplacedFileKeepsItsModeAndNewFileFollowsTheUmask) {
  const std::string old = Path("old.xml");
  Put(old, "old");
  ::chmod(old.c_str(), 0640);
  FileAccess::WriteFileAtomic(old, "new");
  struct stat st {};
  ASSERT_EQ(::stat(old.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  const mode_t mask = ::umask(022);
  FileAccess::WriteFileAtomic(Path("fresh.xml"), "x");
  ::umask(mask);
  ASSERT_EQ(::stat(Path("fresh.xml").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(FileAccessTest, SymbolicLinkStaysAndItsTargetIsReplaced) {
  fs::create_directory(dir_ / "real");
  Put(Path("real/label.xml"), "old");
  fs::create_symlink("real/label.xml", dir_ / "link.xml");
  fs::create_symlink("real/absent.xml", dir_ / "dangling.xml");

  FileAccess::WriteFileAtomic(Path("link.xml"), "new");
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.xml"));
  EXPECT_EQ(Get(Path("real/label.xml")), "new");

  FileAccess::WriteFileAtomic(Path("dangling.xml"), "created");
  EXPECT_TRUE(fs::is_symlink(dir_ / "dangling.xml"));
  EXPECT_EQ(Get(Path("real/absent.xml")), "created");
  EXPECT_THAT(Names(), ElementsAre("dangling.xml", "link.xml", "real"));
}

TEST_F(FileAccessTest, FailedSaveKeepsTheOldFileAndLeavesNoTemporary) {
  const struct {
    const char* step;
    std::function<void(FileSystemOps&)> breakIt;
    long number;
  } cases[] = {
      {"open",
       [](FileSystemOps& o) {
         o.open = [](const char*, int, mode_t) { return errno = EACCES, -1; };
       },
       75},
      {"write",
       [](FileSystemOps& o) {
         o.write = [](int, const void*, std::size_t) { return errno = ENOSPC, ssize_t{-1}; };
       },
       61},
      {"second write",
       [](FileSystemOps& o) {
         auto real = o.write;
         auto calls = std::make_shared<int>(0);
         o.write = [real, calls](int fd, const void* buf, std::size_t n) -> ssize_t {
           if (++*calls > 1) return errno = EIO, -1;
           return real(fd, buf, n < 4 ? n : 4);  // a short write first
         };
       },
       57},
      {"fsync", [](FileSystemOps& o) { o.fsync = [](int) { return errno = EIO, -1; }; }, 57},
      {"close",
       [](FileSystemOps& o) {
         auto real = o.close;
         o.close = [real](int fd) { return real(fd), errno = EDQUOT, -1; };
       },
       61},
      {"fchmod", [](FileSystemOps& o) { o.fchmod = [](int, mode_t) { return errno = EPERM, -1; }; },
       75},
      {"rename",
       [](FileSystemOps& o) {
         o.rename = [](const char*, const char*) { return errno = EXDEV, -1; };
       },
       75},
  };
  const std::string path = Path("label.xml");
  for (const auto& c : cases) {
    Put(path, "the old layout");
    FileSystemOps ops = FileSystemOps::System();
    c.breakIt(ops);
    {
      FileSystemOps::Scoped scope(ops);
      const automation::Error e =
          Failure([&] { FileAccess::WriteFileAtomic(path, "a new layout, longer than before"); });
      EXPECT_EQ(e.Number(), c.number) << c.step;
      EXPECT_THAT(e.Description(), HasSubstr(path)) << c.step;
    }
    EXPECT_EQ(Get(path), "the old layout") << c.step;
    EXPECT_THAT(Names(), ElementsAre("label.xml")) << c.step;
  }
}

TEST_F(FileAccessTest, ShortAndInterruptedCallsStillMoveEveryByte) {
  std::string big;
  for (int i = 0; i < 5000; ++i) big += std::to_string(i) + ",";
  FileSystemOps ops = FileSystemOps::System();
  auto interrupted = std::make_shared<bool>(false);
  ops.write = [real = ops.write, interrupted](int fd, const void* buf, std::size_t n) -> ssize_t {
    if (!*interrupted) return *interrupted = true, errno = EINTR, -1;
    return real(fd, buf, n < 7 ? n : 7);
  };
  ops.read = [real = ops.read](int fd, void* buf, std::size_t n) {
    return real(fd, buf, n < 5 ? n : 5);
  };
  FileSystemOps::Scoped scope(ops);
  FileAccess::WriteFileAtomic(Path("big.xml"), big);
  EXPECT_EQ(Get(Path("big.xml")), big);
  EXPECT_EQ(FileAccess::ReadWholeFile(Path("big.xml")), big);
}

TEST_F(FileAccessTest, ReadErrorIsReported) {
  Put(Path("label.xml"), "content");
  FileSystemOps ops = FileSystemOps::System();
  ops.read = [](int, void*, std::size_t) { return errno = EIO, ssize_t{-1}; };
  FileSystemOps::Scoped scope(ops);
  EXPECT_EQ(Failure([&] { FileAccess::ReadWholeFile(Path("label.xml")); }).Number(), 57);
}

TEST_F(FileAccessTest, TextFilesAreGbkOnDisk) {
  const std::string path = Path("label.xml");
  FileAccess::WriteTextFile(path, "宋体 們");
  EXPECT_EQ(Get(path), "\xCB\xCE\xCC\xE5 \x82\x83");
  EXPECT_EQ(FileAccess::ReadTextFile(path), "宋体 們");

  const automation::Error unrepresentable =
      Failure([&] { FileAccess::WriteTextFile(path, "ok😀"); });
  EXPECT_EQ(unrepresentable.Number(), 5);
  EXPECT_EQ(Get(path), "\xCB\xCE\xCC\xE5 \x82\x83");

  Put(path, "ab\x81");
  const automation::Error invalid = Failure([&] { FileAccess::ReadTextFile(path); });
  EXPECT_EQ(invalid.Number(), 5);
  EXPECT_THAT(invalid.Description(), AllOf(HasSubstr("offset 2"), HasSubstr(path)));
}

TEST_F(FileAccessTest, NormalFileExistsForRegularFilesWhateverTheirName) {
  Put(Path("label.xml"), "x");
  Put(Path(".hidden.xml"), "x");
  fs::create_directory(dir_ / "folder");
  fs::create_symlink("label.xml", dir_ / "link.xml");
  fs::create_symlink("absent.xml", dir_ / "dangling.xml");
  const std::pair<std::string, bool> cases[] = {
      {Path("label.xml"), true},
      {Path("link.xml"), true},
      {Path(".hidden.xml"), true},  // a leading dot hides it from listings only
      {Path("folder"), false},
      {Path("missing.xml"), false},
      {Path("dangling.xml"), false},
      {Path("label.xml/"), false},
      {Path("*.xml"), false},
      {"", false},
      {std::string("label.xml\0x", 11), false},
      {"/dev/null", false},
  };
  for (const auto& [path, exists] : cases) {
    EXPECT_EQ(FileAccess::NormalFileExists(path), exists) << path;
  }
}

TEST_F(FileAccessTest, OnlyRegularFilesOfABoundedSizeAreRead) {
  const std::string fifo = Path("pipe.xml");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = Path("big.xml");
  Put(big, "");
  fs::resize_file(big, FileAccess::kMaxFileBytes + 1);  // sparse: costs no disk
  const std::pair<std::string, const char*> cases[] = {
      {"/dev/zero", "not a regular file"},
      {fifo, "not a regular file"},
      {big, "larger than the 64 MiB"},
  };
  for (const auto& [path, reason] : cases) {
    const automation::Error e = Failure([&] { FileAccess::ReadWholeFile(path); });
    EXPECT_EQ(e.Number(), 75) << path;
    EXPECT_THAT(e.Description(), AllOf(HasSubstr(path), HasSubstr(reason)));
  }
  fs::resize_file(big, FileAccess::kMaxFileBytes);
  EXPECT_EQ(FileAccess::ReadWholeFile(big).size(), FileAccess::kMaxFileBytes);
}

ino_t InodeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The ops with the temporary's creation failing as `err`: both the unnamed
// temporary (opened on the folder) and a named one beside the target.
FileSystemOps NoTemporary(int err, const std::string& target) {
  FileSystemOps ops = FileSystemOps::System();
  ops.open = [real = ops.open, err, target](const char* path, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE || (path != target && (flags & O_CREAT)))
      return errno = err, -1;
    return real(path, flags, mode);
  };
  return ops;
}

// Runs `save` in a child process as the user `nobody`; returns the child's
// exit status: 0 when the save worked, 1 and the description on standard
// error when it raised.
int SaveAsNobody(const std::function<void()>& save) {
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) ::_exit(3);
    try {
      save();
    } catch (const automation::Error& e) {
      std::fprintf(stderr, "%ld %s\n", e.Number(), e.Description().c_str());
      ::_exit(1);
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(FileAccessTest, ALongNameIsReplacedAtomically) {
  std::string name;
  for (int i = 0; i < 83; ++i) name += "标";  // 249 bytes: no room for a suffix
  name += ".xml";
  const std::string path = Path(name);
  FileAccess::WriteFileAtomic(path, "first");
  FileAccess::WriteFileAtomic(path, "second");
  EXPECT_EQ(Get(path), "second");
  EXPECT_THAT(Names(), ElementsAre(name));
}

TEST_F(FileAccessTest, WhereNoTemporaryCanBeMadeTheFileIsWrittenInPlace) {
  const std::string path = Path("label.xml");
  for (const int err : {ENAMETOOLONG, EACCES, EPERM}) {
    Put(path, "the old layout, which is longer");
    const ino_t inode = InodeOf(path);
    {
      FileSystemOps::Scoped scope(NoTemporary(err, path));
      FileAccess::WriteFileAtomic(path, "new layout");
    }
    EXPECT_EQ(Get(path), "new layout") << err;
    EXPECT_EQ(InodeOf(path), inode) << err;
    EXPECT_THAT(Names(), ElementsAre("label.xml")) << err;
  }
  // In place, a full disk is found before the old content is touched.
  Put(path, "the old layout");
  FileSystemOps ops = NoTemporary(EACCES, path);
  ops.fallocate = [](int, off_t, off_t) { return errno = ENOSPC, -1; };
  {
    FileSystemOps::Scoped scope(ops);
    EXPECT_EQ(Failure([&] { FileAccess::WriteFileAtomic(path, "a new layout"); }).Number(), 61);
  }
  EXPECT_EQ(Get(path), "the old layout");
}

// What ReadWholeFile would refuse is not written: a file a save made always
// reads again.
TEST_F(FileAccessTest, BytesBeyondTheReadLimitAreNotWritten) {
  const std::string path = Path("label.xml");
  Put(path, "old");
  const automation::Error e = Failure(
      [&] { FileAccess::WriteFileAtomic(path, std::string(FileAccess::kMaxFileBytes + 1, 'x')); });
  EXPECT_EQ(e.Number(), 75);
  EXPECT_THAT(e.Description(), HasSubstr("64 MiB"));
  EXPECT_EQ(Get(path), "old");
  EXPECT_THAT(Names(), ElementsAre("label.xml"));
}

TEST_F(FileAccessTest, HardLinksAllSeeTheSavedContent) {
  const std::string path = Path("label.xml");
  Put(path, "old");
  fs::create_hard_link(path, dir_ / "other.xml");
  FileAccess::WriteFileAtomic(path, "new content");
  EXPECT_EQ(Get(Path("other.xml")), "new content");
  EXPECT_EQ(fs::hard_link_count(path), 2u);
}

TEST_F(FileAccessTest, AUserWhoMayNotCreateFilesInTheFolderStillSavesAndKeepsTheOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  fs::permissions(dir_, fs::perms(0755));
  fs::create_directory(dir_ / "shared");
  fs::permissions(dir_ / "shared", fs::perms(0777));
  const std::string inLocked = Path("label.xml");  // the folder: root's, 0755
  const std::string inShared = Path("shared/label.xml");
  for (const std::string& path : {inLocked, inShared}) {
    Put(path, "old layout");
    ::chmod(path.c_str(), 0666);
  }
  EXPECT_EQ(SaveAsNobody([&] { FileAccess::WriteFileAtomic(inLocked, "saved by nobody"); }), 0);
  EXPECT_EQ(Get(inLocked), "saved by nobody");
  // Replacing would hand root's file to nobody.
  EXPECT_EQ(SaveAsNobody([&] { FileAccess::WriteFileAtomic(inShared, "saved by nobody"); }), 0);
  EXPECT_EQ(Get(inShared), "saved by nobody");
  for (const std::string& path : {inLocked, inShared}) {
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u) << path;
  }
  // A new file there cannot be made at all, and the error says why.
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(SaveAsNobody([&] { FileAccess::WriteFileAtomic(Path("new.xml"), "x"); }), 1);
  EXPECT_THAT(
      ::testing::internal::GetCapturedStderr(),
      AllOf(HasSubstr("75 "), HasSubstr("no file can be created in the folder " + dir_.string())));
  EXPECT_THAT(Names(), ElementsAre("label.xml", "shared"));
}

// A save killed at any step leaves the old file and, at the latest after the
// next save into the folder, nothing else.
TEST_F(FileAccessTest, AKilledSaveLeavesNothingBehind) {
  const std::string path = Path("label.xml");
  const struct {
    const char* step;
    bool unnamedTemporaries;
    bool killAtRename;
  } cases[] = {
      {"writing an unnamed temporary", true, false},
      {"renaming a linked temporary", true, true},
      {"writing a named temporary", false, false},
      {"renaming a named temporary", false, true},
  };
  for (const auto& c : cases) {
    Put(path, "the old layout");
    const pid_t child = ::fork();
    if (child == 0) {
      FileSystemOps ops = FileSystemOps::System();
      if (!c.unnamedTemporaries) {
        ops.open = [real = ops.open](const char* p, int flags, mode_t mode) {
          if ((flags & O_TMPFILE) == O_TMPFILE) return errno = EOPNOTSUPP, -1;
          return real(p, flags, mode);
        };
      }
      auto kill = [] { ::raise(SIGKILL); };
      if (c.killAtRename)
        ops.rename = [kill](const char*, const char*) { return kill(), -1; };
      else
        ops.write = [real = ops.write, kill](int fd, const void* buf, std::size_t n) -> ssize_t {
          real(fd, buf, n / 2);
          return kill(), -1;
        };
      FileSystemOps::Scoped scope(ops);
      FileAccess::WriteFileAtomic(path, std::string(100000, 'x'));
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << c.step;
    EXPECT_EQ(Get(path), "the old layout") << c.step;
    FileAccess::WriteFileAtomic(Path("other.xml"), "x");  // sweeps only its own leftovers
    FileAccess::WriteFileAtomic(path, "saved again");
    EXPECT_THAT(Names(), ElementsAre("label.xml", "other.xml")) << c.step;
    fs::remove(Path("other.xml"));
  }
}

}  // namespace
