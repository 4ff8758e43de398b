// Door start-up: the command line's switches, the configuration lines, the drop-file choice and
// its failures, the local run, and the port refresh on a tty line.
#include "door/call/startup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <span>

#include "base/clock.h"
#include "base/error.h"
#include "door/configuration/call_options.h"
#include "door/configuration/configuration_file.h"
#include "door/line/caller_line.h"
#include "serial/tty_line.h"
#include "tests/support/door_fixture.h"
#include "tests/support/dropfiles_fixtures.h"
#include "tests/support/serial_pty.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::DoorFixture;
using testing_support::TempDir;

const char* const kDoorSys =
    "COM2:\r\n2400\r\n8\r\n3\r\n19200\r\nY\r\nN\r\nN\r\nN\r\nPAT Q PUBLIC\r\nTOWN\r\n"
    "555\r\n556\r\nPW\r\n30\r\n5\r\n12/21/94\r\n600\r\n45\r\nGR\r\n24\r\nN\r\n1\r\n1\r\n"
    "01/01/99\r\n5\r\nZ\r\n1\r\n2\r\n0\r\n1000\r\n";

// A door on fakes, before start-up, in the fixture's scratch program directory.
struct StartFixture : DoorFixture {
  const TempDir& dir = home;
  StartFixture() {
    d.st = door::State{};
    d.caller = dropfiles::Caller{};
    line.close();
    line.opens = 0;
    line.closes = 0;
    line.events.clear();
  }
  void config(const std::string& dropPath, const std::string& extra = "") {
    dir.write("TIDWEL.CFG",
              dropPath + "\r\n  Harbor Light BBS  \r\nMorgan\r\nTidewater\r\n" + extra);
  }
  // Runs start-up on the program's arguments; returns the exit code when it ended the program,
  // -1 when it returned.
  int start(const std::vector<std::string>& arguments) {
    return testing_support::untilCallEnds(d, [&] { door::startDoor(d, arguments); }).value_or(-1);
  }
};

TEST(CommandLine, SwitchesAndConfigurationPath) {
  struct Case {
    std::vector<std::string> tail;
    const char* irqEnv;
    bool fossil;
    int16_t irq;
  } cases[] = {
      {{"/FD"}, nullptr, true, 0}, {{"/5"}, nullptr, false, 5}, {{"/%IRQ%"}, "7", false, 7},
      {{"/fd"}, nullptr, true, 0}, {{}, nullptr, false, 0},     {{"*"}, nullptr, false, 0},
  };
  for (const auto& c : cases) {
    StartFixture f;
    f.config("DOOR.SYS");
    f.dir.write("DOOR.SYS", kDoorSys);
    if (c.irqEnv) ::setenv("IRQ", c.irqEnv, 1);
    std::vector<std::string> arguments{f.dir.file("TIDWEL.CFG")};
    arguments.insert(arguments.end(), c.tail.begin(), c.tail.end());
    const std::string tail = c.tail.empty() ? "" : c.tail[0];
    EXPECT_EQ(f.start(arguments), -1) << tail;
    ::unsetenv("IRQ");
    EXPECT_EQ(f.d.st.useFossil, c.fossil) << tail;
    EXPECT_EQ(f.d.st.irqNumber, c.irq) << tail;
    EXPECT_EQ(f.d.st.bbsName, "Harbor Light BBS");
    EXPECT_EQ(f.d.caller.sysopName, "Morgan Tidewater");
    EXPECT_TRUE(f.line.isOpen()) << tail;
    EXPECT_EQ(f.line.lastOpenPort, 2);
    EXPECT_TRUE(f.line.watchingCarrier());
  }
}

