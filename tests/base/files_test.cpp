// The file layer: error numbers from host failures, DOS-style paths and case-insensitive lookup.
#include "base/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>

#include "base/error.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;

int errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const base::DoorError& e) {
    return e.number();
  }
  return 0;
}

TEST(FileErrors, ClassicNumbers) {
  TempDir dir;
  dir.write("RO/LOCKED.TXT", "x");
  ::chmod(dir.file("RO").c_str(), 0555);
  dir.write("SUB/A.TXT", "a");
  EXPECT_EQ(errorOf([&] { base::files::readAll(dir.file("MISSING.TXT")); }), 53);
  EXPECT_EQ(errorOf([&] { base::files::readAll(dir.file("NODIR/A.TXT")); }), 76);
  EXPECT_EQ(errorOf([&] { base::files::writeAll(dir.file("NODIR/A.TXT"), "x"); }), 76);
  EXPECT_EQ(errorOf([&] { base::files::readAll(dir.file("SUB")); }), 75);
  EXPECT_EQ(errorOf([&] { base::files::readAt(dir.file("SUB/A.TXT"), 0, 10); }), 62);
  if (::geteuid() != 0) {  // root is never refused
    EXPECT_EQ(errorOf([&] { base::files::writeAll(dir.file("RO/NEW.TXT"), "x"); }), 70);
  }
  ::chmod(dir.file("RO").c_str(), 0755);
}

TEST(FileErrors, HostErrnoMapping) {
  EXPECT_EQ(base::errorNumberFromErrno(EACCES, "x"), 70);
  EXPECT_EQ(base::errorNumberFromErrno(EROFS, "x"), 70);
  EXPECT_EQ(base::errorNumberFromErrno(ENOSPC, "x"), 61);
  EXPECT_EQ(base::errorNumberFromErrno(EISDIR, "x"), 75);
  EXPECT_EQ(base::errorNumberFromErrno(ENAMETOOLONG, "x"), 64);
  EXPECT_EQ(base::errorNumberFromErrno(ENOTDIR, "x"), 76);
}

TEST(DosPaths, BackslashesAndLetterCase) {
  TempDir dir;
  dir.write("Screens/welcome.ans", "hello");
  const std::string dos = dir.path() + "\\SCREENS\\WELCOME.ANS";
  EXPECT_TRUE(base::files::exists(dos));
  EXPECT_EQ(base::files::readAll(dos), "hello");
  EXPECT_EQ(base::files::hostPath(dos), dir.path() + "/Screens/welcome.ans");
  // A file still to be created keeps the name it is given.
  EXPECT_EQ(base::files::hostPath(dir.path() + "/screens/NEW.TXT"),
            dir.path() + "/Screens/NEW.TXT");
  EXPECT_EQ(base::files::hostPath("C:\\PCB\\PCBOARD.SYS"), "/PCB/PCBOARD.SYS");
  EXPECT_FALSE(base::files::exists(dir.path() + "/screens"));
  EXPECT_TRUE(base::files::isDirectory(dir.path() + "/SCREENS"));
}

TEST(WholeFiles, ReplaceAppendAndRecords) {
  TempDir dir;
  const std::string f = dir.file("DOOR.SYS");
  base::files::writeAll(f, "one\r\ntwo\r\n");
  base::files::writeAll(f, "three\r\n");
  EXPECT_EQ(dir.read("DOOR.SYS"), "three\r\n");
  EXPECT_FALSE(base::files::exists(f + ".tw-new"));
  base::files::append(dir.file("PRTICO.ERR"), "a\r\n");
  base::files::append(dir.file("PRTICO.ERR"), "b\r\n");
  EXPECT_EQ(dir.read("PRTICO.ERR"), "a\r\nb\r\n");
  base::files::writeAt(dir.file("REC.DAT"), 128, "XY");
  EXPECT_EQ(base::files::size(dir.file("REC.DAT")), 130);
  EXPECT_EQ(base::files::readAt(dir.file("REC.DAT"), 128, 2), "XY");
  EXPECT_EQ(base::files::readUpTo(dir.file("REC.DAT"), 129, 10), "Y");
}

// The names in a directory (without "." and "..").
std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : base::files::listDirectory(dir)) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  return names;
}

struct stat statOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

