// The console's host terminal: the local run's own terminal or the sysop's mirror device.
#include "door/host_terminal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "base/error.h"
#include "door/console/terminal_foreground.h"
#include "serial/line.h"
#include "serial/make_line.h"

namespace door {

namespace {

// Programs that hold a terminal without ever reading it: what a mirror terminal is given to run.
constexpr std::string_view kIdlePrograms[] = {"sleep"};

// A mirror terminal with another program in front (a shell, an editor) takes part of the
// sysop's keys: the sysop hears of it once.
void warnWhenMirrorIsInUse(Door& d, int fd) {
  const TerminalForeground fg = foregroundOf(fd);
  // With the door's own process group in front, no other program competes for the keys.
  if (fg.processGroup == 0 || fg.processGroup == ::getpgrp()) return;
  for (const ForegroundProcess& p : fg.members) {
    bool idle = false;
    // The name must match exactly. One member that is not idle is enough for the warning: a group
    // of sleep and an editor reports the editor.
    for (std::string_view program : kIdlePrograms) idle = idle || p.name == program;
    if (idle) continue;
    d.sysopMessages.push_back("mirror terminal " + d.settings.mirror + " is in use by " + p.name +
                              " (process " + std::to_string(p.pid) +
                              "), which takes some of the sysop's keys; give the door an idle "
                              "terminal, such as one running sleep infinity");
    return;
  }
}

bool sameFile(int a, int b) {
  struct stat sa {
  }, sb{};
  // A closed descriptor or a failed fstat counts as a different file, so the answer is true only
  // when both were really compared.
  if (a < 0 || b < 0 || ::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0) return false;
  // Inode numbers are unique only within one device, so both fields must match.
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

std::string environmentValue(std::string_view name) {
  // getenv needs a terminated string, which a string_view does not promise, hence the copy.
  const char* v = std::getenv(std::string(name).c_str());
  return v ? std::string(v) : std::string();
}

Settings settingsFromEnvironment() {
  Settings s;
  s.line = environmentValue("TIDEWELL_LINE");
  s.mirror = environmentValue("TIDEWELL_MIRROR");
  s.trace = environmentValue("TIDEWELL_TRACE");
  s.telnet = environmentValue("TIDEWELL_TELNET");
  s.charset = environmentValue("TIDEWELL_CHARSET");
  s.runFolder = environmentValue("TIDEWELL_RUN");
  s.pauses = environmentValue("TIDEWELL_PAUSES");
  return s;
}

int pausePercent(const Settings& settings) {
  if (settings.pauses.empty()) return 100;
  int percent = 0;
  for (char c : settings.pauses) {
    // The size test runs before the next digit is added, so percent never exceeds 1000 * 10 + 9
    // and cannot overflow, however long the text. Signs and blanks are refused as well.
    if (c < '0' || c > '9' || percent > kMostPausePercent) {
      percent = -1;
      break;
    }
    percent = percent * 10 + (c - '0');
  }
  // Catches a value that passes the limit on its last digit: "1500" leaves the loop as 1500, while
  // "15000" is already stopped at its fifth character with -1.
  if (percent < 0 || percent > kMostPausePercent)
    throw base::DoorError(base::kIllegalFunctionCall,
                          "TIDEWELL_PAUSES \"" + settings.pauses.substr(0, 80) +
                              "\" is not a whole number of percent from 0 to " +
                              std::to_string(kMostPausePercent));
  return percent;
}

void setUpLocalConsole(Door& d, bool localRun) {
  // Set ahead of the other defaults because the terminal keyboard made below takes a reference to
  // the clock.
  if (!d.platform.clock) d.platform.clock.own(std::make_unique<base::SystemClock>());
  if (d.platform.keyboard && d.platform.renderer) return;
  int fdIn = -1;
  int fdOut = -1;
  if (localRun) {
    // Both ends must be terminals; with either one redirected, the run falls through to the null
    // keyboard and renderer.
    if (::isatty(0) && ::isatty(1)) {
      fdIn = 0;
      fdOut = 1;
    }
  } else if (!d.settings.mirror.empty()) {
    OpenedTerminal& mirror = d.platform.mirror;
    // An already open mirror is reused on a second call. O_NOCTTY keeps the device from becoming
    // the door's controlling terminal, and O_CLOEXEC keeps it from programs the door executes.
    if (mirror.fd < 0) mirror.fd = ::open(d.settings.mirror.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (mirror.fd >= 0 && ::isatty(mirror.fd)) {
      fdIn = mirror.fd;
      fdOut = mirror.fd;
      warnWhenMirrorIsInUse(d, mirror.fd);
    } else {
      d.sysopMessages.push_back("mirror terminal " + d.settings.mirror + " could not be opened");
    }
  }
  if (fdIn >= 0) {
    if (!d.platform.keyboard)
      d.platform.keyboard.own(makeTerminalKeyboard(fdIn, *d.platform.clock));
    // A mirror is not the door's controlling terminal: its resizes send the door no signal.
    if (!d.platform.renderer)
      d.platform.renderer.own(makeTerminalRenderer(fdOut, {.measureEachFrame = !localRun}));
  }
  // Fills only what is still unset, so it has to follow the terminal objects made above.
  useDefaults(d);
}

void useOwnTerminalForLocalCall(Door& d) {
  const bool ownDefaults = !d.platform.keyboard.borrowed() && !d.platform.renderer.borrowed();
  if (!ownDefaults || !d.settings.mirror.empty() || !::isatty(0) || !::isatty(1)) return;
  // Dereferences the keyboard, so the platform objects must have been set up before this call. A
  // keyboard already on a terminal is kept.
  if (d.platform.keyboard->isTerminal()) return;
  d.platform.keyboard.own(makeTerminalKeyboard(0, *d.platform.clock));
  d.platform.renderer.own(makeTerminalRenderer(1));
}

bool stderrIsCallersLine(const Door& d) {
  if (d.caller.localMode) return false;
  const std::string& line = d.settings.line;
  // rfind from position 0 is a prefix test, so "fd:5" is compared with standard error by file, not
  // by number.
  if (line.rfind("fd:", 0) == 0) return sameFile(2, serial::descriptorOfSetting(line));
  // An unset line means stdio. Either direction counts, so standard error redirected with 2>&1
  // gives true.
  if (line.empty() || line == "stdio") return sameFile(2, 0) || sameFile(2, 1);
  return false;
}

}  // namespace door
