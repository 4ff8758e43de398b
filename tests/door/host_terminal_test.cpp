// The local console's host terminal: the warning for a mirror terminal that another program
// reads, checked with real programs on pseudo-terminals.
#include "door/host_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "door/console/terminal_foreground.h"
#include "tests/support/pty_session.h"

namespace {

using testing_support::PtySession;

// Waits until process `pid` runs `program` (its exec has happened); false after five seconds.
bool waitUntilRunning(pid_t pid, const std::string& program) {
  for (int tries = 0; tries < 500; ++tries) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    if (comm && std::getline(comm, name) && name == program) return true;
    ::poll(nullptr, 0, 10);  // a moment for the exec, then look again
  }
  return false;
}

TEST(HostTerminal, AMirrorThatAnotherProgramReadsIsReportedOnce) {
  struct Case {
    std::vector<std::string> argv;
    std::string program;
    bool warned;
  } cases[] = {
      {{"/bin/cat"}, "cat", true},
      {{"/bin/sleep", "1000"}, "sleep", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    PtySession holder(c.argv, "/");
    ASSERT_TRUE(waitUntilRunning(holder.pid(), c.program));

    door::Door d;
    d.settings.mirror = holder.terminalPath();
    const int fd = ::open(d.settings.mirror.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    const door::TerminalForeground fg = door::foregroundOf(fd);
    ::close(fd);
    EXPECT_EQ(fg.processGroup, holder.pid()) << "the program leads the terminal's session";
    ASSERT_EQ(fg.members.size(), 1u);
    EXPECT_EQ(fg.members[0].name, c.program);

    door::setUpLocalConsole(d, false);
    ASSERT_TRUE(d.platform.keyboard->isTerminal()) << "the mirror is used all the same";
    if (c.warned) {
      ASSERT_EQ(d.sysopMessages.size(), 1u);
      EXPECT_NE(d.sysopMessages[0].find("mirror terminal " + d.settings.mirror +
                                        " is in use by cat (process " +
                                        std::to_string(holder.pid()) + ")"),
                std::string::npos)
          << d.sysopMessages[0];
    } else {
      EXPECT_TRUE(d.sysopMessages.empty()) << d.sysopMessages[0];
    }
  }
}

}  // namespace
