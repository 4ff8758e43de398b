// The system clock's waits: what each source is told of the wait, and the reading of the local
// time kept from one call to the next.
#include "base/clock.h"

#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <optional>
#include <vector>

namespace {

// A pipe as a source, remembering what each wait told it.
struct PipeSource : base::Waitable {
  int fds[2] = {-1, -1};
  std::vector<bool> told;
  PipeSource() { EXPECT_EQ(::pipe(fds), 0); }
  ~PipeSource() override {
    ::close(fds[0]);
    ::close(fds[1]);
  }
  int waitFd() const override { return fds[0]; }
  void waited(bool readable) override { told.push_back(readable); }
  void put() { ASSERT_EQ(::write(fds[1], "x", 1), 1); }
};

// A source without a descriptor, due at a time of its own.
struct DueSource : base::Waitable {
  int64_t dueMs;
  int told = 0;
  explicit DueSource(int64_t due) : dueMs(due) {}
  std::optional<int64_t> nextReadyMs() const override { return dueMs; }
  void waited(bool) override { ++told; }
};

TEST(SystemClockWait, EachPolledSourceIsToldWhetherTheWaitFoundItReadable) {
  base::SystemClock clock;
  PipeSource quiet, ready, later;
  ready.put();
  base::Waitable* sources[] = {&quiet, &ready, nullptr, &later};
  clock.waitFor(clock.monotonicMs() + 60000, sources);
  EXPECT_EQ(quiet.told, std::vector<bool>{false});
  EXPECT_EQ(ready.told, std::vector<bool>{true});
  EXPECT_EQ(later.told, std::vector<bool>{false});

  // A wait that ends at its deadline finds nothing anywhere.
  PipeSource idle;
  base::Waitable* one[] = {&idle};
  clock.waitFor(clock.monotonicMs(), one);
  EXPECT_EQ(idle.told, std::vector<bool>{false});
}

TEST(SystemClockWait, ASourceDueWithoutInputEndsTheWaitAndIsNotPolled) {
  base::SystemClock clock;
  PipeSource quiet;
  DueSource due(clock.monotonicMs());
  base::Waitable* sources[] = {&quiet, &due};
  clock.waitFor(base::kNoDeadline, sources);  // would never return if the due time were lost
  EXPECT_EQ(quiet.told, std::vector<bool>{false});
  EXPECT_EQ(due.told, 0) << "only polled descriptors have an answer";
}

TEST(FakeClockWait, EverySourceIsToldYes) {
  base::FakeClock clock;
  PipeSource quiet;
  DueSource due(500);
  base::Waitable* sources[] = {&quiet, &due};
  clock.waitFor(base::kNoDeadline, sources);
  EXPECT_EQ(clock.monotonicMs(), 500);
  EXPECT_EQ(quiet.told, std::vector<bool>{true}) << "virtual time cannot tell";
  EXPECT_EQ(due.told, 1);
}

// The second the clock itself reads. (time() is no match for it: the C library answers it from
// the coarse clock, which turns at the next tick, a few milliseconds after the second has.)
time_t realtimeSecond() {
  struct timespec ts {};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  return ts.tv_sec;
}

// The reading checked against localtime_r of the same second; false when the second turned
// between the two, so that the caller reads again.
bool agreesWithTheSystem(base::SystemClock& clock) {
  const time_t before = realtimeSecond();
  const base::LocalTime t = clock.now();
  if (realtimeSecond() != before) return false;
  struct tm tm {};
  ::localtime_r(&before, &tm);
  EXPECT_EQ(t.year, tm.tm_year + 1900);
  EXPECT_EQ(t.month, tm.tm_mon + 1);
  EXPECT_EQ(t.day, tm.tm_mday);
  EXPECT_EQ(base::secondOfDay(t), tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec);
  EXPECT_GE(t.millisecond, 0);
  EXPECT_LT(t.millisecond, 1000);
  return true;
}

TEST(SystemClockNow, EachSecondIsReadAsTheSystemConvertsIt) {
  base::SystemClock clock;
  while (!agreesWithTheSystem(clock)) {
  }
  // Into the next second: the reading kept from the last one must not be given again.
  const base::LocalTime first = clock.now();
  clock.waitFor(clock.monotonicMs() + 1000 - first.millisecond + 20, {});
  while (!agreesWithTheSystem(clock)) {
  }
  EXPECT_NE(base::secondOfDay(clock.now()), base::secondOfDay(first));
}

}  // namespace
