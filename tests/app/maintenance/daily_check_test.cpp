// The daily check and the daily maintenance: the check record, the activity log's lines, the
// purge, and two nodes starting at once on a new day.
#include "app/maintenance/daily_check.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "app/logs/activity_lines.h"
#include "app/maintenance/check_file.h"
#include "base/convert.h"
#include "base/files.h"
#include "tests/app/calendar_fixtures.h"

namespace {

using namespace app;
using calendar_testing::event;
using calendar_testing::ProgramDir;

// Runs the daily check against a real program directory and follows three things: the check record
// on disk, the events file and the activity log. A call compares the date stored in the record
// with the given "now"; a different date starts the maintenance, which purges events of past days
// and is recorded as done only after it has finished. Most tests therefore begin with one check to
// create the record and a second to do the work under test. The later ones cover interrupted,
// failing and simultaneous calls.
const std::string kSeparator = "      " + std::string(65, '\xF7');

// One node's program directory with its activity log open. The directory is declared before the
// log, so it is built first and destroyed last, and the log file's folder outlives the open file.
struct Node {
  ProgramDir p;
  logs::ActivityLog log;
  Node() { log.file = std::make_unique<base::files::AppendFile>(p.file("ACTIVITY.001")); }
  // "now" is passed in, so a test moves from day to day without touching the clock. The other
  // settings stay the same from call to call.
  maintenance::DailyCheckResult check(base::LocalTime now) {
    return maintenance::dailyCheck(
        p.paths, log,
        {.checkFile = p.file("TIDWEL.CHK"), .bbsName = "Harbour Lights BBS", .now = now});
  }
  std::vector<std::string> logLines() { return base::files::readLines(p.file("ACTIVITY.001")); }
  maintenance::CheckRecord stored() {
    return maintenance::decodeCheckRecord(p.dir.read("TIDWEL.CHK"));
  }
};

// These two days have the serial dates 35419 and 35420, the numbers the log lines and the check
// record show.
const base::LocalTime kDay1{1996, 12, 20, 9, 15, 0, 0};
const base::LocalTime kDay1Later{1996, 12, 20, 18, 0, 0, 0};
const base::LocalTime kDay2{1996, 12, 21, 8, 0, 0, 0};
const base::LocalTime kDay2Later{1996, 12, 21, 8, 30, 0, 0};

// The record is 68 bytes without gaps: 8 for the first run, 4 reserved, 40 for the name, 2 for the
// run count, 8 for the last date, 2 for the prefix and 4 for the version. A changed size or order
// would make check files already on disk unreadable.
TEST(CheckRecord, EveryFieldAtItsOffset) {
  maintenance::CheckRecord r;
  // Half a day is exact in binary, so the value can be compared without a tolerance.
  r.firstRunTime = 35419.5;
  r.reserved = 0;
  r.storedBbsName = "Harbour Lights BBS";
  r.runCount = 3;
  r.lastCheckDate = 35420;
  const std::string bytes = maintenance::encodeCheckRecord(r);
  ASSERT_EQ(bytes.size(), 68u);
  double d;
  std::memcpy(&d, bytes.data(), 8);
  EXPECT_EQ(d, 35419.5);
  EXPECT_EQ(bytes.substr(8, 4), std::string(4, '\0'));
  EXPECT_EQ(bytes.substr(12, 40), "Harbour Lights BBS" + std::string(22, ' '));
  // The low byte comes first. The length is given because the second byte is zero and would
  // otherwise end the string.
  EXPECT_EQ(bytes.substr(52, 2), std::string("\x03\x00", 2));
  // Copied out rather than read through a pointer, because offset 54 is not aligned for a double.
  std::memcpy(&d, bytes.data() + 54, 8);
  EXPECT_EQ(d, 35420.0);
  EXPECT_EQ(bytes.substr(62, 2), "TW");
  float v;
  std::memcpy(&v, bytes.data() + 64, 4);
  EXPECT_EQ(v, 2.2f);
}

TEST(DailyCheck, FirstStartEverCreatesTheCheckFileAndRunsNoMaintenance) {
  Node n;
  // An event years past shows that it is the missing check file, not a lack of work, that keeps
  // the maintenance from running.
  events::EventRecord past = event("Long gone", 1990, 1, 1);
  events::appendRecord(n.p.paths, past);
  const auto result = n.check(kDay1);
  EXPECT_FALSE(result.maintenanceRan);
  EXPECT_EQ(n.logLines(), std::vector<std::string>{kSeparator});
  const auto r = n.stored();
  EXPECT_EQ(r.runCount, 1);
  EXPECT_EQ(r.lastCheckDate, base::dateSerial(1996, 12, 20));
  EXPECT_EQ(r.firstRunTime, base::nowSerial(kDay1));
  EXPECT_EQ(base::trim(r.storedBbsName), "Harbour Lights BBS");
  EXPECT_EQ(r.prefix, "TW");
  EXPECT_EQ(events::countRecords(n.p.paths), 1);
}

TEST(DailyCheck, SecondStartOnTheSameDayShowsTheSameDateTwice) {
  Node n;
  n.check(kDay1);
  const auto result = n.check(kDay1Later);
  EXPECT_FALSE(result.maintenanceRan);
  // The first separator belongs to the first start. The second start writes a separator, the dates
  // and another separator.
  EXPECT_EQ(n.logLines(),
            (std::vector<std::string>{kSeparator, kSeparator,
                                      "      $ Last Check Date: 35419    Today's Date: 35419",
                                      kSeparator}));
  EXPECT_EQ(n.stored().runCount, 2);
  // The first run's time is kept from the first start; later starts raise the run count but leave
  // this value alone.
  EXPECT_EQ(n.stored().firstRunTime, base::nowSerial(kDay1));
}

// A record marked killed goes with the past ones: a pack that a crash cut short is finished.
TEST(DailyCheck, NewDayDropsYesterdaysEventAndKeepsTodays) {
  Node n;
  n.check(kDay1);
  events::EventRecord yesterday = event("Carol singing", 1996, 12, 20);
  events::EventRecord today = event("Winter concert", 1996, 12, 21, 1, 19, 30);
  events::EventRecord killedButCurrent = event("Called off", 1996, 12, 28);
  events::appendRecord(n.p.paths, yesterday);
  events::appendRecord(n.p.paths, today);
  events::appendRecord(n.p.paths, killedButCurrent);
  events::markKilled(n.p.paths, 3);
  const std::string before = n.p.dir.read("USERS/TIDWEL.DAT");

  const auto result = n.check(kDay2);
  EXPECT_TRUE(result.maintenanceRan);
  EXPECT_TRUE(result.eventsChanged);
  const auto lines = n.logLines();
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[2], "      $ Last Check Date: 35419    Today's Date: 35420");
  EXPECT_EQ(lines[3], "      $ Daily maintenance performed.");
  EXPECT_EQ(lines[4], kSeparator);
  EXPECT_EQ(lines[5], "      # Deleted Record #1         [ Carol singing ]");
  EXPECT_EQ(lines[5].find('['), 34u);
  EXPECT_EQ(lines[6], "      # Deleted Record #3         [ Called off ]");
  EXPECT_EQ(n.p.dir.read("USERS/TIDWEL.DAT"), before.substr(512, 512));
  EXPECT_EQ(n.p.dir.read("USERS/TIDWEL.OLD"), before);
  EXPECT_EQ(n.stored().lastCheckDate, base::dateSerial(1996, 12, 21));
}

