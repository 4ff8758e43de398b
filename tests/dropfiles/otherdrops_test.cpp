// DORINFOx.DEF, SFDOORS.DAT, USERINFO.DAT, GTUSER.BBS and TRIBBS.SYS: their readers' rules,
// failures and the writers' special lines.
#include "dropfiles/otherdrops.h"

#include <gtest/gtest.h>

#include "base/error.h"
#include "dropfiles/caller.h"
#include "tests/support/dropfiles_fixtures.h"

namespace {

using testing_support::crlfLines;
using testing_support::splitCrlf;
using testing_support::TempDir;

using Reader = void (*)(dropfiles::Caller&, std::string_view, const dropfiles::ReadContext&);

// Calls the reader directly on the given text, so the named file need not exist. The path is still
// set because a reader may use the name, as DORINFO3.DEF shows with its node number. CONFIG SYSOP
// lets a test see whether the reader replaced the configured names.
dropfiles::Caller readFile(const TempDir& dir, const std::string& name, const std::string& data,
                           Reader reader, base::LocalTime now = testing_support::kFixtureNow) {
  dropfiles::Caller c;
  c.dropFilePath = dir.file(name);
  c.sysopFirstName = "CONFIG";
  c.sysopLastName = "SYSOP";
  reader(c, data, testing_support::readContext(now));
  return c;
}

// n counts from 1, as drop-file lines are numbered, and must be within the file. The tests also
// index lines directly, from 0, so replaced(lines, 13, ...) and lines[12] mean the same line.
std::vector<std::string> replaced(std::vector<std::string> lines, size_t n,
                                  const std::string& text) {
  lines[n - 1] = text;
  return lines;
}

TEST(Dorinfo, PortNodeAndLocalCall) {
  TempDir dir;
  auto local = readFile(dir, "DORINFO1.DEF",
                        crlfLines(replaced(testing_support::dorinfoFixture(), 4, "COM0")),
                        dropfiles::readDorinfoDef);
  EXPECT_TRUE(local.localMode);
  EXPECT_TRUE(local.sysopPrivilege);
  EXPECT_EQ(local.comPort, 0);
  EXPECT_EQ(local.nodeNumber, 1);
  EXPECT_EQ(local.connectSpeed, "LOCAL");
  EXPECT_EQ(local.portSpeed, "LOCAL");

  auto remote = readFile(dir, "DORINFO3.DEF", crlfLines(testing_support::dorinfoFixture()),
                         dropfiles::readDorinfoDef);
  EXPECT_FALSE(remote.localMode);
  EXPECT_FALSE(remote.sysopPrivilege);
  EXPECT_EQ(remote.comPort, 2);
  // The node comes from the digit in the file name: 3 for DORINFO3.DEF and 1 for DORINFO1.DEF
  // above.
  EXPECT_EQ(remote.nodeNumber, 3);
  EXPECT_EQ(remote.connectSpeed, "19200");
  EXPECT_EQ(remote.portSpeed, "19200");
  EXPECT_EQ(remote.userName, "JOHN PUBLIC");
  EXPECT_EQ(remote.securityLevel, 110);
  EXPECT_EQ(remote.timeLimit, 45);
  // This format carries no logon time, last call date or call count, so the reader supplies the
  // current time, 01-01-80 and 1.
  EXPECT_EQ(remote.loginTime, "14:30");
  EXPECT_EQ(remote.lastCallDate, "01-01-80");
  EXPECT_EQ(remote.timesOn, 1);

  auto noBlank = readFile(dir, "DORINFO3.DEF",
                          crlfLines(replaced(testing_support::dorinfoFixture(), 5, "19200")),
                          dropfiles::readDorinfoDef);
  EXPECT_EQ(noBlank.connectSpeed, "");
  EXPECT_EQ(noBlank.portSpeed, "");

  for (auto [code, color] : {std::pair{"0", false}, {"1", true}, {"2", true}}) {
    auto c = readFile(dir, "DORINFO3.DEF",
                      crlfLines(replaced(testing_support::dorinfoFixture(), 10, code)),
                      dropfiles::readDorinfoDef);
    EXPECT_EQ(c.color, color) << code;
  }
}

TEST(Dorinfo, WriterLines) {
  TempDir dir;
  // Port 16 is out of range, so it comes back as COM0 below instead of being repeated.
  auto lines = replaced(testing_support::dorinfoFixture(), 4, "COM16");
  lines.resize(12);  // no line 13
  auto c = readFile(dir, "DORINFO1.DEF", crlfLines(lines), dropfiles::readDorinfoDef);
  c.timeLeft = 23;
  auto written = splitCrlf(dropfiles::writeDorinfoDef(c));
  // The writer must not add a thirteenth line that the file never had.
  ASSERT_EQ(written.size(), 12u);
  EXPECT_EQ(written[3], "COM0");
  // Numbers are written with a leading blank, so the security level is " 110" and the time left "
  // 23".
  EXPECT_EQ(written[10], " 110");
  EXPECT_EQ(written[11], " 23");
}

TEST(Sfdoors, LocalAnsiAndLogonTime) {
  TempDir dir;
  auto lines = replaced(testing_support::sfdoorsFixture(), 5, "0");
  lines[9] = "true";
  // The logon is given in seconds since midnight: 32400 / 3600 is 9 hours with nothing over. The
  // text form is not padded, so it reads 9:0 rather than 09:00.
  lines[14] = "32400";
  lines[20] = "false";
  auto c = readFile(dir, "SFDOORS.DAT", crlfLines(lines), dropfiles::readSfdoorsDat);
  EXPECT_EQ(c.connectSpeed, "LOCAL");
  EXPECT_TRUE(c.ansi);
  EXPECT_TRUE(c.color);
  EXPECT_FALSE(c.errorCorrecting);
  EXPECT_EQ(c.loginTime, "9:0");
  EXPECT_EQ(c.loginMinute, 14 * 60 + 30);  // the door's start, not the logon
  EXPECT_EQ(c.lastCallDate, "01-15-96");
  EXPECT_EQ(c.sfdoorsLine33Text, "kept 33");
  c.timeLeft = 12;
  auto written = splitCrlf(dropfiles::writeSfdoorsDat(c));
  ASSERT_EQ(written.size(), 33u);
  EXPECT_EQ(written[4], "0");
  EXPECT_EQ(written[6], "12");
  EXPECT_EQ(written[9], "true");
  EXPECT_EQ(written[14], "32400");
  EXPECT_EQ(written[20], "FALSE");

  auto remote = readFile(dir, "SFDOORS.DAT",
                         crlfLines(replaced(testing_support::sfdoorsFixture(), 10, "FALSE")),
                         dropfiles::readSfdoorsDat);
  EXPECT_EQ(remote.connectSpeed, "19200");
  EXPECT_FALSE(remote.ansi);
  EXPECT_TRUE(remote.errorCorrecting);
  auto shortFile = testing_support::sfdoorsFixture();
  shortFile.resize(32);
  auto c32 = readFile(dir, "SFDOORS.DAT", crlfLines(shortFile), dropfiles::readSfdoorsDat);
  EXPECT_EQ(splitCrlf(dropfiles::writeSfdoorsDat(c32)).size(), 32u);
}

TEST(Userinfo, ReadsDoorSysBesideItFirst) {
  TempDir dir;
  // Both files are put on disk because the USERINFO.DAT reader fetches DOOR.SYS itself from the
  // same directory.
  dir.write("DOOR.SYS", crlfLines(testing_support::doorSysFixture()));
  dir.write("USERINFO.DAT", crlfLines(replaced(testing_support::userinfoFixture(), 6, "09:15:00")));
  dropfiles::Caller c;
  c.dropFilePath = dir.file("USERINFO.DAT");
  dropfiles::readDropFile(dropfiles::kUserinfoDat, c, testing_support::readContext());
  // Reading DOOR.SYS along the way must not leave its kind or path in the record, or the later
  // write would go to the wrong file.
  EXPECT_EQ(c.dropFileKind, dropfiles::kUserinfoDat);
  EXPECT_EQ(c.dropFilePath, dir.file("USERINFO.DAT"));
  EXPECT_EQ(c.city, "SPRINGFIELD");  // from DOOR.SYS
  EXPECT_EQ(c.securityLevel, 110);
  EXPECT_EQ(c.comPort, 2);
  // Both files give a speed. USERINFO.DAT is read second, so its 19200 replaces the 14400 from
  // DOOR.SYS.
  EXPECT_EQ(c.connectSpeed, "19200");  // USERINFO.DAT wins
  EXPECT_EQ(c.loginTime, "09:15");
  // The seconds are dropped from 09:15:00, leaving 9 * 60 + 15 = 555.
  EXPECT_EQ(c.loginMinute, 555);
  EXPECT_EQ(c.userInfoConferenceText, "2");
  EXPECT_EQ(c.logoffFlag, "N");

  c.loggingOff = true;
  EXPECT_TRUE(dropfiles::writeDropFile(c, testing_support::writeContext()));
  EXPECT_EQ(c.logoffFlag, "Y");
  EXPECT_EQ(splitCrlf(dir.read("USERINFO.DAT"))[15], "Y");
}

TEST(Userinfo, MissingFiles) {
  // The location shows which file was missing. With neither present, DOOR.SYS is reported because
  // it is read first; with DOOR.SYS there, the stop is for USERINFO.DAT.
  for (bool withDoorSys : {false, true}) {
    TempDir dir;
    if (withDoorSys) dir.write("DOOR.SYS", crlfLines(testing_support::doorSysFixture()));
    dropfiles::Caller c;
    c.dropFilePath = dir.file("USERINFO.DAT");
    try {
      dropfiles::readDropFile(dropfiles::kUserinfoDat, c, testing_support::readContext());
      ADD_FAILURE() << "no stop";
    } catch (const dropfiles::ReaderStop& stop) {
      EXPECT_EQ(stop.kind, dropfiles::ReaderStop::Kind::MissingFile);
      EXPECT_EQ(stop.location, withDoorSys ? 75 : 30);
      // The path must be put back even when the read of DOOR.SYS throws.
      EXPECT_EQ(c.dropFilePath, dir.file("USERINFO.DAT"));
    }
  }
}

TEST(Gtuser, SecurityClasses) {
  // The cases check the ends of each run of classes. Capitals go down from 52 to 27, small letters
  // from 26 to 1 and digits from 62 to 53, while the other characters tried give 63. Z, for
  // example, is 25 places after A, and 52 - 25 = 27.
  struct Case {
    char cls;
    int32_t level;
  } cases[] = {{'A', 52}, {'Z', 27}, {'a', 26}, {'z', 1},
               {'0', 62}, {'9', 53}, {'#', 63}, {'~', 63}};
  for (const Case& k : cases) {
    TempDir dir;
    std::string line = testing_support::gtuserFixture();
    // The class is the first character of the line, so one byte is enough to set up each case.
    line[0] = k.cls;
    EXPECT_EQ(readFile(dir, "GTUSER.BBS", line, dropfiles::readGtuserBbs).securityLevel, k.level)
        << k.cls;
  }
}

TEST(Gtuser, FieldsRatesAndTimeLimit) {
  TempDir dir;
  // Logged on at 14:20, ten minutes before the fixture's 14:30.
  auto c = readFile(dir, "GTUSER.BBS",
                    "B JOHN ; X 38400,14400 ANSI  12-21-94 60 45 SY 14:20\r\nsecond line\r\n",
                    dropfiles::readGtuserBbs);
  EXPECT_EQ(c.firstName, "JOHN");
  // A semicolon as last name is read as a single blank. The full name is then JOHN, the separating
  // blank and that blank.
  EXPECT_EQ(c.lastName, " ");
  EXPECT_EQ(c.userName, "JOHN  ");
  // In a pair of rates the first is the port speed and the second the connect speed.
  EXPECT_EQ(c.portSpeed, "38400");
  EXPECT_EQ(c.connectSpeed, "14400");
  EXPECT_TRUE(c.color);
  EXPECT_EQ(c.lastCallDate, "12-21-94");
  EXPECT_TRUE(c.sysopPrivilege);
  EXPECT_EQ(c.loginTime, "14:20");
  // The smaller of the two minute counts is used, less the time already spent: 45 of 60 and 45,
  // minus the ten minutes since 14:20, leaves 35.
  EXPECT_EQ(c.timeLimit, 35);
  EXPECT_TRUE(c.localDisplay);

  auto plain = readFile(dir, "GTUSER.BBS", "B JOHN PUBLIC X 2400 TTY  12-21-94 30 90 NO 14:25",
                        dropfiles::readGtuserBbs);
  EXPECT_EQ(plain.connectSpeed, "2400");
  // A single rate is the connect speed only, and the port speed stays empty.
  EXPECT_EQ(plain.portSpeed, "");
  EXPECT_FALSE(plain.color);
  EXPECT_FALSE(plain.sysopPrivilege);
  // Here the first count is the smaller: 30 of 30 and 90, minus the five minutes since 14:25,
  // leaves 25.
  EXPECT_EQ(plain.timeLimit, 25);

  auto local = readFile(dir, "GTUSER.BBS", "B JOHN PUBLIC X LOCAL ANSI  12-21-94 30 90 NO 14:25",
                        dropfiles::readGtuserBbs);
  EXPECT_EQ(local.connectSpeed, "LOCAL");
  EXPECT_TRUE(local.localMode);
}

// The minutes since the logon wrap at midnight: a logon just before it costs minutes, never
// gives a day's worth.
TEST(Gtuser, ElapsedMinutesWrapAtMidnight) {
  // The limits follow from 45 minus the elapsed minutes, plus 1440 when the clock has passed
  // midnight. For 23:50 to 00:05 that is 5 - 1430 + 1440 = 15, leaving 30. The result may go below
  // zero, as 45 - 1429 = -1384 shows, and is not raised to 0.
  const struct {
    const char* logon;
    base::LocalTime now;
    int16_t timeLimit;  // of 45 left
  } cases[] = {
      {"23:50", {2027, 1, 1, 0, 5, 0, 0}, 30},       // 15 minutes across midnight
      {"23:59", {2028, 3, 1, 0, 0, 30, 0}, 44},      // a minute, into the day after a leap day
      {"00:00", {2027, 1, 1, 0, 0, 0, 0}, 45},       // logged on this very minute
      {"00:10", {2027, 1, 1, 23, 59, 0, 0}, -1384},  // the same day, 1429 minutes ago
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.logon);
    TempDir dir;
    auto c = readFile(dir, "GTUSER.BBS", testing_support::gtuserFixture(k.logon),
                      dropfiles::readGtuserBbs, k.now);
    EXPECT_EQ(c.timeLimit, k.timeLimit);
  }
}

