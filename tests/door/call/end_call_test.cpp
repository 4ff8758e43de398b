// The end of the call: farewells, write-back, log-off and hang-up, exit codes; the error log.
#include "door/call/end_call.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/files.h"
#include "door/error_trap.h"
#include "door/line/caller_line.h"
#include "door/output/output.h"
#include "tests/support/door_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::DoorFixture;
using testing_support::TempDir;

// A DOOR.SYS caller of a door run in the fixture's scratch program directory.
struct EndFixture : DoorFixture {
  // A second name for the base fixture's directory, not another directory. The base is constructed
  // first, so the reference binds to an object that already exists.
  const TempDir& dir = home;
  EndFixture() : DoorFixture({2026, 12, 22, 12, 0, 0, 0}) {
    d.caller.comPortText = "COM1:";
    d.caller.minutesUsed = 7;
  }
  // endCall is expected not to return: untilCallEnds hands back the exit code with which the
  // program ended. A plain return is recorded as a failure and gives -1, a code that no test here
  // expects.
  int end(const char* code) {
    if (const auto exit = testing_support::untilCallEnds(d, [&] { door::endCall(d, code); }))
      return *exit;
    ADD_FAILURE() << "endCall returned";
    return -1;
  }
};

TEST(EndOfCall, NormalQuitSaysGoodbyeAndWritesBack) {
  EndFixture f;
  // Lower case here, upper case in later tests: both must take the path with the farewell.
  EXPECT_EQ(f.end("y"), 0);
  EXPECT_NE(f.line.sent.find("Thank you for using "), std::string::npos);
  EXPECT_NE(f.line.sent.find("Tidewell Calendar"), std::string::npos);
  EXPECT_NE(f.line.sent.find("Please wait while "), std::string::npos);
  EXPECT_NE(f.line.sent.find("Harbor Light BBS"), std::string::npos);
  EXPECT_EQ(f.line.sent.find("ATH1"), std::string::npos);
  EXPECT_TRUE(base::files::exists(f.dir.file("DOOR.SYS")));
  EXPECT_FALSE(f.line.isOpen());
  // The farewell is drained to the caller before the line is let go.
  ASSERT_GE(f.line.events.size(), 2u);
  // The size check has to come first: with fewer than two events the unsigned size() - 2 would
  // wrap round and index far outside the vector.
  EXPECT_EQ(f.line.events[f.line.events.size() - 2], "drain");
  EXPECT_EQ(f.line.events.back(), "close");
}

TEST(EndOfCall, FarewellForACallerWithoutAnsiIsPushedRightByBlanks) {
  EndFixture f;
  f.plainCaller();
  f.end("Y");
  // "Thank you for using Tidewell Calendar" is 37 characters: (80 - 37) / 2 = 21 blanks.
  EXPECT_NE(
      f.line.sent.find("\r\n" + std::string(21, ' ') + "Thank you for using Tidewell Calendar"),
      std::string::npos)
      << testing_support::escaped(f.line.sent);
  EXPECT_EQ(f.line.sent.find("\x1b["), std::string::npos);
}

// The exit code follows the drop file's kind (62 for DOOR.SYS, 1 for CALLINFO.BBS), while the
// hang-up follows the line: the second case has no modem, yet still ends with 62.
TEST(EndOfCall, GoodbyeLogsOffAndHangsUpAModem) {
  struct Case {
    int16_t kind;
    bool modem;
    int exitCode;
  } cases[] = {
      {dropfiles::kDoorSys, true, 62},
      {dropfiles::kDoorSys, false, 62},
      {dropfiles::kCallinfoBbs, true, 1},
  };
  for (const auto& c : cases) {
    // Clock and line are declared before the fixture that borrows them. Locals are destroyed in
    // reverse order, so both outlive it.
    base::FakeClock clock({2026, 12, 22, 12, 0, 0, 0});
    serial::FakeLine modem(clock, c.modem);
    EndFixture f;
    f.d.platform.line.borrow(modem);
    int16_t status = 0;
    modem.open(1, status, false);
    f.d.caller.dropFileKind = c.kind;
    // The door has to wait on the clock the modem was built with, since the 8000 ms check below
    // reads this one and not the fixture's own.
    f.d.platform.clock.borrow(clock);
    EXPECT_EQ(f.end("G"), c.exitCode);
    EXPECT_TRUE(f.d.caller.loggingOff);
    EXPECT_NE(modem.sent.find("Minutes Used: "), std::string::npos);
    EXPECT_NE(modem.sent.find("Thanks for calling, JANE!"), std::string::npos);
    const bool hungUp = modem.sent.find("ATH1\r\n") != std::string::npos;
    // Comparing the two flags checks both directions: a modem must get the hang-up command, and a
    // line without one must not.
    EXPECT_EQ(hungUp, c.modem);
    if (c.modem) {
      std::vector<std::string> dtr;
      // Keeps just the events that begin with "dtr", so whatever else happened in between does not
      // matter. What remains must be one drop followed by one raise.
      for (const auto& e : modem.events)
        if (e.rfind("dtr", 0) == 0) dtr.push_back(e);
      EXPECT_EQ(dtr, (std::vector<std::string>{"dtr0", "dtr1"}));
      EXPECT_GE(clock.waitedMs(), 8000);
    }
    EXPECT_EQ(modem.sent.find("Thank you for using"), std::string::npos);
  }
}

