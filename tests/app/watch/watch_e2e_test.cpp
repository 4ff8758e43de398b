// Watching a call end to end: the built door with a caller on one pseudo-terminal, the node
// list, a watcher on a second pseudo-terminal read by an independent terminal, the watcher's
// sysop keys, the chat, detaching, the end of the call, and a watcher of another user.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/files.h"
#include "serial/charset/cp437.h"
#include "tests/app/calendar_fixtures.h"
#include "tests/app/calendar_node.h"
#include "tests/support/pty_session.h"
#include "tests/support/pyte_screen.h"
#include "tests/support/temp_dir.h"

namespace {

using calendar_testing::CalendarNode;
using calendar_testing::reachMenu;
using testing_support::PtySession;
using testing_support::TerminalScreen;

// Node 2, 60 minutes left (line 19), security level 20.
using calendar_testing::kDoorSys;
constexpr size_t kTimeLeftLine = 18;

struct Node : CalendarNode {
  Node() { dir.write("DOOR.SYS", kDoorSys); }
};

// What the caller's terminal shows: its CP437 bytes read as the glyphs they stand for.
TerminalScreen callerScreen(const PtySession& caller) {
  std::string utf8;
  for (char c : caller.output()) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte < 0x80)
      utf8 += c;
    else
      serial::appendUtf8(utf8, serial::cp437ToUnicode(byte));
  }
  return testing_support::feedTerminal(utf8, 80, 25, true);
}

TerminalScreen watcherScreen(const PtySession& watcher) {
  return testing_support::feedTerminal(watcher.output(), 80, 25, true);
}

// Reads what the caller's and the watcher's terminals get until `holds` is true of them; false
// after `timeoutMs`.
bool eventually(PtySession& caller, PtySession& watcher, const std::function<bool()>& holds,
                int timeoutMs = 15000) {
  struct timespec start {};
  ::clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    if (holds()) return true;
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    if ((now.tv_sec - start.tv_sec) * 1000 > timeoutMs) return false;
    caller.waitFor(std::string("\x01never"), 50);
    watcher.waitFor(std::string("\x01never"), 200);
  }
}

std::string joined(const TerminalScreen& s) {
  std::string all;
  for (const std::string& row : s.rows) all += row + "\n";
  return all;
}

bool sameTextRows(const TerminalScreen& a, const TerminalScreen& b) {
  if (a.rows.size() < 23 || b.rows.size() < 23) return false;
  for (size_t row = 0; row < 23; ++row)
    if (a.rows[row] != b.rows[row]) return false;
  return true;
}

bool rowHas(const TerminalScreen& s, size_t row, const std::string& text) {
  return s.rows.size() >= row && s.rows[row - 1].find(text) != std::string::npos;
}

// The minutes left on the status rows (row 25, columns 71-73).
int minutesLeftShown(const TerminalScreen& s) {
  if (s.rows.size() < 25 || s.rows[24].size() < 73) return -1;
  return std::stoi(s.rows[24].substr(70, 3));
}

TEST(WatchEndToEnd, SysopListsWatchesHelpsChatsDetachesAndSeesTheCallEnd) {
  Node node;
  PtySession caller({TIDEWELL_BINARY, "TIDWEL.CFG"}, node.dir.path());
  ASSERT_TRUE(reachMenu(caller)) << caller.output();

  PtySession who({TIDEWELL_BINARY, "--who", node.dir.file("TIDWEL.CFG")}, "/");
  EXPECT_EQ(who.waitExit(), 0);
  EXPECT_NE(who.output().find("   2  JANE DOE"), std::string::npos) << who.output();
  EXPECT_NE(who.output().find("at the menu"), std::string::npos) << who.output();

  PtySession watcher({TIDEWELL_BINARY, "--watch", "2"}, node.dir.path());
  TerminalScreen seen;
  ASSERT_TRUE(eventually(caller, watcher,
                         [&] {
                           seen = watcherScreen(watcher);
                           return sameTextRows(seen, callerScreen(caller)) &&
                                  rowHas(seen, 25, "HOME=Help");
                         }))
      << joined(seen) << "---\n"
      << joined(callerScreen(caller));
  EXPECT_TRUE(rowHas(seen, 24, "JANE DOE")) << joined(seen);
  EXPECT_TRUE(rowHas(seen, 24, "Tidewell Calendar v2.2")) << joined(seen);
  EXPECT_TRUE(rowHas(seen, 25, "Sec(0)=20")) << joined(seen);
  const int left = minutesLeftShown(seen);
  ASSERT_GT(left, 0) << joined(seen);

  watcher.send("\x1b[A");  // Up: five minutes more
  ASSERT_TRUE(eventually(caller, watcher, [&] {
    seen = watcherScreen(watcher);
    return minutesLeftShown(seen) >= left + 4;
  })) << joined(seen);
  const int leftAfterUp = minutesLeftShown(seen);

  watcher.send("\x1b[21~");  // F10: chat
  ASSERT_TRUE(caller.waitFor("Sysop CHAT active at")) << caller.output();
  caller.send("ahoy\r");
  ASSERT_TRUE(eventually(caller, watcher, [&] {
    return joined(watcherScreen(watcher)).find("ahoy") != std::string::npos;
  }));
  watcher.send("welcome aboard\r");
  ASSERT_TRUE(eventually(caller, watcher, [&] {
    return joined(callerScreen(caller)).find("welcome aboard") != std::string::npos;
  })) << joined(callerScreen(caller));
  watcher.send("\x1b");  // Escape ends the chat
  ASSERT_TRUE(caller.waitFor("Sysop CHAT ended at")) << caller.output();
  ASSERT_TRUE(caller.waitFor("to Continue", 10000, 3));
  caller.send("\r");
  ASSERT_TRUE(eventually(caller, watcher,
                         [&] {
                           seen = watcherScreen(watcher);
                           return sameTextRows(seen, callerScreen(caller)) &&
                                  joined(seen).find("Selection") != std::string::npos;
                         }))
      << joined(seen) << "---\n"
      << joined(callerScreen(caller));

  watcher.send("\x1d");  // the detach key
  EXPECT_EQ(watcher.waitExit(), 0);
  EXPECT_NE(watcher.output().find("detached from node 2; the call goes on"), std::string::npos);
  EXPECT_TRUE(watcher.cookedMode());

  // The call went on: a second watcher sees it to its end.
  PtySession again({TIDEWELL_BINARY, "--watch", "2"}, node.dir.path());
  ASSERT_TRUE(again.waitFor("HOME=Help")) << again.output();
  caller.send("q");
  EXPECT_EQ(caller.waitExit(), 0);
  EXPECT_EQ(again.waitExit(), 0);
  EXPECT_NE(again.output().find("the call on node 2 has ended"), std::string::npos)
      << again.output();
  EXPECT_TRUE(again.cookedMode());

  const std::vector<std::string> lines = base::files::splitLines(node.dir.read("DOOR.SYS"));
  ASSERT_GT(lines.size(), kTimeLeftLine);
  const int written = std::stoi(lines[kTimeLeftLine]);
  EXPECT_GE(written, leftAfterUp - 1);
  EXPECT_LE(written, leftAfterUp);
  EXPECT_FALSE(std::filesystem::exists(node.dir.file("RUN/NODE2.SOCK")));  // removed at the end
}

