// What the caller's own terminal (pyte, 80x24) shows on a prompt's row at the moment the caller
// answers it: the search's shorter prompt over a longer one, the edit screen's year field, and
// the fill dots that Backspace puts back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/editing/edit_events.h"
#include "app/searching/search_events.h"
#include "tests/app/killing/kill_fixture.h"
#include "tests/support/pyte_screen.h"
#include "tests/support/sent_snapshot.h"

namespace {

using app::events::EventRecord;
using kill_testing::KillFixture;
using kill_testing::postedBy;
using testing_support::SentWhileShown;

// Row `row` of the caller's 80x24 terminal after `bytes`, its whole width.
std::string terminalRow(const std::string& bytes, int row) {
  const testing_support::TerminalScreen screen = testing_support::feedTerminal(bytes, 80, 24);
  EXPECT_EQ(screen.error, "");
  return screen.rows.size() >= static_cast<size_t>(row) ? screen.rows[row - 1] : "";
}

std::string wholeRow(const std::string& text) {
  return text + std::string(80 - text.size(), ' ');
}

struct Case {
  const char* name;
  std::function<void(app::CalendarCall&)> command;
  std::vector<std::string> keys;
  int row;
  std::string while_;  // what the console row shows while the answer is typed
  std::string shown;   // the whole row the caller sees then
};

void expectRows(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    KillFixture t;
    t.addEvents({postedBy("JANE DOE", "Harbor Lights"), postedBy("SAM SYSOP", "Sam's Harbor")});
    SentWhileShown watch(t.f, c.row, c.while_);
    t.f.d.platform.keyboard.borrow(watch);
    t.keys(c.keys);
    t.run(c.command);
    ASSERT_FALSE(watch.sent.empty()) << c.name;
    EXPECT_EQ(terminalRow(watch.sent, c.row), wholeRow(c.shown)) << c.name;
  }
}

TEST(ScreenRows, TheSearchsShorterPromptLeavesNothingOfTheLongerOne) {
  // The caller may kill the first match, not the second: the second prompt is the shorter.
  expectRows({{"search",
               app::searching::searchEvents,
               {"harbor\r", "\r", "q"},
               5,
               "[Z]oom, [Q]uit :",
               "[Z]oom, [Q]uit :"}});
}

TEST(ScreenRows, TheEditScreensYearIsTypedOverItsDots) {
  // 2027 is within the offered years (this one to two ahead) on the fixture's clock.
  expectRows({{"edit year",
               app::editing::editEvents,
               {"e", "2\r", "3\r", "14\r", "2027\r", "1\r", "q", "n", "\r", "\r"},
               18,
               "Event Year",
               "Event Year [2026 - 2028]: 2027"}});
}

TEST(ScreenRows, BackspacePutsTheFieldsDotsBack) {
  expectRows({
      {"event name",
       app::editing::editEvents,
       {"e", "1\r", "Rock\b\b\r", "q", "n", "\r", "\r"},
       18,
       "Event Name :",
       "Event Name : Ro" + std::string(28, '.')},
      {"month",
       app::editing::editEvents,
       {"e", "2\r", "12\b\r", "3\r", "14\r", "2027\r", "1\r", "q", "n", "\r", "\r"},
       18,
       "Event Month",
       "Event Month [1 - 12]: 1."},
      {"search text",
       app::searching::searchEvents,
       {"harb\b\b\r", "q"},
       5,
       "Text to Search for",
       "Text to Search for : ha" + std::string(18, '.')},
  });
}

}  // namespace
