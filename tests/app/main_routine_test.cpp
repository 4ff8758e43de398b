// The main routine after the door's start, on the door fixture: calendar sysops from SYSOP.CL,
// the special screen's choice, and a stop that names what is missing.
#include "app/main_routine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/events/event_record.h"
#include "base/files.h"
#include "tests/app/calendar_fixtures.h"
#include "tests/app/calendar_node.h"
#include "tests/support/door_fixture.h"
#include "tests/support/pyte_screen.h"

namespace {

using testing_support::DoorFixture;

struct StartFixture : DoorFixture {
  // `answersAnsi`: the caller's terminal answers the ANSI query.
  explicit StartFixture(bool answersAnsi = true) {
    for (const char* folder : {"USERS", "AFILES", "ACTIVITY", "SCREENS", "BULLETIN"})
      std::filesystem::create_directories(home.file(folder));
    home.write("SCREENS/WELCOME.ANS", "WELCOME IN COLOUR\r\n");
    home.write("SCREENS/WELCOME.ASC", "WELCOME IN PLAIN TEXT\r\n");
    d.caller.securityLevel = 20;
    d.caller.comPortText = "COM1:";
    d.configLines = base::files::splitLines(calendar_testing::kFrameworkLines +
                                            calendar_testing::calendarItems(0, 20));
    d.configNext = 4;  // the framework read its four lines
    if (answersAnsi) line.type("\x1b[1;1R", 100);
  }
  // Runs to the end of the call with Enter for every pause and Q at the menu (or no key there
  // at all: the menu's time-out); the exit code.
  int run(bool quit = true) {
    for (int s = 10; s <= 40; s += 10) line.type("\r", s * 1000);
    if (quit) line.type("q", 60000);
    try {
      app::serveCaller(d);
    } catch (const door::EndProgram& end) {
      return end.exitCode;
    }
    return -1;
  }
};

TEST(MainRoutine, ACallerWithoutAnsiReadsTheRefusalOnTwoLines) {
  StartFixture f(false);
  f.d.caller.ansi = false;  // the terminal never answered the query
  EXPECT_EQ(f.run(), 0);
  // The sent bytes are replayed on an 80 by 24 terminal, because the point is where the text
  // lands, not just that it was sent.
  const testing_support::TerminalScreen screen = testing_support::feedTerminal(f.line.sent, 80, 24);
  ASSERT_EQ(screen.error, "");
  const std::string first = "Your term program must support ANSI to operate this door.";
  const std::string second = "Please load ANSI.SYS in your CONFIG.SYS and call back.";
  size_t row = 0;
  while (row < screen.rows.size() && !screen.rows[row].starts_with(first)) ++row;
  // Asks for row + 1 so that the check covers both a first line that was not found and one on the
  // last row, where reading the second line would run past the end.
  ASSERT_LT(row + 1, screen.rows.size()) << "the refusal is not at the start of a row";
  // Comparing the full 80 columns also shows that nothing else shares the row with the message.
  EXPECT_EQ(screen.rows[row], first + std::string(80 - first.size(), ' '));
  EXPECT_EQ(screen.rows[row + 1], second + std::string(80 - second.size(), ' '));
}

TEST(MainRoutine, SysopListGrantsCalendarSysopRights) {
  // Case does not matter, so "jane doe" on the second line grants the rights. A trailing blank
  // does: "JANE DOE " is not the caller's name. An empty list and a missing one both grant
  // nothing.
  struct Case {
    const char* list;  // nullptr: no SYSOP.CL
    bool sysop;
  } cases[] = {
      {"MORGAN\r\njane doe\r\n", true}, {"JANE DOE \r\n", false}, {"", false}, {nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list ? c.list : "(none)");
    StartFixture f;
    if (c.list) f.home.write("SYSOP.CL", c.list);
    EXPECT_EQ(f.run(), 0);
    EXPECT_EQ(f.d.caller.sysopPrivilege, c.sysop);
    if (c.list) {
      EXPECT_EQ(f.home.read("SYSOP.CL"), c.list);  // looked at, never changed
    }
  }
}

// A colour caller gets the .ANS picture, or the .ASC text when there is no picture. A caller
// without colour gets the text or nothing; a picture alone is not shown to them.
TEST(MainRoutine, SpecialScreenByColourAndPresence) {
  struct Case {
    bool color, ans, asc;
    const char* shown;  // nullptr: no special screen, no pause for it
  } cases[] = {
      {true, true, true, "SPECIAL PICTURE"}, {true, false, true, "SPECIAL TEXT"},
      {false, true, true, "SPECIAL TEXT"},   {false, true, false, nullptr},
      {true, false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.color << c.ans << c.asc);
    StartFixture f;
    f.d.caller.color = c.color;
    if (c.ans) f.home.write("SCREENS/SPECIAL.ANS", "SPECIAL PICTURE\r\n");
    if (c.asc) f.home.write("SCREENS/SPECIAL.ASC", "SPECIAL TEXT\r\n");
    EXPECT_EQ(f.run(), 0);
    const std::string sent = f.takeSent();
    EXPECT_NE(sent.find(c.color ? "WELCOME IN COLOUR" : "WELCOME IN PLAIN TEXT"),
              std::string::npos);
    // Counts the pause prompts. One comes in each case, and a special screen brings a second, so a
    // screen skipped together with its pause, or a pause left without its screen, changes the
    // number.
    size_t pauses = 0;
    for (size_t at = sent.find("to Continue"); at != std::string::npos;
         at = sent.find("to Continue", at + 1))
      ++pauses;
    EXPECT_EQ(pauses, c.shown ? 2u : 1u);
    if (c.shown) {
      EXPECT_NE(sent.find(c.shown), std::string::npos);
    }
    // The kind not chosen must be absent: the picture where the text was due, the text in the
    // other cases.
    EXPECT_EQ(sent.find(c.shown && std::string(c.shown) == "SPECIAL TEXT" ? "SPECIAL PICTURE"
                                                                          : "SPECIAL TEXT"),
              std::string::npos);
  }
}

// A call that changed the calendar (here a kill) and then timed out at the menu still leaves
// the bulletins as the events now are.
TEST(MainRoutine, ACallThatTimesOutAfterAChangeWritesTheBulletins) {
  StartFixture f;
  f.home.write("SYSOP.CL", "JANE DOE\r\n");
  f.home.write("USERS/TIDWEL.DAT",
               app::events::encodeRecord(calendar_testing::event("Killed one", 2027, 1, 14)) +
                   app::events::encodeRecord(calendar_testing::event("Coming", 2027, 1, 15)));
  f.line.type("k", 60000);
  f.line.type("y", 62000);
  f.line.type("q", 64000);  // the walk ends, the file is packed, the menu comes back
  EXPECT_EQ(f.run(false), 0);
  const std::string log = f.home.read("ACTIVITY/ACTIVITY.001");
  ASSERT_NE(log.find("Killed one"), std::string::npos) << log;
  EXPECT_NE(log.find("Logged off for inactivity"), std::string::npos) << log;
  const std::string bulletin = f.home.read("BULLETIN/EVENTS.ANS");
  EXPECT_NE(bulletin.find("Coming"), std::string::npos);
  EXPECT_EQ(bulletin.find("Killed one"), std::string::npos);
  EXPECT_NE(f.home.read("BULLETIN/EVENTS.TXT").find("Coming"), std::string::npos);
}

// Bulletins an earlier call or import owes are written as the next call starts, once.
TEST(MainRoutine, TheNextCallWritesTheBulletinsThatAreOwed) {
  StartFixture f;
  f.home.write("USERS/TIDWEL.DAT",
               app::events::encodeRecord(calendar_testing::event("Coming", 2027, 1, 15)));
  f.home.write("USERS/TIDWEL.OWE", "");
  EXPECT_EQ(f.run(), 0);
  EXPECT_NE(f.home.read("BULLETIN/EVENTS.ANS").find("Coming"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(f.home.file("USERS/TIDWEL.OWE")));
  EXPECT_NE(f.home.read("ACTIVITY/ACTIVITY.001")
                .find("      $ Wrote the bulletins an earlier call or import left owed.\r\n"),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(f.home.file("CHANGE.FIL"))) << "the call changed nothing";
}

TEST(MainRoutine, MissingItemStopsWithItsNameOnTheConsoleAndInTheErrorLog) {
  StartFixture f;
  f.d.configLines.resize(9);
  EXPECT_EQ(f.run(), door::kFailureExitCode);
  const std::string said =
      "TIDWEL.CFG: configuration item 6 (asciiBulletinFile) is missing: the configuration file "
      "ends before line 10";
  ASSERT_FALSE(f.d.sysopMessages.empty());
  EXPECT_EQ(f.d.sysopMessages.back(), said);
  // The console row holds 80 columns, so it shows the start of the message, while the sysop
  // message keeps it whole.
  EXPECT_EQ(f.consoleRow(18), said.substr(0, 80));
  // rfind with position 0 matches at the very start or not at all, which leaves the date and time
  // after "ON" free to vary.
  EXPECT_EQ(f.home.read("PRTICO.ERR").rfind("Portico: ERROR #  62  in Line 200  ON ", 0), 0u);
  // The stop comes before the activity log is opened, so a call that never started leaves no log
  // behind.
  EXPECT_FALSE(std::filesystem::exists(f.home.file("ACTIVITY/ACTIVITY.001")));
}

}  // namespace
