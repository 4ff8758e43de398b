// Transfers end to end with lrzsz at both ends: the built door on a pseudo-terminal, or served
// on a TCP connection with telnet on, runs sz or rz from the node's DSZCFG; the caller's side
// runs rz or sz on the other end of the terminal, or behind a telnet client.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/events/event_record.h"
#include "base/files.h"
#include "tests/app/calendar_fixtures.h"
#include "tests/app/calendar_node.h"
#include "tests/app/telnet_served.h"
#include "tests/support/loopback_listener.h"
#include "tests/support/pty_session.h"
#include "tests/support/socket_program.h"
#include "tests/support/telnet_caller.h"
#include "tests/support/temp_dir.h"

namespace {

using calendar_testing::reachMenu;
using testing_support::PtySession;
using testing_support::TelnetCaller;
using testing_support::TelnetCallerOptions;
using testing_support::TempDir;

using calendar_testing::kDoorSys;

// A node whose one event JANE DOE posted, with lrzsz as its transfer program.
struct TransferNode : calendar_testing::CalendarNode {
  TempDir caller;  // the caller's own folder
  TransferNode() {
    dir.write("DOOR.SYS", kDoorSys);
    dir.write("DSZCFG.2", "LRZSZ\r\n");  // DOOR.SYS names node 2
    app::events::EventRecord r =
        calendar_testing::event("Harbor Lights", calendar_testing::comingYear(), 1, 1);
    r.recordNumber = 1;
    r.postedBy = "JANE DOE";
    r.adFileName = "ADNAMEAA";
    dir.write("USERS/TIDWEL.DAT", app::events::encodeRecord(r));
  }
};

// A transfer takes well under a second; a loaded machine is given far longer.
constexpr int kSessionMs = 45000;

// Waits, without reading the terminal, until the door's transfer program runs and sleeps
// waiting for the caller's side (a caller starts theirs on seeing the door's notice); the
// caller's program then reads everything the door sent from the protocol key on.
// The door's child processes now.
std::string childOf(pid_t door) {
  const std::string doorPid = std::to_string(door);
  std::string child;
  std::getline(std::ifstream("/proc/" + doorPid + "/task/" + doorPid + "/children"), child, ' ');
  return child;
}

bool transferProgramWaiting(const PtySession& door) {
  for (int tries = 0; tries < 500; ++tries, ::poll(nullptr, 0, 20)) {
    const std::string child = childOf(door.pid());
    if (child.empty()) continue;
    std::string comm, stat;
    std::getline(std::ifstream("/proc/" + child + "/comm"), comm);
    std::getline(std::ifstream("/proc/" + child + "/stat"), stat);
    const size_t state = stat.rfind(") ");
    if (comm != "tidewell" && state != std::string::npos && stat.substr(state + 2, 1) == "S") {
      return true;
    }
  }
  return false;
}

TEST(TransferEndToEnd, TheCallersSenderUploadsTheAdUnderTheEventsName) {
  TransferNode node;
  const std::string ad = "\x1b[2J\x1b[1;33mHarbor \xDB\xDB Lights\x1b[0m\r\n";
  node.caller.write("PROMO.ANS", ad);
  PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, node.dir.path());
  ASSERT_TRUE(reachMenu(door)) << door.output();
  door.send("e");
  ASSERT_TRUE(door.waitFor("dit, ")) << door.output();
  door.send("e");
  ASSERT_TRUE(door.waitFor("Edit which line?")) << door.output();
  door.send("1\r");
  ASSERT_TRUE(door.waitFor("Event Name")) << door.output();
  door.send("Harbor Lights Parade\r");
  ASSERT_TRUE(door.waitFor("Is this correct?")) << door.output();
  door.send("q");
  ASSERT_TRUE(door.waitFor("Upload an ANSI Ad")) << door.output();
  door.send("y");
  ASSERT_TRUE(door.waitFor("Enter filename to upload")) << door.output();
  door.send("promo.ans\r");
  ASSERT_TRUE(door.waitFor("Select protocol")) << door.output();
  door.send("z");
  ASSERT_TRUE(transferProgramWaiting(door));
  EXPECT_EQ(door.runOnMaster({"sz", "-q", "PROMO.ANS"}, node.caller.path(), kSessionMs), 0);
  ASSERT_TRUE(door.waitFor("to Continue", kSessionMs, 3)) << door.output();
  door.send("\r");
  ASSERT_TRUE(door.waitFor("Selection", 10000, 2)) << door.output();
  door.send("q");
  EXPECT_EQ(door.waitExit(), 0);
  EXPECT_EQ(node.dir.read("AFILES/ADNAMEAA"), ad);
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(node.dir.file("AFILES")))
    left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"ADNAMEAA"});
  EXPECT_NE(node.activityLog().find("      # Uploaded : PROMO.ANS\r\n"), std::string::npos);
}