TEST(Replace, LinksPlantedAtTemporaryNamesAreNeverFollowed) {
  TempDir dir;
  dir.write("DOOR.SYS", "old\r\n");
  dir.write("VICTIM", "victim");
  const std::string target = dir.file("DOOR.SYS");
  // Every name the first attempts could use holds a link: to a file, or to nowhere.
  for (uint64_t seed = 40; seed < 48; ++seed) {
    const std::string name = base::files::temporaryName(target, seed);
    const std::string to = seed % 2 ? dir.file("VICTIM") : dir.file("NOWHERE");
    ASSERT_EQ(::symlink(to.c_str(), name.c_str()), 0);
  }
  base::files::writeAll(target, "new\r\n", {.nameSeed = 40});
  EXPECT_EQ(dir.read("DOOR.SYS"), "new\r\n");
  EXPECT_EQ(dir.read("VICTIM"), "victim");
  EXPECT_FALSE(base::files::exists(dir.file("NOWHERE")));
  for (uint64_t seed = 40; seed < 48; ++seed) {
    EXPECT_TRUE(S_ISLNK(statOf(base::files::temporaryName(target, seed)).st_mode));
  }
  EXPECT_EQ(namesIn(dir.path()).size(), 2u + 8u);  // nothing left behind
}

TEST(Replace, SymlinkedFileUpdatesItsTargetAndKeepsModeOwnerAndGroup) {
  TempDir dir;
  dir.write("REAL/DOOR.SYS", "old\r\n");
  const std::string real = dir.file("REAL/DOOR.SYS");
  ASSERT_EQ(::symlink(real.c_str(), dir.file("DOOR.SYS").c_str()), 0);
  ::chmod(real.c_str(), 0600);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(real.c_str(), 1234, 4321), 0);
  }

  base::files::writeAll(dir.file("DOOR.SYS"), "new\r\n");
  EXPECT_TRUE(S_ISLNK(statOf(dir.file("DOOR.SYS")).st_mode));
  EXPECT_EQ(dir.read("REAL/DOOR.SYS"), "new\r\n");
  const struct stat st = statOf(real);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  if (root) {
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 4321u);
  }
  EXPECT_EQ(namesIn(dir.file("REAL")), std::vector<std::string>{"DOOR.SYS"});
}

TEST(Replace, TemporaryFileIsRemovedWhenTheReplaceFails) {
  TempDir dir;
  dir.write("DOOR.SYS/inside", "x");  // a directory where the file should be
  EXPECT_NE(errorOf([&] { base::files::writeAll(dir.file("DOOR.SYS"), "new"); }), 0);
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"DOOR.SYS"});
}

TEST(Replace, PiecesGoInWholeAtCommitAndNothingChangesWithoutIt) {
  // Pieces over the size held before a write, the file replaced only by commit().
  TempDir dir;
  dir.write("BLT.ANS", "old");
  const std::string piece(100000, 'x');
  {
    base::files::FileReplacement file(dir.file("BLT.ANS"));
    for (int i = 0; i < 5; ++i) file.append(piece);
    EXPECT_EQ(dir.read("BLT.ANS"), "old");
  }  // dropped uncommitted
  EXPECT_EQ(dir.read("BLT.ANS"), "old");
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"BLT.ANS"});
  base::files::FileReplacement file(dir.file("BLT.ANS"));
  for (int i = 0; i < 5; ++i) file.append(piece + std::to_string(i));
  file.commit();
  EXPECT_EQ(dir.read("BLT.ANS"),
            piece + "0" + piece + "1" + piece + "2" + piece + "3" + piece + "4");
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"BLT.ANS"});
}

// Runs `body` in a child process as user and group nobody; true when it exited with 0.
bool asNobody(const std::function<bool()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    bool ok = false;
    try {
      ok = body();
    } catch (...) {
    }
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(Replace, AnotherUsersFileIsRewrittenInPlaceWhenItCannotBeReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  // A directory the door may not write in, and one it may write in but where the file's owner
  // could not be kept by a replace.
  for (mode_t dirMode : {0755, 0777}) {
    SCOPED_TRACE(dirMode);
    TempDir dir;
    dir.write("BBS/DOOR.SYS", "old contents, longer than the new\r\n");
    const std::string file = dir.file("BBS/DOOR.SYS");
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(dir.file("BBS").c_str(), dirMode);
    ::chmod(file.c_str(), 0666);
    const ino_t inode = statOf(file).st_ino;
    EXPECT_TRUE(asNobody([&] {
      base::files::writeAll(file, "new\r\n");
      return true;
    }));
    EXPECT_EQ(dir.read("BBS/DOOR.SYS"), "new\r\n");
    const struct stat st = statOf(file);
    EXPECT_EQ(st.st_ino, inode);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(namesIn(dir.file("BBS")), std::vector<std::string>{"DOOR.SYS"});
  }
}

// A FIFO or a device where a file is read, or where a locked file is kept, is refused at
// once: nothing waits for a writer that never comes.
TEST(FileErrors, AFifoOrADeviceIsRefusedWithoutWaiting) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("FIFO").c_str(), 0600), 0);
  for (const std::string& path : {dir.file("FIFO"), std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(errorOf([&] { base::files::readAll(path); }), 75);
    EXPECT_EQ(errorOf([&] { base::files::readUpTo(path, 0, 10); }), 75);
    EXPECT_EQ(errorOf([&] { base::files::readLines(path); }), 75);
    EXPECT_EQ(
        errorOf([&] { base::files::LockedFile held(path, base::files::LockedFile::Mode::Shared); }),
        75);
    EXPECT_EQ(base::files::regularFileSize(path), -1);
  }
  EXPECT_EQ(errorOf([&] {
              base::files::LockedFile held(dir.file("FIFO"),
                                           base::files::LockedFile::Mode::Exclusive);
            }),
            75);
}