TEST(CommandLine, AbsolutePathsDoNotLookLikeSwitches) {
  // A host path holds "/" and may hold the letters of a switch; only the words after it count.
  StartFixture f;
  f.dir.write("fd/local/TIDWEL.CFG", "DOOR.SYS\r\nBBS\r\nA\r\nB\r\n");
  f.dir.write("fd/local/DOOR.SYS", kDoorSys);
  ASSERT_EQ(::chdir((f.dir.path() + "/fd/local").c_str()), 0);
  EXPECT_EQ(f.start({f.dir.path() + "/fd/local/TIDWEL.CFG"}), -1);
  EXPECT_FALSE(f.d.st.useFossil);
  EXPECT_EQ(f.d.st.irqNumber, 0);
  EXPECT_FALSE(f.d.caller.localMode);
  EXPECT_EQ(f.d.caller.userName, "PAT Q PUBLIC");
}

TEST(CommandLine, LocalNeedsNoConfigurationAndOpensNoLine) {
  StartFixture f;
  EXPECT_EQ(f.start({"LOCAL"}), -1);
  EXPECT_TRUE(f.d.caller.localMode);
  EXPECT_EQ(f.d.caller.userName, "SysOp");
  EXPECT_EQ(f.d.st.bbsName, "Local");
  EXPECT_EQ(f.line.opens, 0);
  EXPECT_EQ(f.start({"missing.cfg", "local"}), -1);
  EXPECT_EQ(f.line.opens, 0);
}

TEST(DropFileChoice, PathsFromTheConfiguration) {
  {
    StartFixture f;  // lower case still chooses its reader
    f.dir.write("door.sys", kDoorSys);
    f.config(f.dir.path() + "/door.sys");
    EXPECT_EQ(f.start({"TIDWEL.CFG"}), -1);
    EXPECT_EQ(f.d.caller.dropFileKind, dropfiles::kDoorSys);
    EXPECT_EQ(f.d.caller.firstName, "PAT");
    EXPECT_EQ(f.d.caller.comPort, 2);
  }
  {
    StartFixture f;  // %PCBDIR% is substituted
    f.dir.write("NODE1/DOOR.SYS", kDoorSys);
    ::setenv("PCBDIR", (f.dir.path() + "/NODE1").c_str(), 1);
    f.config("%PCBDIR%\\DOOR.SYS");
    EXPECT_EQ(f.start({"TIDWEL.CFG"}), -1);
    ::unsetenv("PCBDIR");
    EXPECT_EQ(f.d.caller.dropFilePath, f.dir.path() + "/NODE1\\DOOR.SYS");
    EXPECT_EQ(f.d.caller.userName, "PAT Q PUBLIC");
  }
  {
    StartFixture f;  // GTUSER.BBS takes the port and node from lines 5 and 6
    f.config("GTUSER.BBS", "0\r\n4\r\nfirst calendar item\r\n");
    f.dir.write("GTUSER.BBS", "");
    f.start({"TIDWEL.CFG"});
    EXPECT_EQ(f.d.caller.comPort, 1);
    EXPECT_EQ(f.d.caller.nodeNumber, 4);
    std::string item;
    EXPECT_TRUE(door::readConfigLine(f.d, item));
    EXPECT_EQ(item, "first calendar item");
  }
  for (const char* extra : {"", "3\r\n"}) {
    StartFixture f;  // without lines 5 or 6, port and node 1 (node 0 would name per-node files)
    f.config("GTUSER.BBS", extra);
    f.dir.write("GTUSER.BBS", "");
    f.start({"TIDWEL.CFG"});
    EXPECT_EQ(f.d.caller.comPort, *extra ? 3 : 1);
    EXPECT_EQ(f.d.caller.nodeNumber, 1);
  }
  {
    StartFixture f;  // an unknown name: the three-line message, 3 s, the program ends
    f.config("C:\\BBS\\EXITINFO.BBS");
    EXPECT_EQ(f.start({"TIDWEL.CFG"}), door::kFailureExitCode);
    EXPECT_EQ(f.consoleRow(2),
              "Configuration error!  You must specify the path to one of the following:");
    EXPECT_EQ(f.consoleRow(3), "USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,");
    EXPECT_EQ(f.consoleRow(4), "DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS, or TRIBBS.SYS.");
    EXPECT_GE(f.clock.waitedMs(), 3000);
    EXPECT_EQ(f.line.opens, 0);
  }
}

