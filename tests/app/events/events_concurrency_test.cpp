// Several processes on one events file: appends during packs and maintenance, and packs killed
// at random moments.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <set>

#include "app/events/events_file.h"
#include "app/logs/activity_log.h"
#include "app/maintenance/daily_maintenance.h"
#include "base/convert.h"
#include "base/files.h"
#include "tests/app/calendar_fixtures.h"
#include "tests/support/rng.h"

namespace {

using namespace app::events;
using calendar_testing::event;
using calendar_testing::ProgramDir;
using calendar_testing::reap;
using calendar_testing::spawn;

// The record appender `proc` adds as its `i`-th: every text field says who wrote it, so a
// record mixed from two writes or cut short shows.
EventRecord taggedEvent(int proc, int i) {
  const std::string tag = "P" + std::to_string(proc) + "-" + std::to_string(i);
  // Day 1 + i % 28 stays a valid January date for every i, and the year 2030 lies well past the
  // date the purge runs with, so no appended event expires during the test.
  EventRecord r = event(tag, 2030, 1, 1 + i % 28, 3);
  r.postedBy = tag;
  r.contactName = tag;
  r.location = tag;
  // One letter per appender fills the field to its whole 320 bytes, so a tail from another
  // process's write differs from what the tag in front promises.
  r.description = std::string(320, static_cast<char>('a' + proc % 26));
  r.description.replace(0, tag.size(), tag);
  r.contactPhone = tag;
  // The cut keeps the name within its eight-byte field; appender 15's record 49 gives "AD1549".
  r.adFileName = "AD" + std::to_string(proc * 100 + i).substr(0, 6);
  return r;
}

TEST(EventsConcurrency, AppendsDuringPacksAndMaintenanceAreAllKeptWhole) {
  ProgramDir p;
  constexpr int kAppenders = 16;
  constexpr int kEach = 50;
  int stop[2];
  // Nothing is ever written to this pipe: closing its last write end is the stop signal. The
  // rewriter must therefore close its own inherited copy, or it would never see end of file.
  ASSERT_EQ(::pipe(stop), 0);

  // The seventeenth node packs and purges over and over until told to stop.
  const pid_t rewriter = spawn([&] {
    ::close(stop[1]);
    ::fcntl(stop[0], F_SETFL, O_NONBLOCK);
    app::logs::ActivityLog log;
    log.file = std::make_unique<base::files::AppendFile>(p.file("ACTIVITY.017"));
    const double today = base::dateSerial(2026, 1, 1);
    for (int round = 0; round < 100000; ++round) {
      char c;
      // Without blocking, read gives -1 while a write end is open and 0 once all are closed. Exit
      // code 2 means the stop came before one full round, 3 that the rounds ran out first.
      if (::read(stop[0], &c, 1) == 0) return round > 0 ? 0 : 2;
      packEvents(p.paths);
      app::maintenance::dailyMaintenance(p.paths, log, {.today = today});
    }
    return 3;
  });
  ::close(stop[0]);

  std::vector<pid_t> appenders;
  for (int proc = 0; proc < kAppenders; ++proc) {
    appenders.push_back(spawn([&, proc] {
      for (int i = 0; i < kEach; ++i) {
        EventRecord r = taggedEvent(proc, i);
        appendRecord(p.paths, r);
      }
      return 0;
    }));
  }
  // The appenders inherited the pipe's write end too, so they must be gone before the close below
  // can reach the rewriter as end of file.
  for (pid_t pid : appenders) EXPECT_EQ(reap(pid), 0);
  ::close(stop[1]);
  EXPECT_EQ(reap(rewriter), 0);

  const std::vector<EventRecord> all = readAllRecords(p.paths);
  EXPECT_EQ(base::files::size(p.paths.eventsFile) % 512, 0);
  std::map<std::string, int> seen;
  for (const EventRecord& r : all) {
    const std::string tag = base::trim(r.eventName);
    ++seen[tag];
    const size_t dash = tag.find('-');
    ASSERT_NE(dash, std::string::npos) << tag;
    // The tag alone rebuilds the whole record: "P3-17" has its dash at 2, giving appender 3 and
    // index 17.
    EventRecord expected =
        taggedEvent(std::stoi(tag.substr(1, dash - 1)), std::stoi(tag.substr(dash + 1)));
    // The number depends on how the processes interleaved, so it is taken from the record read.
    expected.recordNumber = r.recordNumber;
    EXPECT_EQ(encodeRecord(r), encodeRecord(expected)) << tag;
  }
  EXPECT_EQ(all.size(), static_cast<size_t>(kAppenders * kEach));
  for (int proc = 0; proc < kAppenders; ++proc)
    for (int i = 0; i < kEach; ++i)
      EXPECT_EQ(seen["P" + std::to_string(proc) + "-" + std::to_string(i)], 1);
}

TEST(EventsConcurrency, APackKilledAtAnyMomentLeavesAWholeSet) {
  ProgramDir p;
  std::string full;
  std::string packed;
  for (int i = 0; i < 400; ++i) {
    EventRecord r = taggedEvent(i % 7, i);
    r.recordNumber = static_cast<int16_t>(i + 1);
    r.deletedFlag = i % 3 == 0 ? kKilled : 0;
    full += encodeRecord(r);
    // Survivors keep their old record numbers and bytes: the first one here is i = 1, still
    // numbered 2.
    if (r.deletedFlag == 0) packed += encodeRecord(r);
  }
  auto rng = testing_support::Rng::seeded(12);
  std::set<std::string> outcomes;
  for (int round = 0; round < 200; ++round) {
    base::files::writeAll(p.paths.eventsFile, full);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t packer = spawn([&] {
      ::close(ready[0]);
      // The byte goes out just before the pack, so the parent's random delay starts there and not
      // at the fork.
      [[maybe_unused]] ssize_t n = ::write(ready[1], "r", 1);
      packEvents(p.paths);
      return 0;
    });
    ::close(ready[1]);
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    // A random moment from the start of the pack to (usually) after its end.
    for (size_t spin = rng.below(20000000); spin > 0; --spin) asm volatile("");
    ::kill(packer, SIGKILL);
    // The status is ignored because the packer may have finished before the kill; waiting ensures
    // it no longer touches the files read next.
    reap(packer);

    const std::string now = base::files::readAll(p.paths.eventsFile);
    ASSERT_TRUE(now == full || now == packed)
        << "round " << round << ": " << now.size() << " bytes";
    outcomes.insert(now == full ? "before" : "after");
    if (now == packed) {
      EXPECT_EQ(base::files::readAll(p.paths.backupFile), full) << "round " << round;
    }
  }
  // Which moments the kills hit depends on the machine; both are whole sets either way.
  std::cout << "kills before the new file was in place: "
            << (outcomes.count("before") ? "seen" : "none")
            << ", after: " << (outcomes.count("after") ? "seen" : "none") << "\n";
}

}  // namespace
