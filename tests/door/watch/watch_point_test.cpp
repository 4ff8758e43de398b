// The door's node socket on fakes: frames out and keys in, what a watcher may send, a watcher
// that does not read, the node list's summary, stale and live sockets, an unusable run folder.
#include "door/watch/watch_point.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>

#include "door/door.h"
#include "door/watch/node_socket.h"
#include "door/watch/watch_messages.h"
#include "tests/support/door_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using door::watch::WatchPoint;

struct WatchFixture : testing_support::DoorFixture {
  WatchFixture() {
    d.caller.nodeNumber = 3;
    d.caller.userName = "JANE DOE";
    d.st.commandLine = "TIDWEL.CFG";
    d.settings.runFolder = home.file("RUN");
    door::watch::listenForWatchers(d);
  }
  WatchPoint& point() { return static_cast<WatchPoint&>(*d.platform.watch); }
  std::string socket() const { return door::watch::socketPath(home.file("RUN"), 3); }
  // A connection to the node, already greeted with `hello`.
  int connect(const std::string& hello = "W") {
    door::watch::Reached r = door::watch::reachNode(socket());
    if (r.fd >= 0 && !hello.empty()) ::send(r.fd, hello.data(), hello.size(), 0);
    return r.fd;
  }
  // One pass of the door's input loop: a wait that finds something waiting (on fakes it returns
  // at once), then the look at the keyboard, whose key it returns.
  std::string pass() {
    base::Waitable* sources[] = {d.platform.keyboard.get(), d.platform.watch.get()};
    d.platform.clock->waitFor(d.platform.clock->monotonicMs(), sources);
    return d.platform.keyboard->poll();
  }
  // A pass whose wait found the watchers' sockets quiet (virtual time cannot tell by itself).
  std::string quietPass() {
    point().waited(false);
    return d.platform.keyboard->poll();
  }
  // Whether a wait on the watch point would end now, as the door's wait polls it.
  bool readable() {
    struct pollfd p {
      point().waitFd(), POLLIN, 0
    };
    return ::poll(&p, 1, 0) == 1;
  }
};

// The next message on `fd` without waiting; nullopt when none waits or the door hung up.
std::optional<std::string> message(int fd) {
  std::string buffer(door::watch::kFrameBytes + 16, '\0');
  const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
  if (n <= 0) return std::nullopt;
  buffer.resize(static_cast<size_t>(n));
  return buffer;
}

bool hungUp(int fd) {
  char c;
  return ::recv(fd, &c, 1, MSG_DONTWAIT) == 0;
}

TEST(WatchPoint, WatcherSeesTheConsoleAsItChangesAndTypesOnTheLocalKeyboard) {
  WatchFixture f;
  ASSERT_TRUE(f.d.platform.watch);
  const int fd = f.connect();
  f.pass();
  door::Console seen;
  uint8_t bells = 0;
  ASSERT_TRUE(door::watch::applyFrame(message(fd).value_or(""), seen, bells));
  EXPECT_EQ(seen.cells(), f.d.console.cells());

  f.d.console.moveTo(24, 5);
  f.d.console.write("Up for 5 more");
  door::drawConsole(f.d);
  ASSERT_TRUE(door::watch::applyFrame(message(fd).value_or(""), seen, bells));
  EXPECT_EQ(seen.cells(), f.d.console.cells());
  EXPECT_EQ(seen.row(), 24);
  EXPECT_EQ(seen.col(), 18);
  door::drawConsole(f.d);
  EXPECT_FALSE(message(fd)) << "an unchanged console sends nothing";

  for (const std::string& key : {std::string("\0H", 2), std::string("x")})
    ::send(fd, door::watch::encodeKey(key).data(), key.size() + 1, 0);
  EXPECT_EQ(f.pass(), std::string("\0H", 2));
  EXPECT_EQ(f.d.platform.keyboard->poll(), "x") << "both keys came in with one look";
  EXPECT_EQ(f.d.platform.keyboard->poll(), "");
  ::close(fd);
}