TEST(NodeOption, NamesTheDropFileAndTheNodeWhenTheDropFileNamesNone) {
  struct PathCase {
    const char* line;
    int node;
    const char* path;
  } paths[] = {
      {"C:\\BBS\\NODE%NODE%\\DOOR.SYS", 2, "C:\\BBS\\NODE2\\DOOR.SYS"},
      {"node%node%/DORINFO%Node%.DEF", 12, "node12/DORINFO12.DEF"},
      {"%NODE%%NODE%.SYS", 7, "77.SYS"},
      {"NODE%NODE%\\DOOR.SYS", 0, "NODE%NODE%\\DOOR.SYS"},  // no --node: left as written
  };
  for (const PathCase& c : paths) EXPECT_EQ(door::dropFilePathOf(c.line, c.node), c.path) << c.line;
  for (const char* line : {"NODE%NODE%\\DOOR.SYS", "%pcbnode%DOOR.SYS", "%WCNODEID%", "%PCBDIR%"})
    EXPECT_TRUE(door::dropFilePathNamesNode(line)) << line;
  EXPECT_FALSE(door::dropFilePathNamesNode("%PCBDRIVE%\\BBS\\DOOR.SYS"));

  struct RunCase {
    const char* line4;  // the drop file's node
    int16_t node;       // the node served
  } runs[] = {{"0", 2}, {"", 2}, {"3", 3}};
  for (const RunCase& c : runs) {
    SCOPED_TRACE(c.line4);
    StartFixture f;
    std::string doorSys = kDoorSys;
    doorSys.replace(doorSys.find("\r\n3\r\n"), 5, std::string("\r\n") + c.line4 + "\r\n");
    f.dir.write("NODE2/DOOR.SYS", doorSys);
    f.config("NODE%NODE%/DOOR.SYS");
    EXPECT_EQ(f.start({"TIDWEL.CFG", "--node", "2", "--line", "tcp:127.0.0.1:2323"}), -1);
    EXPECT_EQ(f.d.caller.dropFilePath, "NODE2/DOOR.SYS");
    EXPECT_EQ(f.d.caller.nodeNumber, c.node);
    EXPECT_EQ(f.d.settings.line, "tcp:127.0.0.1:2323");
    EXPECT_EQ(f.d.st.commandLine, "TIDWEL.CFG");  // the options are no switches
  }
}

TEST(NodeOption, ValuesThatAreNoNodeAreRefused) {
  const door::CallOptions o = door::takeCallOptions({"--node", "--node", "4", "LOCAL"});
  EXPECT_EQ(o.arguments, (std::vector<std::string>{"--node", "LOCAL"}));  // first: the path
  EXPECT_EQ(o.node, 4);
  for (const char* bad : {"0", "-1", "x", "32768", "2.5", ""}) {
    EXPECT_THROW(door::takeCallOptions({"TIDWEL.CFG", "--node", bad}), base::DoorError) << bad;
  }
  EXPECT_THROW(door::takeCallOptions({"TIDWEL.CFG", "--line"}), base::DoorError);
}

// The pauses setting scales every fixed pause (here the 3 s after an unknown drop-file name);
// what is no whole percentage ends start-up naming the setting, before any pause.
TEST(PausesSetting, ScalesTheFixedPausesAndRefusesWhatIsNoPercentage) {
  const struct {
    const char* value;  // nullptr: unset
    bool refused;
    int64_t waitedMs;  // by the unknown name's pause
  } cases[] = {
      {nullptr, false, 3000},      {"100", false, 3000}, {"50", false, 1500}, {"0", false, 0},
      {"250", false, 7500},        {"abc", true, 0},     {"-5", true, 0},     {"1001", true, 0},
      {"99999999999999", true, 0}, {"5 ", true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "unset");
    if (c.value) ::setenv("TIDEWELL_PAUSES", c.value, 1);
    StartFixture f;
    f.config("C:\\BBS\\EXITINFO.BBS");
    const int code = f.start({"TIDWEL.CFG"});
    ::unsetenv("TIDEWELL_PAUSES");
    EXPECT_EQ(code, door::kFailureExitCode);
    if (c.refused) {  // error 5, the setting named, before the drop file was looked at
      EXPECT_EQ(f.dir.read("PRTICO.ERR").rfind("Portico: ERROR #  5 ", 0), 0u);
      std::string told;
      for (const std::string& m : f.d.sysopMessages) told += m + "\n";
      EXPECT_NE(told.find("TIDEWELL_PAUSES \"" + std::string(c.value) + "\" is not a whole number"),
                std::string::npos)
          << told;
      EXPECT_EQ(f.consoleRow(2).find("Configuration error!"), std::string::npos);
    } else {
      EXPECT_EQ(f.clock.waitedMs(), c.waitedMs);
      EXPECT_EQ(f.consoleRow(2).rfind("Configuration error!", 0), 0u);
    }
  }
}