TEST(Gtuser, TooFewFieldsIsAnError) {
  TempDir dir;
  try {
    // The date, both minute counts and the sysop field are absent, so the fields cannot be matched
    // to their places and the read fails instead of guessing.
    readFile(dir, "GTUSER.BBS", "B JOHN PUBLIC X 2400 ANSI 14:25", dropfiles::readGtuserBbs);
    FAIL() << "no error";
  } catch (const base::DoorError& e) {
    EXPECT_EQ(e.number(), 5);
  }
  // An empty file fails in the same way, though only the exception type is checked here.
  EXPECT_THROW(readFile(dir, "GTUSER.BBS", "", dropfiles::readGtuserBbs), base::DoorError);
}

TEST(Tribbs, LocalRatesSysopNameAndUntrimmedLines) {
  TempDir dir;
  auto lines = replaced(testing_support::tribbsFixture(), 13, "0");
  lines[13] = "0";
  lines[17] = "  ANNE MARIE SYSOP ";
  auto c = readFile(dir, "TRIBBS.SYS", crlfLines(lines), dropfiles::readTribbsSys);
  EXPECT_EQ(c.connectSpeed, "LOCAL");
  EXPECT_EQ(c.portSpeed, "LOCAL");
  EXPECT_EQ(c.sysopName, "ANNE MARIE SYSOP");
  // The sysop's name is trimmed and then split at its first blank, so everything after ANNE
  // belongs to the last name.
  EXPECT_EQ(c.sysopFirstName, "ANNE");
  EXPECT_EQ(c.sysopLastName, "MARIE SYSOP");
  EXPECT_EQ(c.firstName, "JOHN");
  EXPECT_FALSE(c.color);
  c.timeLeft = 9;
  auto written = splitCrlf(dropfiles::writeTribbsSys(c));
  ASSERT_EQ(written.size(), 18u);
  // LOCAL is only the record's form of the rate; the writer turns it back into the file's 0.
  EXPECT_EQ(written[12], "0");
  EXPECT_EQ(written[13], "0");
  // The name goes back without the outer blanks it was read with.
  EXPECT_EQ(written[17], "ANNE MARIE SYSOP");

  auto spaced = replaced(testing_support::tribbsFixture(), 13, "0 ");
  spaced[5] = " Y ";
  spaced[13] = "0";
  spaced[17] = "SAM";
  auto s = readFile(dir, "TRIBBS.SYS", crlfLines(spaced), dropfiles::readTribbsSys);
  EXPECT_EQ(s.connectSpeed, "0 ");  // only an exact "0" is local
  EXPECT_EQ(s.portSpeed, "0 ");
  EXPECT_TRUE(s.ansi);
  EXPECT_EQ(s.sysopFirstName, "CONFIG");  // a one-word name leaves the configured names
  EXPECT_EQ(s.sysopLastName, "SYSOP");
}

TEST(OtherDrops, MissingFileLocations) {
  // All four kinds stop with number 53 when their file is missing, so the location alone tells
  // which reader stopped.
  struct Case {
    const char* name;
    dropfiles::DropFileKind kind;
    int location;
  } cases[] = {{"DORINFO1.DEF", dropfiles::kDorinfoDef, 40},
               {"SFDOORS.DAT", dropfiles::kSfdoorsDat, 120},
               {"GTUSER.BBS", dropfiles::kGtuserBbs, 45},
               {"TRIBBS.SYS", dropfiles::kTribbsSys, 73}};
  for (const Case& k : cases) {
    TempDir dir;
    dropfiles::Caller c;
    c.dropFilePath = dir.file(k.name);
    try {
      dropfiles::readDropFile(k.kind, c, testing_support::readContext());
      ADD_FAILURE() << k.name;
    } catch (const dropfiles::ReaderStop& stop) {
      EXPECT_EQ(stop.kind, dropfiles::ReaderStop::Kind::MissingFile);
      EXPECT_EQ(stop.number, 53);
      EXPECT_EQ(stop.location, k.location) << k.name;
    }
  }
}

}  // namespace