TEST(EndOfCall, LostCarrierWritesBackWithoutFarewell) {
  EndFixture f;
  EXPECT_EQ(f.end("N"), 0);
  EXPECT_EQ(f.line.sent.find("Thank you"), std::string::npos);
  EXPECT_TRUE(base::files::exists(f.dir.file("DOOR.SYS")));
}

TEST(EndOfCall, CarrierLostDuringTheFarewellStillWritesBack) {
  EndFixture f;
  // The code is still "Y", so the farewell is begun and meets the loss itself, unlike "N" above,
  // which skips it. The exit code stays 0.
  f.line.watchCarrier();
  f.line.dropCarrierAt(0);
  EXPECT_EQ(f.end("Y"), 0);
  EXPECT_TRUE(base::files::exists(f.dir.file("DOOR.SYS")));
}

TEST(EndOfCall, ASendThatFindsTheCarrierGoneEndsTheCallAtThatSend) {
  // Sends outside the input engine too: each kind of output reports the loss to the door.
  const std::function<void(door::Door&)> sends[] = {
      [](door::Door& d) { door::showText(d, "hello"); },
      [](door::Door& d) { door::newLines(d, 1); },
      [](door::Door& d) { door::clearScreen(d, 0); },
  };
  // A fresh fixture for each send, so that a drop file written in one round cannot satisfy the
  // check in the next.
  for (const auto& send : sends) {
    EndFixture f;
    f.line.watchCarrier();
    f.line.dropCarrierAt(0);
    bool ranOn = false;
    // The result is an optional, and an empty one does not equal 0, so a send that simply returns
    // fails here as well as at ranOn.
    EXPECT_EQ(testing_support::untilCallEnds(f.d,
                                             [&] {
                                               send(f.d);
                                               ranOn = true;
                                             }),
              0);
    EXPECT_FALSE(ranOn);
    EXPECT_TRUE(base::files::exists(f.dir.file("DOOR.SYS")));
    EXPECT_EQ(f.line.sent.find("Thank you"), std::string::npos);  // no farewell to nobody
  }
}

TEST(EndOfCall, LocalRunTouchesNoDropFile) {
  EndFixture f;
  f.localCall();
  f.d.st.commandLine = "TIDWEL.CFG LOCAL";
  // The same "G" gives 62 for a DOOR.SYS caller on a line; a local run ends with 0.
  EXPECT_EQ(f.end("G"), 0);
  EXPECT_NE(f.consoleRow(f.d.console.row() - 1).find("Returning you to DOS"), std::string::npos);
  EXPECT_FALSE(base::files::exists(f.dir.file("DOOR.SYS")));
}

TEST(EndOfCall, NoDropFileReadShowsTheWritingError) {
  EndFixture f;
  f.d.caller.dropFileKind = dropfiles::kNone;
  EXPECT_EQ(f.end("N"), 0);
  // substr(19) skips 19 characters, so the message must start in column 20, counted from 1, with
  // nothing after it.
  EXPECT_EQ(f.consoleRow(20).substr(19), "Error writing System File!!");
  EXPECT_GE(f.clock.waitedMs(), 4000);
}