TEST(DropFileChoice, CalendarItemsFollowTheDoorLines) {
  StartFixture f;
  f.dir.write("DOOR.SYS", kDoorSys);
  f.config("DOOR.SYS", "0\r\n10\r\n");
  ASSERT_EQ(f.start({"TIDWEL.CFG"}), -1);
  std::string item;
  ASSERT_TRUE(door::readConfigLine(f.d, item));
  EXPECT_EQ(item, "0");
  ASSERT_TRUE(door::readConfigLine(f.d, item));
  EXPECT_EQ(item, "10");
  EXPECT_FALSE(door::readConfigLine(f.d, item));
}

TEST(StartupFailures, MissingPiecesEndWithTheirMessages) {
  {
    StartFixture f;  // no configuration path at all
    EXPECT_EQ(f.start({""}), door::kFailureExitCode);
    EXPECT_EQ(f.consoleRow(20).substr(19), "No Configuration file has been specified!");
    EXPECT_EQ(f.d.console.at(8, 20).ch == '#' || f.d.console.at(8, 21).ch == '#' ||
                  f.d.console.at(9, 20).ch == '#' || f.d.console.at(9, 21).ch == '#',
              true);
  }
  {
    StartFixture f;  // a missing configuration file goes to the error trap
    EXPECT_EQ(f.start({"NOPE.CFG"}), door::kFailureExitCode);
    std::string log = f.dir.read("PRTICO.ERR");
    EXPECT_EQ(log.rfind("Portico: ERROR #  53  in Line", 0), 0u) << log;
  }
  {
    StartFixture f;  // a missing DOOR.SYS: the message, then error 53 at location 30
    f.config("DOOR.SYS");
    EXPECT_EQ(f.start({"TIDWEL.CFG"}), door::kFailureExitCode);
    std::string log = f.dir.read("PRTICO.ERR");
    EXPECT_EQ(log.rfind("Portico: ERROR #  53  in Line 30  ON ", 0), 0u) << log;
    EXPECT_FALSE(f.d.sysopMessages.empty());
  }
  {
    StartFixture f;  // a number out of range in the drop file: overflow at the reader's label
    std::string overflowing = kDoorSys;
    overflowing.replace(overflowing.find("\r\n30\r\n"), 6, "\r\n99999999999\r\n");
    f.dir.write("DOOR.SYS", overflowing);
    f.config("DOOR.SYS");
    EXPECT_EQ(f.start({"TIDWEL.CFG"}), door::kFailureExitCode);
    std::string log = f.dir.read("PRTICO.ERR");
    EXPECT_EQ(log.rfind("Portico: ERROR #  6  in Line 30  ON ", 0), 0u) << log;
  }
  {
    StartFixture f;  // FOSSIL asked for, no driver answers
    f.dir.write("DOOR.SYS", kDoorSys);
    f.config("DOOR.SYS");
    f.line.badFossil(true);
    EXPECT_EQ(f.start({"TIDWEL.CFG", "/FD"}), door::kFailureExitCode);
    EXPECT_NE(f.line.sent.find("Fossil driver not initialized!"), std::string::npos);
  }
}

