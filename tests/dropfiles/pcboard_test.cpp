// PCBOARD.SYS, PCBOARD.DAT, the user file and USERS.SYS: the readers' fields and failures, and
// the writer's clamping, blank date, alias and caller log.
#include <gtest/gtest.h>

#include "base/error.h"
#include "base/files.h"
#include "dropfiles/caller.h"
#include "tests/support/dropfiles_fixtures.h"

namespace {

using testing_support::installPcboard;
using testing_support::Record;
using testing_support::TempDir;

// Each call returns a record by value, so a test can chain changes onto it without touching
// another test's bytes. The offsets given to text, byte, raw and i16 count from 0.
Record sysFixture() {
  return testing_support::pcboardSysFixture();
}
Record userFixture() {
  return testing_support::userRecordFixture();
}

// Goes through readDropFile, so the reader opens PCBOARD.SYS and then the files it leads to. env
// holds the variables handed to the reader's context; PcbdatFromTheEnvironment uses it to point at
// another PCBOARD.DAT. The invariants are not applied here, so a test that checks localMode must
// apply them itself.
dropfiles::Caller readKind1(const std::string& path, std::map<std::string, std::string> env = {}) {
  dropfiles::Caller c;
  c.dropFilePath = path;
  dropfiles::readDropFile(dropfiles::kPcboardSys, c,
                          testing_support::readContext(testing_support::kFixtureNow, env));
  return c;
}

// The path is that of USERS.SYS, but a whole PCBOARD.SYS must stand beside it, or the reader stops
// as the Stops test shows.
dropfiles::Caller readKind2(const std::string& path) {
  dropfiles::Caller c;
  c.dropFilePath = path;
  dropfiles::readDropFile(dropfiles::kUsersSys, c, testing_support::readContext());
  return c;
}

// Returns 0 when f throws nothing, so a case that wrongly succeeds shows up as a mismatch with the
// expected number. Just base::DoorError is caught here; stopOf does the same for ReaderStop.
template <typename F>
int doorErrorOf(F f) {
  try {
    f();
  } catch (const base::DoorError& e) {
    return e.number();
  }
  return 0;
}

template <typename F>
dropfiles::ReaderStop::Kind stopOf(F f) {
  try {
    f();
  } catch (const dropfiles::ReaderStop& s) {
    return s.kind;
  }
  // The failure is recorded before returning, because the MissingFile below is there just to
  // return something and could equal the kind a test expects.
  ADD_FAILURE() << "no stop";
  return dropfiles::ReaderStop::Kind::MissingFile;
}

TEST(PcboardRead, KindOneFields) {
  TempDir dir;
  auto s = installPcboard(dir, sysFixture().bytes, userFixture().bytes);
  auto c = readKind1(s.pcboardSys);
  EXPECT_EQ(c.dropFileKind, dropfiles::kPcboardSys);
  EXPECT_TRUE(c.localDisplay && !c.printerOn && c.pageBell && !c.callerAlarm && c.errorCorrecting);
  EXPECT_EQ(c.sysopNext, "");
  EXPECT_EQ(c.graphicsText, "Y");
  EXPECT_TRUE(c.color);
  EXPECT_EQ(c.portSpeed, "38400");
  EXPECT_EQ(c.connectSpeed, "14400");
  // Record numbers start at 1 and a user record is 400 bytes, so record 2 is at offset 400 of
  // USERS.
  EXPECT_EQ(c.userRecordNumber, 2);
  EXPECT_FALSE(c.sysopPrivilege);
  EXPECT_EQ(c.firstName, "JOHN");
  EXPECT_EQ(c.password, "SECRET");
  EXPECT_EQ(c.loginMinute, 840);
  EXPECT_EQ(c.loginTime, "14:00");
  EXPECT_EQ(c.downloadBytesAllowed, 20480);
  EXPECT_EQ(c.conferenceText, "\x02");
  EXPECT_EQ(c.userName, "JOHN Q PUBLIC");
  EXPECT_EQ(c.timeLimit, 45);
  EXPECT_EQ(c.nodeNumber, 3);
  EXPECT_EQ(c.comPort, 1);
  EXPECT_EQ(c.usersFilePath, s.usersFile);  // PCBOARD.DAT found beside PCBOARD.SYS
  EXPECT_EQ(c.callerLogPath, s.callerLog);
  EXPECT_EQ(c.city, "SPRINGFIELD");
  // The last call date is turned from year, month, day into MM-DD-YY, while the expiration and new
  // files dates stay in the six digits of the record.
  EXPECT_EQ(c.lastCallDate, "12-21-94");  // 941221
  EXPECT_EQ(c.securityLevel, 110);
  EXPECT_EQ(c.expertMode, "Y");
  EXPECT_EQ(c.minutesUsedToday, 15);
  EXPECT_EQ(c.expirationDate, "991231");
  // The remaining rows of PCBOARD.SYS and the user record, each at its own offset.
  EXPECT_EQ(c.nodeChatStatus, "A");
  EXPECT_EQ(c.minutesUsed, 5);
  EXPECT_EQ(c.timeAllowed, 60);
  EXPECT_EQ(c.languageExtension, ".FR ");
  EXPECT_EQ(c.dataPhone, "217-555-3434");
  EXPECT_EQ(c.homePhone, "217-555-1212");
  EXPECT_EQ(c.defaultProtocol, "Z");
  EXPECT_EQ(c.newFilesScanDate, "941220");
  EXPECT_EQ(c.timesOn, 42);
  EXPECT_EQ(c.pageLength, 23);
  EXPECT_EQ(c.uploads, 12);
  EXPECT_EQ(c.downloads, 34);
  EXPECT_EQ(c.comment, "A COMMENT" + std::string(21, ' '));  // the thirty bytes as they are
}

TEST(PcboardRead, ByteEdgeCases) {
  TempDir dir;
  // The changes are a speed in mixed case, node 32 (the same byte as a blank, yet read as a
  // number), a graphics code that is neither Y nor N, and user record 1.
  auto sys = sysFixture().text(18, 5, "Local").byte(111, 32).raw(11, "7").i16(23, 1);
  auto s = installPcboard(dir, sys.bytes, userFixture().bytes);
  // Replaces the installed user file with a single record, which is the one that record number 1
  // selects.
  dir.write("USERS", userFixture().bytes);  // record 1
  auto c = readKind1(s.pcboardSys);
  EXPECT_EQ(c.connectSpeed, "LOCAL");
  dropfiles::applyInvariants(c);
  EXPECT_TRUE(c.localMode);
  EXPECT_EQ(c.nodeNumber, 32);
  EXPECT_EQ(c.graphicsText, "N");
  EXPECT_FALSE(c.color);
  EXPECT_TRUE(c.sysopPrivilege);
  dropfiles::writeDropFile(c, testing_support::writeContext());
  // The 7 was read as N, and the writer puts back that N rather than the byte it found.
  EXPECT_EQ(dir.read("PCBOARD.SYS")[11], 'N');
}

TEST(PcboardRead, PcbdatFromTheEnvironment) {
  TempDir dir;
  auto s = installPcboard(dir, sysFixture().bytes, userFixture().bytes);
  std::vector<std::string> dat(30, "x");
  dat[28] = dir.file("OTHER.USR");
  dir.write("CONFIG/ALT.DAT", testing_support::crlfLines(dat));
  // A 400-byte record goes in front so that the changed user is record 2, the number in
  // PCBOARD.SYS. SHELBYVILLE can come from this file alone, which proves that PCBDAT won over the
  // PCBOARD.DAT installed beside PCBOARD.SYS.
  dir.write("OTHER.USR", Record(400).bytes + userFixture().text(25, 24, "SHELBYVILLE").bytes);
  auto c = readKind1(s.pcboardSys, {{"PCBDAT", dir.file("CONFIG/ALT.DAT")}});
  EXPECT_EQ(c.city, "SHELBYVILLE");
  EXPECT_EQ(c.callerLogPath, "x");
}

TEST(PcboardRead, UsersSysVersions) {
  for (int version : {1450, 1500}) {
    SCOPED_TRACE(version);
    TempDir dir;
    auto s =
        installPcboard(dir, sysFixture().bytes, userFixture().text(25, 24, "USER FILE CITY").bytes,
                       testing_support::usersSysFixture(version).bytes);
    dropfiles::Caller c;
    c.dropFilePath = s.usersSys;
    // Set before reading to tell an alias left alone from one read as empty: the 1450 layout has
    // no alias, so BEFORE must survive.
    c.alias = "BEFORE";
    dropfiles::readDropFile(dropfiles::kUsersSys, c, testing_support::readContext());
    EXPECT_EQ(c.dropFileKind, dropfiles::kUsersSys);
    EXPECT_EQ(c.usersSysVersion, version);
    EXPECT_EQ(c.alias, version >= 1500 ? "JQP" : "BEFORE");
    EXPECT_EQ(c.city, "SPRINGFIELD");  // USERS.SYS wins over the user file
    EXPECT_EQ(c.userName, "JOHN Q PUBLIC");
    EXPECT_EQ(c.password, "SECRET");
    EXPECT_EQ(c.lastCallDate, "12-21-94");
    EXPECT_EQ(c.expirationDate, "991231");
    EXPECT_EQ(c.securityLevel, 110);
    EXPECT_EQ(c.dailyDownloadBytes, 102400);
    EXPECT_EQ(c.totalDownloadBytes, 7000000);
    EXPECT_EQ(c.messagesRead, 321);
    // The padding is trimmed here, unlike in KindOneFields, where the comment from the user file
    // keeps all thirty bytes.
    EXPECT_EQ(c.comment, "A COMMENT");
    EXPECT_EQ(c.minutesUsedToday, 15);
    EXPECT_EQ(c.dataPhone, "217-555-3434");
    EXPECT_EQ(c.homePhone, "217-555-1212");
    EXPECT_EQ(c.expertMode, "Y");
    EXPECT_EQ(c.defaultProtocol, "Z");
    EXPECT_EQ(c.timesOn, 42);
    EXPECT_EQ(c.pageLength, 23);
    EXPECT_EQ(c.uploads, 12);
    EXPECT_EQ(c.downloads, 34);
    EXPECT_EQ(c.lastConference, 4);
    EXPECT_EQ(c.totalUploadBytes, 3000000);
    EXPECT_EQ(c.messagesLeft, 17);
    // The longer record adds 27 bytes: one at offset 258 that tells whether aliases are in use,
    // and the 26-byte alias at 259.
    EXPECT_EQ(c.usersSysRecord.size(), version >= 1500 ? 285u : 258u);
  }
  TempDir dir;
  auto s = installPcboard(dir, sysFixture().bytes, userFixture().bytes,
                          testing_support::usersSysFixture(1500).raw(258, "0").bytes);
  EXPECT_EQ(readKind2(s.usersSys).alias, "");  // the BBS runs without aliases
}

TEST(PcboardRead, Stops) {
  {
    TempDir dir;
    dropfiles::Caller c;
    c.dropFilePath = dir.file("PCBOARD.SYS");
    try {
      dropfiles::readDropFile(dropfiles::kPcboardSys, c, testing_support::readContext());
      FAIL();
    } catch (const dropfiles::ReaderStop& stop) {
      EXPECT_EQ(stop.kind, dropfiles::ReaderStop::Kind::MissingFile);
      EXPECT_EQ(stop.number, 53);
      EXPECT_EQ(stop.location, 50);
    }
  }
  {
    TempDir dir;
    dir.write("USERS.SYS", testing_support::usersSysFixture(1500).bytes);
    // With USERS.SYS present but no PCBOARD.SYS, the stop is ShortPcboardSys and not MissingFile,
    // the same as for a file of 127 bytes, one short of the 128 needed.
    EXPECT_EQ(stopOf([&] { readKind2(dir.file("USERS.SYS")); }),
              dropfiles::ReaderStop::Kind::ShortPcboardSys);
    EXPECT_FALSE(base::files::exists(dir.file("PCBOARD.SYS")));  // refused, and never made
    dir.write("PCBOARD.SYS", sysFixture().bytes.substr(0, 127));
    EXPECT_EQ(stopOf([&] { readKind2(dir.file("USERS.SYS")); }),
              dropfiles::ReaderStop::Kind::ShortPcboardSys);
  }
  for (bool kind2 : {false, true}) {
    TempDir dir;
    // Blanks the five bytes of the connect speed at offset 18; both kinds take the speed from
    // PCBOARD.SYS, so both must stop.
    auto s = installPcboard(dir, sysFixture().text(18, 5, "").bytes, userFixture().bytes,
                            testing_support::usersSysFixture(1500).bytes);
    EXPECT_EQ(stopOf([&] { kind2 ? readKind2(s.usersSys) : readKind1(s.pcboardSys); }),
              dropfiles::ReaderStop::Kind::BlankConnectSpeed);
  }
}

TEST(PcboardRead, Errors) {
  // A record number below 1 gives 63, and one past the end of the user file gives 62. A
  // PCBOARD.SYS cut to 100 bytes also gives 62 for kind 1, where kind 2 throws a ReaderStop.
  struct Case {
    const char* what;
    int recordNumber;
    bool removeDat, removeUsers, shortSys;
    int error;
  } cases[] = {
      {"record 0", 0, false, false, false, 63},
      {"record -1", -1, false, false, false, 63},
      {"past the end", 4, false, false, false, 62},
      {"short PCBOARD.SYS", 2, false, false, true, 62},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TempDir dir;
    auto sys = sysFixture().i16(23, k.recordNumber).bytes;
    auto s = installPcboard(dir, k.shortSys ? sys.substr(0, 100) : sys, userFixture().bytes);
    if (k.removeDat) base::files::remove(s.pcboardDat);
    if (k.removeUsers) base::files::remove(s.usersFile);
    EXPECT_EQ(doorErrorOf([&] { readKind1(s.pcboardSys); }), k.error);
  }
}

TEST(PcboardWrite, ValuesOutsideTheirFieldsAreClamped) {
  TempDir dir;
  auto s = installPcboard(dir, sysFixture().bytes, userFixture().bytes,
                          testing_support::usersSysFixture(1500).bytes);
  auto c = readKind2(s.usersSys);
  // The level is limited by each field it goes to: 300 becomes 255 in the single byte of the user
  // record but stays 300 in the 16-bit field of USERS.SYS.
  c.securityLevel = 300;
  c.pageLength = -4;
  c.uploads = 70000;
  c.downloads = -70000;
  c.downloadBytesAllowed = INT32_MAX;
  // 32760 alone would fit a signed 16-bit field, so it takes a sum to reach the limit of 32767.
  c.timeAdjustment = 32760;
  dropfiles::writeDropFile(c, testing_support::writeContext());
  const std::string user = dir.read("USERS").substr(400, 400);
  // The cast matters because char may be signed, and the byte 255 would then compare as -1.
  EXPECT_EQ(static_cast<uint8_t>(user[107]), 255);
  EXPECT_EQ(static_cast<uint8_t>(user[110]), 0);
  EXPECT_EQ(testing_support::int16At(user, 111), 32767);
  EXPECT_EQ(testing_support::int16At(user, 113), -32768);
  EXPECT_EQ(testing_support::int16At(dir.read("PCBOARD.SYS"), 63), 32767);
  const std::string users = dir.read("USERS.SYS");
  EXPECT_EQ(testing_support::int16At(users, 145), 300);
  EXPECT_EQ(testing_support::int16At(users, 220), 32767);
  // Read as unsigned, since 36524 is above 32767. The date comes from the user record's 991231.
  EXPECT_EQ(testing_support::uint16At(users, 222), 36524);  // 31 December 1999
  c.securityLevel = -5;
  dropfiles::writeDropFile(c, testing_support::writeContext());
  EXPECT_EQ(dir.read("USERS")[400 + 107], '\0');
}

// USERS.SYS's expiration date is written from the user file's only when that holds a date; a
// BBS without a user file, or a blank record, gets its own back, not a zero that reads "never
// expires".
TEST(PcboardWrite, UsersSysExpirationDateFromTheUserFileOnlyWhenItHoldsOne) {
  constexpr int32_t kOwn = 12345;  // USERS.SYS's own day number
  // The expected day numbers agree with 365.25 days a year from 1900, rounded down, plus the day
  // of the year: for 31 December 1999, 99 * 365.25 gives 36159, and 365 more is 36524. For 15
  // January 1996, 96 * 365.25 is 35064, and 15 more is 35079.
  struct Case {
    const char* what;
    std::string userRecord;  // empty: no user file
    int32_t written;
  } cases[] = {
      {"no user file", "", kOwn},
      {"a blank record", std::string(400, ' '), kOwn},
      {"a record of zero bytes", std::string(400, '\0'), kOwn},
      {"an expiry of zeros", userFixture().raw(185, "000000").bytes, kOwn},
      {"an expiry of 31 February", userFixture().raw(185, "990231").bytes, kOwn},
      {"an expiry with a blank in it", userFixture().raw(185, "9912 1").bytes, kOwn},
      {"31 December 1999", userFixture().raw(185, "991231").bytes, 36524},
      {"15 January 1996", userFixture().raw(185, "960115").bytes, 35079},
      {"the leap day of 1996", userFixture().raw(185, "960229").bytes, 35124},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TempDir dir;
    // The alias already blank-padded, as the writer pads it.
    const std::string users =
        testing_support::usersSysFixture(1500).i16(222, kOwn).text(259, 26, "JQP").bytes;
    // installPcboard needs a user record in any case, so the row without a user file installs the
    // fixture and removes the file afterwards.
    auto s = installPcboard(dir, sysFixture().bytes,
                            k.userRecord.empty() ? userFixture().bytes : k.userRecord, users);
    if (k.userRecord.empty()) base::files::remove(s.usersFile);
    auto c = readKind2(s.usersSys);
    // Makes sure the row reached the case it is meant for; a record of blanks or zero bytes still
    // counts as a user file found.
    ASSERT_EQ(c.userFileFound, !k.userRecord.empty());
    dropfiles::writeDropFile(c, testing_support::writeContext());
    // The expected file is the original with just three fields changed: the update mark at 39, the
    // time at 134 and the expiration day at 222. Comparing it whole catches a stray write anywhere
    // else.
    EXPECT_EQ(dir.read("USERS.SYS"),
              Record(285).raw(0, users).byte(39, 1).raw(134, "14:30 ").i16(222, k.written).bytes);
  }
}

TEST(PcboardWrite, BlankLastCallDateStaysBlank) {
  TempDir dir;
  auto s = installPcboard(dir, sysFixture().bytes, userFixture().raw(87, "      ").bytes);
  auto c = readKind1(s.pcboardSys);
  dropfiles::writeDropFile(c, testing_support::writeContext());
  // The whole user file must be unchanged, so the six blanks at offset 87 may not turn into zeros
  // or a date.
  EXPECT_EQ(dir.read("USERS"), s.userFileBefore);
}

TEST(PcboardWrite, AliasOnlyInTheLongUsersSys) {
  for (int version : {1450, 1500}) {
    TempDir dir;
    auto s = installPcboard(dir, sysFixture().bytes, userFixture().bytes,
                            testing_support::usersSysFixture(version).bytes);
    auto c = readKind2(s.usersSys);
    c.alias = "NEW ALIAS";
    dropfiles::writeDropFile(c, testing_support::writeContext());
    const std::string users = dir.read("USERS.SYS");
    if (version < 1500) {
      EXPECT_EQ(users.size(), 258u);
    } else {
      // Asserted before the substr below, which throws if the file is shorter than 259 bytes. The
      // alias fills its 26 bytes as 9 letters and 17 blanks.
      ASSERT_EQ(users.size(), 285u);
      EXPECT_EQ(users.substr(259), "NEW ALIAS" + std::string(17, ' '));
    }
  }
}

TEST(PcboardWrite, CallerLogOnGoodbye) {
  // The node number is appended to the log's name unless it is 0. A local call still gets a log
  // under kind 1 but none under kind 2.
  struct Case {
    bool kind2;
    const char* speed;
    int node;
    const char* log;  // empty: none written
  } cases[] = {
      {false, "14400", 3, "CALLER3"}, {false, "14400", 0, "CALLER"}, {false, "LOCAL", 3, "CALLER3"},
      {true, "14400", 3, "CALLER3"},  {true, "LOCAL", 3, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.kind2 ? "kind 2 " : "kind 1 ") + k.speed + " node " +
                 std::to_string(k.node));
    TempDir dir;
    auto s = installPcboard(dir, sysFixture().text(18, 5, k.speed).byte(111, k.node).bytes,
                            userFixture().bytes, testing_support::usersSysFixture(1500).bytes);
    auto c = k.kind2 ? readKind2(s.usersSys) : readKind1(s.pcboardSys);
    // Needed before writing because localMode is settled here from the LOCAL speed, as
    // ByteEdgeCases shows.
    dropfiles::applyInvariants(c);
    c.loggingOff = true;
    dropfiles::writeDropFile(c, testing_support::writeContext());
    // A Goodbye replaces all of PCBOARD.SYS: 9 characters and 119 blanks keep it at 128 bytes.
    EXPECT_EQ(dir.read("PCBOARD.SYS"), "-1 0-1 0 " + std::string(119, ' '));
    EXPECT_FALSE(base::files::exists(dir.file(k.node == 0 ? "CALLER3" : "CALLER")));
    if (*k.log == '\0') {
      EXPECT_FALSE(base::files::exists(dir.file("CALLER3")));
      continue;
    }
    const std::string log = dir.read(k.log);
    // Four entries of 64 bytes, each 62 characters of text padded with blanks and a CR LF. The
    // third starts at 128 and the last at 192.
    ASSERT_EQ(log.size(), 256u);
    EXPECT_EQ(log.substr(0, 64),
              "      Logged off from (Tidewell Calendar)" + std::string(21, ' ') + "\r\n");
    EXPECT_EQ(log.substr(192), std::string(62, '*') + "\r\n");
    EXPECT_EQ(log.substr(128, 47),
              "01-15-96 (14:30) (" + std::to_string(k.node) + ") JOHN Q PUBLIC Off Normally");
  }
}

TEST(PcboardWrite, CallerLogEntriesFollowTheWholeRecords) {
  TempDir dir;
  auto s = installPcboard(dir, sysFixture().bytes, userFixture().bytes);
  // The file is 132 bytes long, which holds two whole 64-byte records and 4 bytes over. The new
  // entries start at 128 and write over those 4, so the size becomes 128 + 256 = 384 and every
  // record stays aligned.
  dir.write("CALLER3", std::string(128, '=') + "\r\nXX");  // two records and a torn one
  auto c = readKind1(s.pcboardSys);
  c.loggingOff = true;
  dropfiles::writeDropFile(c, testing_support::writeContext());
  const std::string log = dir.read("CALLER3");
  ASSERT_EQ(log.size(), 128u + 4 * 64);
  EXPECT_EQ(log.substr(0, 128), std::string(128, '='));
  EXPECT_EQ(log.substr(128, 22), "      Logged off from ");
}

}  // namespace
