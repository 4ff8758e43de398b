// DOOR.SYS: the reader's port, graphics, date and short-file rules, its failures, and the
// writer's line count and updated fields.
#include "dropfiles/doorsys.h"

#include <gtest/gtest.h>

#include "base/dates.h"
#include "base/error.h"
#include "dropfiles/caller.h"
#include "tests/support/dropfiles_fixtures.h"

namespace {

using testing_support::crlfLines;
using testing_support::splitCrlf;
using testing_support::TempDir;

// Parses the joined lines in memory through readDoorSys alone, without applyInvariants, so the
// tests see just what the reader itself sets. Its exceptions pass to the caller, which Failures
// counts on.
dropfiles::Caller readLines(const TempDir&, const std::vector<std::string>& lines) {
  dropfiles::Caller c;
  dropfiles::readDoorSys(c, crlfLines(lines), testing_support::readContext());
  return c;
}

std::vector<std::string> withLine(size_t n, const std::string& text) {
  auto lines = testing_support::doorSysFixture();
  lines[n - 1] = text;
  return lines;
}

TEST(DoorSysRead, SerialPortLine) {
  // COM15: is the highest port here taken as a number. COM16: keeps its text but gives port 0 and
  // a local call, as COM0: does. Rows with a port keep the fixture's speed of 14400, while local
  // rows get LOCAL in its place.
  struct Case {
    const char* line1;
    const char* portText;
    int16_t port;
    bool local;
    const char* speed;
  } cases[] = {
      {"LOCAL", "COM0:", 0, true, "LOCAL"},   {"local", "COM0:", 0, true, "LOCAL"},
      {"COM2:", "COM2:", 2, false, "14400"},  {"COM15:", "COM15:", 15, false, "14400"},
      {"COM16:", "COM16:", 0, true, "LOCAL"}, {"COM0:", "COM0:", 0, true, "LOCAL"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.line1);
    TempDir dir;
    auto c = readLines(dir, withLine(1, k.line1));
    EXPECT_EQ(c.comPortText, k.portText);
    EXPECT_EQ(c.comPort, k.port);
    EXPECT_EQ(c.localMode, k.local);
    EXPECT_EQ(c.connectSpeed, k.speed);
    EXPECT_EQ(c.doorSysSpeedText, k.speed);
    EXPECT_EQ(c.dropFileKind, dropfiles::kDoorSys);
  }
}

TEST(DoorSysRead, GraphicsSysopAndDate) {
  // The code is upper-cased and kept even when it gives no color: "7" stays "7", and among these
  // rows just RIP and GR turn color on.
  struct Case {
    const char* graphics;
    const char* text;
    bool color;
  } cases[] = {{"ng", "NG", false}, {"rip", "RIP", true}, {"gr", "GR", true}, {"7", "7", false}};
  for (const Case& k : cases) {
    TempDir dir;
    auto c = readLines(dir, withLine(20, k.graphics));
    EXPECT_EQ(c.graphicsText, k.text);
    EXPECT_EQ(c.color, k.color) << k.graphics;
  }
  // Of these values just 1 makes the caller a sysop; 7 shows that being nonzero is not enough.
  for (auto [line26, sysop] : {std::pair{"1", true}, {"7", false}, {"0", false}}) {
    TempDir dir;
    EXPECT_EQ(readLines(dir, withLine(26, line26)).sysopPrivilege, sysop) << line26;
  }
  TempDir dir;
  auto c = readLines(dir, withLine(17, "12/21/94"));
  EXPECT_EQ(c.lastCallDate, "12-21-94");
  EXPECT_EQ(c.loginTime, "14:00");
  EXPECT_EQ(c.loginMinute, 840);
  EXPECT_EQ(c.userName, "JOHN Q PUBLIC");
  EXPECT_EQ(c.securityLevel, 110);
  EXPECT_EQ(c.doorSysMessagesLeftText, "17");
}

TEST(DoorSysRead, ThirtyOneLinesLeaveTheRestEmptyAndLogonNow) {
  TempDir dir;
  auto lines = testing_support::doorSysFixture();
  lines.resize(31);
  auto c = readLines(dir, lines);
  EXPECT_EQ(c.dailyDownloadLimitKText, "2048");
  EXPECT_EQ(c.birthDate, "");
  EXPECT_EQ(c.mainDirectory, "");
  EXPECT_EQ(c.alias, "");
  EXPECT_FALSE(c.errorCorrecting);
  EXPECT_EQ(c.defaultColorText, "");
  EXPECT_EQ(c.comment, "");
  EXPECT_EQ(c.doorSysMessagesLeftText, "");
  EXPECT_EQ(c.loginTime, "14:30");
  EXPECT_EQ(c.loginMinute, 14 * 60 + 30);
}

TEST(DoorSysRead, LineEndsBlanksAndNulBytes) {
  TempDir dir;
  auto lines = testing_support::doorSysFixture();
  // The length of 10 has to be given, since a string built from the literal alone would end at the
  // NUL byte. Trimming two blanks at each end leaves the 6 bytes checked below.
  lines[9] = std::string("  JOHN\0Q  ", 10);
  lines[10] = std::string(4096, 'S');  // the longest line a drop file may have
  std::string lfOnly;
  for (const auto& l : lines) lfOnly += l + "\n";
  dir.write("DOOR.SYS", lfOnly);
  dropfiles::Caller c;
  c.dropFilePath = dir.file("door.sys");  // found whatever its letter case
  dropfiles::readDropFile(dropfiles::kDoorSys, c, testing_support::readContext());
  EXPECT_EQ(c.userName, std::string("JOHN\0Q", 6));
  EXPECT_EQ(c.city, std::string(4096, 'S'));
  EXPECT_EQ(c.homePhone, "217-555-1212");  // the lines after the long one stay in place
  EXPECT_EQ(c.messagesLeft, 0);
  EXPECT_EQ(c.doorSysMessagesLeftText, "17");
}

TEST(DoorSysRead, Failures) {
  TempDir dir;
  dropfiles::Caller c;
  // Nothing was written into dir, so the reader throws a ReaderStop with a kind, number and
  // location; the bad values in the loop further down raise a DoorError instead.
  c.dropFilePath = dir.file("DOOR.SYS");
  try {
    dropfiles::readDropFile(dropfiles::kDoorSys, c, testing_support::readContext());
    FAIL() << "no stop";
  } catch (const dropfiles::ReaderStop& stop) {
    EXPECT_EQ(stop.kind, dropfiles::ReaderStop::Kind::MissingFile);
    EXPECT_EQ(stop.number, 53);
    EXPECT_EQ(stop.location, dropfiles::kLocationDoorSys);
  }
  // 99999999999 does not fit in 32 bits, and 40000 and 99999 are above 32767, the top of a signed
  // 16-bit number.
  for (auto [n, text] :
       {std::pair<size_t, const char*>{15, "99999999999"}, {4, "40000"}, {1, "COM99999:"}}) {
    try {
      readLines(dir, withLine(n, text));
      ADD_FAILURE() << "no overflow for line " << n;
    } catch (const base::DoorError& e) {
      EXPECT_EQ(e.number(), 6);
    }
  }
}

dropfiles::Caller callWith(const TempDir& dir, const std::vector<std::string>& lines) {
  auto c = readLines(dir, lines);
  c.timeLeft = 35;
  return c;
}

// A file comes back with at least 32 lines, with 33 or 52 when its directories are given, and
// never with fewer lines than it had: lines after a blank line 33 are kept.
TEST(DoorSysWrite, EveryLineReadComesBackAndShortFilesGetThirtyTwo) {
  struct Case {
    const char* what;
    size_t lines;                // of the fixture, read
    std::vector<size_t> blanks;  // lines made blank
    size_t written;
  } cases[] = {
      {"31 lines", 31, {}, 32},
      {"33 lines with the main directory", 33, {}, 33},
      {"36 lines, line 33 blank", 36, {33}, 36},
      {"52 lines, line 33 blank", 52, {33}, 52},
      {"52 lines, lines 33 and 34 blank", 52, {33, 34}, 52},
      {"52 lines, line 34 blank", 52, {34}, 52},
      {"40 lines with both directories", 40, {}, 52},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TempDir dir;
    auto lines = testing_support::doorSysFixture();
    lines.resize(k.lines);
    // Blanking comes after the resize, so each number must be within k.lines.
    for (size_t n : k.blanks) lines[n - 1] = "";
    auto written = splitCrlf(dropfiles::writeDoorSys(callWith(dir, lines)));
    ASSERT_EQ(written.size(), k.written);
    // The lines read as they were (the minutes left aside); the lines added are blank, but for
    // the logon time the door took when line 44 was missing.
    auto expected = lines;
    expected[18] = "35";
    for (size_t n = k.lines + 1; n <= k.written; ++n) expected.push_back(n == 44 ? "14:30" : "");
    EXPECT_EQ(written, expected);
  }
}

TEST(DoorSysWrite, FullFileKeepsEveryLineAndTakesTheCallsChanges) {
  TempDir dir;
  auto lines = testing_support::doorSysFixture();
  auto c = callWith(dir, lines);
  c.securityLevel = 111;  // the sysop raised it
  c.printerOn = true;
  c.pageBell = false;
  c.callerAlarm = true;
  c.localDisplay = false;
  c.defaultProtocol = "X";  // picked for an ad transfer
  const std::string written = dropfiles::writeDoorSys(c);
  auto expected = lines;
  expected[5] = "N";
  expected[6] = "Y";
  expected[7] = "N";
  expected[8] = "Y";
  expected[14] = "111";
  expected[18] = "35";
  expected[26] = "X";
  EXPECT_EQ(splitCrlf(written), expected);
}

TEST(DoorSysRead, LogonOnATwelveHourClockIsTheOneThatPassedLast) {
  struct Case {
    const char* logon;
    const char* now;
    const char* taken;  // as HH:MM
  } cases[] = {
      {"09:02", "21:05", "21:02"},  // written at 21:02 on a 12-hour clock
      {"12:30", "00:35", "00:30"},  // 12:30 AM
      {"09:02", "09:10", "09:02"},  // a 24-hour time that passed
      {"23:50", "00:10", "23:50"},  // over midnight
      {"13:00", "14:00", "13:00"}, {"11:00", "11:00", "11:00"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.logon) + " at " + k.now);
    const int16_t now = base::minuteOfText(k.now);
    // A logon has two readings 12 hours apart, and the later one that is not after now is taken.
    // At 21:05, 09:02 is minute 542, and 542 + 720 = 1262, or 21:02, passed 3 minutes ago.
    EXPECT_EQ(dropfiles::logonMinuteNear(k.logon, now), base::minuteOfText(k.taken));
    // Through the reader: the minutes on are counted from it, and the line goes back as read.
    base::LocalTime at = testing_support::kFixtureNow;
    at.hour = now / 60;
    at.minute = now % 60;
    dropfiles::Caller c;
    dropfiles::readDoorSys(c, crlfLines(withLine(44, k.logon)), testing_support::readContext(at));
    dropfiles::refreshTimes(c, now);
    EXPECT_LT(c.minutesUsed, 720);
    EXPECT_EQ(splitCrlf(dropfiles::writeDoorSys(c))[43], k.logon);
  }
}

TEST(DoorSysWrite, LastCallDateGoesBackWithItsOwnSeparator) {
  for (const char* date : {"12/21/94", "12-21-94", "12.21.94"}) {
    TempDir dir;
    auto c = readLines(dir, withLine(17, date));
    // The three forms give the same lastCallDate, so the caller has to hold the separator apart
    // from it for the writer to restore.
    EXPECT_EQ(c.lastCallDate, "12-21-94");
    EXPECT_EQ(splitCrlf(dropfiles::writeDoorSys(c))[16], date);
  }
}

TEST(DoorSysWrite, LocalLineOneGoesBackAsComZero) {
  TempDir dir;
  auto c = callWith(dir, withLine(1, "LOCAL"));
  auto written = splitCrlf(dropfiles::writeDoorSys(c));
  EXPECT_EQ(written[0], "COM0:");
  EXPECT_EQ(written[1], "LOCAL");
}

}  // namespace
