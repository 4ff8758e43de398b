// The built door end to end: started on a pseudo-terminal as a BBS starts it, driven by a
// scripted caller, checked by what the caller saw, the files left behind and the exit code.
#include <gtest/gtest.h>
#include <signal.h>

#include "app/events/event_record.h"
#include "base/files.h"
#include "door/door.h"
#include "tests/app/calendar_fixtures.h"
#include "tests/app/calendar_node.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_dir.h"

namespace {

using calendar_testing::CalendarNode;
using calendar_testing::reachMenu;
using calendar_testing::withoutEscapes;
using testing_support::PtySession;
using testing_support::TempDir;

using calendar_testing::kDoorSys;

using Node = calendar_testing::CallerNode;

// On the door's own terminal the console is drawn by changes only, so the special screen's
// pause (in the same place as the welcome's) is known by the screen itself.
bool passLocalScreens(PtySession& door) {
  if (!door.waitFor("to Continue")) return false;
  door.send("\r");
  if (!door.waitFor("Good to know")) return false;
  door.send("\r");
  return true;
}

TEST(EndToEnd, CallerQuitsAndDoorSysComesBack) {
  Node node;
  PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, node.dir.path());
  ASSERT_TRUE(reachMenu(door)) << door.output();
  door.send("q");
  EXPECT_EQ(door.waitExit(), 0);
  EXPECT_NE(door.output().find("Thank you for using "), std::string::npos) << door.output();
  std::vector<std::string> lines = node.lines();
  ASSERT_EQ(lines.size(), 32u);
  EXPECT_EQ(lines[9], "JANE DOE");
  EXPECT_EQ(lines[16], "12/18/26");  // the last-call date comes back as the BBS wrote it
  const std::string log = node.activityLog();
  EXPECT_NE(log.find("      > -=\xF0 Tidewell Calendar v2.2 \xF0=-\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("      > JANE DOE [ 17 ] entered Door at "), std::string::npos) << log;
  EXPECT_FALSE(std::filesystem::exists(node.dir.file("CHANGE.FIL")));  // nothing changed
}

TEST(EndToEnd, CallerWithoutAnsiIsToldAndNothingIsLogged) {
  Node node;
  PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, node.dir.path());
  EXPECT_EQ(door.waitExit(30000), 0);  // the queries go unanswered
  const std::string seen = withoutEscapes(door.output());
  EXPECT_NE(seen.find("Your term program must support ANSI to operate this door."),
            std::string::npos)
      << seen;
  EXPECT_NE(seen.find("Please load ANSI.SYS in your CONFIG.SYS and call back."), std::string::npos);
  EXPECT_EQ(seen.find("Selection"), std::string::npos);
  EXPECT_EQ(node.activityLog(), "");
  EXPECT_FALSE(std::filesystem::exists(node.dir.file("TIDWEL.CHK")));
  EXPECT_EQ(node.lines().size(), 32u);  // returned to the BBS with the drop file written back
}

TEST(EndToEnd, SecurityLevelOneBelowIsRefusedOnGreenAndTheLevelItselfAdmitted) {
  {
    Node node(21);
    PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, node.dir.path());
    EXPECT_TRUE(door.waitFor("Security Level"));  // the ANSI query answered on the way
    EXPECT_EQ(door.waitExit(30000), 0);
    const std::string& out = door.output();
    const size_t refusal =
        out.find("Your Security Level does not permit you access to Tidewell Calendar");
    ASSERT_NE(refusal, std::string::npos) << out;
    EXPECT_NE(out.rfind("42m", refusal), std::string::npos);  // on green
    EXPECT_EQ(node.activityLog(), "");
  }
  Node node(20);
  PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, node.dir.path());
  ASSERT_TRUE(reachMenu(door)) << door.output();
  door.send("q");
  EXPECT_EQ(door.waitExit(), 0);
}

