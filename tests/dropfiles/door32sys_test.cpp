// DOOR32.SYS: the caller as BBS packages with different habits write it, the refusal of short
// and malformed files naming the line, and that nothing is written back.
#include "dropfiles/door32sys.h"

#include <gtest/gtest.h>

#include "base/error.h"
#include "dropfiles/caller.h"
#include "dropfiles/formats.h"
#include "tests/support/dropfiles_fixtures.h"

namespace {

using testing_support::crlfLines;

// A package that hands the door the caller's socket by number (0 and -1 for a local call),
// and writes minutes left.
const std::vector<std::string> kSocketHabit = {
    "2", "7", "38400", "Harbor Light BBS 1.2", "17", "Jane Doe", "JaneD", "20", "60", "1", "2"};
// A package that always writes 2 and -1 (the door is on standard input and output), seconds
// left on line 9, and counts the sysop as record 1.
const std::vector<std::string> kStdioHabit = {
    "2", "-1", "0", "Tide Pool BBS v3", "1", "John Q Public", "JQP", "100", "5400", "3", "4"};

// Reads from memory and then applies the invariants, as the start-up does, so the first name and
// the local flag are checked in their final state.
dropfiles::Caller read(const std::string& bytes) {
  dropfiles::Caller c;
  dropfiles::readDoor32Sys(c, bytes, testing_support::readContext());
  dropfiles::applyInvariants(c);
  return c;
}

// Takes the lines by value, so the shared constants stay unchanged and calls can be nested to
// replace two lines, as the comm type 0 case does. n counts from 1 and must be within the list.
std::vector<std::string> withLine(std::vector<std::string> lines, size_t n, const char* text) {
  lines[n - 1] = text;
  return lines;
}

TEST(Door32SysRead, TheCallerAsEachPackageWritesIt) {
  struct Case {
    const char* name;
    std::string bytes;
    int16_t commType;
    int32_t handle;
    const char* userName;
    const char* firstName;
    const char* alias;
    int32_t security;
    int16_t timeLimit;
    bool ansi;
    int16_t node;
    int16_t record;
    // True only in the case whose user record number is 1.
    bool sysop;
    bool local;
    const char* speed;
  } cases[] = {
      {"socket habit", crlfLines(kSocketHabit), 2, 7, "Jane Doe", "Jane", "JaneD", 20, 60, true, 2,
       17, false, false, "38400"},
      {"stdio habit, seconds left", crlfLines(kStdioHabit), 2, -1, "John Q Public", "John", "JQP",
       100, 90, true, 4, 1, true, false, "0"},
      {"comm type 0 is a caller on standard input and output, not a local call",
       crlfLines(withLine(withLine(kSocketHabit, 1, "0"), 2, "-1")), 0, -1, "Jane Doe", "Jane",
       "JaneD", 20, 60, true, 2, 17, false, false, "38400"},
      {"ASCII emulation, LF lines, blanks around",
       "1\n 3 \n2400\nOld BBS\n5\n  Ann Lee  \n\n10\n1440\n0\n1\n", 1, 3, "Ann Lee", "Ann", "", 10,
       1440, false, 1, 5, false, false, "2400"},
      {"a one-minute-over day is seconds", crlfLines(withLine(kSocketHabit, 9, "1441")), 2, 7,
       "Jane Doe", "Jane", "JaneD", 20, 24, true, 2, 17, false, false, "38400"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const dropfiles::Caller c = read(k.bytes);
    EXPECT_EQ(c.dropFileKind, dropfiles::kDoor32Sys);
    EXPECT_EQ(c.commType, k.commType);
    EXPECT_EQ(c.commHandle, k.handle);
    EXPECT_EQ(c.userName, k.userName);
    EXPECT_EQ(c.firstName, k.firstName);
    EXPECT_EQ(c.alias, k.alias);
    EXPECT_EQ(c.securityLevel, k.security);
    EXPECT_EQ(c.timeLimit, k.timeLimit);
    EXPECT_EQ(c.ansi, k.ansi);
    EXPECT_EQ(c.color, k.ansi);
    EXPECT_EQ(c.nodeNumber, k.node);
    EXPECT_EQ(c.userRecordNumber, k.record);
    EXPECT_EQ(c.sysopPrivilege, k.sysop);
    EXPECT_EQ(c.localMode, k.local);
    EXPECT_EQ(c.connectSpeed, k.speed);
    EXPECT_EQ(c.loginTime, "14:30");  // the file has no logon time: the call starts now
  }
}

// Line 9 in minutes or in seconds, as the package that names itself on line 4 writes it; a
// package that does not (or a board's own name there) is guessed: above a whole day, seconds.
TEST(Door32SysRead, TimeLeftAsThePackageOnLineFourCountsIt) {
  struct Case {
    const char* bbs;  // line 4
    const char* timeLeft;
    int16_t minutes;
  } cases[] = {
      {"WWIV 5.9.0.3759", "480", 8},  // 60 times the minutes
      {"WWIV 5.9.0.3759", "1440", 24},
      {"WWIV 5.9.0.3759", "86400", 1440},
      {"WWIV", "120", 2},  // a build without a version number
      {"wwiv 5.8.0", "60", 1},
      {"WWIV v5.00", "45", 45},  // the old builds, some of which wrote minutes
      {"WWIV v5.00", "2700", 45},
      {"WWIV Classic BBS", "60", 60},  // a board's name, not the package
      {"WWIV Classic BBS", "1441", 24},
      {"Synchronet BBS for Linux  Version 3.21", "2000", 2000},  // minutes, even above a day
      {"Synchronet BBS for Win32  Version 3.19", "24", 24},
      {"Mystic 1.12 A48", "1500", 1500},
      {"Mystic", "58", 58},
      {"Mysticland", "2000", 33},
      {"Harbor Light BBS 1.2", "546", 546},
      {"Harbor Light BBS 1.2", "5400", 90},
      {"", "1440", 1440},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.bbs) + ", " + k.timeLeft);
    const dropfiles::Caller c =
        read(crlfLines(withLine(withLine(kSocketHabit, 4, k.bbs), 9, k.timeLeft)));
    EXPECT_EQ(c.timeLimit, k.minutes);
    EXPECT_EQ(c.dropBbsName, k.bbs);
  }
}

