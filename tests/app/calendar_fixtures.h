// Shared pieces of the calendar's unit tests: a program directory with its USERS and AFILES
// folders, events built from a few fields, and child processes that are always reaped.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/events/event_record.h"
#include "app/events/events_file.h"
#include "base/dates.h"
#include "base/error.h"
#include "tests/support/temp_dir.h"

namespace calendar_testing {

// A program directory with USERS and AFILES, its events paths written DOS-style.
struct ProgramDir {
  testing_support::TempDir dir;
  app::events::EventsPaths paths;
  ProgramDir() {
    std::filesystem::create_directories(dir.file("USERS"));
    std::filesystem::create_directories(dir.file("AFILES"));
    paths = app::events::eventsPaths(dir.path());
  }
  std::string file(const std::string& name) const { return dir.file(name); }
};

// The host clock's second as the door reads it. (Not time(): the C library answers that from the
// coarse clock, a tick behind just after the second turns, and so just after midnight too.)
inline std::time_t hostSecond() {
  struct timespec ts {};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  return ts.tv_sec;
}

// The year after the one the test runs in, by the host's clock (which libfaketime may have
// moved): a date in it is always a coming one.
inline int comingYear() {
  const std::time_t now = hostSecond();
  std::tm local{};
  ::localtime_r(&now, &local);
  return local.tm_year + 1900 + 1;
}

// The host clock's time `minutes` minutes ago as HH:MM (a logon a few minutes before the call;
// before midnight when the test runs just after it).
inline std::string clockMinutesAgo(int minutes) {
  const std::time_t then = hostSecond() - minutes * 60;
  std::tm local{};
  ::localtime_r(&then, &local);
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", local.tm_hour, local.tm_min);
  return text;
}

// An event of `days` days from the date, starting at `hour`:`minute` (0:00 means no time).
inline app::events::EventRecord event(const std::string& name, int y, int m, int d, int days = 1,
                                      int hour = 0, int minute = 0) {
  app::events::EventRecord r;
  r.postedBy = "SAM SYSOP";
  r.posterUserNumber = 1;
  r.datePosted = base::dateSerial(1996, 12, 1);
  r.contactName = "Sam Sysop";
  r.eventName = name;
  r.startDate = base::dateSerial(y, m, d);
  r.startTime = base::timeSerial(hour, minute, 0);
  r.location = "Club house";
  r.description = "";
  r.adFileName = "NOADFILE";
  r.endDate = r.startDate + days;
  r.contactPhone = "555-0100";
  return r;
}

// The classic number of the DoorError `f` throws; 0 when it throws none.
inline int errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const base::DoorError& e) {
    return e.number();
  }
  return 0;
}

// Runs `body` in a child process that ends with _exit(status of body). The child ends itself
// with SIGALRM when it runs longer than `seconds`.
inline pid_t spawn(const std::function<int()>& body, unsigned seconds = 60) {
  pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(seconds);
    int code = 1;
    try {
      code = body();
    } catch (...) {
      code = 99;
    }
    ::_exit(code);
  }
  return pid;
}

// Waits for the child; its exit status, or -1 when a signal ended it.
inline int reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs `body` as an ordinary user (root is never refused a file), in a child process when the
// tests run as root; the scratch directory `dir` is opened to that user. Returns body's result.
inline int asOrdinaryUser(const std::string& dir, const std::function<int()>& body) {
  if (::geteuid() != 0) return body();
  std::filesystem::permissions(dir, std::filesystem::perms::all);
  return reap(spawn([&] {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 98;
    return body();
  }));
}

}  // namespace calendar_testing
