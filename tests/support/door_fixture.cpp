// The door-on-fakes fixture and the escaped form of byte strings for readable assertions.
#include "tests/support/door_fixture.h"

#include <unistd.h>

#include <cstdio>

namespace testing_support {

// Sets up a door whose clock, line and keyboard are fakes owned by the fixture and lent to the
// door's platform. The start time feeds both the clock and the caller's login times, so they agree
// from the outset. The process moves into a scratch directory until the destructor moves it back.
// Tests act on the door, then read the results through takeSent and consoleRow.
DoorFixture::DoorFixture(base::LocalTime start) : clock(start), line(clock), keyboard(clock) {
  char cwd[4096];
  if (::getcwd(cwd, sizeof cwd)) previousDir = cwd;
  // An emptied previousDir tells the destructor that there is no move to undo.
  if (::chdir(home.path().c_str()) != 0) previousDir.clear();
  d.caller.dropFilePath = home.file("DOOR.SYS");
  d.platform.clock.borrow(clock);
  d.platform.line.borrow(line);
  d.platform.keyboard.borrow(keyboard);
  // Defaults go in first, so that they cannot overwrite the values set below.
  door::useDefaults(d);
  int16_t status = 0;
  line.open(1, status, false);
  d.caller.ansi = true;
  d.caller.color = true;
  d.caller.localDisplay = true;
  d.caller.localMode = false;
  d.caller.connectSpeed = "38400";
  d.caller.userName = "JANE DOE";
  d.caller.firstName = "JANE";
  d.caller.timeLimit = 60;
  d.caller.nodeNumber = 1;
  d.caller.comPort = 1;
  d.caller.dropFileKind = dropfiles::kDoorSys;
  d.caller.doorStartMinute = base::minuteOfDay(start);
  d.caller.loginMinute = base::minuteOfDay(start);
  d.caller.loginTime = base::hhmm(start);
  d.st.keyboardTimeout = 240;
  d.st.lastKeyTime = base::secondOfDay(start);
  d.st.doorStarted = true;
  d.st.bbsName = "Harbor Light BBS";
  d.st.programTitle = "Tidewell Calendar";
  d.st.programVersion = " v2.2";
  d.st.commandLine = "TIDWEL.CFG";
  d.st.configPath = "TIDWEL.CFG";
  dropfiles::refreshTimes(d.caller, base::minuteOfDay(start));
}

DoorFixture::~DoorFixture() {
  // The destructor body runs before the members are destroyed, so the process has left the scratch
  // directory before home goes away.
  if (!previousDir.empty() && ::chdir(previousDir.c_str()) != 0) std::perror("chdir");
}

void DoorFixture::plainCaller() {
  d.caller.ansi = false;
  d.caller.color = false;
}

void DoorFixture::localCall() {
  d.caller.localMode = true;
  d.caller.connectSpeed = "LOCAL";
}

std::string DoorFixture::takeSent() {
  std::string s = line.sent;
  line.sent.clear();
  // Both records are cleared together, so sent and sends keep describing the same output.
  line.sends.clear();
  return s;
}

std::string DoorFixture::consoleRow(int row) const {
  std::string s;
  for (int col = 1; col <= door::kConsoleCols; ++col) s += static_cast<char>(d.console.at(row, col).ch);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string escaped(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    // The percent sign is escaped too, which keeps the result unambiguous: a real "%" becomes
    // "%25" and ESC becomes "%1B". Unsigned bytes keep values from 128 up from turning negative.
    if (c < 32 || c == '%' || c >= 127) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace testing_support
