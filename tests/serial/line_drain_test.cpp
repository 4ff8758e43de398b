// A line's drain before the door lets go of it: a pipe until its reader has taken every byte,
// a socket until its peer has them all, never longer than asked, and not at all once the other
// side is gone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "serial/descriptor_line.h"
#include "serial/line.h"

namespace {

constexpr size_t kSent = 20000;  // more than a reader takes in one read of 4096

int unread(int fd, unsigned long ask) {
  int n = -1;
  ::ioctl(fd, ask, &n);
  return n;
}

int64_t msSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start)
      .count();
}

// Reads `count` bytes from `fd` in small reads, waiting for each: a reader that takes a while.
void readAll(int fd, size_t count) {
  char buffer[64];
  for (size_t got = 0; got < count;) {
    struct pollfd p {
      fd, POLLIN, 0
    };
    if (::poll(&p, 1, 30000) != 1) return;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return;
    got += static_cast<size_t>(n);
  }
}

enum class Other { kReads, kWaits, kIsGone };

struct Case {
  const char* name;
  bool socket;
  Other other;
};

TEST(LineDrain, WaitsForTheOtherSideToTakeEveryByteButNeverLongerThanAsked) {
  ::signal(SIGPIPE, SIG_IGN);
  const Case cases[] = {
      {"a pipe whose reader reads", false, Other::kReads},
      {"a pipe whose reader waits", false, Other::kWaits},
      {"a pipe whose reader is gone", false, Other::kIsGone},
      {"a socket whose peer reads", true, Other::kReads},
      {"a socket whose peer waits", true, Other::kWaits},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int fds[2];
    ASSERT_EQ(c.socket ? ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds)
                       : ::pipe2(fds, O_CLOEXEC),
              0);
    const int other = c.socket ? fds[1] : fds[0];
    const int door = c.socket ? fds[0] : fds[1];
    const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    auto line = c.socket ? serial::makeDescriptorLine(door) : serial::makeStdioLine(input, door);
    int16_t status = 0;
    ASSERT_TRUE(line->open(1, status, false));
    // A pipe's buffer takes 64 KB and a socket's about as much: the send does not wait.
    line->send(std::string(kSent, 'f'));
    const unsigned long ask = c.socket ? TIOCOUTQ : FIONREAD;
    const int countFd = c.socket ? door : other;
    ASSERT_GT(unread(countFd, ask), 0);

    std::thread reader;
    if (c.other == Other::kReads) reader = std::thread([&] { readAll(other, kSent); });
    if (c.other == Other::kIsGone) ::close(other);
    const int mostMs = c.other == Other::kWaits ? 300 : 60000;
    const auto start = std::chrono::steady_clock::now();
    line->drainOutput(mostMs);
    const int64_t waited = msSince(start);
    const int left = unread(countFd, ask);  // looked at before the reader is done with
    if (reader.joinable()) reader.join();

    switch (c.other) {
      case Other::kReads:
        EXPECT_EQ(left, 0);
        EXPECT_LT(waited, mostMs);
        break;
      case Other::kWaits:
        EXPECT_GE(waited, mostMs);  // the bound is kept to, and no more: the bytes still wait
        EXPECT_GT(left, 0);
        break;
      case Other::kIsGone:
        EXPECT_LT(waited, mostMs);
        break;
    }
    line->close();
    line.reset();
    if (c.other != Other::kIsGone) ::close(other);
    ::close(door);
    ::close(input);
  }
}

}  // namespace