// From the door's start to its sz waiting for the caller's receiver: the menu's D, then Z.
bool startZmodemDownload(PtySession& door) {
  if (!reachMenu(door)) return false;
  door.send("d");
  if (!door.waitFor("Select protocol")) return false;
  door.send("z");
  return transferProgramWaiting(door);
}

TEST(TransferEndToEnd, TheCallersReceiverGetsTheEventsListAsItIs) {
  TransferNode node;
  std::string list = "              Tidewell Calendar v2.2\r\n";
  for (int i = 0; i < 200; ++i)
    list += "  Event   : Line " + std::to_string(i) + " \xDB\xFF\x18\r\n";
  node.dir.write("BULLETIN/EVENTS.TXT", list);
  PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, node.dir.path());
  ASSERT_TRUE(startZmodemDownload(door)) << door.output();
  EXPECT_EQ(door.runOnMaster({"rz", "-q", "-y"}, node.caller.path(), kSessionMs), 0);
  EXPECT_EQ(node.caller.read("EVENTS.TXT"), list);
  // The door logs the download once its program has ended; the call then ends with a hang-up,
  // since late bytes of the caller's program may still reach the menu as keys.
  const std::string logged = "* Downloaded: BULLETIN\\EVENTS.TXT via ";
  for (int tries = 0; tries < 750 && node.activityLog().find(logged) == std::string::npos; ++tries)
    ::poll(nullptr, 0, 20);
  EXPECT_NE(node.activityLog().find(logged), std::string::npos) << node.activityLog();
  door.hangUp();
  door.waitExit();
}

// Past a command's pause (after the welcome's and the special screen's) to the menu again.
bool pauseBackToMenu(PtySession& door) {
  if (!door.waitFor("to Continue", 10000, 3)) return false;
  door.send("\r");
  return door.waitFor("Selection", 10000, 2);
}

// A node without a DSZCFG of its own (a BBS that hands out node numbers beyond its set) takes
// the DSZCFG without a node number; with neither, downloads are off.
TEST(TransferEndToEnd, ANodeWithoutItsOwnDszcfgUsesTheSharedOne) {
  for (const bool shared : {true, false}) {
    SCOPED_TRACE(shared ? "DSZCFG" : "no DSZCFG at all");
    TransferNode node;
    node.dir.write("DOOR.SYS", calendar_testing::doorSysOfNode(9));
    std::filesystem::remove(node.dir.file("DSZCFG.2"));
    if (shared) node.dir.write("DSZCFG", "LRZSZ\r\n");
    node.dir.write("BULLETIN/EVENTS.TXT", "Coming events\r\n");
    PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, node.dir.path());
    ASSERT_TRUE(reachMenu(door)) << door.output();
    door.send("d");
    if (shared) {
      ASSERT_TRUE(door.waitFor("Select protocol")) << door.output();
      door.send("q");
      ASSERT_TRUE(door.waitFor("Selection", 10000, 2)) << door.output();
    } else {
      ASSERT_TRUE(door.waitFor("Downloads have been disabled by the SysOp.")) << door.output();
      ASSERT_TRUE(pauseBackToMenu(door)) << door.output();
    }
    door.send("q");
    EXPECT_EQ(door.waitExit(), 0);
    const bool disabled = door.output().find("Downloads have been disabled") != std::string::npos;
    EXPECT_EQ(disabled, !shared);
  }
}

// A caller who hangs up while the door's sz waits for them: the program is stopped, the
// failure is in the activity log, and the call ends normally with its drop file written back.
TEST(TransferEndToEnd, AHangUpDuringADownloadStopsTheProgramAndIsLoggedAsFailed) {
  TransferNode node;
  node.dir.write("BULLETIN/EVENTS.TXT", "              Tidewell Calendar v2.2\r\n");
  PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, node.dir.path());
  ASSERT_TRUE(startZmodemDownload(door)) << door.output();
  const std::string program = childOf(door.pid());
  door.hangUp();
  EXPECT_EQ(door.waitExit(kSessionMs), 0);
  EXPECT_NE(node.activityLog().find("! Download failed: BULLETIN\\EVENTS.TXT via ZModem (sz was "
                                    "cut off by the caller's hang-up)"),
            std::string::npos)
      << node.activityLog();
  EXPECT_EQ(node.activityLog().find("Downloaded"), std::string::npos);
  std::string state = "running";
  for (int tries = 0; tries < 1500 && !state.empty() && state != "Z"; ++tries) {
    ::poll(nullptr, 0, 20);
    std::string stat;
    std::getline(std::ifstream("/proc/" + program + "/stat"), stat);
    const size_t at = stat.rfind(") ");
    state = at == std::string::npos ? "" : stat.substr(at + 2, 1);
  }
  EXPECT_TRUE(state.empty() || state == "Z") << "sz still runs after the call ended";
}