// When the file system says a path was last changed (a link itself, not what it names).
int64_t changedAt(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_mtime) : 0;
}

// Marks a path as last changed `seconds` before `now` (a link itself, not what it names).
void age(const std::string& path, int64_t now, int seconds) {
  struct timespec times[2] = {};
  times[0].tv_sec = static_cast<time_t>(now - seconds);
  times[1] = times[0];
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// What a killed replace or upload leaves is removed once it is an hour old; everything else,
// and what a live call may still be writing, stays.
TEST(Leftovers, OldTemporaryCopiesAndUploadFoldersGoAndNothingElse) {
  TempDir dir;
  TempDir outside;
  outside.write("KEEP.TXT", "not ours");
  const std::string stale = base::files::temporaryName(dir.file("TIDWEL.DAT"), 7);
  const std::string fresh = base::files::temporaryName(dir.file("TIDWEL.DAT"), 8);
  const std::string staleName = stale.substr(stale.rfind('/') + 1);
  dir.write(staleName, "half a copy");
  dir.write(fresh.substr(fresh.rfind('/') + 1), "being written");
  dir.write(".upload-2-AbC123/PROMO.ANS", "part of an ad");
  std::filesystem::create_symlink(outside.path(), dir.file(".upload-2-AbC123/away"));
  dir.write(".upload-3-XyZ789/NEW.ANS", "arriving");
  dir.write("TIDWEL.DAT", "the events");
  // "Now" as the file system keeps it (which a faked clock does not move).
  const int64_t now = changedAt(dir.file(".upload-3-XyZ789/NEW.ANS"));
  dir.write(".hidden.tw-notours", "a name of another form");
  std::filesystem::create_symlink(outside.file("KEEP.TXT"), dir.file(".link.tw-abcdefghij"));
  for (const char* old : {"TIDWEL.DAT", ".hidden.tw-notours", ".upload-2-AbC123/PROMO.ANS",
                          ".upload-2-AbC123/away", ".upload-2-AbC123", ".link.tw-abcdefghij"})
    age(dir.file(old), now, 7200);
  age(stale, now, 7200);

  EXPECT_TRUE(base::files::isTemporaryName(staleName));
  EXPECT_EQ(base::files::removeLeftovers(dir.path(), now - 3600, ".upload-"), 3);
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_FALSE(std::filesystem::exists(dir.file(".upload-2-AbC123")));
  EXPECT_FALSE(std::filesystem::is_symlink(dir.file(".link.tw-abcdefghij")));
  EXPECT_EQ(outside.read("KEEP.TXT"), "not ours");  // links removed as links
  EXPECT_TRUE(std::filesystem::exists(fresh));
  EXPECT_TRUE(std::filesystem::exists(dir.file(".upload-3-XyZ789/NEW.ANS")));
  EXPECT_EQ(dir.read("TIDWEL.DAT"), "the events");
  EXPECT_TRUE(std::filesystem::exists(dir.file(".hidden.tw-notours")));
  EXPECT_EQ(base::files::removeLeftovers(dir.file("NO-SUCH-FOLDER"), now), 0);
}

TEST(SplitLines, EveryLineEnd) {
  using V = std::vector<std::string>;
  EXPECT_EQ(base::files::splitLines("a\r\nb\nc\rd"), (V{"a", "b", "c", "d"}));
  EXPECT_EQ(base::files::splitLines("a\r\n\r\nb\r\n"), (V{"a", "", "b"}));
  EXPECT_EQ(base::files::splitLines(std::string("x\0y\r\nz", 6)), (V{std::string("x\0y", 3), "z"}));
  EXPECT_EQ(base::files::splitLines("1\n2\n3\n4", 2), (V{"1", "2"}));
  EXPECT_EQ(base::files::splitLines(""), V{});
  // CR-only lines, then LF ones.
  EXPECT_EQ(base::files::splitLines("a\rb\rc\n\nd\r"), (V{"a", "b", "c", "", "d"}));
}

}  // namespace
