// The BBS packages' wrapper scripts (share/tidewell/packages) end to end: each run with the
// arguments its package gives, from the folder the package starts a door in, on the built door.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/calendar_node.h"
#include "tests/app/telnet_served.h"
#include "tests/support/loopback_listener.h"
#include "tests/support/pty_session.h"
#include "tests/support/telnet_caller.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::PtySession;
using testing_support::TempDir;

const std::string kWwivScript = std::string(TIDEWELL_SOURCE_DIR) + "/share/tidewell/packages/wwiv.sh";

// WWIV's instance 3 as WWIV leaves it for a chain: DOOR.SYS in lower case in the instance's
// temporary folder, below a BBS folder that is not the door's.
struct WwivInstance {
  static constexpr int kInstance = 3;
  TempDir bbs;
  calendar_testing::CalendarNode node;
  std::string dropFile() const { return bbs.file("e/3/temp/door.sys"); }
  WwivInstance() {
    std::filesystem::create_directories(bbs.file("e/3/temp"));
    bbs.write("e/3/temp/door.sys", calendar_testing::doorSysOfNode(kInstance));
  }
  // TIDWEL.CFG with `firstLine` as the drop file's path.
  void configure(const std::string& firstLine) const {
    node.configure(firstLine + "\r\nHarbor Light BBS\r\nMorgan\r\nTidewater\r\n", 0, 20);
  }
  // The chain's command line after the script's name, WWIV's parameters filled in.
  PtySession start(std::vector<std::string> parameters) const {
    std::vector<std::string> argv = {"/bin/sh", kWwivScript, node.dir.path()};
    argv.insert(argv.end(), parameters.begin(), parameters.end());
    return PtySession(argv, bbs.path(), {"TIDEWELL_PROGRAM=" TIDEWELL_BINARY},
                      node.dir.file("door.err"));
  }
};

// From the start of the call past the welcome's and the special screen's pauses to the menu,
// then Goodbye.
void callAndSayGoodbye(testing_support::TelnetCaller& caller) {
  for (size_t pause = 1; pause <= 2; ++pause) {
    ASSERT_TRUE(caller.waitFor("to Continue", 10000, pause)) << caller.output();
    caller.send("\r");
  }
  ASSERT_TRUE(caller.waitFor("Selection")) << caller.output();
  caller.send("G");
  EXPECT_TRUE(caller.waitFor("Thanks for calling, JANE!")) << caller.output();
}

struct WwivMode {
  const char* name;
  bool listenSocket;      // exec mode Listen Socket Port (tcp:%Z); else DOOR32 (Socket) (%H)
  bool passesDropFile;    // %R given as the fourth argument, line 1 naming %PCBDIR%
};

class WwivWrapper : public testing::TestWithParam<WwivMode> {};

TEST_P(WwivWrapper, TheChainReachesTheCallerOnItsNodeFromAnyFolder) {
  const WwivMode& mode = GetParam();
  WwivInstance wwiv;
  wwiv.configure(mode.passesDropFile ? "%PCBDIR%/DOOR.SYS"
                                     : wwiv.bbs.path() + "/e/%NODE%/temp/DOOR.SYS");
  std::vector<std::string> parameters = {std::to_string(WwivInstance::kInstance)};
  int callerFd = -1;
  testing_support::LoopbackListener server;  // WWIV's listening port
  int doorEnd = -1;                          // WWIV's socket, inherited by the chain
  if (mode.listenSocket) {
    parameters.push_back("tcp:" + std::to_string(server.port));
  } else {
    testing_support::LoopbackListener front;
    callerFd = calendar_testing::connectTo(front.port);
    doorEnd = front.accept(10000);
    ASSERT_GE(doorEnd, 0);
    ASSERT_EQ(::fcntl(doorEnd, F_SETFD, 0), 0);
    parameters.push_back(std::to_string(doorEnd));
  }
  if (mode.passesDropFile) parameters.push_back(wwiv.dropFile());

  PtySession door = wwiv.start(parameters);
  if (doorEnd >= 0) ::close(doorEnd);
  if (mode.listenSocket) callerFd = server.accept(10000);
  ASSERT_GE(callerFd, 0) << door.output() << wwiv.node.dir.read("door.err");
  {
    // In Listen Socket Port mode WWIV's bridge keeps the caller's telnet: the test's caller
    // offers nothing, and the door must not negotiate.
    testing_support::TelnetCaller caller(
        callerFd, {.asksForBinary = !mode.listenSocket, .agreesToBinary = true});
    callAndSayGoodbye(caller);
    if (mode.listenSocket) {
      EXPECT_TRUE(caller.negotiation().empty()) << "telnet spoken through WWIV's bridge";
    } else {
      // Telnet on the caller's own socket: the door offers to echo.
      const std::vector<std::string>& said = caller.negotiation();
      EXPECT_NE(std::find(said.begin(), said.end(), "WILL 1"), said.end());
    }
  }
  EXPECT_EQ(door.waitExit(), 62) << wwiv.node.dir.read("door.err");
  // The node's own files: the activity log of instance 3 in the door's folder.
  EXPECT_NE(wwiv.node.dir.read("ACTIVITY/ACTIVITY.003").find("JANE DOE"), std::string::npos)
      << wwiv.node.activityLog();
}

INSTANTIATE_TEST_SUITE_P(
    Modes, WwivWrapper,
    testing::Values(WwivMode{"door32_socket", false, false},
                    WwivMode{"listen_socket_port", true, false},
                    WwivMode{"door32_socket_drop_file_given", false, true}),
    [](const testing::TestParamInfo<WwivMode>& info) { return std::string(info.param.name); });

// Parameters that did not come out as numbers (a chain line cut short, a macro WWIV did not
// fill in) stop the script before the door starts, with the reason and the door's failure code.
TEST(WwivWrapperArguments, WrongParametersEndWithCodeTwoAndTheReason) {
  struct Case {
    std::vector<std::string> parameters;
    std::string reason;
  };
  WwivInstance wwiv;
  wwiv.configure("DOOR.SYS");
  for (const Case& c : std::vector<Case>{
           {{"%", "7"}, "not a number: \"%\""},
           {{"3", "tcp:"}, "port (WWIV's %Z) is not a number"},
           {{"3", "%H"}, "socket (WWIV's %H) is not a number"},
           {{"3"}, "three or four arguments expected, 2 given"},
       }) {
    PtySession script = wwiv.start(c.parameters);
    EXPECT_EQ(script.waitExit(), 2) << c.reason;
    EXPECT_NE(wwiv.node.dir.read("door.err").find(c.reason), std::string::npos)
        << wwiv.node.dir.read("door.err");
  }
  std::vector<std::string> argv = {"/bin/sh", kWwivScript, wwiv.node.dir.file("missing"), "3", "5"};
  PtySession missing(argv, wwiv.bbs.path(), {}, wwiv.node.dir.file("door.err"));
  EXPECT_EQ(missing.waitExit(), 2);
  EXPECT_NE(wwiv.node.dir.read("door.err").find("no program directory"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(wwiv.node.dir.file("ACTIVITY/ACTIVITY.003")));
}

}  // namespace
