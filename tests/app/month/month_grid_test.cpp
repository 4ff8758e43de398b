// The month at a glance on the door fixture, read back from an independent terminal (pyte,
// 80x25): the marked days, the months before and after, a day's events and the way back.
#include "app/month/month_grid.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "app/menu/main_menu.h"
#include "app/month/month_screen.h"
#include "door/door.h"
#include "serial/charset/cp437.h"
#include "tests/app/call_fixture.h"
#include "tests/support/pyte_screen.h"

namespace {

using app::month::YearMonth;
using calendar_testing::CallFixture;

// The month of the fixture's clock.
YearMonth thisMonth(CallFixture& f) {
  const base::LocalTime now = door::now(f.d);
  return {now.year, now.month};
}

// Events on the 3rd (one), the 14th to the 16th (one of three days) and the 20th (two), and one
// on the 3rd of the month after.
void addMonthOfEvents(CallFixture& f, YearMonth m) {
  const YearMonth next = app::month::monthAfter(m);
  app::events::EventRecord records[] = {
      calendar_testing::event("On the third", m.year, m.month, 3),
      calendar_testing::event("Three days", m.year, m.month, 14, 3),
      calendar_testing::event("Twentieth early", m.year, m.month, 20, 1, 9, 0),
      calendar_testing::event("Twentieth late", m.year, m.month, 20, 1, 18, 30),
      calendar_testing::event("Next month", next.year, next.month, 3),
  };
  for (app::events::EventRecord& r : records) app::events::appendRecord(f.call.paths, r);
}

// The caller's screen as it stood when the `n`th prompt of the grid (from 1) was shown: the high
// bytes made ASCII (the count's square "#", a frame character "+") so that a column is a byte.
std::vector<std::string> gridAtPrompt(const std::string& sent, int n) {
  size_t at = 0;
  for (int i = 0; i < n; ++i) {
    at = sent.find("Day number", at == 0 ? 0 : at + 1);
    if (at == std::string::npos) return {};
  }
  std::string bytes = sent.substr(0, at);
  for (char& c : bytes)
    if (static_cast<uint8_t>(c) >= 0x80) c = c == '\xFE' ? '#' : '+';
  const testing_support::TerminalScreen screen = testing_support::feedTerminal(bytes, 80, 25);
  EXPECT_EQ(screen.error, "");
  return screen.rows;
}

// The bytes with each high byte in its UTF-8 form, as a UTF-8 caller's line sends them.
std::string highBytesInUtf8(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    if (static_cast<uint8_t>(c) < 0x80)
      out += c;
    else
      serial::appendUtf8(out, serial::cp437ToUnicode(static_cast<uint8_t>(c)));
  }
  return out;
}

int weekdayOfFirst(YearMonth m, bool mondayFirst) {
  const std::chrono::year_month_day first{std::chrono::year(m.year),
                                          std::chrono::month(static_cast<unsigned>(m.month)),
                                          std::chrono::day(1)};
  const int sunday =
      static_cast<int>(std::chrono::weekday(std::chrono::sys_days(first)).c_encoding());
  return mondayFirst ? (sunday + 6) % 7 : sunday;
}

// The cell of a day on the screen: ten characters from its grid row.
std::string cellOf(const std::vector<std::string>& rows, YearMonth m, int day, bool mondayFirst) {
  const int index = weekdayOfFirst(m, mondayFirst) + day - 1;
  const int row = app::month::kFirstWeekRow + 2 * (index / 7);
  const int column = 2 + 1 + (index % 7) * 11;  // 1-based: the frame, then ten and a frame each
  return rows.at(static_cast<size_t>(row - 1)).substr(static_cast<size_t>(column - 1), 10);
}

int daysIn(YearMonth m) {
  return app::month::monthDays(m, false, {}).days;
}

void runGrid(CallFixture& f, YearMonth first) {
  try {
    app::month::showMonthGridAt(f.call, first);
  } catch (const door::EndProgram& end) {
    ADD_FAILURE() << "the call ended with " << end.exitCode;
  }
}