// The day is recorded as done only once its maintenance has finished: a maintenance that
// fails is logged and returned, the day stays to do, and the next call of the day purges.
TEST(DailyCheck, AFailedOrKilledMaintenanceIsTriedAgainByTheNextCall) {
  Node n;
  n.check(kDay1);
  for (events::EventRecord r :
       {event("Carol singing", 1996, 12, 20), event("Winter concert", 1996, 12, 21)})
    events::appendRecord(n.p.paths, r);
  const std::string before = n.p.dir.read("USERS/TIDWEL.DAT");

  // Killed during the purge, after its first log line.
  const pid_t pid = calendar_testing::spawn([&] {
    try {
      maintenance::dailyCheck(n.p.paths, n.log,
                              {.checkFile = n.p.file("TIDWEL.CHK"),
                               .bbsName = "Harbour Lights BBS",
                               .now = kDay2,
                               .standBy = [] { ::raise(SIGKILL); }});
    } catch (const std::exception& e) {
      std::fprintf(stderr, "child: %s\n", e.what());
      // A code of its own, so that an exception in the child cannot be taken for the kill, which
      // reap reports as -1.
      return 97;
    }
    return 0;
  });
  EXPECT_EQ(calendar_testing::reap(pid), -1);
  // The date is still the first day's and the events file is untouched, so the next call finds the
  // work not done.
  EXPECT_EQ(n.stored().lastCheckDate, base::dateSerial(1996, 12, 20));
  EXPECT_EQ(n.p.dir.read("USERS/TIDWEL.DAT"), before);

  // A USERS folder the door may not write: the failure is logged, nothing is lost.
  ::chmod(n.p.file("TIDWEL.CHK").c_str(), 0666);
  // 0555 lets the folder be listed and entered but not written, and 0444 does the same for the
  // files in it.
  for (const char* f : {"USERS/TIDWEL.DAT", "USERS/TIDWEL.OLD", "USERS"})
    ::chmod(n.p.file(f).c_str(), std::string(f) == "USERS" ? 0555 : 0444);
  maintenance::DailyCheckResult failed;
  // Permission bits do not stop root, so the check runs as an ordinary user; otherwise the write
  // would succeed when the tests run as root.
  const int code = calendar_testing::asOrdinaryUser(n.p.dir.path(), [&] {
    failed = n.check(kDay2Later);
    return failed.maintenanceFailed ? 0 : 1;
  });
  // Write access comes back before the next call, which has to replace these files.
  for (const char* f : {"USERS", "USERS/TIDWEL.DAT", "USERS/TIDWEL.OLD"})
    ::chmod(n.p.file(f).c_str(), std::string(f) == "USERS" ? 0755 : 0644);
  EXPECT_EQ(code, 0);
  const auto lines = n.logLines();
  EXPECT_EQ(lines.back().rfind("      ! Daily maintenance failed (error 70); ", 0), 0u)
      << lines.back();
  EXPECT_EQ(n.stored().lastCheckDate, base::dateSerial(1996, 12, 20));
  EXPECT_EQ(n.p.dir.read("USERS/TIDWEL.DAT"), before);

  // The next call of the day does the day's work, and records it.
  const auto done = n.check(kDay2Later);
  EXPECT_TRUE(done.maintenanceRan);
  EXPECT_FALSE(done.maintenanceFailed);
  // The retry finishes what both attempts left undone: yesterday's record, the first 512 bytes, is
  // gone and today's remains.
  EXPECT_EQ(n.p.dir.read("USERS/TIDWEL.DAT"), before.substr(512));
  EXPECT_EQ(n.stored().lastCheckDate, base::dateSerial(1996, 12, 21));
  // With the date now recorded, a further call on the same day has nothing to do.
  EXPECT_FALSE(n.check(kDay2Later).maintenanceRan);
}

