// DOOR32.SYS end to end: the built door started on a pseudo-terminal with the file as BBS
// packages with different habits write it, the caller reached on the line it names.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "door/door.h"
#include "tests/app/calendar_node.h"
#include "tests/support/loopback_listener.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::PtySession;
using testing_support::TempDir;

// The BBS's end of a socket handed to the door: read like the caller's terminal, which answers
// the door's cursor-position queries.
class SocketCaller {
 public:
  explicit SocketCaller(int fd) : fd_(fd) {}
  ~SocketCaller() { ::close(fd_); }

  // Reads until `needle` has been seen `count` times.
  bool waitFor(const std::string& needle, int timeoutMs = 10000, size_t count = 1) {
    for (int waited = 0; occurrences(needle) < count; waited += 20) {
      if (waited >= timeoutMs) return false;
      struct pollfd p {
        fd_, POLLIN, 0
      };
      if (::poll(&p, 1, 20) <= 0) continue;
      char buf[4096];
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n <= 0) return occurrences(needle) >= count;
      output_.append(buf, static_cast<size_t>(n));
      for (size_t at; (at = output_.find("\x1b[6n", answered_)) != std::string::npos;) {
        answered_ = at + 4;
        send("\x1b[25;80R");
      }
    }
    return true;
  }
  void send(const std::string& bytes) { (void)!::write(fd_, bytes.data(), bytes.size()); }
  // From the start of the call past the welcome's and the special screen's pauses to the menu.
  bool reachMenu() {
    for (size_t pause = 1; pause <= 2; ++pause) {
      if (!waitFor("to Continue", 10000, pause)) return false;
      send("\r");
    }
    return waitFor("Selection");
  }
  const std::string& output() const { return output_; }

 private:
  size_t occurrences(const std::string& needle) const {
    size_t n = 0;
    for (size_t at = output_.find(needle); at != std::string::npos;
         at = output_.find(needle, at + 1))
      ++n;
    return n;
  }
  int fd_;
  std::string output_;
  size_t answered_ = 0;
};

std::string door32Sys(const std::string& commType, const std::string& handle) {
  return commType + "\r\n" + handle +
         "\r\n38400\r\nHarbor Light BBS 1.2\r\n17\r\nJane Doe\r\nJaneD\r\n20\r\n3600\r\n1\r\n2\r\n";
}

TEST(Door32EndToEnd, TheSocketItNamesIsTheLine) {
  int s[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s), 0);
  ASSERT_EQ(::fcntl(s[1], F_SETFD, 0), 0);  // the door's end is inherited
  calendar_testing::CalendarNode node;
  TempDir& dir = node.dir;
  node.configure("door32.sys\r\nHarbor Light BBS\r\nMorgan\r\nTidewater\r\n", 0, 20);
  const std::string file = door32Sys("2", std::to_string(s[1]));
  dir.write("DOOR32.SYS", file);
  PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, dir.path());
  ::close(s[1]);
  SocketCaller caller(s[0]);
  ASSERT_TRUE(caller.reachMenu()) << caller.output();
  caller.send("G");
  EXPECT_TRUE(caller.waitFor("Thanks for calling, Jane!")) << caller.output();
  EXPECT_EQ(door.waitExit(), 62);
  EXPECT_EQ(door.output().find("Selection"), std::string::npos) << "the terminal is no line";
  EXPECT_NE(node.activityLog().find("Jane Doe"), std::string::npos) << node.activityLog();
  // Comm type 2 is a telnet connection: the door offers to echo and to suppress go-ahead.
  EXPECT_NE(caller.output().find("\xFF\xFB\x01"), std::string::npos);
  EXPECT_NE(caller.output().find("\xFF\xFB\x03"), std::string::npos);
  EXPECT_EQ(dir.read("DOOR32.SYS"), file);  // not written back
}