TEST(EndToEnd, ThreeMenuVariantsWithTheirPromptsAndKeys) {
  struct Case {
    int editLevel;
    int events;
    bool goodbyeNo;
    const char* prompt;
    const char* refused;  // keys that must not start anything
  } cases[] = {
      {20, 2, false, "Selection : A/C/D/E/G/I/K/Q/V/T : ", "xz9"},
      {21, 2, false, "Selection : C/D/G/I/Q/V/T : ", "aek"},
      {20, 0, false, "Selection : A/C/G/I/Q : ", "vdekt"},
      {20, 2, true, "Selection : A/C/D/E/I/K/Q/V/T : ", "g"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prompt);
    Node node(0, c.editLevel, c.events);
    if (c.goodbyeNo) node.dir.write("GOODBYE.NO", "");
    PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, node.dir.path());
    ASSERT_TRUE(reachMenu(door)) << door.output();
    ASSERT_TRUE(door.waitFor(" : ", 10000, 2));
    EXPECT_NE(withoutEscapes(door.output()).find(c.prompt), std::string::npos)
        << withoutEscapes(door.output());
    // A refused key is asked again in place: the prompt comes back, the screen is not cleared.
    const size_t before = door.output().size();
    const std::string refused = c.refused;
    door.send(refused);
    ASSERT_TRUE(door.waitFor("Selection", 10000, 1 + refused.size()));
    EXPECT_EQ(door.output().find("\x1b[2J", before), std::string::npos);
    door.send("g");  // Goodbye ends with 62 when offered; otherwise it is one more refused key
    if (!c.goodbyeNo) {
      EXPECT_EQ(door.waitExit(), 62);
      continue;
    }
    ASSERT_TRUE(door.waitFor("Selection", 10000, 2 + refused.size()));
    door.send("q");
    EXPECT_EQ(door.waitExit(), 0);
  }
}

TEST(EndToEnd, EmptyCalendarBelowTheEditLevelShowsTheMessageAndEnds) {
  Node node(0, 21, 0);
  PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, node.dir.path());
  ASSERT_TRUE(door.waitFor("\x1b[6n"));
  door.answerAnsiQueries();
  ASSERT_TRUE(door.waitFor("to Continue"));
  door.send("\r");
  ASSERT_TRUE(door.waitFor("to Continue", 10000, 2));
  door.send("\r");
  EXPECT_EQ(door.waitExit(30000), 0);
  const std::string seen = withoutEscapes(door.output());
  EXPECT_NE(seen.find("There are no events listed at this time for viewing."), std::string::npos);
  EXPECT_EQ(seen.find("Selection"), std::string::npos);
}

TEST(EndToEnd, ColourToggledThenQuitGivesTheBbsTheStartingSetting) {
  Node node;
  PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, node.dir.path());
  ASSERT_TRUE(reachMenu(door)) << door.output();
  door.send("c");
  ASSERT_TRUE(door.waitFor("Selection", 10000, 2));
  door.send("q");
  EXPECT_EQ(door.waitExit(), 0);
  std::vector<std::string> lines = node.lines();
  ASSERT_EQ(lines.size(), 32u);
  EXPECT_EQ(lines[19], "GR");
}

TEST(EndToEnd, LocalRunReadsItsItemsAndGivesTheSysopTheFullMenu) {
  Node node(0, 50);
  PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG", "LOCAL"}, node.dir.path());
  ASSERT_TRUE(passLocalScreens(door)) << door.output();
  ASSERT_TRUE(door.waitFor("Selection"));
  door.waitFor("the prompt's last letters", 1000);
  EXPECT_NE(withoutEscapes(door.output()).find("Selection : A/C/D/E/G/I/K/Q/V/T : "),
            std::string::npos)
      << withoutEscapes(door.output());
  door.send("q");
  EXPECT_EQ(door.waitExit(), 0);
  EXPECT_NE(node.activityLog().find("      > SysOp [ 0 ] entered Door at "), std::string::npos);
}