// A PCBOARD.SYS with a blank connect speed is what a caller who has logged off leaves: the door
// ends at once with a normal exit, opens no line, shows nothing and writes nothing.
TEST(StartupPcboard, ABlankConnectSpeedEndsQuietly) {
  for (const char* dropFile : {"PCBOARD.SYS", "USERS.SYS"}) {
    SCOPED_TRACE(dropFile);
    StartFixture f;
    const auto s = testing_support::installPcboard(
        f.dir, testing_support::pcboardSysFixture().text(18, 5, "").bytes,
        testing_support::userRecordFixture().bytes, testing_support::usersSysFixture(1500).bytes);
    const std::string sysBefore = f.dir.read("PCBOARD.SYS");
    f.config(f.dir.file(dropFile));
    EXPECT_EQ(f.start({"TIDWEL.CFG"}), 0);
    EXPECT_EQ(f.line.opens, 0);
    EXPECT_EQ(f.line.sent, "");
    EXPECT_EQ(f.dir.read("PCBOARD.SYS"), sysBefore);
    EXPECT_EQ(f.dir.read("USERS"), s.userFileBefore);
    EXPECT_EQ(f.dir.read("USERS.SYS"), testing_support::usersSysFixture(1500).bytes);
    EXPECT_FALSE(::access(f.dir.file("PRTICO.ERR").c_str(), F_OK) == 0);
  }
}

// A virtual clock that has a look at something at each of the door's waits.
struct LookingClock : base::FakeClock {
  std::function<void()> look;
  void waitFor(int64_t deadlineMs, std::span<base::Waitable* const> sources) override {
    if (look) look();
    FakeClock::waitFor(deadlineMs, sources);
  }
};

// The door's port refreshes on a tty line of which the door is the last holder: none of them lets
// go of the device, not even in the pause between its close and its open (on a modem line that
// drops DTR, and the caller), and after each the line is in raw mode again with the speed and
// format the BBS left.
TEST(PortRefresh, ATtyLineKeepsItsDeviceAndTheBbsFormat) {
  testing_support::SerialPty pty;
  termios bbs{};
  ASSERT_EQ(::tcgetattr(pty.slave, &bbs), 0);
  bbs.c_cflag |= CSTOPB | PARODD | HUPCL;  // of the format, what a pseudo-terminal keeps
  ::cfsetispeed(&bbs, B2400);
  ::cfsetospeed(&bbs, B2400);
  ASSERT_EQ(::tcsetattr(pty.slave, TCSANOW, &bbs), 0);

  DoorFixture f;
  LookingClock clock;
  auto tty = serial::makeTtyLine(pty.slaveName);
  f.d.platform.clock.borrow(clock);
  f.d.platform.line.borrow(*tty);
  f.d.settings.pausePercent = 100;
  f.d.caller.localMode = false;
  f.d.caller.comPort = 1;
  door::openLine(f.d);
  ASSERT_TRUE(tty->isOpen());
  ::close(pty.slave);
  pty.slave = -1;

  int looks = 0;
  int hangUps = 0;
  clock.look = [&] {
    struct pollfd p {
      pty.master, POLLIN, 0
    };
    ++looks;
    if (::poll(&p, 1, 0) > 0 && (p.revents & POLLHUP) != 0) ++hangUps;
  };
  for (int i = 0; i < 100; ++i) door::refreshPort(f.d);
  clock.look = nullptr;
  EXPECT_GE(looks, 100);  // each refresh pauses between its close and its open
  EXPECT_EQ(hangUps, 0);
  ASSERT_TRUE(tty->isOpen());
  EXPECT_TRUE(tty->watchingCarrier());

  const int probe = ::open(pty.slaveName.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  termios mode{};
  ASSERT_EQ(::tcgetattr(probe, &mode), 0);
  ::close(probe);
  EXPECT_EQ(mode.c_lflag & (ECHO | ICANON | ISIG), 0u);
  EXPECT_EQ(mode.c_cflag & (CSTOPB | PARODD | HUPCL | CRTSCTS),
            static_cast<tcflag_t>(CSTOPB | PARODD | HUPCL | CRTSCTS));
  EXPECT_EQ(::cfgetospeed(&mode), static_cast<speed_t>(B2400));
  f.d.platform.line.borrow(f.line);
  f.d.platform.clock.borrow(f.clock);
}

}  // namespace
