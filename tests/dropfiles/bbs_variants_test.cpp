// Drop files as BBS packages write them: their line endings and lengths come back as they were,
// one-word names, large carried numbers, lettered DORINFO nodes, short USERS.SYS records and
// PCBOARD.SYS alone; and the files that are refused and left as they are.
#include <gtest/gtest.h>

#include "base/convert.h"
#include "base/dates.h"
#include "base/error.h"
#include "base/files.h"
#include "dropfiles/caller.h"
#include "tests/support/dropfiles_fixtures.h"

namespace {

using testing_support::crlfLines;
using testing_support::kFixtureNow;
using testing_support::Record;
using testing_support::TempDir;

// Puts the ending after every line, the last one included, so the text closes with a terminator
// and an empty list gives an empty string.
std::string joined(const std::vector<std::string>& lines, const std::string& ending) {
  std::string out;
  for (const auto& l : lines) out += l + ending;
  return out;
}

// Read, the start-up invariants and time refresh, and the write-back, as the door does them.
dropfiles::Caller runCall(const std::string& path, std::vector<std::string>* notes = nullptr) {
  dropfiles::Caller c;
  c.dropFilePath = path;
  c.doorStartMinute = testing_support::kFixtureDoorStart;
  // chooseKind goes by the end of the path, so the name a test gives its file decides which reader
  // runs. A refused file throws here and leaves runCall before the write-back, which is why the
  // refusal tests can expect the bytes on disk to be unchanged.
  dropfiles::readDropFile(dropfiles::chooseKind(path), c,
                          testing_support::readContext(kFixtureNow, {}, notes));
  dropfiles::applyInvariants(c);
  dropfiles::refreshTimes(c, base::minuteOfDay(kFixtureNow));
  // A false result marks the test as failed but does not stop it, so the caller record is still
  // returned for the checks that follow.
  EXPECT_TRUE(dropfiles::writeDropFile(c, testing_support::writeContext()));
  return c;
}

// One text format with its full set of lines and the single value that each run changes.
// timeLeftLine counts from 1, and timeLeft is the exact text expected there, with its padding:
// DORINFO wants " 35", not "35".
struct Kind {
  const char* file;
  std::vector<std::string> lines;
  size_t timeLeftLine;  // 45 minutes at the start, 10 in the door: 35 come back
  const char* timeLeft;
};

// The order is relied on: other tests pick entries by index, such as 5 for TRIBBS.SYS and 1 for
// CALLINFO.BBS. A new format belongs at the end, or those indexes must change with it.
std::vector<Kind> textKinds() {
  return {
      {"DOOR.SYS", testing_support::doorSysFixture(), 19, "35"},
      {"CALLINFO.BBS", testing_support::callinfoFixture(), 5, "35"},
      {"DORINFO3.DEF", testing_support::dorinfoFixture(), 12, " 35"},
      {"SFDOORS.DAT", testing_support::sfdoorsFixture(), 7, "35"},
      {"USERINFO.DAT", testing_support::userinfoFixture(), 8, "35"},
      {"TRIBBS.SYS", testing_support::tribbsFixture(), 7, "35"},
  };
}

// The file as the writer should give it back: the read lines with the updated ones changed.
std::vector<std::string> updated(const Kind& k, std::vector<std::string> lines) {
  lines[k.timeLeftLine - 1] = k.timeLeft;
  if (std::string(k.file) == "CALLINFO.BBS") lines[8] = "30";  // minutes used
  return lines;
}

// Runs each text format with each of the three endings and compares whole files, so a changed
// line, a lost terminator or a converted ending would fail.
TEST(BbsVariants, EachFileComesBackWithTheLineEndingItWasReadWith) {
  struct Ending {
    const char* name;
    std::string read, written;
  } endings[] = {{"LF", "\n", "\n"}, {"CR", "\r", "\r"}, {"CR LF", "\r\n", "\r\n"}};
  for (const Kind& k : textKinds()) {
    for (const Ending& e : endings) {
      SCOPED_TRACE(std::string(k.file) + " with " + e.name);
      TempDir dir;
      dir.write(k.file, joined(k.lines, e.read));
      const std::string doorSys = joined(testing_support::doorSysFixture(), e.read);
      // USERINFO.DAT is tested with a DOOR.SYS beside it in the same directory, written with the
      // same ending. The check after the run shows that this companion file is not rewritten.
      if (std::string(k.file) == "USERINFO.DAT") dir.write("DOOR.SYS", doorSys);
      runCall(dir.file(k.file));
      EXPECT_EQ(dir.read(k.file), joined(updated(k, k.lines), e.written));
      if (std::string(k.file) == "USERINFO.DAT") {
        EXPECT_EQ(dir.read("DOOR.SYS"), doorSys);
      }
    }
  }
  // Mixed line ends come back as CR LF.
  TempDir dir;
  auto lines = testing_support::tribbsFixture();
  // The fixture lines end in LF and only the added one in CR LF, which makes the file mixed. EXTRA
  // joins the list only after the write, to build the expected text.
  dir.write("TRIBBS.SYS", joined(lines, "\n") + "EXTRA\r\n");
  runCall(dir.file("TRIBBS.SYS"));
  lines.push_back("EXTRA");
  EXPECT_EQ(dir.read("TRIBBS.SYS"), crlfLines(updated(textKinds()[5], lines)));
}

TEST(BbsVariants, LinesPastTheKnownOnesAndAMissingTailAreKept) {
  struct Case {
    size_t kind;       // in textKinds()
    size_t keepLines;  // the file's first lines, before the added ones
    std::vector<std::string> added;
  } cases[] = {
      {5, 18, {"JQP"}},  // TRIBBS.SYS with the alias on a 19th line
      {1, 31, {}},       // CALLINFO.BBS without the rest of the tail
      {1, 36, {"extra 37", "extra 38"}},
      {0, 52, {"  line 53 as read  "}},  // DOOR.SYS
      {3, 33, {"", "line 35"}},          // SFDOORS.DAT
      {2, 13, {"line 14"}},              // DORINFOx.DEF
      {4, 19, {"line 20"}},              // USERINFO.DAT
  };
  const std::vector<Kind> kinds = textKinds();
  for (const Case& k : cases) {
    const Kind& kind = kinds[k.kind];
    SCOPED_TRACE(std::string(kind.file) + " of " + std::to_string(k.keepLines + k.added.size()) +
                 " lines");
    TempDir dir;
    auto lines = kind.lines;
    // resize would also pad with empty lines if keepLines were larger than the fixture, so
    // keepLines should stay within the fixture's length.
    lines.resize(k.keepLines);
    lines.insert(lines.end(), k.added.begin(), k.added.end());
    dir.write(kind.file, crlfLines(lines));
    if (std::string(kind.file) == "USERINFO.DAT")
      dir.write("DOOR.SYS", crlfLines(testing_support::doorSysFixture()));
    runCall(dir.file(kind.file));
    EXPECT_EQ(dir.read(kind.file), crlfLines(updated(kind, lines)));
  }
}

TEST(BbsVariants, OneWordNameIsTheFirstName) {
  TempDir dir;
  auto lines = testing_support::doorSysFixture();
  lines[9] = "Sparrow";
  dir.write("DOOR.SYS", crlfLines(lines));
  EXPECT_EQ(runCall(dir.file("DOOR.SYS")).firstName, "Sparrow");
}

TEST(BbsVariants, NumbersOnlyCarriedBackKeepTheirText) {
  TempDir dir;
  auto lines = testing_support::sfdoorsFixture();
  // 5368709120 is 5 times 2^30, more than 32 bits can hold, and "007" would turn into "7" if it
  // were parsed and printed again. Both survive only if the writer reuses the text it read.
  lines[26] = "5368709120";  // a 64-bit byte count
  lines[15] = "007";
  dir.write("SFDOORS.DAT", crlfLines(lines));
  runCall(dir.file("SFDOORS.DAT"));
  // Changed after the run, so that the list now holds the expected file: 45 minutes less 10 in the
  // door gives 35, and every other line is as it was written.
  lines[6] = "35";
  EXPECT_EQ(dir.read("SFDOORS.DAT"), crlfLines(lines));

  // A number the door uses still may not overflow.
  lines[10] = "5368709120";  // security level
  dir.write("SFDOORS.DAT", crlfLines(lines));
  try {
    runCall(dir.file("SFDOORS.DAT"));
    // Reached only if nothing was thrown. It records the failure without throwing, so the catch
    // below does not see it.
    ADD_FAILURE() << "no overflow";
  } catch (const base::DoorError& e) {
    EXPECT_EQ(e.number(), base::kOverflow);
  }
}

// After 9 the last character goes on with letters in either case: A is 10, b is 11 and Z is 10 +
// 25 = 35. A 0 gives node 1, the lowest node.
TEST(BbsVariants, DorinfoNodesAboveNineAreLetters) {
  struct Case {
    const char* file;
    int16_t node;
  } cases[] = {{"DORINFO1.DEF", 1},  {"DORINFO9.DEF", 9},  {"DORINFOA.DEF", 10},
               {"DORINFOb.DEF", 11}, {"DORINFOZ.DEF", 35}, {"DORINFO0.DEF", 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.file);
    TempDir dir;
    dir.write(k.file, crlfLines(testing_support::dorinfoFixture()));
    EXPECT_EQ(runCall(dir.file(k.file)).nodeNumber, k.node);
  }
  // Named in upper case by the configuration, the lower-case file is still found.
  TempDir dir;
  dir.write("dorinfob.def", crlfLines(testing_support::dorinfoFixture()));
  EXPECT_EQ(runCall(dir.file("DORINFOB.DEF")).nodeNumber, 11);
  // The first 14 characters are the 12 of the board name plus CR LF, so the file under its
  // lower-case name still holds the board's first line after the write-back.
  EXPECT_EQ(dir.read("dorinfob.def").substr(0, 14), "TIDEWELL BBS\r\n");
}

TEST(BbsVariants, ShortUsersSysOfANewVersionIsReadAndWrittenAtItsLength) {
  TempDir dir;
  // Starts from the fixture made for 1450 and overwrites the 16-bit number at offset 0 with 1530,
  // so a newer version number sits on a short 258-byte record.
  const std::string users = testing_support::usersSysFixture(1450).i16(0, 1530).bytes;
  ASSERT_EQ(users.size(), 258u);
  auto s = testing_support::installPcboard(dir, testing_support::pcboardSysFixture().bytes,
                                           testing_support::userRecordFixture().bytes, users);
  const auto c = runCall(s.usersSys);
  EXPECT_EQ(c.usersSysVersion, 1530);
  EXPECT_EQ(c.userName, "JOHN Q PUBLIC");
  EXPECT_EQ(c.alias, "");
  // The expected file is the same 258 bytes with two changes: the byte at 39 becomes 1 and the six
  // characters "14:30 " go in at 134. The record must not grow to suit its version number.
  EXPECT_EQ(dir.read("USERS.SYS"), Record(258).raw(0, users).byte(39, 1).raw(134, "14:30 ").bytes);

  dir.write("USERS.SYS", users.substr(0, 200));  // shorter than any record
  try {
    runCall(s.usersSys);
    ADD_FAILURE() << "no error";
  } catch (const base::DoorError& e) {
    EXPECT_EQ(e.number(), base::kInputPastEnd);
  }
}

// Covers two ways of losing the user record: PCBOARD.DAT is present but the user file it names is
// gone, or both are gone. The name still comes from PCBOARD.SYS, while city and security level
// stay at their empty values.
TEST(BbsVariants, PcboardSysWithoutPcboardDatOrUserFile) {
  for (bool withDat : {false, true}) {
    SCOPED_TRACE(withDat ? "PCBOARD.DAT names a missing user file" : "no PCBOARD.DAT");
    TempDir dir;
    const std::string sys = testing_support::pcboardSysFixture().bytes;
    auto s = testing_support::installPcboard(dir, sys, testing_support::userRecordFixture().bytes);
    base::files::remove(withDat ? s.usersFile : s.pcboardDat);
    if (!withDat) base::files::remove(s.usersFile);
    std::vector<std::string> notes;
    auto c = runCall(s.pcboardSys, &notes);
    EXPECT_EQ(c.userName, "JOHN Q PUBLIC");
    EXPECT_EQ(c.city, "");
    EXPECT_EQ(c.securityLevel, 0);
    // An ASSERT, because notes[0] is read next and would be out of range on an empty list.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("user file was not found"), std::string::npos) << notes[0];
    // Only two 16-bit fields may differ from the file as read: 30 at offset 54 and 35 at offset
    // 109, the same minutes used and time left that the text formats get back.
    EXPECT_EQ(dir.read("PCBOARD.SYS"), Record(128).raw(0, sys).i16(54, 30).i16(109, 35).bytes);
    EXPECT_FALSE(base::files::exists(s.usersFile));

    // A Goodbye writes no caller log when PCBOARD.DAT named none.
    c.loggingOff = true;
    // This second write, now with loggingOff set, must not create the user file either. CALLER3
    // appears only in the pass that kept PCBOARD.DAT.
    dropfiles::writeDropFile(c, testing_support::writeContext());
    EXPECT_FALSE(base::files::exists(s.usersFile));
    EXPECT_EQ(base::files::exists(dir.file("CALLER3")), withDat);
  }
}

TEST(BbsVariants, EmptyCutShortAndOversizedFilesAreRefusedAndLeftAsTheyAre) {
  auto doorSys = [](size_t lines) {
    auto l = testing_support::doorSysFixture();
    l.resize(lines);
    return crlfLines(l);
  };
  auto blankName = testing_support::doorSysFixture();
  blankName[9] = "   ";
  auto longLine = testing_support::doorSysFixture();
  // 1 << 20 is 1048576 characters on one line. The huge file below passes the same size with many
  // short lines, so the line length and the whole length are tested apart.
  longLine[10] = std::string(1 << 20, 'S');
  std::string huge = crlfLines(testing_support::doorSysFixture());
  while (huge.size() <= (1 << 20)) huge += "padding line\r\n";
  struct Case {
    const char* what;
    const char* file;
    std::string data;
    int error;
  } cases[] = {
      {"empty DOOR.SYS", "DOOR.SYS", "", base::kInputPastEnd},
      {"DOOR.SYS without the time left", "DOOR.SYS", doorSys(18), base::kInputPastEnd},
      {"DOOR.SYS with a blank name", "DOOR.SYS", crlfLines(blankName), base::kInputPastEnd},
      {"DOOR.SYS with a 1 MB line", "DOOR.SYS", crlfLines(longLine), base::kLineBufferOverflow},
      {"DOOR.SYS over 1 MB", "DOOR.SYS", huge, base::kLineBufferOverflow},
      {"empty CALLINFO.BBS", "CALLINFO.BBS", "", base::kInputPastEnd},
      {"empty DORINFO1.DEF", "DORINFO1.DEF", "\r\n\r\n", base::kInputPastEnd},
      {"empty SFDOORS.DAT", "SFDOORS.DAT", "", base::kInputPastEnd},
      {"empty TRIBBS.SYS", "TRIBBS.SYS", "", base::kInputPastEnd},
      {"empty GTUSER.BBS", "GTUSER.BBS", "", base::kInputPastEnd},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TempDir dir;
    dir.write(k.file, k.data);
    try {
      runCall(dir.file(k.file));
      ADD_FAILURE() << "not refused";
    } catch (const base::DoorError& e) {
      EXPECT_EQ(e.number(), k.error);
      // The text is checked as well as the number, so the message has to say that the file was
      // refused.
      EXPECT_NE(std::string(e.what()).find("refused"), std::string::npos) << e.what();
    }
    // Compared inside EXPECT_TRUE, so a mismatch does not print file contents of over a megabyte.
    EXPECT_TRUE(dir.read(k.file) == k.data);
  }
}

}  // namespace