TEST(TransferEndToEnd, AProgramThatCannotStartOrFailsIsLoggedAsFailedNotAsDone) {
  struct Case {
    const char* name;
    std::string program;  // the DSZ-style program, in the node's folder
    const char* logged;
  } cases[] = {
      {"missing", "", "(nodsz could not be started: "},
      {"exits 3", "#!/bin/sh\nexit 3\n", "(nodsz ended with exit status 3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TransferNode node;
    node.dir.write("BULLETIN/EVENTS.TXT", "Coming events\r\n");
    if (!c.program.empty()) {
      node.dir.write("nodsz", c.program);
      std::filesystem::permissions(node.dir.file("nodsz"), std::filesystem::perms::owner_all);
    }
    node.dir.write("DSZCFG.2", node.dir.file("nodsz") + "\r\n3F8,4\r\n");
    PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, node.dir.path());
    ASSERT_TRUE(reachMenu(door)) << door.output();
    door.send("d");
    ASSERT_TRUE(door.waitFor("Select protocol")) << door.output();
    door.send("z");
    ASSERT_TRUE(door.waitFor("SysOp notified!")) << door.output();
    ASSERT_TRUE(pauseBackToMenu(door)) << door.output();
    door.send("q");
    EXPECT_EQ(door.waitExit(), 0);
    const std::string log = node.activityLog();
    EXPECT_EQ(log.find("Downloaded"), std::string::npos) << log;
    EXPECT_NE(
        log.find("! Download failed: BULLETIN\\EVENTS.TXT via ZModem " + std::string(c.logged)),
        std::string::npos)
        << log;
  }
}

// The telnet clients of the tests: one that asks for BINARY both ways as BBS terminal programs
// do, one that never asks but agrees when the door does, one that refuses it and speaks plain
// telnet throughout (CR NUL for a CR each way).
struct Client {
  const char* name;
  TelnetCallerOptions options;
} const kClients[] = {
    {"asks for binary", {.asksForBinary = true, .agreesToBinary = true}},
    {"agrees when asked", {.asksForBinary = false, .agreesToBinary = true}},
    {"refuses binary", {.asksForBinary = false, .agreesToBinary = false}},
};

// The door served to a telnet client over a loopback TCP connection.
struct TelnetCall {
  TransferNode node;
  testing_support::LoopbackListener listener;
  std::unique_ptr<TelnetCaller> caller;
  std::unique_ptr<calendar_testing::ServedDoor> door;
  ino_t dropFileBefore = 0;

  explicit TelnetCall(TelnetCallerOptions options) {
    dropFileBefore = inode(node.dir.file("DOOR.SYS"));
    const int client = calendar_testing::connectTo(listener.port);
    const int connection = listener.accept(10000);
    if (client < 0 || connection < 0) ADD_FAILURE() << "no loopback connection";
    caller = std::make_unique<TelnetCaller>(client, options);
    door = std::make_unique<calendar_testing::ServedDoor>(connection, node.dir.path(),
                                                          node.dir.file("door.err"));
    ::close(connection);
  }
  static ino_t inode(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  }
  bool reachMenu() {
    for (size_t pause = 1; pause <= 2; ++pause) {
      if (!caller->waitFor("to Continue", 10000, pause)) return false;
      caller->send("\r");
    }
    return caller->waitFor("Selection");
  }
  // From the menu to the caller's cue to start a ZModem upload of PROMO.ANS as Harbor Lights'
  // ad, through the edit command.
  bool reachAdUpload() {
    const std::pair<const char*, const char*> steps[] = {
        {"e", "dit, "},
        {"e", "Edit which line?"},
        {"1\r", "Event Name"},
        {"Harbor Lights Parade\r", "Is this correct?"},
        {"q", "Upload an ANSI Ad"},
        {"y", "Enter filename to upload"},
        {"promo.ans\r", "Select protocol"},
        {"z", "transfer on your end"},
    };
    for (const auto& [keys, cue] : steps) {
      caller->send(keys);
      if (!caller->waitFor(cue)) return false;
    }
    return true;
  }
  bool reachDownload() {
    caller->send("d");
    if (!caller->waitFor("Select protocol")) return false;
    caller->send("z");
    return caller->waitFor("transfer on your end");
  }
  std::string diagnosis() const {
    return caller->output() + "\n--- door's standard error:\n" + node.dir.read("door.err");
  }
  // The caller hangs up now: the call ends with the drop file written back and the door's
  // transfer program, `child`, stopped and reaped.
  void hangUpAndCheck(const std::string& child) {
    caller->hangUp();
    EXPECT_EQ(door->exitCode(), 0) << node.dir.read("door.err");
    EXPECT_NE(inode(node.dir.file("DOOR.SYS")), dropFileBefore);  // rewritten
    EXPECT_FALSE(child.empty());  // the door's program ran when the caller hung up
    if (!child.empty()) {
      EXPECT_FALSE(std::filesystem::exists("/proc/" + child)) << child;
    }
  }
};

