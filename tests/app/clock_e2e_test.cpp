// The built door across the clock's boundaries, its clock set by libfaketime: a call that starts
// before midnight and ends after it, New Year's Eve, a leap day, and the first call of a day on
// several nodes at once. Each door's clock starts at the given moment and runs on in real time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/events/event_record.h"
#include "app/maintenance/check_file.h"
#include "base/clock.h"
#include "base/convert.h"
#include "base/dates.h"
#include "base/files.h"
#include "tests/app/calendar_fixtures.h"
#include "tests/app/calendar_node.h"
#include "tests/support/dropfiles_fixtures.h"
#include "tests/support/pty_session.h"
#include "tests/support/pyte_screen.h"

namespace {

using app::events::EventRecord;
using calendar_testing::CalendarNode;
using calendar_testing::reachLocalMenu;
using calendar_testing::reachMenu;
using testing_support::PtySession;

const char* const kFaketime = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

// The environment that starts the door's clock at `start` ("YYYY-MM-DD HH:MM:SS"). A suite run
// under the faketime command shares its start among its processes: that is dropped here, so
// each door starts at its own moment.
std::vector<std::string> clockAt(const std::string& start) {
  std::string asan = "verify_asan_link_order=0";  // libfaketime comes before the ASan runtime
  if (const char* given = std::getenv("ASAN_OPTIONS"); given && *given)
    asan = std::string(given) + ":" + asan;
  return {"LD_PRELOAD=" + std::string(kFaketime),
          "FAKETIME=@" + start,
          "NO_FAKE_STAT=1",
          "FAKETIME_DONT_RESET",  // a name alone removes it
          "FAKETIME_SHARED",
          "ASAN_OPTIONS=" + asan};
}

#define SKIP_WITHOUT_FAKETIME()                                             \
  if (!std::filesystem::exists(kFaketime))                                  \
  GTEST_SKIP() << "libfaketime is not installed (Debian package faketime; " \
                  "make test installs it when run as root)"

// A program directory whose calendar was last started on `lastStart` (the check file says so)
// and holds the events given.
struct DayNode : CalendarNode {
  DayNode(double lastStart, const std::vector<EventRecord>& events) {
    app::maintenance::CheckRecord check;
    check.firstRunTime = lastStart - 30;
    check.storedBbsName = "Harbor Light BBS";
    check.runCount = 1;
    check.lastCheckDate = lastStart;
    dir.write("TIDWEL.CHK", app::maintenance::encodeCheckRecord(check));
    std::string bytes;
    int16_t n = 0;
    for (EventRecord r : events) {
      r.recordNumber = ++n;
      bytes += app::events::encodeRecord(r);
    }
    dir.write("USERS/TIDWEL.DAT", bytes);
  }
  // The live events' names, in file order.
  std::vector<std::string> eventNames() const {
    const std::string bytes = dir.read("USERS/TIDWEL.DAT");
    std::vector<std::string> names;
    for (size_t at = 0; at + 512 <= bytes.size(); at += 512) {
      const EventRecord r = app::events::decodeRecord(bytes.substr(at, 512));
      if (r.deletedFlag == 0) names.push_back(base::trim(r.eventName));
    }
    return names;
  }
  app::maintenance::CheckRecord check() const {
    return app::maintenance::decodeCheckRecord(dir.read("TIDWEL.CHK"));
  }
};

// A DOOR.SYS of the BBS's own console (COM0:): the call is local, so the console with its
// status rows is drawn on the door's terminal, and the drop file is written back. 45 minutes
// left (line 19).
std::string localDoorSys() {
  std::vector<std::string> lines = testing_support::doorSysFixture();
  lines[0] = "COM0:";
  return testing_support::crlfLines(lines);
}
constexpr size_t kDoorSysTimeLeft = 18;

// The clock on the console's status row (row 25, columns 75 to 79), as the terminal shows it.
std::string statusClock(const PtySession& door) {
  const testing_support::TerminalScreen screen =
      testing_support::feedTerminal(door.output(), 80, 25, true);
  if (screen.rows.size() < 25) return screen.error;
  return screen.rows[24].substr(74, 5);
}

// Reads the door's console until its status row's clock begins with `prefix`; false when it
// did not within `timeoutMs`.
bool waitForStatusClock(PtySession& door, const std::string& prefix, int timeoutMs = 15000) {
  for (int waited = 0; waited < timeoutMs; waited += 250) {
    if (statusClock(door).rfind(prefix, 0) == 0) return true;
    door.waitFor("\x01 nothing the door sends", 250);  // reads what comes meanwhile
  }
  return false;
}

// The number of times `needle` occurs in `text`.
size_t occurrences(const std::string& text, const std::string& needle) {
  size_t n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

// The activity log's line for a check that moved from one day to the next.
std::string checkLine(double lastDay, double today) {
  return "      $ Last Check Date: " + std::to_string(static_cast<int>(lastDay)) +
         "    Today's Date: " + std::to_string(static_cast<int>(today)) + "\r\n";
}

// A local call on `node` whose clock starts at `start`: to the menu, `atMenu` (which may leave
// the door at the menu again), then Q.
void localCall(const CalendarNode& node, const std::string& start,
               const std::function<void(PtySession&)>& atMenu = {}) {
  PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, node.dir.path(), clockAt(start));
  ASSERT_TRUE(reachLocalMenu(door)) << door.output();
  if (atMenu) atMenu(door);
  door.send("q");
  EXPECT_EQ(door.waitExit(), 0) << door.output();
}

// The keys of an add from the date on: the date's answers as given, a time, a place, a
// description, and the ad offer declined.
std::string keysFromTheDate(const std::vector<std::string>& dateAnswers) {
  std::string keys;
  for (const std::string& a : dateAnswers) keys += a + "\r";
  return keys + "18\r30\rDock\rLanterns\r\rn";
}
// The whole add's keys; no contact or telephone (the caller's own, N/A).
std::string addKeys(const std::string& name, const std::vector<std::string>& dateAnswers) {
  return name + "\r\r\r" + keysFromTheDate(dateAnswers);
}

TEST(ClockEndToEnd, ACallOverMidnightKeepsItsDayAndTheNextCallPurgesIt) {
  SKIP_WITHOUT_FAKETIME();
  const double day = base::dateSerial(2027, 6, 14);
  DayNode node(day - 1, {calendar_testing::event("Harbor Swim", 2027, 6, 13),
                         calendar_testing::event("Lantern Walk", 2027, 6, 14),
                         calendar_testing::event("Kite Day", 2027, 6, 15)});
  node.dir.write("DOOR.SYS", localDoorSys());

  // The day's first call starts a second before midnight and ends after it.
  localCall(node, "2027-06-14 23:59:59", [](PtySession& door) {
    EXPECT_TRUE(waitForStatusClock(door, "00:0")) << statusClock(door);
  });
  // The maintenance of the day the call started in: yesterday's event went, tonight's stays.
  std::string log = node.activityLog();
  EXPECT_EQ(occurrences(log, "$ Daily maintenance performed."), 1u) << log;
  EXPECT_NE(log.find(checkLine(day - 1, day)), std::string::npos) << log;
  EXPECT_NE(log.find("[ Harbor Swim ]"), std::string::npos) << log;
  EXPECT_EQ(node.eventNames(), (std::vector<std::string>{"Lantern Walk", "Kite Day"}));
  // The minutes in the door wrap at midnight: a minute or so of the 45 is used, not -1439.
  const std::vector<std::string> drop = base::files::splitLines(node.dir.read("DOOR.SYS"));
  ASSERT_GT(drop.size(), kDoorSysTimeLeft);
  const int left = std::stoi(drop[kDoorSysTimeLeft]);
  EXPECT_GE(left, 40);
  EXPECT_LE(left, 45);

  // The next call, just after midnight, is the new day's first: tonight's event goes.
  localCall(node, "2027-06-15 00:00:30",
            [](PtySession& door) { EXPECT_EQ(statusClock(door), "00:00"); });
  log = node.activityLog();
  EXPECT_EQ(occurrences(log, "$ Daily maintenance performed."), 2u) << log;
  EXPECT_NE(log.find(checkLine(day, day + 1)), std::string::npos) << log;
  EXPECT_NE(log.find("[ Lantern Walk ]"), std::string::npos) << log;
  EXPECT_EQ(node.eventNames(), std::vector<std::string>{"Kite Day"});
  EXPECT_EQ(node.check().lastCheckDate, day + 1);
  EXPECT_EQ(node.check().runCount, 3);
  const std::string bulletin = node.dir.read("BULLETIN/EVENTS.TXT");
  EXPECT_NE(bulletin.find("Kite Day"), std::string::npos) << bulletin;
  EXPECT_EQ(bulletin.find("Lantern Walk"), std::string::npos) << bulletin;
}

TEST(ClockEndToEnd, TheMinutesUsedAndLeftAreWrittenBackAcrossMidnight) {
  SKIP_WITHOUT_FAKETIME();
  // CALLINFO.BBS gives the logon time (line 11) and takes back the minutes used (line 9): a
  // caller on since 23:50 has used ten minutes or a little more at midnight, never -1430.
  std::vector<std::string> callinfo = testing_support::callinfoFixture();
  callinfo[1] = "LOCAL";   // at the BBS's console, so the status rows are drawn on the terminal
  callinfo[10] = "23:50";  // logged on
  struct Case {
    const char* name;
    std::string dropFile;
    size_t timeLeftLine;     // 0-based; 45 minutes at the start
    size_t minutesUsedLine;  // 0 when the file has none
  } cases[] = {
      {"DOOR.SYS", localDoorSys(), kDoorSysTimeLeft, 0},
      {"CALLINFO.BBS", testing_support::crlfLines(callinfo), 4, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CalendarNode node;
    node.dir.write(c.name, c.dropFile);
    node.configure(std::string(c.name) + "\r\nHarbor Light BBS\r\nMorgan\r\nTidewater\r\n", 0, 20);
    PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, node.dir.path(),
                    clockAt("2027-03-09 23:59:59"));
    ASSERT_TRUE(reachLocalMenu(door)) << door.output();
    EXPECT_TRUE(waitForStatusClock(door, "00:0")) << statusClock(door);
    door.send("q");
    EXPECT_EQ(door.waitExit(), 0);
    const std::vector<std::string> lines = base::files::splitLines(node.dir.read(c.name));
    ASSERT_GT(lines.size(), c.timeLeftLine);
    const int left = std::stoi(lines[c.timeLeftLine]);
    EXPECT_GE(left, 40);
    EXPECT_LE(left, 45);
    if (c.minutesUsedLine != 0) {
      const int used = std::stoi(lines[c.minutesUsedLine]);
      EXPECT_GE(used, 10);
      EXPECT_LE(used, 15);
    }
  }
}

TEST(ClockEndToEnd, NewYearsEveTurnsTheYearDuringTheCall) {
  SKIP_WITHOUT_FAKETIME();
  const double newYear = base::dateSerial(2028, 1, 1);
  DayNode node(newYear - 2, {calendar_testing::event("Old Year Ball", 2027, 12, 31),
                             calendar_testing::event("First Swim", 2028, 1, 1)});
  node.dir.write("DOOR.SYS", localDoorSys());
  localCall(node, "2027-12-31 23:59:59", [](PtySession& door) {
    ASSERT_TRUE(waitForStatusClock(door, "00:0")) << statusClock(door);
    // In the new year the years offered are 2028 to 2030: 2027 is asked again.
    door.send("a");
    ASSERT_TRUE(door.waitFor("Event name")) << door.output();
    door.send(addKeys("Kite Day", {"1", "2", "2027", "2028", "1"}));
    EXPECT_TRUE(door.waitFor("Selection", 20000, 2)) << door.output();
  });
  std::string log = node.activityLog();
  EXPECT_NE(log.find(checkLine(newYear - 2, newYear - 1)), std::string::npos) << log;
  EXPECT_EQ(node.eventNames(),
            (std::vector<std::string>{"Old Year Ball", "First Swim", "Kite Day"}));
  const std::string bytes = node.dir.read("USERS/TIDWEL.DAT");
  ASSERT_EQ(bytes.size(), 3u * 512u);
  const EventRecord added = app::events::decodeRecord(bytes.substr(1024));
  EXPECT_EQ(added.startDate, base::dateSerial(2028, 1, 2));
  EXPECT_EQ(added.datePosted, newYear);  // posted in the new year

  localCall(node, "2028-01-01 00:01:00");  // the new year's first call purges the old year's
  log = node.activityLog();
  EXPECT_NE(log.find(checkLine(newYear - 1, newYear)), std::string::npos) << log;
  EXPECT_NE(log.find("[ Old Year Ball ]"), std::string::npos) << log;
  EXPECT_EQ(node.eventNames(), (std::vector<std::string>{"First Swim", "Kite Day"}));
}

TEST(ClockEndToEnd, ALeapDayIsADayOfItsOwn) {
  SKIP_WITHOUT_FAKETIME();
  const double leapDay = base::dateSerial(2028, 2, 29);
  DayNode node(leapDay - 1, {calendar_testing::event("Leap Dance", 2028, 2, 29),
                             calendar_testing::event("Spring Fair", 2028, 3, 1)});
  node.dir.write("DOOR.SYS", localDoorSys());
  localCall(node, "2028-02-29 12:00:00", [](PtySession& door) {
    // 29 February is today, so not a start date; 1 March is.
    door.send("a");
    ASSERT_TRUE(door.waitFor("Event name")) << door.output();
    door.send("Hop Along\r\r\r2\r29\r2028\r1\r");
    ASSERT_TRUE(door.waitFor("February 29, 2028")) << door.output();
    ASSERT_TRUE(door.waitFor("Continue")) << door.output();
    door.send("\r");
    door.send(keysFromTheDate({"3", "1", "2028", "1"}));
    EXPECT_TRUE(door.waitFor("Selection", 20000, 2)) << door.output();
  });
  EXPECT_EQ(node.eventNames(),
            (std::vector<std::string>{"Leap Dance", "Spring Fair", "Hop Along"}));
  const EventRecord added =
      app::events::decodeRecord(node.dir.read("USERS/TIDWEL.DAT").substr(1024, 512));
  EXPECT_EQ(added.startDate, leapDay + 1);
  localCall(node, "2028-03-01 00:00:20");  // 1 March: the leap day's event is over
  const std::string log = node.activityLog();
  EXPECT_NE(log.find(checkLine(leapDay, leapDay + 1)), std::string::npos) << log;
  EXPECT_NE(log.find("[ Leap Dance ]"), std::string::npos) << log;
  EXPECT_EQ(node.eventNames(), (std::vector<std::string>{"Spring Fair", "Hop Along"}));
}

TEST(ClockEndToEnd, TheFirstCallsOfADayOnSeveralNodesPurgeOnce) {
  SKIP_WITHOUT_FAKETIME();
  constexpr int kNodes = 4;
  const double day = base::dateSerial(2027, 9, 20);
  std::vector<EventRecord> events;
  for (int k = 1; k <= 6; ++k) {  // past and coming ones in turn
    events.push_back(calendar_testing::event("Past " + std::to_string(k), 2027, 9, 20 - k));
    events.push_back(calendar_testing::event("Coming " + std::to_string(k), 2027, 9, 19 + k));
  }
  DayNode node(day - 1, events);
  auto doors = calendar_testing::startNodes(node.dir, kNodes, clockAt("2027-09-20 00:00:05"));
  for (auto& door : doors) ASSERT_TRUE(reachMenu(*door)) << door->output();
  for (auto& door : doors) {
    door->send("q");
    EXPECT_EQ(door->waitExit(), 0);
  }

  const std::string log = node.activityLog();
  EXPECT_EQ(occurrences(log, "$ Daily maintenance performed."), 1u) << log;
  EXPECT_EQ(occurrences(log, checkLine(day - 1, day)), 1u) << log;
  EXPECT_EQ(occurrences(log, checkLine(day, day)), static_cast<size_t>(kNodes - 1)) << log;
  std::vector<std::string> coming;
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(occurrences(log, "[ Past " + std::to_string(k) + " ]"), 1u) << log;
    coming.push_back("Coming " + std::to_string(k));
  }
  EXPECT_EQ(node.eventNames(), coming);
  EXPECT_EQ(node.dir.read("USERS/TIDWEL.OLD").size(), events.size() * 512);
  EXPECT_EQ(node.check().runCount, 1 + kNodes);
  EXPECT_EQ(node.check().lastCheckDate, day);
}