// Each refusal must give the right error number and name the line, counted from 1. Missing lines
// and a blank name count as input that ended early, text in a number field as a type mismatch,
// negative values as an illegal call and numbers too large as an overflow.
TEST(Door32SysRead, ShortOrMalformedFilesAreRefusedNamingTheLine) {
  struct Case {
    std::string bytes;
    int number;
    const char* named;
  } cases[] = {
      {"", base::kInputPastEnd, "line 1 (the comm type) is missing"},
      {crlfLines({kSocketHabit.begin(), kSocketHabit.end() - 1}), base::kInputPastEnd,
       "line 11 (the node) is missing"},
      {crlfLines(withLine(kSocketHabit, 2, "COM1")), base::kTypeMismatch,
       "line 2 (the comm handle) holds \"COM1\", not a number"},
      {crlfLines(withLine(kSocketHabit, 2, "")), base::kTypeMismatch, "line 2 (the comm handle)"},
      {crlfLines(withLine(kSocketHabit, 2, "-")), base::kTypeMismatch, "line 2 (the comm handle)"},
      {crlfLines(withLine(kSocketHabit, 1, "3")), base::kOverflow, "line 1 (the comm type)"},
      {crlfLines(withLine(kSocketHabit, 5, "1x")), base::kTypeMismatch, "line 5"},
      {crlfLines(withLine(kSocketHabit, 6, "  ")), base::kInputPastEnd,
       "line 6 (the real name) is blank"},
      {crlfLines(withLine(kSocketHabit, 8, "-5")), base::kIllegalFunctionCall,
       "line 8 (the security level) holds \"-5\", a negative number"},
      {crlfLines(withLine(kSocketHabit, 9, "-10")), base::kIllegalFunctionCall, "line 9"},
      {crlfLines(withLine(kSocketHabit, 9, "99999999999")), base::kOverflow, "line 9"},
      {crlfLines(withLine(kSocketHabit, 9, "9999999999999999999999")), base::kOverflow, "line 9"},
      {crlfLines(withLine(kSocketHabit, 11, "-1")), base::kIllegalFunctionCall, "line 11"},
      {crlfLines(withLine(kSocketHabit, 11, "40000")), base::kOverflow, "line 11"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.named);
    try {
      read(k.bytes);
      ADD_FAILURE() << "accepted";
    } catch (const base::DoorError& e) {
      EXPECT_EQ(e.number(), k.number);
      // The expected text is searched for with "DOOR32.SYS " in front, so the message must name
      // the file directly before the line.
      EXPECT_NE(std::string(e.what()).find(std::string("DOOR32.SYS ") + k.named), std::string::npos)
          << e.what();
    }
  }
}

TEST(Door32SysFile, ChosenByItsNameAndNeverWrittenBack) {
  for (const char* path : {"/home/bbs/node1/door32.sys", "C:\\BBS\\NODE1\\DOOR32.SYS"})
    EXPECT_EQ(dropfiles::chooseKind(path), dropfiles::kDoor32Sys) << path;
  testing_support::TempDir dir;
  const std::string bytes = crlfLines(kSocketHabit);
  dir.write("DOOR32.SYS", bytes);
  dropfiles::Caller c;
  c.dropFilePath = dir.file("DOOR32.SYS");
  dropfiles::readDropFile(dropfiles::kDoor32Sys, c, testing_support::readContext());
  EXPECT_EQ(c.userName, "Jane Doe");
  // A changed time left and a logoff are the changes that other formats carry back to the BBS.
  // Setting both here gives the writer something to write if it ever touched the file.
  c.timeLeft = 3;
  c.loggingOff = true;
  // The write reports success while the bytes stay the same, so true here means that the kind was
  // handled.
  EXPECT_TRUE(dropfiles::writeDropFile(c, testing_support::writeContext()));
  EXPECT_EQ(dir.read("DOOR32.SYS"), bytes);
  // With nothing written to the file, the format entry still has an exit code for a Goodbye, and
  // it must stay 62.
  EXPECT_EQ(dropfiles::formatOf(dropfiles::kDoor32Sys)->goodbyeExitCode, 62);
}

}  // namespace
