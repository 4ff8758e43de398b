// CALLINFO.BBS: rate codes both ways, colour, logon time, port and local rules, short files.
#include "dropfiles/callinfo.h"

#include <gtest/gtest.h>

#include "base/error.h"
#include "dropfiles/caller.h"
#include "tests/support/dropfiles_fixtures.h"

namespace {

using testing_support::crlfLines;
using testing_support::splitCrlf;
using testing_support::TempDir;

// n is the line number counted from 1 and is not checked: it must lie between 1 and the fixture's
// length.
std::vector<std::string> withLine(size_t n, const std::string& text) {
  auto lines = testing_support::callinfoFixture();
  lines[n - 1] = text;
  return lines;
}

// Hands the bytes straight to the reader without a file on disk. applyInvariants is not called, so
// the local flag and speed seen by the tests are the reader's own work.
dropfiles::Caller readLines(const TempDir&, const std::vector<std::string>& lines) {
  dropfiles::Caller c;
  dropfiles::readCallinfoBbs(c, crlfLines(lines), testing_support::readContext());
  return c;
}

// Codes 0 to 5 stand for speeds and are turned back into the same code on writing. A value outside
// the table, such as 7 or 14400, is kept as the speed text itself.
TEST(Callinfo, RateCodesReadAndWrittenBack) {
  struct Case {
    const char* code;
    const char* speed;
    bool local;
  } cases[] = {{"0", "2400", false}, {"1", "300", false},      {"2", "1200", false},
               {"3", "9600", false}, {"4", "19200", false},    {"5", "LOCAL", true},
               {"7", "7", false},    {"14400", "14400", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.code);
    TempDir dir;
    auto c = readLines(dir, withLine(2, k.code));
    EXPECT_EQ(c.connectSpeed, k.speed);
    EXPECT_EQ(c.localMode, k.local);
    EXPECT_EQ(splitCrlf(dropfiles::writeCallinfoBbs(c))[1], k.code);
  }
}

TEST(Callinfo, ColourLogonTimeAndLastCall) {
  TempDir dir;
  // Only the exact upper-case "COLOR" turns colour on; "Color" counts as no colour.
  EXPECT_FALSE(readLines(dir, withLine(6, "Color")).color);
  EXPECT_FALSE(readLines(dir, withLine(6, "MONO")).color);
  EXPECT_TRUE(readLines(dir, withLine(6, "COLOR")).color);

  // The reader keeps hours and minutes, so 14:05:33 becomes "14:05" and 14 * 60 + 5 = 845. The
  // date loses its time and takes dashes in place of slashes.
  auto lines = withLine(11, "14:05:33");
  lines[17] = "12/21/94 10:15";
  auto c = readLines(dir, lines);
  EXPECT_EQ(c.loginTime, "14:05");
  EXPECT_EQ(c.loginMinute, 845);
  EXPECT_EQ(c.lastCallDate, "12-21-94");
  EXPECT_TRUE(c.sysopPrivilege == false && c.userRecordNumber == 7);
  EXPECT_TRUE(c.localDisplay);
  auto written = splitCrlf(dropfiles::writeCallinfoBbs(c));
  // The caller fields no longer hold the seconds or the time of the last call, so these lines must
  // be written from the original text and not rebuilt from the fields.
  EXPECT_EQ(written[10], "14:05:33");
  EXPECT_EQ(written[17], "12/21/94 10:15");
}

// COM15 is the highest port accepted here. COM16 gives port 0 and a local call, whereas COM0 also
// gives port 0 but stays remote. A connection type of "local" makes the call local and keeps the
// port number.
TEST(Callinfo, PortAndConnectionTypeMayTurnTheCallLocal) {
  struct Case {
    const char* port;
    const char* type;
    int16_t comPort;
    bool local;
  } cases[] = {
      {"COM0", "REMOTE", 0, false},  // the rate code decides
      {"COM1", "REMOTE", 1, false}, {"COM15", "REMOTE", 15, false},
      {"COM16", "REMOTE", 0, true}, {"COM1", "local", 1, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.port) + " " + k.type);
    TempDir dir;
    auto lines = withLine(29, k.port);
    lines[27] = k.type;
    auto c = readLines(dir, lines);
    EXPECT_EQ(c.comPort, k.comPort);
    EXPECT_EQ(c.localMode, k.local);
    EXPECT_EQ(c.connectSpeed, k.local ? "LOCAL" : "19200");
  }
}

TEST(Callinfo, ThirtyLineFileAndTheOptionalTail) {
  TempDir dir;
  auto lines = testing_support::callinfoFixture();
  lines.resize(30);
  auto c = readLines(dir, lines);
  EXPECT_EQ(c.portSpeed, "");
  EXPECT_EQ(c.nodeNumber, 1);
  EXPECT_FALSE(c.errorCorrecting);
  EXPECT_EQ(c.birthDate, "01/02/70");
  c.timeLeft = 20;
  auto written = splitCrlf(dropfiles::writeCallinfoBbs(c));
  // The optional tail is not added to a file that had none.
  ASSERT_EQ(written.size(), 30u);
  EXPECT_EQ(written[29], "01/02/70");
  EXPECT_EQ(written[4], "20");

  auto full = readLines(dir, testing_support::callinfoFixture());
  EXPECT_EQ(full.portSpeed, "38400");
  EXPECT_TRUE(full.errorCorrecting);  // "MNP" in the connect message
  EXPECT_EQ(full.nodeNumber, 3);
  EXPECT_EQ(readLines(dir, withLine(35, "0")).nodeNumber, 1);
  EXPECT_EQ(readLines(dir, withLine(35, "-4")).nodeNumber, 1);
}

TEST(Callinfo, Failures) {
  TempDir dir;
  dropfiles::Caller c;
  c.dropFilePath = dir.file("CALLINFO.BBS");
  try {
    dropfiles::readDropFile(dropfiles::kCallinfoBbs, c, testing_support::readContext());
    // FAIL returns from the test, so the overflow check at the end runs only if the missing file
    // was reported.
    FAIL() << "no stop";
  } catch (const dropfiles::ReaderStop& stop) {
    EXPECT_EQ(stop.kind, dropfiles::ReaderStop::Kind::MissingFile);
    EXPECT_EQ(stop.number, 53);
    EXPECT_EQ(stop.location, 20);
  }
  EXPECT_THROW(readLines(dir, withLine(5, "40000")), base::DoorError);
}

}  // namespace