// Runs `body` in a child process of the user nobody, its standard output and error on a pipe;
// the child's exit code and what it printed.
std::pair<int, std::string> asNobody(const std::function<int()>& body) {
  int out[2];
  if (::pipe(out) != 0) return {-1, "no pipe"};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::dup2(out[1], 2);
    ::close(out[0]);
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, 0);
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(120);
    ::_exit(body());
  }
  ::close(out[1]);
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

// The built program copied where nobody can run it: the build folder may sit in a folder closed
// to other users (a clone in a mktemp -d folder, a home of mode 0700), and the refusals under
// test are the door's, not the clone's. Empty, with the reason in `why`, when nobody still
// cannot run the copy (a TMPDIR closed to other users).
struct ProgramForNobody {
  testing_support::TempDir dir;
  std::string path;
  std::string why;
  ProgramForNobody() {
    const std::string copy = dir.file("tidewell");
    std::error_code ec;
    std::filesystem::copy_file(TIDEWELL_BINARY, copy, ec);
    ::chmod(dir.path().c_str(), 0711);
    ::chmod(copy.c_str(), 0755);
    auto [code, said] = asNobody([&] { return ::access(copy.c_str(), X_OK) == 0 ? 0 : 1; });
    if (!ec && code == 0)
      path = copy;
    else
      why = "the user nobody cannot run a copy of the program in " + dir.path() +
            " (is TMPDIR in a folder closed to other users?)";
  }
};

// `tidewell --watch 2` as nobody, with the run folder named.
std::pair<int, std::string> watchAsNobody(const std::string& program,
                                          const std::string& runFolder) {
  return asNobody([&] {
    const std::string env = "TIDEWELL_RUN=" + runFolder;
    ::putenv(const_cast<char*>(env.c_str()));
    ::execl(program.c_str(), program.c_str(), "--watch", "2", static_cast<char*>(nullptr));
    return 127;
  });
}

// A watch request sent by nobody straight to the socket; prints the door's answer.
std::pair<int, std::string> greetAsNobody(const std::string& socket) {
  return asNobody([&] {
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket.c_str());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return 3;
    if (::send(fd, "W", 1, 0) != 1) return 4;
    char answer[5000];
    const ssize_t n = ::recv(fd, answer, sizeof answer, 0);
    if (n > 0) ::write(1, answer, static_cast<size_t>(n));
    return 0;
  });
}

TEST(WatchEndToEnd, AnotherUserIsRefusedAndTheCallGoesOn) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a watcher as another user";
  const ProgramForNobody program;
  if (program.path.empty()) GTEST_SKIP() << program.why;
  Node node;
  PtySession caller({TIDEWELL_BINARY, "TIDWEL.CFG"}, node.dir.path());
  ASSERT_TRUE(reachMenu(caller)) << caller.output();
  const std::string run = node.dir.file("RUN");
  ::chmod(node.dir.path().c_str(), 0711);
  struct stat st {};
  ASSERT_EQ(::stat(run.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat((run + "/NODE2.SOCK").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // The folder keeps the stranger out...
  auto [code, said] = watchAsNobody(program.path, run);
  EXPECT_EQ(code, 2) << said;
  EXPECT_NE(said.find("Permission denied"), std::string::npos) << said;

  // ...and with the folder and socket opened to everyone, the door's own check does; the
  // watcher on its side will not talk to another user's socket.
  ::chmod(run.c_str(), 0711);
  ::chmod((run + "/NODE2.SOCK").c_str(), 0777);
  std::tie(code, said) = greetAsNobody(run + "/NODE2.SOCK");
  EXPECT_EQ(code, 0) << said;
  EXPECT_EQ(said, "Ronly the door's own user may watch this node");
  std::tie(code, said) = watchAsNobody(program.path, run);
  EXPECT_EQ(code, 2) << said;
  EXPECT_NE(said.find("belongs to another user's program; not watching it"), std::string::npos)
      << said;

  caller.send("q");
  EXPECT_EQ(caller.waitExit(), 0);
  EXPECT_NE(caller.output().find("Thank you for using "), std::string::npos);
}

}  // namespace
