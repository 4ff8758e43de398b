// The system clock (localtime and poll) and the virtual-time clock used by tests.
#include "base/clock.h"

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "base/dates.h"

namespace base {

int32_t secondOfDay(const LocalTime& t) {
  return t.hour * 3600 + t.minute * 60 + t.second;
}
int16_t minuteOfDay(const LocalTime& t) {
  // The largest reading, 23:59, is 1439, well inside 16 bits.
  return static_cast<int16_t>(t.hour * 60 + t.minute);
}
double todaySerial(const LocalTime& t) {
  return dateSerial(t.year, t.month, t.day);
}
double nowSerial(const LocalTime& t) {
  return todaySerial(t) + timeSerial(t.hour, t.minute, t.second);
}

std::string hhmm(const LocalTime& t) {
  return twoDigits(t.hour) + ":" + twoDigits(t.minute);
}
std::string hhmmss(const LocalTime& t) {
  return hhmm(t) + ":" + twoDigits(t.second);
}

void Clock::delay(int seconds) {
  if (seconds <= 0) return;
  // The deadline is fixed once and the wait repeated until it passes, because waitFor may return
  // early, for instance on a signal. Widening before the multiplication keeps a large number of
  // seconds from overflowing int.
  int64_t deadline = monotonicMs() + static_cast<int64_t>(seconds) * 1000;
  while (monotonicMs() < deadline) waitFor(deadline, {});
}

LocalTime SystemClock::now() {
  struct timespec ts {};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  // The door reads the clock several times a pass: each second is converted once. (localtime_r
  // settles the time zone on its first call, so a second converts the same way every time.)
  if (ts.tv_sec != convertedSecond_) {
    struct tm tm {};
    time_t secs = ts.tv_sec;
    ::localtime_r(&secs, &tm);
    // The system counts years from 1900 and months from 0, so both are shifted. The millisecond
    // stays 0 here because the converted reading is reused for the whole second.
    converted_ = LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                           tm.tm_min,         tm.tm_sec,     0};
    convertedSecond_ = ts.tv_sec;
  }
  // The milliseconds go into a copy, as they change with every call while the kept reading does
  // not.
  LocalTime t = converted_;
  t.millisecond = static_cast<int>(ts.tv_nsec / 1000000);
  return t;
}

int64_t SystemClock::monotonicMs() {
  struct timespec ts {};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void SystemClock::waitFor(int64_t deadlineMs, std::span<Waitable* const> sources) {
  constexpr size_t kMostSources = 8;
  // The arrays below have room for eight entries. The check is on the whole span, so null entries
  // count towards the limit too.
  if (sources.size() > kMostSources) throw std::logic_error("wait on more sources than it takes");
  struct pollfd fds[kMostSources];
  Waitable* polled[kMostSources];
  nfds_t count = 0;
  for (Waitable* w : sources) {
    if (!w) continue;
    if (w->waitFd() >= 0) {
      fds[count] = {w->waitFd(), POLLIN, 0};
      // fds and polled share one index, which is how the loop after poll matches a result to its
      // source. A source without a descriptor is in neither and is not told about the wait.
      polled[count++] = w;
    }
    // A source may have something due without input (a lone ESC whose escape time runs out).
    if (auto ready = w->nextReadyMs()) deadlineMs = std::min(deadlineMs, *ready);
  }
  // For poll, -1 means no time limit.
  int timeout = -1;
  if (deadlineMs != kNoDeadline) {
    int64_t left = deadlineMs - monotonicMs();
    if (left < 0) left = 0;
    // The cap of one day, 86,400,000 ms, keeps the value inside int. A longer wait therefore ends
    // early, and the caller has to look at its deadline again.
    timeout = left > 24 * 3600 * 1000 ? 24 * 3600 * 1000 : static_cast<int>(left);
  }
  // With no descriptor and no deadline, poll would block until a signal came.
  if (count == 0 && timeout < 0) throw std::logic_error("wait with nothing to wait for");
  // EINTR (a signal) simply ends the wait early; the caller looks again, everywhere.
  const int r = ::poll(fds, count, timeout);
  // After a failed poll the revents fields say nothing, so each polled source is told "readable"
  // and will look for itself rather than miss input.
  for (nfds_t i = 0; i < count; ++i) polled[i]->waited(r < 0 || fds[i].revents != 0);
}

namespace {
int64_t epochMsOf(const LocalTime& t) {
  double days = dateSerial(t.year, t.month, t.day);
  // The days count from the date serial's day 0, not from 1970. That does no harm because
  // FakeClock::now turns them back with civilDate, which uses the same start.
  return static_cast<int64_t>(days) * 86400000 +
         (static_cast<int64_t>(t.hour) * 3600 + t.minute * 60 + t.second) * 1000 + t.millisecond;
}
}  // namespace

FakeClock::FakeClock(LocalTime start) : startEpochMs_(epochMsOf(start)) {}

LocalTime FakeClock::now() {
  // Undoes epochMsOf: whole days give the date and the remainder the time, so 43,200,000 ms into a
  // day reads 12:00:00.
  int64_t ms = startEpochMs_ + elapsedMs_;
  int64_t days = ms / 86400000;
  int64_t inDay = ms % 86400000;
  CivilDate c = civilDate(static_cast<double>(days));
  return LocalTime{c.year,
                   c.month,
                   c.day,
                   static_cast<int>(inDay / 3600000),
                   static_cast<int>(inDay / 60000 % 60),
                   static_cast<int>(inDay / 1000 % 60),
                   static_cast<int>(inDay % 1000)};
}

void FakeClock::waitFor(int64_t deadlineMs, std::span<Waitable* const> sources) {
  ++waits_;
  int64_t target = deadlineMs;
  for (Waitable* w : sources) {
    if (!w) continue;
    // A ready time already past counts as now, so input that is waiting ends the wait without
    // moving the time.
    if (auto ready = w->nextReadyMs()) target = std::min(target, std::max(*ready, elapsedMs_));
  }
  if (target == kNoDeadline) throw std::logic_error("fake clock: wait with nothing due");
  // Each source is told, not just the one that is ready, and before the time moves on.
  for (Waitable* w : sources)
    if (w) w->waited(true);
  // A target at or before the present leaves the time and the waited total alone, though the call
  // was still counted in waits_. Virtual time never runs backwards here.
  if (target > elapsedMs_) {
    waitedMs_ += target - elapsedMs_;
    elapsedMs_ = target;
  }
}

}  // namespace base