// Every byte value that telnet gives a meaning, and CR NUL, CR LF and a lone CR.
std::string telnetHardBytes() {
  using namespace std::string_literals;
  return "\xFF\xFF\xFE\xDB\xFF\xFB\x00\xFF\xFA\x18\xFF\xF0 \r\0x\r\ny\rz\xFF"s;
}

TEST(TransferOverTelnet, TheEventsListDownloadsByteForByteToEachKindOfClient) {
  for (const Client& client : kClients) {
    SCOPED_TRACE(client.name);
    TelnetCall call(client.options);
    std::string list = "              Tidewell Calendar v2.2\r\n";
    for (int i = 0; i < 200; ++i)
      list += "  Event   : Line " + std::to_string(i) + " " + telnetHardBytes() + "\r\n";
    call.node.dir.write("BULLETIN/EVENTS.TXT", list);
    ASSERT_TRUE(call.reachMenu()) << call.diagnosis();
    const bool askedBefore = call.caller->doorSendsBinary();
    ASSERT_TRUE(call.reachDownload()) << call.diagnosis();
    EXPECT_EQ(call.caller->runProgram({"rz", "-q", "-y"}, call.node.caller.path(), kSessionMs), 0)
        << call.diagnosis();
    EXPECT_EQ(call.node.caller.read("EVENTS.TXT"), list);
    ASSERT_TRUE(call.caller->waitFor("Selection", kSessionMs, 2)) << call.diagnosis();
    // The line is given back as it was: BINARY only where the client had asked for it.
    EXPECT_EQ(call.caller->doorSendsBinary(), askedBefore);
    EXPECT_EQ(call.caller->callerSendsBinary(), askedBefore);
    call.caller->send("q");
    EXPECT_TRUE(call.caller->waitClosed());
    EXPECT_EQ(call.door->exitCode(), 0) << call.node.dir.read("door.err");
    EXPECT_NE(call.node.activityLog().find("* Downloaded: BULLETIN\\EVENTS.TXT via ZModem"),
              std::string::npos)
        << call.node.activityLog();
  }
}

TEST(TransferOverTelnet, AnAdUploadsByteForByteFromEachKindOfClient) {
  for (const Client& client : kClients) {
    SCOPED_TRACE(client.name);
    TelnetCall call(client.options);
    std::string ad = "\x1b[2J\x1b[1;33mHarbor \xDB\xDB Lights\x1b[0m\r\n";
    for (int i = 0; i < 100; ++i) ad += telnetHardBytes();
    call.node.caller.write("PROMO.ANS", ad);
    ASSERT_TRUE(call.reachMenu()) << call.diagnosis();
    ASSERT_TRUE(call.reachAdUpload()) << call.diagnosis();
    EXPECT_EQ(
        call.caller->runProgram({"sz", "-q", "PROMO.ANS"}, call.node.caller.path(), kSessionMs), 0)
        << call.diagnosis();
    ASSERT_TRUE(call.caller->waitFor("to Continue", kSessionMs, 3)) << call.diagnosis();
    call.caller->send("\r");
    ASSERT_TRUE(call.caller->waitFor("Selection", 10000, 2)) << call.diagnosis();
    call.caller->send("q");
    EXPECT_TRUE(call.caller->waitClosed());
    EXPECT_EQ(call.door->exitCode(), 0) << call.node.dir.read("door.err");
    EXPECT_EQ(call.node.dir.read("AFILES/ADNAMEAA"), ad);
    EXPECT_NE(call.node.activityLog().find("      # Uploaded : PROMO.ANS\r\n"), std::string::npos)
        << call.node.activityLog();
  }
}