TEST(EndToEnd, ALocalRunWithoutTheCalendarsItemsTakesTheDefaultsAndSaysWhere) {
  struct Case {
    std::vector<std::string> arguments;  // after the program's name
    const char* told;
    const char* banner;
  } cases[] = {
      {{"LOCAL"},
       "No configuration file named: the calendar's items take their defaults",
       "Local presents"},
      {{"SHORT.CFG", "LOCAL"},
       "SHORT.CFG ends before the calendar's items: they take their defaults",
       "Harbor Light BBS presents"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    Node node;
    node.dir.write("SHORT.CFG", calendar_testing::kFrameworkLines);
    std::vector<std::string> argv = {TIDEWELL_BINARY};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    PtySession door(argv, node.dir.path());
    ASSERT_TRUE(door.waitFor(c.told)) << withoutEscapes(door.output());
    ASSERT_TRUE(passLocalScreens(door)) << door.output();
    ASSERT_TRUE(door.waitFor("Selection")) << withoutEscapes(door.output());
    EXPECT_NE(withoutEscapes(door.output()).find(c.banner), std::string::npos)
        << withoutEscapes(door.output());
    door.send("q");
    EXPECT_EQ(door.waitExit(), 0);
    // The defaults keep the activity log in the program directory.
    EXPECT_NE(node.dir.read("ACTIVITY.001").find("      > SysOp [ "), std::string::npos);
  }
}

TEST(EndToEnd, TooFewItemsOrAMissingFolderAreNamedOnStandardError) {
  struct Case {
    const char* what;
    std::function<void(const Node&)> spoil;
    const char* said;
  } cases[] = {
      {"items",
       [](const Node& n) {
         n.dir.write("TIDWEL.CFG", calendar_testing::kFrameworkLines + "0\r\n10\r\n");
       },
       "TIDWEL.CFG: configuration item 3 (editSecurityLevel) is missing"},
      {"USERS", [](const Node& n) { std::filesystem::remove_all(n.dir.file("USERS")); },
       "the USERS folder (the events file's home) is missing: "},
      {"AFILES", [](const Node& n) { std::filesystem::remove_all(n.dir.file("AFILES")); },
       "the AFILES folder (the events' ads) is missing: "},
      {"ACTIVITY", [](const Node& n) { std::filesystem::remove_all(n.dir.file("ACTIVITY")); },
       "the activity-log folder of configuration item 8 is missing: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Node node;
    c.spoil(node);
    PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, node.dir.path(), {},
                    node.dir.file("door.log"));
    ASSERT_TRUE(door.waitFor("\x1b[6n"));
    door.answerAnsiQueries();
    EXPECT_EQ(door.waitExit(), door::kFailureExitCode);
    const std::string log = node.dir.read("door.log");
    EXPECT_NE(log.find(c.said), std::string::npos) << log;
    // The error line keeps its form, and the reason follows it on a line of its own.
    const std::vector<std::string> errors = base::files::splitLines(node.dir.read("PRTICO.ERR"));
    ASSERT_EQ(errors.size(), 2u) << node.dir.read("PRTICO.ERR");
    EXPECT_TRUE(errors[0].starts_with("Portico: ERROR # ")) << errors[0];
    EXPECT_NE(errors[0].find(" AT "), std::string::npos) << "ends with its time: " << errors[0];
    EXPECT_TRUE(errors[1].starts_with(std::string("    ") + c.said)) << errors[1];
  }
}

TEST(EndToEnd, HangUpAndSignalsAreALostCarrier) {
  for (int sig : {0, SIGHUP, SIGTERM}) {
    Node node;
    PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, node.dir.path());
    ASSERT_TRUE(reachMenu(door)) << door.output();
    if (sig == 0)
      door.hangUp();
    else
      door.signal(sig);
    EXPECT_EQ(door.waitExit(), 0) << sig;
    EXPECT_EQ(door.output().find("Thank you for using"), std::string::npos) << sig;
    EXPECT_EQ(node.lines().size(), 32u) << sig;  // the drop file is still written back
  }
}

TEST(EndToEnd, LocalCallFromTheBbsConsoleUsesTheDoorsOwnTerminal) {
  // COM0 in DOOR.SYS: the sysop sits at the BBS's console, which is the door's own terminal.
  Node node;
  std::string local = kDoorSys;
  local.replace(0, 5, "COM0:");
  node.dir.write("DOOR.SYS", local);
  PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, node.dir.path());
  EXPECT_TRUE(door.waitFor("HOME=Help"));  // the status rows are drawn there too
  ASSERT_TRUE(passLocalScreens(door)) << door.output();
  ASSERT_TRUE(door.waitFor("Selection"));
  door.send("q");
  EXPECT_EQ(door.waitExit(), 0);
  EXPECT_EQ(node.lines()[0], "COM0:");
}

TEST(EndToEnd, MissingDropFileIsLoggedAndTold) {
  TempDir dir;
  dir.write("TIDWEL.CFG", "DOOR.SYS\r\nHarbor Light BBS\r\nMorgan\r\nTidewater\r\n");
  PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, dir.path());
  EXPECT_EQ(door.waitExit(), door::kFailureExitCode);
  EXPECT_EQ(dir.read("PRTICO.ERR").rfind("Portico: ERROR #  53  in Line 30  ON ", 0), 0u);
  // Standard error is the caller's terminal here, so the reason stays off the line.
  EXPECT_EQ(door.output().find("Error reading System File"), std::string::npos) << door.output();

  // With standard error going to the BBS's door log, the sysop reads the reason there.
  PtySession logged({TIDEWELL_BINARY, "TIDWEL.CFG"}, dir.path(), {}, dir.file("door.log"));
  EXPECT_EQ(logged.waitExit(), door::kFailureExitCode);
  const std::string log = dir.read("door.log");
  EXPECT_NE(log.find("Error reading System File!!"), std::string::npos) << log;
  EXPECT_NE(log.find("error 53 (File not found) at location 30"), std::string::npos) << log;
}

}  // namespace
