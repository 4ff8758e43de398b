// The main menu on the door fixture: its variants, the prompt that re-asks in place, the colour
// toggle, the dedication, the keys still to come, and the three ways the call ends from it.
#include "app/menu/main_menu.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/events/event_record.h"
#include "door/console/attribute.h"
#include "door/console/console.h"
#include "door/output/output.h"
#include "tests/app/call_fixture.h"
#include "tests/support/pyte_screen.h"
#include "tests/support/sent_snapshot.h"

namespace {

using app::menu::menuVariant;
using calendar_testing::CallFixture;

// Runs the menu to the end of the call; the exit code.
int runMenu(CallFixture& f) {
  // The menu ends by throwing EndProgram with the exit code, so the throw is the normal way out
  // and a return is the failure.
  try {
    app::menu::runMainMenu(f.call);
  } catch (const door::EndProgram& end) {
    return end.exitCode;
  }
  ADD_FAILURE() << "the menu returned";
  return -1;
}

// Moves on by one character after a match, so overlapping matches would count too; the texts
// searched for here cannot overlap themselves.
size_t occurrences(const std::string& text, const std::string& needle) {
  size_t n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

TEST(MainMenuVariant, ChosenByCountAndLevel) {
  struct Case {
    int32_t count, level;
    bool goodbye;
    const char* screen;  // nullptr: nothing to do
    const char* keys;
    const char* prompt;
    int16_t row;
  } cases[] = {
      {3, 20, true, "\\EVTMENU", "ACEHIKQVT*DG",
       "Selection : }A}/}C}/}D}/}E}/}G}/}I}/}K}/}Q}/}V}/}T} : ", 16},
      {3, 25, false, "\\EVTMENU", "ACEHIKQVT*D",
       "Selection : }A}/}C}/}D}/}E}/}I}/}K}/}Q}/}V}/}T} : ", 16},
      {3, 19, true, "\\EVTMENU1", "CHIQVT*DG", "Selection : }C}/}D}/}G}/}I}/}Q}/}V}/}T} : ", 16},
      {3, -1, false, "\\EVTMENU1", "CHIQVT*D", "Selection : }C}/}D}/}I}/}Q}/}V}/}T} : ", 16},
      {0, 20, true, "\\EVTMENU2", "ACHIQ*G", "Selection : }A}/}C}/}G}/}I}/}Q} : ", 14},
      {0, 20, false, "\\EVTMENU2", "ACHIQ*", "Selection : }A}/}C}/}I}/}Q} : ", 14},
      {0, 19, true, nullptr, "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " records, level " << c.level);
    const std::optional<app::menu::MenuVariant> v =
        menuVariant(c.count, c.level, 20, {.goodbye = c.goodbye});
    ASSERT_EQ(v.has_value(), c.screen != nullptr);
    if (!v) continue;
    EXPECT_EQ(v->screenName, c.screen);
    EXPECT_EQ(v->keys, c.keys);
    EXPECT_EQ(v->prompt, c.prompt);
    EXPECT_EQ(v->promptRow, c.row);
  }
  // With the month at a glance offered, M joins the two menus that have events to show.
  const Case withMonth[] = {
      {3, 20, true, "\\EVTMENU", "ACEHIKQVT*DMG",
       "Selection : }A}/}C}/}D}/}E}/}G}/}I}/}K}/}M}/}Q}/}V}/}T} : ", 16},
      {3, 19, false, "\\EVTMENU1", "CHIQVT*DM", "Selection : }C}/}D}/}I}/}M}/}Q}/}V}/}T} : ", 16},
      {0, 20, true, "\\EVTMENU2", "ACHIQ*G", "Selection : }A}/}C}/}G}/}I}/}Q} : ", 14},
  };
  for (const Case& c : withMonth) {
    SCOPED_TRACE(testing::Message() << c.count << " records, level " << c.level << ", with M");
    const std::optional<app::menu::MenuVariant> v =
        menuVariant(c.count, c.level, 20, {.goodbye = c.goodbye, .monthGrid = true});
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->keys, c.keys);
    EXPECT_EQ(v->prompt, c.prompt);
  }
  EXPECT_EQ(app::menu::nameBoxLeft(std::string(78, 'B')), 0);
  EXPECT_EQ(app::menu::nameBoxLeft("B"), 38);
  EXPECT_EQ(app::menu::nameBoxLeft(std::string(90, 'B')), 0);
}

TEST(MainMenu, DrawsOnceAndReasksInPlaceForKeysItDoesNotTake) {
  CallFixture f;
  f.addEvents(3);
  // Four keys the menu does not take: x, Enter, 5 and the minus sign. With the first question they
  // make the five prompts counted below.
  f.line.type("x\r5-");
  f.line.type("q", 5000);
  EXPECT_EQ(runMenu(f), 0);
  const std::string sent = f.takeSent();
  // One banner for five prompts shows that a rejected key repeats the question without drawing the
  // screen again.
  EXPECT_EQ(occurrences(sent, "presents"), 1u);
  EXPECT_EQ(occurrences(sent, "Selection"), 5u);  // asked, then again for each rejected key
}

TEST(MainMenu, BannerNameBoxCountLineAndPrompt) {
  CallFixture f;
  f.addEvents(3);
  f.line.type("q");
  EXPECT_EQ(runMenu(f), 0);
  // The caller's screen as it stood at the prompt (the end of the call cleared it since).
  const std::string sent = f.takeSent();
  door::Console screen;
  // Takes what was sent up to the first clear-screen after the prompt and replays it on a console
  // of its own. Without the cut the clearing at the end of the call would leave nothing to look
  // at.
  screen.write(sent.substr(0, sent.find("\x1b[2J", sent.find("Selection"))));
  auto row = [&](int r) {
    std::string s;
    for (int c = 1; c <= 80; ++c) s += static_cast<char>(screen.at(r, c).ch);
    // On a blank row nothing is found, and npos + 1 wraps to 0, which gives an empty string.
    return s.substr(0, s.find_last_not_of(' ') + 1);
  };
  EXPECT_EQ(row(1),
            std::string(13, ' ') + "\xB4 Harbor Light BBS presents Tidewell Calendar v2.2 \xC3");
  // The braces in the variant's prompt are gone from the screen, leaving the plain letters and
  // slashes.
  EXPECT_EQ(row(16), "Selection : A/C/D/E/G/I/K/Q/V/T :");
  EXPECT_EQ(row(20).substr(30),
            "\xBA"
            "Harbor Light BBS"
            "\xBA");  // box from column 31 to 48
  // Column 31 holds the box's side, so column 32 is the first letter of the name.
  EXPECT_EQ(screen.at(20, 32).attr, door::makeAttribute(15, 4));
  EXPECT_EQ(row(22), std::string(30, ' ') + "Event Listings : 3");
}

// A record left marked killed (a pack that a crash cut short) is not counted.
TEST(MainMenu, TheCountLeavesOutARecordMarkedKilled) {
  CallFixture f;
  f.addEvents(3);
  std::string bytes = f.home.read("USERS/TIDWEL.DAT");
  app::events::EventRecord second = app::events::decodeRecord(bytes.substr(512, 512));
  second.deletedFlag = app::events::kKilled;
  bytes.replace(512, 512, app::events::encodeRecord(second));
  f.home.write("USERS/TIDWEL.DAT", bytes);
  f.line.type("q");
  EXPECT_EQ(runMenu(f), 0);
  const std::string sent = f.takeSent();
  door::Console screen;
  screen.write(sent.substr(0, sent.find("\x1b[2J", sent.find("Selection"))));
  std::string row;
  for (int c = 1; c <= 80; ++c) row += static_cast<char>(screen.at(22, c).ch);
  EXPECT_EQ(row.substr(0, row.find_last_not_of(' ') + 1),
            std::string(30, ' ') + "Event Listings : 2");
}

TEST(MainMenu, ColourToggleSwitchesScreensAndIsGivenBackAtTheEnd) {
  CallFixture f;
  // The two files differ in their text, so the output tells which kind was sent at each drawing.
  f.home.write("SCREENS/EVTMENU.ANS", "COLOUR MENU\r\n");
  f.home.write("SCREENS/EVTMENU.ASC", "PLAIN MENU\r\n");
  f.addEvents(1);
  f.line.type("ccc");
  f.line.type("q", 1000);
  EXPECT_EQ(runMenu(f), 0);
  const std::string sent = f.takeSent();
  // Each search starts behind the match before it, so the four screens must appear in this order:
  // the first drawing and one after each of the three toggles.
  size_t at = 0;
  for (const char* screen : {"COLOUR MENU", "PLAIN MENU", "COLOUR MENU", "PLAIN MENU"}) {
    at = sent.find(screen, at);
    ASSERT_NE(at, std::string::npos) << screen;
    ++at;
  }
  EXPECT_TRUE(f.d.caller.color);  // three toggles left it clear; the start's setting is back
}

TEST(MainMenu, LeavingRewritesBulletinsAndLeavesTheNoticeOnlyAfterAChange) {
  // The iCalendar file and the web page of the host settings go with the bulletins.
  struct Case {
    const char* key;
    bool changed;
    int exitCode;
  } cases[] = {{"q", true, 0}, {"g", true, 62}, {"Q", false, 0}, {"G", false, 62}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << (c.changed ? " after a change" : ""));
    CallFixture f;
    f.addEvents(2);
    f.call.eventsChanged = c.changed;
    f.call.icsFile = "BULLETIN\\EVENTS.ICS";
    f.call.htmlFile = "BULLETIN/EVENTS.HTM";
    f.line.type(c.key);
    EXPECT_EQ(runMenu(f), c.exitCode);
    EXPECT_EQ(f.exists("BULLETIN/EVENTS.ANS"), c.changed);
    EXPECT_EQ(f.exists("BULLETIN/EVENTS.ICS"), c.changed);
    EXPECT_EQ(f.exists("BULLETIN/EVENTS.HTM"), c.changed);
    if (c.changed) {
      EXPECT_NE(f.home.read("BULLETIN/EVENTS.ICS").find("SUMMARY:Event 2\r\n"), std::string::npos);
      const std::string page = f.home.read("BULLETIN/EVENTS.HTM");
      EXPECT_NE(page.find("<h3>Event 2</h3>"), std::string::npos);
      EXPECT_NE(page.find("<a href=\"EVENTS.ICS\""), std::string::npos);
    }
    EXPECT_EQ(f.exists("BULLETIN/EVENTS.ASC"), c.changed);
    EXPECT_EQ(f.exists("CHANGE.FIL"), c.changed);
    if (c.changed) {
      EXPECT_EQ(f.home.read("CHANGE.FIL"), "");
    }
    EXPECT_EQ(f.d.caller.logoffFlag, c.exitCode == 62 ? "Y" : "");
  }
}

// A full disk at Q (the file-size limit refuses every write past it, in a child process): the
// caller reads that the calendar could not be saved because the disk is full, the call ends
// with its farewell and exit code, and the bulletins are owed to the next call.
TEST(MainMenu, AFullDiskAtQIsToldAndTheBulletinsAreOwed) {
  CallFixture f;
  f.addEvents(6);
  f.call.eventsChanged = true;
  f.line.type("q");
  const pid_t child = calendar_testing::spawn([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlim_t unlimited = limit.rlim_cur;
    limit.rlim_cur = 1024;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 90;
    const int code = runMenu(f);
    limit.rlim_cur = unlimited;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    f.home.write("sent", f.takeSent());
    return code;
  });
  ASSERT_EQ(calendar_testing::reap(child), 0);
  const std::string sent = f.home.read("sent");
  const size_t told = sent.find("Sorry, the calendar could not be saved: the disk is full.");
  EXPECT_NE(told, std::string::npos) << testing_support::escaped(sent);
  EXPECT_GT(sent.find("Thank you for using"), told);
  EXPECT_TRUE(f.exists("USERS/TIDWEL.OWE"));
  EXPECT_NE(f.activityLog().find("! The bulletins could not be written, error 61 (Disk Full)"),
            std::string::npos)
      << f.activityLog();
}

TEST(MainMenu, TimeOutLogsOffForInactivityWithoutTouchingTheBulletins) {
  CallFixture f;
  f.addEvents(2);
  f.home.write("BULLETIN/EVENTS.ANS", "old bulletin");
  f.call.eventsChanged = true;
  // No key follows this one, so the next wait runs into the time-out instead of a command.
  f.line.type("c");  // the colour toggle must not outlive the call
  EXPECT_EQ(runMenu(f), 0);
  // The fixture's clock is a fake one, so the 90 seconds of waiting are counted without being
  // spent.
  EXPECT_GE(f.clock.monotonicMs(), 90000);
  EXPECT_NE(f.activityLog().find("      + Logged off for inactivity.\r\n"), std::string::npos);
  // The notice is left because the events had changed, yet the bulletins are not rewritten on this
  // way out, unlike with Q or G.
  EXPECT_TRUE(f.exists("CHANGE.FIL"));
  EXPECT_EQ(f.home.read("BULLETIN/EVENTS.ANS"), "old bulletin");
  EXPECT_TRUE(f.d.caller.color);
}

TEST(MainMenu, AMissingMenuScreenIsToldOnAClearedScreen) {
  CallFixture f;
  f.addEvents(1);
  // Both kinds of all three menus go, so no other variant or colour setting can supply a screen.
  for (const char* name : {"EVTMENU", "EVTMENU1", "EVTMENU2"})
    for (const char* kind : {".ANS", ".ASC"})
      std::filesystem::remove(f.home.file(std::string("SCREENS/") + name + kind));
  // Leaves text on row 10 that a menu drawn without clearing first would keep.
  door::showText(f.d, "What the command before left", {.row = 10, .column = 1});
  testing_support::SentWhileShown atPrompt(f, 22, "Event Listings");
  // Has to be in place before the menu runs: the output wanted is that of the waiting prompt,
  // before the end of the call adds its own.
  f.d.platform.keyboard.borrow(atPrompt);
  f.line.type("q", 5000);
  EXPECT_EQ(runMenu(f), 0);
  const testing_support::TerminalScreen screen =
      testing_support::feedTerminal(atPrompt.sent, 80, 24);
  ASSERT_EQ(screen.error, "");
  // The rows here count from 0, so this is the screen's second row: 31 blanks, 15 characters and
  // 34 blanks make 80.
  EXPECT_EQ(screen.rows[1], std::string(31, ' ') + "File not found!" + std::string(34, ' '));
  // Index 9 is row 10, where the earlier text stood; blank, it proves the clearing.
  EXPECT_EQ(screen.rows[9], std::string(80, ' '));
}

TEST(MainMenu, GoodbyeNoTakesGAway) {
  CallFixture f;
  f.addEvents(1);
  // The file is empty because its presence alone takes Goodbye out of the menu.
  f.home.write("GOODBYE.NO", "");
  f.line.type("g");
  f.line.type("q", 1000);
  EXPECT_EQ(runMenu(f), 0);  // G was re-asked; Q returned to the BBS
  EXPECT_EQ(f.d.caller.logoffFlag, "");
  EXPECT_EQ(f.takeSent().find("}G}"), std::string::npos);
}

TEST(MainMenu, EmptyCalendarBelowTheEditLevelEndsTheCall) {
  CallFixture f;
  // One below the edit level, in a calendar with no events: the one combination without a menu.
  f.d.caller.securityLevel = 19;
  EXPECT_EQ(runMenu(f), 0);
  const std::string sent = f.takeSent();
  EXPECT_NE(sent.find("There are no events listed at this time for viewing."), std::string::npos);
  EXPECT_EQ(sent.find("Selection"), std::string::npos);
  // The message stays up for at least five seconds on the fake clock before the call ends, so the
  // caller can read it.
  EXPECT_GE(f.clock.monotonicMs(), 5000);
  EXPECT_TRUE(f.exists("USERS/TIDWEL.DAT"));  // the count created the events file empty
}

TEST(MainMenu, DedicationOnMagentaThenBackToTheMenu) {
  CallFixture f;
  f.addEvents(1);
  f.line.type("*");
  f.line.type("\r", 1000);
  f.line.type("q", 2000);
  EXPECT_EQ(runMenu(f), 0);
  const std::string sent = f.takeSent();
  const size_t shown = sent.find("I wish to extend");
  ASSERT_NE(shown, std::string::npos);
  // Searches backwards from the text for the colour set before it; 45 is the ANSI code for the
  // background.
  EXPECT_NE(sent.rfind("45m", shown), std::string::npos);  // magenta background
  EXPECT_NE(sent.find("- The authors of Tidewell Calendar", shown), std::string::npos);
  EXPECT_NE(sent.find("Press (", shown), std::string::npos);
  // Once at the start and once after the dedication. A single banner would mean that its screen
  // was left standing.
  EXPECT_EQ(occurrences(sent, "presents"), 2u);  // the menu came back after the pause
}

// A ZModem header that the caller's program sends late after a transfer begins with "*": it is
// no dedication key, and none of it is taken as a key.
TEST(MainMenu, AZModemHeaderAtThePromptIsNoKey) {
  CallFixture f;
  f.addEvents(1);
  f.line.type(
      "**\x18"
      "B0100000023be50\r\x8a\x11");
  f.line.type("q", 2000);
  EXPECT_EQ(runMenu(f), 0);
  const std::string sent = f.takeSent();
  EXPECT_EQ(sent.find("I wish to extend"), std::string::npos);
  EXPECT_EQ(occurrences(sent, "presents"), 1u);
}

TEST(MainMenu, DRunsTheDownloadAndComesBack) {
  CallFixture f;
  f.addEvents(1);
  f.call.settings.eventsListFile = "EVENTS.TXT";  // not there: the caller is told
  f.line.type("d");
  // Queued six seconds in, well after D, so that it answers the menu's second prompt and not the
  // download's message.
  f.line.type("q", 6000);
  EXPECT_EQ(runMenu(f), 0);
  const std::string sent = f.takeSent();
  EXPECT_EQ(occurrences(sent, "Unable to locate"), 1u);
  // The failed download is no reason to end the call: the menu is drawn again and takes Q as
  // usual.
  EXPECT_EQ(occurrences(sent, "presents"), 2u);
}

}  // namespace