// A package's socket mode: the package listens on loopback, passes the port on the door's
// command line and writes -1 as the handle; the door connects and speaks telnet on it.
TEST(Door32EndToEnd, ThePackagesServerNamedOnTheCommandLineIsTheLine) {
  testing_support::LoopbackListener server;
  ASSERT_NE(server.port, 0);
  calendar_testing::CalendarNode node;
  TempDir& dir = node.dir;
  node.configure("DOOR32.SYS\r\nHarbor Light BBS\r\nMorgan\r\nTidewater\r\n", 0, 20);
  dir.write("DOOR32.SYS", door32Sys("2", "-1"));
  PtySession door(
      {TIDEWELL_BINARY, "TIDWEL.CFG", "--line", "tcp:127.0.0.1:" + std::to_string(server.port)},
      dir.path(), {}, dir.file("door.err"));
  const int connection = server.accept(10000);
  ASSERT_GE(connection, 0) << door.output() << dir.read("door.err");
  SocketCaller caller(connection);
  // The door offers to echo and to suppress go-ahead; the caller's client agrees and offers its
  // window size, which the door refuses or takes without a byte of it reaching the calendar.
  ASSERT_TRUE(caller.waitFor("\xFF\xFB\x01")) << caller.output();
  EXPECT_TRUE(caller.waitFor("\xFF\xFB\x03")) << caller.output();
  caller.send("\xFF\xFD\x01\xFF\xFD\x03\xFF\xFB\x1F");
  ASSERT_TRUE(caller.reachMenu()) << caller.output();
  caller.send("a");
  ASSERT_TRUE(caller.waitFor("Event Name :")) << caller.output();
  std::string keys;
  for (const std::string& answer :
       {std::string("Harbor Lights"), std::string(), std::string(), std::string("12"),
        std::string("24"), std::to_string(calendar_testing::comingYear()), std::string("1"),
        std::string("18"), std::string("30"), std::string("Dock"), std::string("Lanterns"),
        std::string()})
    keys += answer + "\r";
  caller.send(keys + "n");
  ASSERT_TRUE(caller.waitFor("Selection", 20000, 2)) << caller.output();
  caller.send("G");
  EXPECT_TRUE(caller.waitFor("Thanks for calling, Jane!")) << caller.output();
  EXPECT_EQ(door.waitExit(), 62) << dir.read("door.err");
  EXPECT_EQ(door.output().find("Selection"), std::string::npos) << "the terminal is no line";
  EXPECT_NE(node.activityLog().find("Jane Doe"), std::string::npos) << node.activityLog();
  EXPECT_NE(dir.read("USERS/TIDWEL.DAT").find("Harbor Lights"), std::string::npos);
}

TEST(Door32EndToEnd, WithoutAnOpenSocketTheCallerIsOnStandardInputAndOutput) {
  int s[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s), 0);
  struct Case {
    const char* habit;
    std::string commType;
    std::string handle;
    const char* sysopTold;  // in the door's log when set
  } cases[] = {
      {"always 2 and -1", "2", "-1", nullptr},
      {"2 and the node's standard input", "2", "0", nullptr},
      {"a closed number", "2", "77", "descriptor 77, which is not an open socket"},
      {"a serial line on a socket", "1", std::to_string(s[0]), "is not an open terminal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.habit);
    calendar_testing::CalendarNode node;
    TempDir& dir = node.dir;
    node.configure("DOOR32.SYS\r\nHarbor Light BBS\r\nMorgan\r\nTidewater\r\n", 0, 20);
    const std::string file = door32Sys(c.commType, c.handle);
    dir.write("DOOR32.SYS", file);
    PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, dir.path(), {}, dir.file("door.log"));
    ASSERT_TRUE(calendar_testing::reachMenu(door)) << door.output();
    EXPECT_EQ(door.output().find("HOME=Help"), std::string::npos) << "a caller, not the sysop";
    door.send("G");
    EXPECT_EQ(door.waitExit(), 62);
    EXPECT_NE(door.output().find("Thanks for calling, Jane!"), std::string::npos);
    const std::string log = dir.read("door.log");
    if (c.sysopTold)
      EXPECT_NE(log.find(c.sysopTold), std::string::npos) << log;
    else
      EXPECT_EQ(log, "");
    EXPECT_EQ(dir.read("DOOR32.SYS"), file);
  }
  ::close(s[0]);
  ::close(s[1]);
}

// Packages write comm type 0 for a remote caller on the door's standard input and output, so it
// is a caller like any other there: never the sysop's console with its keys (a shell among them).
TEST(Door32EndToEnd, CommTypeZeroIsACallerOnStandardInputAndOutput) {
  calendar_testing::CalendarNode node;
  node.configure("DOOR32.SYS\r\nHarbor Light BBS\r\nMorgan\r\nTidewater\r\n", 0, 20);
  node.dir.write("DOOR32.SYS", door32Sys("0", "-1"));
  PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, node.dir.path());
  ASSERT_TRUE(calendar_testing::reachMenu(door)) << door.output();
  EXPECT_EQ(door.output().find("HOME=Help"), std::string::npos) << "a caller, not the sysop";
  door.send("q");
  EXPECT_EQ(door.waitExit(), 0);
}

TEST(Door32EndToEnd, AMalformedFileIsTrappedNamingTheLine) {
  TempDir dir;
  dir.write("TIDWEL.CFG", "DOOR32.SYS\r\nHarbor Light BBS\r\nMorgan\r\nTidewater\r\n");
  dir.write("DOOR32.SYS", door32Sys("2", "SOCKET"));
  PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, dir.path(), {}, dir.file("door.log"));
  EXPECT_EQ(door.waitExit(), door::kFailureExitCode);
  EXPECT_EQ(dir.read("PRTICO.ERR").rfind("Portico: ERROR #  13  in Line 32  ON ", 0), 0u)
      << dir.read("PRTICO.ERR");
  const std::string log = dir.read("door.log");
  EXPECT_NE(log.find("DOOR32.SYS line 2 (the comm handle) holds \"SOCKET\""), std::string::npos)
      << log;
}

}  // namespace