// The temporary copy a call killed in a rewrite left in USERS yesterday is gone after today's
// first call, and the log says so; a copy of a rewrite going on now stays.
TEST(DailyCheck, TheNewDaysFirstCallRemovesYesterdaysLeftovers) {
  Node n;
  n.check(kDay1);
  const std::string left = base::files::temporaryName(n.p.file("USERS/TIDWEL.DAT"), 11);
  const std::string live = base::files::temporaryName(n.p.file("USERS/TIDWEL.OLD"), 12);
  // The directory's write takes a name relative to itself, so just the part after the last slash
  // is passed.
  n.p.dir.write("USERS/" + left.substr(left.rfind('/') + 1), std::string(512, 'x'));
  n.p.dir.write("USERS/" + live.substr(live.rfind('/') + 1), std::string(512, 'y'));
  // A day before "now" as the file system keeps it (which a faked clock does not move).
  struct stat written {};
  ASSERT_EQ(::stat(live.c_str(), &written), 0);
  struct timespec yesterday[2] = {};
  // 86400 seconds are one day. The age is counted from the time the file system gave the fresh
  // copy, and both access and modification time are set to it.
  yesterday[0].tv_sec = written.st_mtime - 86400;
  yesterday[1] = yesterday[0];
  ASSERT_EQ(::utimensat(AT_FDCWD, left.c_str(), yesterday, 0), 0);

  maintenance::dailyCheck(
      n.p.paths, n.log,
      {.checkFile = n.p.file("TIDWEL.CHK"), .now = kDay2, .leftoverFolders = {n.p.file("USERS")}});
  EXPECT_FALSE(std::filesystem::exists(left));
  EXPECT_TRUE(std::filesystem::exists(live));
  const auto lines = n.logLines();
  // The count of 1 in the line also shows that the fresh copy was not taken for a leftover.
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "      $ Removed 1 temporary file(s) left by interrupted calls."),
            lines.end());
}

// A folder or a FIFO where the check file should be stops the day's work, not the call.
TEST(DailyCheck, ACheckFileThatCannotBeKeptIsLoggedAndTheCallGoesOn) {
  // A plain open of a FIFO for reading waits until something opens it for writing. Nothing does
  // here, so a check that opened it that way would hang instead of failing with error 75.
  for (const bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "FIFO" : "folder");
    Node n;
    if (fifo)
      ASSERT_EQ(::mkfifo(n.p.file("TIDWEL.CHK").c_str(), 0600), 0);
    else
      std::filesystem::create_directories(n.p.file("TIDWEL.CHK"));
    const auto result = n.check(kDay2);
    EXPECT_TRUE(result.maintenanceFailed);
    EXPECT_NE(result.failure.find("TIDWEL.CHK"), std::string::npos) << result.failure;
    const auto lines = n.logLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("      ! Daily maintenance failed (error 75); ", 0), 0u)
        << lines.back();
  }
}