TEST(ErrorLog, LinesAreByteExact) {
  // Single-digit fields make the padding visible: month 3 must come out as 03 and hour 7 as 07,
  // while error number 8 stays unpadded between double spaces.
  base::LocalTime t{1996, 3, 5, 7, 8, 9, 0};
  EXPECT_EQ(door::errorLogLine(53, 0, t),
            "Portico: ERROR #  53  in Line 0  ON 03-05-1996 AT 07:08:09");
  EXPECT_EQ(door::errorLogLine(8, 30, t),
            "Portico: ERROR #  8  in Line 30  ON 03-05-1996 AT 07:08:09");
  // The pending form differs in its wording, "AT LINE" for "in Line"; the spacing and the time
  // stamp are the same.
  EXPECT_EQ(door::pendingErrorLogLine(61, 70, t),
            "Portico: ERROR #  61  AT LINE  70  ON 03-05-1996 AT 07:08:09");
}

TEST(ErrorLog, ReporterShowsLogsAndEnds) {
  EndFixture f;
  // Emptied so that the last check sees only what the reporter itself sends.
  f.line.sent.clear();
  int code = -1;
  try {
    door::reportError(f.d, 8, 0);
  } catch (const door::EndProgram& e) {
    code = e.exitCode;
  }
  EXPECT_EQ(code, door::kFailureExitCode);
  // The fixture's clock starts at 12:00:00, and two seconds of its time have gone by when the line
  // is stamped.
  EXPECT_EQ(f.dir.read("PRTICO.ERR"),
            "Portico: ERROR #  8  in Line 0  ON 12-22-2026 AT 12:00:02\r\n");
  EXPECT_EQ(f.consoleRow(20).substr(19), "Undefined error  Aborting.......");
  EXPECT_EQ(f.line.sent, "");  // nothing reaches the caller
}

TEST(ErrorLog, ReporterGivesAReasonInPlaceOfTheMessage) {
  EndFixture f;
  f.line.sent.clear();
  // waitedMs is a running total, so the pause is measured as a difference: pauseSeconds = 3 must
  // add at least 3000.
  const uint64_t waitedBefore = f.clock.waitedMs();
  int code = -1;
  try {
    door::reportError(
        f.d, 53, 200,
        {.reason = "TIDWEL.CFG: not found", .advice = "see the README", .pauseSeconds = 3});
  } catch (const door::EndProgram& e) {
    code = e.exitCode;
  }
  EXPECT_EQ(code, door::kFailureExitCode);
  // The first 35 characters end just before "ON", which leaves the time stamp out of the
  // comparison.
  EXPECT_EQ(f.dir.read("PRTICO.ERR").substr(0, 35), "Portico: ERROR #  53  in Line 200  ");
  EXPECT_EQ(f.consoleRow(18).substr(0, 21), "TIDWEL.CFG: not found");
  EXPECT_EQ(f.consoleRow(19).substr(0, 14), "see the README");
  EXPECT_EQ(f.consoleRow(20).find("Aborting"), std::string::npos);
  EXPECT_GE(f.clock.waitedMs() - waitedBefore, 3000u);
  // The sysop reads the reason as it is, without the number's own message.
  EXPECT_EQ(f.d.sysopMessages, std::vector<std::string>{"TIDWEL.CFG: not found"});
  EXPECT_EQ(f.line.sent, "");
}

TEST(ErrorLog, TrapsTurnFailuresIntoReports) {
  EndFixture f;
  f.d.st.location = 85;
  int code = -1;
  try {
    // The DoorError must not leave trapErrors as it is. Only EndProgram is caught below, so an
    // untranslated error would fail the test.
    door::trapErrors(f.d, [] { throw base::DoorError(base::kDiskFull, "write EVENTS.TXT: full"); });
  } catch (const door::EndProgram& e) {
    code = e.exitCode;
  }
  EXPECT_EQ(code, door::kFailureExitCode);
  EXPECT_EQ(f.dir.read("PRTICO.ERR").substr(0, 34), "Portico: ERROR #  61  in Line 85  ");
  // The sysop's line says what failed and names the step beside its number.
  const std::vector<std::string> expected = {
      "write EVENTS.TXT: full", "error 61 (Disk Full) at location 85 (last step: clearing a line)"};
  EXPECT_EQ(f.d.sysopMessages, expected);
}

}  // namespace