TEST(WatchPoint, AWatcherThatMisbehavesIsDroppedAndTheCallGoesOn) {
  const struct {
    const char* what;
    std::string sent;
    int64_t silenceMs;
  } cases[] = {
      {"garbage for a greeting", "HELLO?", 0},
      {"an unknown request", "Z", 0},
      {"a key of three bytes", "W", 0},  // the key follows below
      {"nothing at all", "", 6000},
      {"a 64 KB message", std::string(65536, 'K'), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WatchFixture f;
    const int fd = f.connect(c.sent);
    if (c.sent == "W") {
      f.pass();
      ::send(fd, "K\0\0", 3, 0);
    }
    f.pass();
    f.clock.advanceMs(c.silenceMs);
    f.pass();
    EXPECT_EQ(f.point().connections(), 0u);
    while (message(fd)) {
    }
    EXPECT_TRUE(hungUp(fd));
    f.keyboard.press("q");
    EXPECT_EQ(f.d.platform.keyboard->poll(), "q") << "the local keyboard still works";
    ::close(fd);
  }
}

// A door busy without waiting (a screen going out) still takes a watcher's key within a tenth
// of a second, and a flush of the keyboard throws away what the watchers have typed so far.
TEST(WatchPoint, KeysReachABusyDoorAndAFlushDropsThem) {
  WatchFixture f;
  const int fd = f.connect();
  f.pass();
  while (message(fd)) {
  }
  const std::string key = door::watch::encodeKey("k");
  ::send(fd, key.data(), key.size(), 0);
  std::string got;
  int64_t busyMs = 0;
  for (; busyMs <= 100 && got.empty(); busyMs += 10) {
    got = f.d.platform.keyboard->poll();
    f.clock.advanceMs(10);
  }
  EXPECT_EQ(got, "k") << "no key within " << busyMs << " ms of passes without a wait";

  ::send(fd, key.data(), key.size(), 0);
  ::send(fd, key.data(), key.size(), 0);
  f.d.platform.keyboard->flush();
  EXPECT_EQ(f.pass(), "") << "the watcher's keys outlived the flush";
  ::close(fd);
}

// The door's wait wakes for a new watcher, and for what a watcher sends once connected.
TEST(WatchPoint, AWaitWakesForANewWatcherAndForItsKeys) {
  WatchFixture f;
  EXPECT_FALSE(f.readable());
  const int fd = f.connect();
  EXPECT_TRUE(f.readable()) << "a watcher knocking";
  f.pass();
  while (message(fd)) {
  }
  EXPECT_FALSE(f.readable()) << "the watcher was taken in";
  const std::string key = door::watch::encodeKey("k");
  ::send(fd, key.data(), key.size(), 0);
  EXPECT_TRUE(f.readable()) << "a watcher's key";
  EXPECT_EQ(f.pass(), "k");
  ::close(fd);
  EXPECT_TRUE(f.readable()) << "a watcher leaving";
  f.pass();
  EXPECT_EQ(f.point().connections(), 0u);
  const int again = f.connect();
  EXPECT_TRUE(f.readable()) << "a second watcher knocking after the first left";
  ::close(again);
}

// Waits that find the sockets quiet take the place of looks, but a connection that never says
// what it wants is still dropped when its time is up.
TEST(WatchPoint, QuietWaitsStillDropAConnectionThatSaysNothing) {
  WatchFixture f;
  const int fd = f.connect("");
  f.pass();
  EXPECT_EQ(f.point().connections(), 1u);
  f.clock.advanceMs(6000);
  f.quietPass();
  EXPECT_EQ(f.point().connections(), 0u);
  EXPECT_TRUE(hungUp(fd));
  ::close(fd);
}

TEST(WatchPoint, AWatcherThatLeavesMidCallIsForgotten) {
  WatchFixture f;
  const int fd = f.connect();
  f.pass();
  ::close(fd);
  f.d.console.write("still here");
  door::drawConsole(f.d);
  f.pass();
  EXPECT_EQ(f.point().connections(), 0u);
}

TEST(WatchPoint, ASlowWatcherGetsFewerWholeFramesAndTheNewestAtLast) {
  WatchFixture f;
  const int fd = f.connect();
  int small = 4096;
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  f.pass();
  for (int i = 0; i < 3000; ++i) {  // far more than the socket holds: the door must not wait
    f.d.console.moveTo(1 + i % 23, 1);
    f.d.console.write("change " + std::to_string(i));
    door::drawConsole(f.d);
  }
  door::Console seen;
  uint8_t bells = 0;
  int frames = 0;
  for (std::optional<std::string> m = message(fd); m; m = message(fd)) {
    ASSERT_TRUE(door::watch::applyFrame(*m, seen, bells)) << "a frame came in pieces";
    ++frames;
  }
  EXPECT_GT(frames, 0);
  EXPECT_LT(frames, 3000);
  EXPECT_NE(seen.cells(), f.d.console.cells());
  f.pass();  // the watcher has read: the newest frame goes out
  for (std::optional<std::string> m = message(fd); m; m = message(fd))
    ASSERT_TRUE(door::watch::applyFrame(*m, seen, bells));
  EXPECT_EQ(seen.cells(), f.d.console.cells());
  ::close(fd);
}

TEST(WatchPoint, TheNodeListLearnsWhoIsOnAndWhatTheyAreDoing) {
  WatchFixture f;
  f.d.caller.timeLimit = 60;
  f.d.st.activity = "adding an event";
  const int fd = f.connect("Q");
  f.pass();
  const std::optional<door::watch::NodeSummary> s =
      door::watch::decodeSummary(message(fd).value_or(""));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->node, 3);
  EXPECT_EQ(s->caller, "JANE DOE");
  EXPECT_EQ(s->minutesLeft, 60);
  EXPECT_EQ(s->activity, "adding an event");
  EXPECT_TRUE(hungUp(fd));
  ::close(fd);
}