TEST(TransferOverTelnet, AHangUpInTheMiddleEndsTheCallAndLeavesNoChild) {
  for (const Client& client : kClients) {
    SCOPED_TRACE(client.name);
    {
      TelnetCall call(client.options);
      std::string list;
      for (int i = 0; i < 20000; ++i)
        list += "  Event   : Line " + std::to_string(i) + " " + telnetHardBytes() + "\r\n";
      call.node.dir.write("BULLETIN/EVENTS.TXT", list);
      ASSERT_TRUE(call.reachMenu()) << call.diagnosis();
      ASSERT_TRUE(call.reachDownload()) << call.diagnosis();
      EXPECT_EQ(
          call.caller->runProgram({"rz", "-q", "-y"}, call.node.caller.path(), kSessionMs, 20000),
          -2)
          << call.diagnosis();
      call.hangUpAndCheck(childOf(call.door->pid));
      EXPECT_EQ(call.node.activityLog().find("Downloaded"), std::string::npos);
    }
    {
      TelnetCall call(client.options);
      std::string ad;
      for (int i = 0; i < 20000; ++i) ad += telnetHardBytes();
      call.node.caller.write("PROMO.ANS", ad);
      ASSERT_TRUE(call.reachMenu()) << call.diagnosis();
      ASSERT_TRUE(call.reachAdUpload()) << call.diagnosis();
      EXPECT_EQ(call.caller->runProgram({"sz", "-q", "PROMO.ANS"}, call.node.caller.path(),
                                        kSessionMs, 20000),
                -2)
          << call.diagnosis();
      call.hangUpAndCheck(childOf(call.door->pid));
      EXPECT_FALSE(std::filesystem::exists(call.node.dir.file("AFILES/ADNAMEAA")));
      EXPECT_EQ(call.node.activityLog().find("Uploaded"), std::string::npos);
    }
  }
}

}  // namespace

namespace {

int64_t monotonicMs() {
  struct timespec t {};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// A BBS between the door and the caller that turns every LF the door writes into CR LF, as
// some packages' stdio mode does: the door reaches it on a loopback connection; the caller's
// side is driven here until the transfer, then the caller's own program runs behind it.
class LfRewritingBbs {
 public:
  explicit LfRewritingBbs(int connection) : fd_(connection) {}
  ~LfRewritingBbs() { ::close(fd_); }

  // The caller's hang-up: the door's line closes under its transfer program.
  void hangUp() const { ::shutdown(fd_, SHUT_RDWR); }

  // Reads (rewritten, answering cursor-position queries) until `needle` was seen `count` times.
  bool waitFor(const std::string& needle, size_t count = 1) {
    const int64_t end = monotonicMs() + 15000;
    while (occurrences(needle) < count) {
      if (monotonicMs() > end) return false;
      struct pollfd p {
        fd_, POLLIN, 0
      };
      if (::poll(&p, 1, 50) <= 0) continue;
      char buf[4096];
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n <= 0) return false;
      seen_ += rewritten(std::string_view(buf, static_cast<size_t>(n)));
      for (size_t at; (at = seen_.find("\x1b[6n", answered_)) != std::string::npos;) {
        answered_ = at + 4;
        send("\x1b[25;80R");
      }
    }
    return true;
  }
  void send(std::string_view bytes) const { writeAll(fd_, bytes); }
  const std::string& seen() const { return seen_; }

  static constexpr int kStoppedAsFailed = -2;

  // Runs the caller's `argv` in `cwd` with the connection relayed to its standard input and
  // output, LF rewritten on the way to it, its standard error appended to `errorFile`; its exit
  // code, -1 when it ran past `timeoutMs`, or kStoppedAsFailed once `failed` says so (the
  // program is then stopped rather than left to wait out its own time-outs).
  int runCallersProgram(const std::vector<std::string>& argv, const std::string& cwd, int timeoutMs,
                        const std::string& errorFile = {},
                        const std::function<bool()>& failed = {}) {
    const testing_support::SocketProgram program =
        testing_support::startOnSocket(argv, cwd, errorFile);
    if (program.pid < 0) return -1;
    const pid_t pid = program.pid;
    const int theirs = program.fd;
    const int64_t end = monotonicMs() + timeoutMs;
    int status = -1;
    bool stopped = false;
    while (monotonicMs() < end) {
      if (::waitpid(pid, &status, WNOHANG) == pid) break;
      if (failed && failed()) {
        stopped = true;
        break;
      }
      struct pollfd p[2] = {{fd_, POLLIN, 0}, {theirs, POLLIN, 0}};
      if (::poll(p, 2, 50) <= 0) continue;
      char buf[8192];
      if (p[0].revents & (POLLIN | POLLHUP)) {
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0) writeAll(theirs, rewritten(std::string_view(buf, static_cast<size_t>(n))));
      }
      if (p[1].revents & (POLLIN | POLLHUP)) {
        const ssize_t n = ::read(theirs, buf, sizeof buf);
        if (n > 0) writeAll(fd_, std::string_view(buf, static_cast<size_t>(n)));
      }
    }
    ::close(theirs);
    if (stopped || status == -1) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      return stopped ? kStoppedAsFailed : -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  static std::string rewritten(std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
      if (c == '\n') out += '\r';
      out += c;
    }
    return out;
  }
  static void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
      // Both ends are sockets: one that was closed is a failed write, not a signal.
      const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<size_t>(n));
    }
  }
  size_t occurrences(const std::string& needle) const {
    size_t n = 0;
    for (size_t at = seen_.find(needle); at != std::string::npos; at = seen_.find(needle, at + 1))
      ++n;
    return n;
  }
  int fd_;
  std::string seen_;
  size_t answered_ = 0;
};

