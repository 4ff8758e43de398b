// The file layer: error numbers from host failures, DOS-style paths and case-insensitive lookup.
#include "base/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cerrno>
#include <unistd.h>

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
  EXPECT_EQ(base::files::hostPath(dir.path() + "/screens/NEW.TXT"), dir.path() + "/Screens/NEW.TXT");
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