TEST(MonthGrid, MarksTheDaysWithEventsAndNoOthersAndComesBackFromTheNextMonth) {
  for (const bool mondayFirst : {false, true}) {
    SCOPED_TRACE(mondayFirst ? "Monday first" : "Sunday first");
    CallFixture f;
    if (mondayFirst) f.call.settings.weekStartOption = "MONDAY";
    const YearMonth m = thisMonth(f);
    addMonthOfEvents(f, m);
    f.line.type(">");
    f.line.type("<", 1000);
    f.line.type("q", 2000);
    runGrid(f, m);
    const std::string sent = f.takeSent();
    const std::vector<std::string> first = gridAtPrompt(sent, 1);
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first[2].find(app::month::monthTitle(m)), std::string::npos) << first[2];
    EXPECT_NE(first[4].find(mondayFirst ? "+   Mon    +" : "+   Sun    +"), std::string::npos)
        << first[4];
    const int today = door::now(f.d).day;
    for (int day = 1; day <= daysIn(m); ++day) {
      SCOPED_TRACE(day);
      const std::string cell = cellOf(first, m, day, mondayFirst);
      std::string number = std::to_string(day);
      if (number.size() < 2) number = " " + number;
      EXPECT_EQ(cell.substr(1, 4), day == today ? "[" + number + "]" : " " + number + " ");
      const char* mark = day == 3 || (day >= 14 && day <= 16) ? "#1  "
                         : day == 20                          ? "#2  "
                                                              : "    ";
      EXPECT_EQ(cell.substr(6), mark);
    }
    // The month after, with its one event on the 3rd; then the same month as at first.
    const YearMonth next = app::month::monthAfter(m);
    const std::vector<std::string> after = gridAtPrompt(sent, 2);
    EXPECT_NE(after[2].find(app::month::monthTitle(next)), std::string::npos) << after[2];
    EXPECT_EQ(cellOf(after, next, 3, mondayFirst).substr(6), "#1  ");
    EXPECT_EQ(cellOf(after, next, 14, mondayFirst).substr(6), "    ");
    const std::vector<std::string> back = gridAtPrompt(sent, 3);
    for (size_t row = 2; row < 18; ++row) EXPECT_EQ(back[row], first[row]) << row + 1;
    // One log line for each month shown.
    const std::string log = f.activityLog();
    EXPECT_NE(log.find(app::month::monthShownLine(next) + "\r\n"), std::string::npos);
    size_t lines = 0;
    for (size_t at = log.find("> Month  : "); at != std::string::npos;
         at = log.find("> Month  : ", at + 1))
      ++lines;
    EXPECT_EQ(lines, 3u);
  }
}

// By < and >, and by the arrows as terminals send them (xterm's and the application mode's).
TEST(MonthGrid, DecemberGoesOnToJanuaryOfTheNextYear) {
  struct Keys {
    const char* name;
    std::string after;
    std::string before;
  } const cases[] = {{"< and >", ">", "<"},
                     {"Right and Left", "\x1b[C", "\x1b[D"},
                     {"Right and Left, application mode", "\x1bOC", "\x1bOD"}};
  for (const Keys& k : cases) {
    SCOPED_TRACE(k.name);
    CallFixture f;
    const int year = door::now(f.d).year;
    f.line.type(k.after);
    f.line.type(k.before, 1000);
    f.line.type(k.before, 2000);
    f.line.type("q", 3000);
    runGrid(f, {year, 12});
    const std::string sent = f.takeSent();
    const std::string titles[] = {
        "December " + std::to_string(year), "January " + std::to_string(year + 1),
        "December " + std::to_string(year), "November " + std::to_string(year)};
    for (int n = 1; n <= 4; ++n) {
      const std::vector<std::string> grid = gridAtPrompt(sent, n);
      ASSERT_GT(grid.size(), 2u) << titles[n - 1];
      EXPECT_NE(grid[2].find(titles[n - 1]), std::string::npos) << titles[n - 1];
    }
  }
}

TEST(MonthGrid, TheSameGridWithoutColourAndInBoxCharactersForAUtf8Terminal) {
  std::vector<std::string> grids[2];
  for (const bool colour : {true, false}) {
    SCOPED_TRACE(colour ? "colour" : "plain");
    CallFixture f;
    f.d.caller.color = colour;
    addMonthOfEvents(f, thisMonth(f));
    f.line.type("q");
    runGrid(f, thisMonth(f));
    const std::string sent = f.takeSent();
    const std::string grid = sent.substr(0, sent.find("Day number"));
    // Colours the caller without colour does not get: every code is a reset or white on black.
    std::set<std::string> codes;
    for (size_t at = grid.find("\x1b["); at != std::string::npos; at = grid.find("\x1b[", at + 1)) {
      const size_t end = grid.find_first_of("ABCDEFGHJKfmsu", at + 2);
      if (end != std::string::npos && grid[end] == 'm') codes.insert(grid.substr(at, end - at + 1));
    }
    codes.erase("\x1b[0m");
    codes.erase("\x1b[1;37;40m");
    EXPECT_EQ(codes.empty(), !colour);
    grids[colour ? 0 : 1] = gridAtPrompt(sent, 1);
    const testing_support::TerminalScreen screen =
        testing_support::feedTerminal(highBytesInUtf8(grid), 80, 25, true);
    ASSERT_EQ(screen.error, "");
    std::string top = " \u250C";
    for (int i = 0; i < 10; ++i) top += "\u2500";
    top += "\u252C";
    EXPECT_EQ(screen.rows[3].compare(0, top.size(), top), 0) << screen.rows[3];
    EXPECT_EQ(screen.rows[17].compare(0, 4, " \u2514"), 0) << screen.rows[17];
  }
  for (size_t row = 2; row < 18; ++row) EXPECT_EQ(grids[0][row], grids[1][row]) << row + 1;
}