TEST(WatchPoint, ASocketLeftByADeadDoorIsReplacedAndALiveDoorsIsLeftAlone) {
  testing_support::TempDir run;
  const std::string path = door::watch::socketPath(run.path(), 3);
  {  // a door that died: its socket stays behind with nobody listening
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }
  door::watch::Listening first = door::watch::listenOnNode(run.path(), path);
  EXPECT_GE(first.fd, 0) << first.problem;
  door::watch::Listening second = door::watch::listenOnNode(run.path(), path);
  EXPECT_EQ(second.fd, -1);
  EXPECT_NE(second.problem.find("another door (process " + std::to_string(::getpid()) +
                                ") is serving this node on " + path),
            std::string::npos)
      << second.problem;
  ::close(first.fd);
}

TEST(WatchPoint, ARunFolderThatCannotBeMadeLeavesTheCallUnwatchedWithALineForTheSysop) {
  testing_support::DoorFixture f;
  f.home.write("NOTAFOLDER", "");
  f.d.caller.nodeNumber = 1;
  f.d.st.commandLine = "TIDWEL.CFG";
  f.d.settings.runFolder = f.home.file("NOTAFOLDER/RUN");
  testing::internal::CaptureStderr();
  door::watch::listenForWatchers(f.d);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(f.d.platform.watch);
  EXPECT_NE(said.find("tidewell: the run folder " + f.home.file("NOTAFOLDER/RUN") +
                      " cannot be made (Not a directory); this call on node 1 cannot be watched"),
            std::string::npos)
      << said;
  f.keyboard.press("q");
  EXPECT_EQ(f.d.platform.keyboard->poll(), "q");
}

// A run folder another user owns, or others may write in, could hold a stranger's socket in
// the node's place: it is refused, and the call goes on unwatched.
TEST(WatchPoint, ARunFolderOfAnotherUserOrOpenToOthersIsRefused) {
  struct Case {
    const char* name;
    mode_t mode;
    bool otherOwner;
    const char* said;
  } cases[] = {
      {"others can write", 0777, false, "other users can write in the run folder "},
      {"the group can write", 0770, false, "other users can write in the run folder "},
      {"another user's", 0700, true, "belongs to another user (uid 65534)"},
      {"the door's own", 0700, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.otherOwner && ::geteuid() != 0) continue;  // only root can give a folder away
    testing_support::TempDir dir;
    const std::string run = dir.file("RUN");
    ASSERT_EQ(::mkdir(run.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(run.c_str(), c.mode), 0);
    if (c.otherOwner) {
      ASSERT_EQ(::chown(run.c_str(), 65534, 65534), 0);
    }
    door::watch::Listening l = door::watch::listenOnNode(run, door::watch::socketPath(run, 4));
    if (!c.said) {
      EXPECT_GE(l.fd, 0) << l.problem;
    } else {
      EXPECT_EQ(l.fd, -1);
      EXPECT_NE(l.problem.find(c.said), std::string::npos) << l.problem;
      EXPECT_FALSE(std::filesystem::exists(door::watch::socketPath(run, 4)));
    }
    if (l.fd >= 0) ::close(l.fd);
  }
}

TEST(WatchMessages, OnlyWellFormedKeysAreTaken) {
  const struct {
    std::string message;
    std::optional<std::string> key;
  } cases[] = {
      {"Kx", "x"},
      {std::string("K\0H", 3), std::string("\0H", 2)},
      {"K", std::nullopt},
      {std::string("K\0", 2), std::nullopt},
      {std::string("K\0\0", 3), std::nullopt},
      {"Kxy", std::nullopt},
      {"Xx", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(door::watch::decodeKey(c.message), c.key) << testing_support::escaped(c.message);
}

}  // namespace