// The console's rows as the door's terminal shows them.
std::vector<std::string> consoleRows(const PtySession& door) {
  return testing_support::feedTerminal(door.output(), 80, 25, true).rows;
}

// Reads the door's console until row `row` (1-based) holds `text`; false when it did not within
// `timeoutMs`.
bool waitForRow(PtySession& door, int row, const std::string& text, int timeoutMs = 15000) {
  for (int waited = 0; waited < timeoutMs; waited += 250) {
    const std::vector<std::string> rows = consoleRows(door);
    if (rows.size() >= static_cast<size_t>(row) &&
        rows[static_cast<size_t>(row - 1)].find(text) != std::string::npos)
      return true;
    door.waitFor("\x01 nothing the door sends", 250);  // reads what comes meanwhile
  }
  return false;
}

TEST(ClockEndToEnd, TheMonthGridOnNewYearsEveGoesOnToJanuaryOfTheNextYear) {
  SKIP_WITHOUT_FAKETIME();
  const int year = base::SystemClock().now().year;
  const double eve = base::dateSerial(year, 12, 31);
  DayNode node(eve - 1, {calendar_testing::event("Year End Bash", year, 12, 31),
                         calendar_testing::event("New Year Swim", year + 1, 1, 1)});
  node.dir.write("DOOR.SYS", localDoorSys());
  node.dir.write("TIDWEL.CFG", calendar_testing::kFrameworkLines +
                                   calendar_testing::calendarItems(0, 20) + "Y\r\n");
  const std::string december = "December " + std::to_string(year);
  const std::string january = "January " + std::to_string(year + 1);
  localCall(node, std::to_string(year) + "-12-31 12:00:00", [&](PtySession& door) {
    ASSERT_TRUE(waitForRow(door, 16, "/M/Q/")) << consoleRows(door)[15];
    door.send("m");
    ASSERT_TRUE(waitForRow(door, 3, december)) << door.output();
    std::vector<std::string> rows = consoleRows(door);
    // The 31st is today, under the cursor, with its one event; then the 1st of January, where
    // the cursor starts in another month, with its own.
    bool marked = false;
    for (const std::string& row : rows)
      marked = marked || row.find(">[31]<\u25A01") != std::string::npos;
    EXPECT_TRUE(marked) << door.output();
    door.send(">");
    ASSERT_TRUE(waitForRow(door, 3, january)) << door.output();
    rows = consoleRows(door);
    bool first = false;
    for (const std::string& row : rows)
      first = first || row.find(">  1 <\u25A01") != std::string::npos;
    EXPECT_TRUE(first) << door.output();
    door.send("q");
    ASSERT_TRUE(door.waitFor("Selection", 15000, 2)) << door.output();
  });
  const std::string log = node.activityLog();
  EXPECT_NE(log.find("      > Month  : " + december + "\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("      > Month  : " + january + "\r\n"), std::string::npos) << log;
}

}  // namespace