TEST(MonthGrid, ADaysNumberListsItsEventsAndZViewsOne) {
  CallFixture f;
  const YearMonth m = thisMonth(f);
  addMonthOfEvents(f, m);
  f.home.write("SCREENS/EVNTVIEW.ANS", "\r\n");
  f.line.type("2");
  f.line.type("0", 1000);
  f.line.type("\r", 2000);  // the 20th: its two events
  f.line.type("z", 10000);
  f.line.type("4\r", 11000);  // the listing's number of the later one
  f.line.type("\r", 20000);   // the view's pause
  f.line.type("9", 30000);    // the 9th: none
  f.line.type("\r", 31000);
  f.line.type("q", 40000);
  runGrid(f, m);
  const std::string sent = f.takeSent();
  const size_t listing = sent.find("Twentieth early");
  ASSERT_NE(listing, std::string::npos);
  const size_t late = sent.find("Twentieth late", listing);
  ASSERT_NE(late, std::string::npos);
  EXPECT_EQ(sent.find("On the third"), std::string::npos);
  EXPECT_EQ(sent.find("Three days"), std::string::npos);
  EXPECT_NE(sent.find("oom, ", late), std::string::npos);
  EXPECT_NE(f.activityLog().find("> Viewed: Twentieth late"), std::string::npos);
  // Back on the grid after the view; the 9th is told to have nothing.
  EXPECT_NE(sent.find("No events on 9 " + app::month::monthTitle(m)), std::string::npos);
}

// The cursor starts on the 1st of a month that is not this one; Down moves it a week on (never
// out of the month), Up a week back, and Enter alone lists the events of the day under it.
TEST(MonthGrid, TheCursorMovesAWeekAtATimeAndEnterListsItsDay) {
  CallFixture f;
  const YearMonth m = app::month::monthAfter(thisMonth(f));
  addMonthOfEvents(f, m);
  f.line.type("\x1b[B");        // the 8th
  f.line.type("\x1b[B", 1000);  // the 15th
  f.line.type("\x1b[B", 2000);  // the 22nd
  f.line.type("\x1b[A", 3000);  // the 15th again
  f.line.type("\x1bOA", 4000);  // the 8th
  f.line.type("\x1bOB", 5000);  // the 15th, in the day of the three-day event
  f.line.type("\r", 6000);
  f.line.type("q", 10000);  // the listing's prompt
  f.line.type("q", 20000);
  runGrid(f, m);
  const std::string sent = f.takeSent();
  const int days[] = {1, 8, 15, 22, 15, 8, 15};
  for (int n = 1; n <= 7; ++n) {
    SCOPED_TRACE(n);
    const std::vector<std::string> grid = gridAtPrompt(sent, n);
    ASSERT_GT(grid.size(), 17u);
    for (const int day : {1, 8, 15, 22}) {
      const std::string cell = cellOf(grid, m, day, false);
      EXPECT_EQ(cell[0] == '>' && cell[5] == '<', day == days[n - 1]) << day << ": " << cell;
    }
  }
  const size_t listed = sent.find("Three days");
  ASSERT_NE(listed, std::string::npos);
  EXPECT_EQ(sent.find("On the third"), std::string::npos);
  EXPECT_EQ(sent.find("Twentieth"), std::string::npos);
  // Up from the first week stays put: the 1st has no week above it.
  CallFixture g;
  g.line.type("\x1b[A");
  g.line.type("q", 1000);
  runGrid(g, m);
  const std::vector<std::string> after = gridAtPrompt(g.takeSent(), 2);
  ASSERT_GT(after.size(), 17u);
  EXPECT_EQ(cellOf(after, m, 1, false).substr(0, 6), ">  1 <");
}

TEST(MonthGrid, QReturnsToTheMenuWhichOffersMOnlyWhenTheItemSaysY) {
  CallFixture f;
  f.addEvents(2);
  f.call.settings.monthGridOption = " y ";
  f.line.type("m");
  f.line.type("q", 1000);
  f.line.type("q", 2000);
  int exitCode = -1;
  try {
    app::menu::runMainMenu(f.call);
  } catch (const door::EndProgram& end) {
    exitCode = end.exitCode;
  }
  EXPECT_EQ(exitCode, 0);
  const std::string sent = f.takeSent();
  const size_t grid = sent.find("Day number");
  ASSERT_NE(grid, std::string::npos);
  const size_t menuAgain = sent.find("Selection", grid);
  ASSERT_NE(menuAgain, std::string::npos);
  const std::vector<std::string> rows =
      testing_support::feedTerminal(sent.substr(0, sent.find("\x1b[2J", menuAgain)), 80, 25).rows;
  EXPECT_EQ(rows.at(15).substr(0, 40), "Selection : A/C/D/E/G/I/K/M/Q/V/T :     ");
}

}  // namespace
