// Transfers end to end with lrzsz at both ends: the built door on a pseudo-terminal runs sz or rz
// from the node's DSZCFG, the caller's side runs rz or sz on the other end of the terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/events/event_record.h"
#include "base/files.h"
#include "tests/app/calendar_fixtures.h"
#include "tests/app/calendar_node.h"
#include "tests/support/loopback_listener.h"
#include "tests/support/pty_session.h"
#include "tests/support/socket_program.h"
#include "tests/support/temp_dir.h"

namespace {

using calendar_testing::reachMenu;
using testing_support::PtySession;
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
bool transferProgramWaiting(const PtySession& door) {
  const std::string doorPid = std::to_string(door.pid());
  for (int tries = 0; tries < 500; ++tries, ::poll(nullptr, 0, 20)) {
    std::string child;
    std::getline(std::ifstream("/proc/" + doorPid + "/task/" + doorPid + "/children"), child, ' ');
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
  ASSERT_TRUE(door.waitFor("Select protcol")) << door.output();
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

TEST(TransferEndToEnd, TheCallersReceiverGetsTheEventsListAsItIs) {
  TransferNode node;
  std::string list = "              Tidewell Calendar v2.2\r\n";
  for (int i = 0; i < 200; ++i)
    list += "  Event   : Line " + std::to_string(i) + " \xDB\xFF\x18\r\n";
  node.dir.write("BULLETIN/EVENTS.TXT", list);
  PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, node.dir.path());
  ASSERT_TRUE(reachMenu(door)) << door.output();
  door.send("d");
  ASSERT_TRUE(door.waitFor("Select protcol")) << door.output();
  door.send("z");
  ASSERT_TRUE(transferProgramWaiting(door));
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

  // Runs the caller's `argv` in `cwd` with the connection relayed to its standard input and
  // output, LF rewritten on the way to it; its exit code, or -1 when it ran past `timeoutMs`.
  int runCallersProgram(const std::vector<std::string>& argv, const std::string& cwd,
                        int timeoutMs) {
    const testing_support::SocketProgram program = testing_support::startOnSocket(argv, cwd);
    if (program.pid < 0) return -1;
    const pid_t pid = program.pid;
    const int theirs = program.fd;
    const int64_t end = monotonicMs() + timeoutMs;
    int status = -1;
    while (monotonicMs() < end) {
      if (::waitpid(pid, &status, WNOHANG) == pid) break;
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
    if (status == -1) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      return -1;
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
// program fails; with "LRZSZ -e" in DSZCFG the list arrives byte for byte.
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
    ASSERT_TRUE(caller.waitFor("Select protcol")) << caller.seen();
    caller.send("z");
    const int code = caller.runCallersProgram({"rz", "-q", "-y"}, node.caller.path(), kSessionMs);
    const std::string got = base::files::exists(node.caller.file("EVENTS.TXT"))
                                ? node.caller.read("EVENTS.TXT")
                                : std::string();
    if (escaped) {
      EXPECT_EQ(code, 0);
      EXPECT_EQ(got, list);
    } else {
      EXPECT_NE(code, 0);
      EXPECT_NE(got, list);
    }
    door.hangUp();
    door.waitExit();
  }
}

}  // namespace
