// The console's host terminal: the local run's own terminal or the sysop's mirror device.
#include "door/host_terminal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <string>

namespace door {

namespace {

// A terminal device opened for the mirror, closed with the door.
struct MirrorDevice {
  int fd = -1;
  ~MirrorDevice() {
    if (fd >= 0) ::close(fd);
  }
};

bool sameFile(int a, int b) {
  struct stat sa{}, sb{};
  if (a < 0 || b < 0 || ::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

std::string environmentValue(std::string_view name) {
  const char* v = std::getenv(std::string(name).c_str());
  return v ? std::string(v) : std::string();
}

Settings settingsFromEnvironment() {
  Settings s;
  s.line = environmentValue("TIDEWELL_LINE");
  s.mirror = environmentValue("TIDEWELL_MIRROR");
  s.trace = environmentValue("TIDEWELL_TRACE");
  return s;
}

void setUpLocalConsole(Door& d, bool localRun) {
  static base::SystemClock systemClock;
  if (!d.clock) d.clock = &systemClock;
  if (d.keyboard && d.renderer) return;
  int fdIn = -1;
  int fdOut = -1;
  if (localRun) {
    if (::isatty(0) && ::isatty(1)) {
      fdIn = 0;
      fdOut = 1;
    }
  } else if (!d.settings.mirror.empty()) {
    static MirrorDevice mirror;
    if (mirror.fd < 0) mirror.fd = ::open(d.settings.mirror.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (mirror.fd >= 0 && ::isatty(mirror.fd)) {
      fdIn = mirror.fd;
      fdOut = mirror.fd;
    } else {
      d.sysopMessages.push_back("mirror terminal " + d.settings.mirror + " could not be opened");
    }
  }
  if (fdIn >= 0) {
    if (!d.keyboard) {
      d.ownedKeyboard = makeTerminalKeyboard(fdIn, *d.clock);
      d.keyboard = d.ownedKeyboard.get();
    }
    if (!d.renderer) {
      d.ownedRenderer = makeTerminalRenderer(fdOut);
      d.renderer = d.ownedRenderer.get();
    }
  }
  useDefaults(d);
}

void useOwnTerminalForLocalCall(Door& d) {
  const bool ownDefaults = d.keyboard == d.ownedKeyboard.get() && d.renderer == d.ownedRenderer.get();
  if (!ownDefaults || !d.settings.mirror.empty() || !::isatty(0) || !::isatty(1)) return;
  if (d.keyboard->isTerminal()) return;
  d.ownedKeyboard = makeTerminalKeyboard(0, *d.clock);
  d.keyboard = d.ownedKeyboard.get();
  d.ownedRenderer = makeTerminalRenderer(1);
  d.renderer = d.ownedRenderer.get();
}

bool stderrIsCallersLine(const Door& d) {
  if (d.caller.localMode) return false;
  const std::string& line = d.settings.line;
  if (line.rfind("fd:", 0) == 0) return sameFile(2, std::atoi(line.c_str() + 3));
  if (line.empty() || line == "stdio") return sameFile(2, 0) || sameFile(2, 1);
  return false;
}

}  // namespace door
