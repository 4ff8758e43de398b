// The clock: every reading of the local time and every wait in the program goes through it.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>

namespace base {

// A local wall-clock reading.
struct LocalTime {
  int year = 2000;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// Second of the day (hours x 3600 + minutes x 60 + seconds).
int32_t secondOfDay(const LocalTime& t);
// Minute of the day (hours x 60 + minutes).
int16_t minuteOfDay(const LocalTime& t);
// Today's date serial (whole days since 30 December 1899).
double todaySerial(const LocalTime& t);
// The date and time as one serial, the fraction the time of day.
double nowSerial(const LocalTime& t);

// "HH:MM" of the reading (the clock's first five characters).
std::string hhmm(const LocalTime& t);
// "HH:MM:SS" of the reading.
std::string hhmmss(const LocalTime& t);

// A source of input the clock can wait on: a descriptor to poll, or, for the fakes used in
// tests, the virtual time at which input becomes ready.
struct Waitable {
  virtual ~Waitable() = default;
  // Descriptor to poll for reading, or -1.
  virtual int waitFd() const { return -1; }
  // Fakes: monotonic time (ms) at which the next input is ready; nullopt when none is scripted.
  virtual std::optional<int64_t> nextReadyMs() const { return std::nullopt; }
  // Told after each wait on the source whether the wait found its descriptor readable, so that
  // a source may leave out a look that would find nothing. Virtual time, which cannot tell,
  // says yes.
  virtual void waited(bool readable) { (void)readable; }
};

inline constexpr int64_t kNoDeadline = std::numeric_limits<int64_t>::max();

class Clock {
 public:
  virtual ~Clock() = default;
  // The local wall-clock time now.
  virtual LocalTime now() = 0;
  // A monotonic count of milliseconds, for deadlines.
  virtual int64_t monotonicMs() = 0;
  // Waits until one of the sources has input or the monotonic deadline is reached.
  virtual void waitFor(int64_t deadlineMs, std::span<Waitable* const> sources) = 0;

  // Waits whole seconds; 0 returns at once.
  void delay(int seconds);
};

// The host's clock: local time from the system, waits in poll().
class SystemClock : public Clock {
 public:
  LocalTime now() override;
  int64_t monotonicMs() override;
  void waitFor(int64_t deadlineMs, std::span<Waitable* const> sources) override;

 private:
  int64_t convertedSecond_ = std::numeric_limits<int64_t>::min();  // the epoch second converted
  LocalTime converted_;
};

// Virtual time for tests: time moves only when told or when something waits.
class FakeClock : public Clock {
 public:
  explicit FakeClock(LocalTime start = {2026, 12, 22, 12, 0, 0, 0});
  LocalTime now() override;
  int64_t monotonicMs() override { return elapsedMs_; }
  // Jumps to the earliest of the deadline and the sources' ready times.
  void waitFor(int64_t deadlineMs, std::span<Waitable* const> sources) override;

  void advanceMs(int64_t ms) { elapsedMs_ += ms; }
  void advanceSeconds(int64_t s) { elapsedMs_ += s * 1000; }
  // Total virtual time spent waiting so far.
  int64_t waitedMs() const { return waitedMs_; }
  int waits() const { return waits_; }

 private:
  int64_t startEpochMs_;  // the start reading as milliseconds of a proleptic local calendar
  int64_t elapsedMs_ = 0;
  int64_t waitedMs_ = 0;
  int waits_ = 0;
};

}  // namespace base
