// The built door and the signals a BBS, a shell or a sysop sends it: each one that would end the
// program ends the call instead (local calls too, at once), and stop and continue give the
// terminal back and take it again.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>
#include <time.h>

#include <cstring>

#include "base/files.h"
#include "tests/app/calendar_node.h"
#include "tests/support/dropfiles_fixtures.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::PtySession;
using testing_support::TempDir;

std::string doorSys() {
  return testing_support::crlfLines(testing_support::doorSysFixture());
}
const size_t kDoorSysLines = testing_support::doorSysFixture().size();

// A calendar node whose BBS wrote `dropFile` as DOOR.SYS.
struct Node : calendar_testing::CalendarNode {
  explicit Node(const std::string& dropFile = doorSys()) { dir.write("DOOR.SYS", dropFile); }
  std::vector<std::string> lines() const { return base::files::splitLines(dir.read("DOOR.SYS")); }
};

using calendar_testing::reachLocalMenu;

int64_t nowMs() {
  struct timespec ts {};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

TEST(SignalsEndToEnd, LocalCallsEndAtOnce) {
  struct Case {
    const char* name;
    bool localRun;  // LOCAL on the command line; otherwise a DOOR.SYS for the BBS's console
    int sig;
  } cases[] = {
      {"LOCAL, SIGTERM", true, SIGTERM},
      {"LOCAL, SIGHUP", true, SIGHUP},
      {"LOCAL, SIGINT", true, SIGINT},
      {"COM0 drop file, SIGTERM", false, SIGTERM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string local = doorSys();
    local.replace(0, 5, "COM0:");
    Node node(local);
    std::vector<std::string> argv{TIDEWELL_BINARY, "TIDWEL.CFG"};
    if (c.localRun) argv.push_back("LOCAL");
    PtySession door(argv, node.dir.path());
    ASSERT_TRUE(reachLocalMenu(door)) << door.output();
    const int64_t sent = nowMs();
    door.signal(c.sig);
    EXPECT_EQ(door.waitExit(1000), 0) << "a local call must end within a second";
    EXPECT_LT(nowMs() - sent, 1000);
    EXPECT_LT(door.cpuMs(), 1000) << "no core spun while it waited";
    // The sysop's line on standard error (here the sysop's own terminal) names the signal.
    const std::string told = "signal " + std::to_string(c.sig) + " (";
    EXPECT_NE(door.output().find(told), std::string::npos) << door.output();
    if (!c.localRun) {
      EXPECT_EQ(node.lines().size(), kDoorSysLines);  // the drop file is written back
    }
  }
}

TEST(SignalsEndToEnd, SignalsThatWouldKillTheDoorEndTheCallAndRestoreTheTerminal) {
  for (int sig : {SIGINT, SIGQUIT, SIGUSR1, SIGALRM}) {
    SCOPED_TRACE(::strsignal(sig));
    Node node;
    PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, node.dir.path());
    ASSERT_TRUE(calendar_testing::reachMenu(door)) << door.output();
    EXPECT_FALSE(door.cookedMode()) << "the door holds its line raw during the call";
    door.signal(sig);
    EXPECT_EQ(door.waitExit(), 0);
    EXPECT_EQ(door.output().find("Thank you for using"), std::string::npos);
    const std::vector<std::string> lines = node.lines();
    ASSERT_EQ(lines.size(), kDoorSysLines);  // written back, like a lost carrier
    EXPECT_TRUE(lines[18] == "45" || lines[18] == "44") << lines[18];  // the time left
    EXPECT_TRUE(door.cookedMode()) << "the terminal is given back as it was found";
  }
}

TEST(SignalsEndToEnd, StopAndContinueGiveTheTerminalBackAndTakeItAgain) {
  for (int stop : {SIGTSTP, SIGSTOP}) {
    SCOPED_TRACE(::strsignal(stop));
    Node node;
    PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, node.dir.path());
    ASSERT_TRUE(calendar_testing::reachMenu(door)) << door.output();
    ASSERT_FALSE(door.cookedMode());
    door.signal(stop);
    ASSERT_TRUE(door.waitStopped());
    if (stop == SIGTSTP) {
      EXPECT_TRUE(door.cookedMode()) << "a stopped door leaves the terminal to the shell";
    } else {
      // The door cannot see SIGSTOP; the shell puts its own mode on the terminal meanwhile.
      door.setCookedMode();
    }
    door.signal(SIGCONT);
    EXPECT_TRUE(door.waitForMode(false)) << "continued, the door takes its raw mode again";
    door.send("q");
    EXPECT_EQ(door.waitExit(), 0);
    EXPECT_NE(door.output().find("Thank you for using"), std::string::npos);
  }
}

}  // namespace
