// Every drop-file kind read and written back: only the fields the writer updates change, and a
// Goodbye changes exactly what tells the BBS to log the caller off.
#include <gtest/gtest.h>

#include <map>

#include "base/convert.h"
#include "base/dates.h"
#include "base/files.h"
#include "dropfiles/caller.h"
#include "tests/support/dropfiles_fixtures.h"

namespace {

using testing_support::crlfLines;
using testing_support::kFixtureNow;
using testing_support::Record;
using testing_support::splitCrlf;
using testing_support::TempDir;

// One call as the door makes it: read, the start-up invariants and time refresh, write back.
dropfiles::Caller runCall(const std::string& path, bool goodbye) {
  dropfiles::Caller c;
  c.dropFilePath = base::toUpper(path);  // the configuration gives it upper-cased
  c.doorStartMinute = testing_support::kFixtureDoorStart;
  c.sysopFirstName = "SAM";
  c.sysopLastName = "SYSOP";
  c.sysopName = "SAM SYSOP";
  dropfiles::readDropFile(dropfiles::chooseKind(c.dropFilePath), c, testing_support::readContext());
  dropfiles::applyInvariants(c);
  dropfiles::refreshTimes(c, base::minuteOfDay(kFixtureNow));
  c.loggingOff = goodbye;
  EXPECT_TRUE(dropfiles::writeDropFile(c, testing_support::writeContext()));
  return c;
}

struct TextCase {
  const char* file;
  std::vector<std::string> lines;
  std::map<size_t, std::string> changed;         // line number -> text after any call
  std::map<size_t, std::string> goodbyeChanged;  // and, in addition, after a Goodbye
};

// The DOOR.SYS fixture with the lines `blank` left blank.
std::vector<std::string> doorSysWithBlank(std::initializer_list<size_t> blank) {
  auto lines = testing_support::doorSysFixture();
  for (size_t n : blank) lines[n - 1] = "";
  return lines;
}

TEST(RoundTrip, TextDropFilesComeBackWithOnlyTheUpdatedLinesChanged) {
  const TextCase cases[] = {
      // 45 minutes at the start, 10 in the door: 35 left; logged on at 14:00: 30 minutes used.
      {"DOOR.SYS", testing_support::doorSysFixture(), {{19, "35"}}, {}},
      // A package that leaves the directories blank: the 52 lines come back all the same.
      {"DOOR.SYS", doorSysWithBlank({33}), {{19, "35"}}, {}},
      {"DOOR.SYS", doorSysWithBlank({33, 34}), {{19, "35"}}, {}},
      {"CALLINFO.BBS", testing_support::callinfoFixture(), {{5, "35"}, {9, "30"}}, {}},
      {"DORINFO3.DEF", testing_support::dorinfoFixture(), {{12, " 35"}}, {}},
      {"SFDOORS.DAT", testing_support::sfdoorsFixture(), {{7, "35"}}, {}},
      {"USERINFO.DAT", testing_support::userinfoFixture(), {{8, "35"}}, {{16, "Y"}}},
      {"TRIBBS.SYS", testing_support::tribbsFixture(), {{7, "35"}}, {}},
  };
  for (const TextCase& tc : cases) {
    for (bool goodbye : {false, true}) {
      SCOPED_TRACE(std::string(tc.file) + " case " + std::to_string(&tc - cases) +
                   (goodbye ? " after Goodbye" : ""));
      TempDir dir;
      dir.write(tc.file, crlfLines(tc.lines));
      const std::string doorSysBeside = crlfLines(testing_support::doorSysFixture());
      if (std::string(tc.file) == "USERINFO.DAT") dir.write("DOOR.SYS", doorSysBeside);

      runCall(dir.file(tc.file), goodbye);

      std::vector<std::string> expected = tc.lines;
      for (const auto& [n, text] : tc.changed) expected[n - 1] = text;
      if (goodbye) {
        for (const auto& [n, text] : tc.goodbyeChanged) expected[n - 1] = text;
      }
      EXPECT_EQ(splitCrlf(dir.read(tc.file)), expected);
      if (std::string(tc.file) == "USERINFO.DAT") {
        EXPECT_EQ(dir.read("DOOR.SYS"), doorSysBeside);
      }
    }
  }
}

TEST(RoundTrip, GtuserBbsIsNeverWritten) {
  TempDir dir;
  dir.write("GTUSER.BBS", testing_support::gtuserFixture());
  runCall(dir.file("GTUSER.BBS"), true);
  EXPECT_EQ(dir.read("GTUSER.BBS"), testing_support::gtuserFixture());
}

// The caller log's four entries after a Goodbye on node 3 at 14:30 on 15 January 1996.
std::string callerLogEntries() {
  std::string out;
  for (std::string e :
       {std::string("      Logged off from (Tidewell Calendar)"),
        std::string("      Minutes Used: 30"),
        std::string("01-15-96 (14:30) (3) JOHN Q PUBLIC Off Normally"), std::string(62, '*')}) {
    e.resize(62, ' ');
    out += e + "\r\n";
  }
  return out;
}

TEST(RoundTrip, PcboardSysKeepsEveryByteButMinutesUsedAndTimeLeft) {
  const std::string sys = testing_support::pcboardSysFixture().bytes;
  const std::string user = testing_support::userRecordFixture().bytes;
  {
    TempDir dir;
    auto s = testing_support::installPcboard(dir, sys, user);
    runCall(s.pcboardSys, false);
    EXPECT_EQ(dir.read("PCBOARD.SYS"), Record(128).raw(0, sys).i16(54, 30).i16(109, 35).bytes);
    EXPECT_EQ(dir.read("USERS"), s.userFileBefore);
    EXPECT_FALSE(base::files::exists(dir.file("CALLER3")));
  }
  {
    SCOPED_TRACE("after Goodbye");
    TempDir dir;
    auto s = testing_support::installPcboard(dir, sys, user);
    runCall(s.pcboardSys, true);
    EXPECT_EQ(dir.read("PCBOARD.SYS"), "-1 0-1 0 " + std::string(119, ' '));
    EXPECT_EQ(dir.read("USERS"), s.userFileBefore);
    EXPECT_EQ(dir.read("CALLER3"), callerLogEntries());
  }
}

TEST(RoundTrip, UsersSysGetsTheUpdateMarkAndTimeAndOnGoodbyeTheDayAndMinutes) {
  const std::string sys = testing_support::pcboardSysFixture().bytes;
  const std::string user = testing_support::userRecordFixture().bytes;
  // The alias already blank-padded, as the writer pads it.
  const std::string users = testing_support::usersSysFixture(1500).text(259, 26, "JQP").bytes;
  {
    TempDir dir;
    auto s = testing_support::installPcboard(dir, sys, user, users);
    runCall(s.usersSys, false);
    // Kind 2 does not write the language extension back.
    EXPECT_EQ(dir.read("PCBOARD.SYS"), Record(128).raw(0, sys).i16(54, 30).i16(109, 35).bytes);
    EXPECT_EQ(dir.read("USERS"), s.userFileBefore);
    EXPECT_EQ(dir.read("USERS.SYS"),
              Record(285).raw(0, users).byte(39, 1).raw(134, "14:30 ").bytes);
  }
  {
    SCOPED_TRACE("after Goodbye");
    TempDir dir;
    auto s = testing_support::installPcboard(dir, sys, user, users);
    runCall(s.usersSys, true);
    EXPECT_EQ(dir.read("PCBOARD.SYS"), "-1 0-1 0 " + std::string(119, ' '));
    EXPECT_EQ(dir.read("USERS"), s.userFileBefore);
    EXPECT_EQ(dir.read("CALLER3"), callerLogEntries());
    // Day 35079 is 15 January 1996; 15 minutes earlier today plus the 30 of this call.
    EXPECT_EQ(dir.read("USERS.SYS"), Record(285)
                                         .raw(0, users)
                                         .byte(39, 1)
                                         .raw(134, "14:30 ")
                                         .i16(132, 35079)
                                         .i16(220, 45)
                                         .bytes);
  }
}

}  // namespace
