// Every drop-file kind end to end: the built door started on a pseudo-terminal with the kind's
// drop file, the caller reaches the calendar's menu and says Goodbye, and the file the BBS gets
// back is checked.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "tests/app/calendar_node.h"
#include "tests/support/dropfiles_fixtures.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace testing_support;

ino_t inodeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

struct KindCase {
  const char* name;
  // Lays out the drop files in `dir`; returns configuration line 1 (and 5, 6 for GTUSER.BBS).
  std::function<std::string(const TempDir&)> setUp;
  const char* fileChecked;
  int exitCode;
  // Checks what the BBS gets back.
  std::function<void(const TempDir&, ino_t before)> check;
};

std::vector<std::string> linesOf(const TempDir& dir, const char* name) {
  return splitCrlf(dir.read(name));
}

TEST(DropFileEndToEnd, EveryKindIsWrittenBackAfterGoodbye) {
  // GTUSER.BBS gives the logon time, not the time left: a logon five minutes ago leaves 40 of
  // its 45 minutes, at any hour.
  const std::string gtuser = gtuserFixture(calendar_testing::clockMinutesAgo(5));
  const KindCase cases[] = {
      {"DOOR.SYS",
       [](const TempDir& dir) {
         dir.write("DOOR.SYS", crlfLines(doorSysFixture()));
         return dir.file("DOOR.SYS");
       },
       "DOOR.SYS", 62,
       [](const TempDir& dir, ino_t before) {
         EXPECT_NE(inodeOf(dir.file("DOOR.SYS")), before);
         EXPECT_EQ(linesOf(dir, "DOOR.SYS").size(), doorSysFixture().size());
       }},
      {"PCBOARD.SYS",
       [](const TempDir& dir) {
         installPcboard(dir, pcboardSysFixture().bytes, userRecordFixture().bytes);
         return dir.file("PCBOARD.SYS");
       },
       "PCBOARD.SYS", 62,
       [](const TempDir& dir, ino_t) {
         const std::string sys = dir.read("PCBOARD.SYS");
         ASSERT_EQ(sys.size(), 128u);
         EXPECT_EQ(sys.substr(9), std::string(119, ' '));  // the blank record of a goodbye
         EXPECT_EQ(dir.read("CALLER3").size(), 4u * 64u);  // four caller-log entries, node 3
       }},
      {"USERS.SYS",
       [](const TempDir& dir) {
         installPcboard(dir, pcboardSysFixture().bytes, userRecordFixture().bytes,
                        usersSysFixture(1500).bytes);
         return dir.file("USERS.SYS");
       },
       "USERS.SYS", 62,
       [](const TempDir& dir, ino_t) {
         const std::string users = dir.read("USERS.SYS");
         ASSERT_EQ(users.size(), 285u);
         EXPECT_EQ(users[39], 1);  // marked updated
         EXPECT_EQ(dir.read("PCBOARD.SYS").substr(9), std::string(119, ' '));
       }},
      {"CALLINFO.BBS",
       [](const TempDir& dir) {
         dir.write("CALLINFO.BBS", crlfLines(callinfoFixture()));
         return dir.file("CALLINFO.BBS");
       },
       "CALLINFO.BBS", 1,
       [](const TempDir& dir, ino_t before) {
         EXPECT_NE(inodeOf(dir.file("CALLINFO.BBS")), before);
         std::vector<std::string> lines = linesOf(dir, "CALLINFO.BBS");
         ASSERT_EQ(lines.size(), 36u);
         EXPECT_EQ(lines[0], "JOHN Q PUBLIC");
         EXPECT_EQ(lines[1], "4");
       }},
      {"DORINFO1.DEF",
       [](const TempDir& dir) {
         dir.write("DORINFO1.DEF", crlfLines(dorinfoFixture()));
         return dir.file("DORINFO1.DEF");
       },
       "DORINFO1.DEF", 62,
       [](const TempDir& dir, ino_t before) {
         EXPECT_NE(inodeOf(dir.file("DORINFO1.DEF")), before);
         std::vector<std::string> lines = linesOf(dir, "DORINFO1.DEF");
         ASSERT_EQ(lines.size(), 13u);
         EXPECT_TRUE(lines[11] == " 45" || lines[11] == " 44") << lines[11];
       }},
      {"SFDOORS.DAT",
       [](const TempDir& dir) {
         dir.write("SFDOORS.DAT", crlfLines(sfdoorsFixture()));
         return dir.file("SFDOORS.DAT");
       },
       "SFDOORS.DAT", 62,
       [](const TempDir& dir, ino_t before) {
         EXPECT_NE(inodeOf(dir.file("SFDOORS.DAT")), before);
         EXPECT_EQ(linesOf(dir, "SFDOORS.DAT").size(), 33u);
       }},
      {"USERINFO.DAT",
       [](const TempDir& dir) {
         dir.write("DOOR.SYS", crlfLines(doorSysFixture()));
         dir.write("USERINFO.DAT", crlfLines(userinfoFixture()));
         return dir.file("USERINFO.DAT");
       },
       "USERINFO.DAT", 1,
       [](const TempDir& dir, ino_t) {
         std::vector<std::string> lines = linesOf(dir, "USERINFO.DAT");
         ASSERT_EQ(lines.size(), 19u);
         EXPECT_EQ(lines[15], "Y");                                     // the goodbye flag
         EXPECT_EQ(dir.read("DOOR.SYS"), crlfLines(doorSysFixture()));  // read, not written
       }},
      {"GTUSER.BBS",
       [&gtuser](const TempDir& dir) {
         dir.write("GTUSER.BBS", gtuser);
         return dir.file("GTUSER.BBS") +
                std::string("\r\nHarbor Light BBS\r\nMorgan\r\nTidewater\r\n1\r\n2\r\n");
       },
       "GTUSER.BBS", 62,
       [&gtuser](const TempDir& dir, ino_t before) {
         EXPECT_EQ(inodeOf(dir.file("GTUSER.BBS")), before);  // nothing is written back
         EXPECT_EQ(dir.read("GTUSER.BBS"), gtuser);
       }},
      {"TRIBBS.SYS",
       [](const TempDir& dir) {
         dir.write("TRIBBS.SYS", crlfLines(tribbsFixture()));
         return dir.file("TRIBBS.SYS");
       },
       "TRIBBS.SYS", 62,
       [](const TempDir& dir, ino_t before) {
         EXPECT_NE(inodeOf(dir.file("TRIBBS.SYS")), before);
         std::vector<std::string> lines = linesOf(dir, "TRIBBS.SYS");
         ASSERT_EQ(lines.size(), 18u);
         EXPECT_EQ(lines[1], "JOHN Q PUBLIC");
       }},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The BBS's files lie in a folder of their own (PCBoard's user file USERS would take the
    // place of the calendar's USERS folder).
    calendar_testing::CalendarNode node;
    TempDir dir;
    std::string first = c.setUp(dir);
    if (first.find("\r\n") == std::string::npos)
      first += "\r\nHarbor Light BBS\r\nMorgan\r\nTidewater\r\n";
    node.configure(first, 0, 0);
    const ino_t before = inodeOf(dir.file(c.fileChecked));
    PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, node.dir.path());
    ASSERT_TRUE(calendar_testing::reachMenu(door)) << door.output();
    door.send("G");
    EXPECT_EQ(door.waitExit(), c.exitCode);
    c.check(dir, before);
  }
}

}  // namespace