// Any date other than the stored one starts the maintenance, an earlier one too. The event of 25
// December lies ahead of both days, so nothing is purged and the events count as unchanged.
TEST(DailyCheck, DateSetBackADayAlsoRunsTheMaintenance) {
  Node n;
  n.check(kDay2);
  events::EventRecord e = event("Still to come", 1996, 12, 25);
  events::appendRecord(n.p.paths, e);
  const auto result = n.check(kDay1);
  EXPECT_TRUE(result.maintenanceRan);
  EXPECT_FALSE(result.eventsChanged);
  EXPECT_EQ(n.logLines()[2], "      $ Last Check Date: 35420    Today's Date: 35419");
  EXPECT_EQ(events::countRecords(n.p.paths), 1);
}

TEST(DailyCheck, NewDayWithoutEventsLogsOnlyTheSeparator) {
  Node n;
  n.check(kDay1);
  n.p.dir.write("USERS/TIDWEL.DAT", "");  // an empty events file counts as missing
  const auto result = n.check(kDay2);
  EXPECT_TRUE(result.maintenanceRan);
  EXPECT_FALSE(result.eventsChanged);
  const auto lines = n.logLines();
  // One line from the first check and three from the second. The "performed" line is missing
  // although the result says that the maintenance ran.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3], kSeparator);
  EXPECT_EQ(n.p.dir.read("USERS/TIDWEL.DAT"), "");  // looked at, left as it is
  EXPECT_FALSE(std::filesystem::exists(n.p.file("USERS/TIDWEL.OLD")));
}

TEST(DailyCheck, ShortOrWornCheckFileDoesNotStopTheStart) {
  Node n;
  // 30 bytes end before the date field at offset 54, so no stored date can be read. The check
  // still goes on and writes a full 68-byte record in its place.
  n.p.dir.write("TIDWEL.CHK", std::string(30, '\x07'));
  maintenance::CheckRecord worn;
  const auto result = n.check(kDay1);
  EXPECT_TRUE(result.maintenanceRan);  // the stored date reads as 0
  EXPECT_EQ(n.p.dir.read("TIDWEL.CHK").size(), 68u);
  EXPECT_EQ(n.stored().lastCheckDate, base::dateSerial(1996, 12, 20));

  // A run count at the top of its field stays there instead of overflowing.
  worn = n.stored();
  // 32767 is the most a signed 16-bit field holds; one more would wrap to a negative count.
  worn.runCount = INT16_MAX;
  n.p.dir.write("TIDWEL.CHK", maintenance::encodeCheckRecord(worn));
  n.check(kDay1Later);
  EXPECT_EQ(n.stored().runCount, INT16_MAX);
}

// Both nodes find the same old date at nearly the same moment. One has to do the work while the
// other sees it done, or the purge would run twice over the same files.
TEST(DailyCheck, TwoNodesStartingOnANewDayRunOneMaintenance) {
  Node n;
  n.check(kDay1);
  for (int i = 0; i < 200; ++i) {
    events::EventRecord e = event("Past " + std::to_string(i), 1996, 12, 20);
    events::appendRecord(n.p.paths, e);
  }
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  std::vector<pid_t> nodes;
  for (int node = 2; node <= 3; ++node) {
    nodes.push_back(calendar_testing::spawn([&, node] {
      ::close(go[1]);
      char c;
      // The read returns 0 only when every copy of the write end is closed. That is why each child
      // closes its own first; one left open would keep both waiting for ever.
      if (::read(go[0], &c, 1) != 0) return 90;  // both start when the pipe closes
      logs::ActivityLog log;
      // Each node writes a log of its own, so the check file and the events file are what the two
      // compete for.
      log.file =
          std::make_unique<base::files::AppendFile>(n.p.file("ACTIVITY.00" + std::to_string(node)));
      const auto r = maintenance::dailyCheck(
          n.p.paths, log,
          {.checkFile = n.p.file("TIDWEL.CHK"), .bbsName = "Harbour Lights BBS", .now = kDay2});
      return r.maintenanceRan ? 1 : 0;
    }));
  }
  ::close(go[0]);
  ::close(go[1]);
  // The children return 1 for a maintenance run and 0 for none, so the expected sum is one of
  // each. A start that failed would add 90 and spoil it.
  int ran = 0;
  for (pid_t pid : nodes) ran += calendar_testing::reap(pid);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(events::countRecords(n.p.paths), 0);
  // One start on the first day and two on the second: the node that ran no maintenance still
  // counted its start, and neither count overwrote the other.
  EXPECT_EQ(n.stored().runCount, 3);
}

}  // namespace