// Without lrzsz's escaping the rewritten line feeds break the ZModem frames and the caller's
// program fails; with "LRZSZ -e" in DSZCFG the list arrives byte for byte. The failing case
// ends at the caller's program's first bad CRC: every resent frame crosses the same rewriting,
// so the rest would only wait out its time-outs.
TEST(TransferEndToEnd, WithLrzszsEscapingADownloadCrossesABbsThatRewritesLineFeeds) {
  std::string list = "              Tidewell Calendar v2.2\r\n";
  for (int i = 0; i < 200; ++i)
    list += "  Event   : Line " + std::to_string(i) + " \n\r\xDB\xFF\x18\x11\x13\r\n";
  for (const bool escaped : {true, false}) {
    SCOPED_TRACE(escaped ? "LRZSZ -e" : "LRZSZ");
    TransferNode node;
    node.dir.write("DSZCFG.2", escaped ? "LRZSZ -e\r\n" : "LRZSZ\r\n");
    node.dir.write("BULLETIN/EVENTS.TXT", list);
    testing_support::LoopbackListener bbs;
    ASSERT_NE(bbs.port, 0);
    PtySession door(
        {TIDEWELL_BINARY, "TIDWEL.CFG", "--line", "tcp:127.0.0.1:" + std::to_string(bbs.port)},
        node.dir.path());
    const int connection = bbs.accept(10000);
    ASSERT_GE(connection, 0) << door.output();
    LfRewritingBbs caller(connection);
    for (size_t pause = 1; pause <= 2; ++pause) {
      ASSERT_TRUE(caller.waitFor("to Continue", pause)) << caller.seen();
      caller.send("\r");
    }
    ASSERT_TRUE(caller.waitFor("Selection")) << caller.seen();
    caller.send("d");
    ASSERT_TRUE(caller.waitFor("Select protocol")) << caller.seen();
    caller.send("z");
    const std::string log = node.dir.file("RZ.LOG");
    const auto badCrc = [&] {
      return base::files::exists(log) &&
             node.dir.read("RZ.LOG").find("Bad CRC") != std::string::npos;
    };
    const int code = caller.runCallersProgram({"rz", "-v", "-y"}, node.caller.path(), kSessionMs,
                                              log, escaped ? std::function<bool()>() : badCrc);
    const std::string got = base::files::exists(node.caller.file("EVENTS.TXT"))
                                ? node.caller.read("EVENTS.TXT")
                                : std::string();
    if (escaped) {
      EXPECT_EQ(code, 0) << node.dir.read("RZ.LOG");
      EXPECT_EQ(got, list);
    } else {
      EXPECT_NE(code, 0) << node.dir.read("RZ.LOG");
      EXPECT_NE(got, list);
      caller.hangUp();  // nobody is left to answer the door's sender
    }
    door.hangUp();
    door.waitExit();
  }
}

}  // namespace
