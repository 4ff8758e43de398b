// Raw terminal modes with their saved originals, poll-gated reads and the always-readable
// descriptor used by the host line backends and the terminal keyboard.
#include "serial/host_io.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <map>
#include <string>

namespace serial {

namespace {

// The terminals the door holds in raw mode: a small fixed table, so the stop, continue and fault
// handlers can give the saved modes back and take the raw ones again without allocating.
struct HeldMode {
  int fd = -1;
  termios saved{};
  termios raw{};
  volatile std::sig_atomic_t used = 0;  // set last when a slot is filled, cleared first
};
constexpr int kMaxHeldModes = 8;
HeldMode heldModes[kMaxHeldModes];

HeldMode* heldMode(int fd) {
  for (HeldMode& h : heldModes)
    if (h.used && h.fd == fd) return &h;
  return nullptr;
}

void restoreAllAtExit() {
  for (HeldMode& h : heldModes) {
    if (!h.used) continue;
    h.used = 0;
    ::tcsetattr(h.fd, TCSANOW, &h.saved);
  }
}

}  // namespace

termios rawModeOf(const termios& found, RawKind kind) {
  termios t = found;
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                      IXON | IXOFF | IUCLC | IMAXBEL);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  // The data bits, parity, stop bits and speed stay as the line had them: a modem line set to
  // seven bits and even parity by the BBS keeps talking to its caller that way.
  t.c_cflag |= CREAD;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  if (kind == RawKind::SerialPort) {
    t.c_iflag |= IXON | IXOFF;
    t.c_cflag |= CRTSCTS;
    t.c_cflag &= ~static_cast<tcflag_t>(CLOCAL);
  }
  return t;
}

bool enterRawMode(int fd, RawKind kind) {
  termios current{};
  if (fd < 0 || ::tcgetattr(fd, &current) != 0) return false;
  static bool registered = false;
  if (!registered) {
    std::atexit(restoreAllAtExit);
    registered = true;
  }
  HeldMode* held = heldMode(fd);
  const bool fresh = held == nullptr;
  if (fresh) {
    for (HeldMode& h : heldModes) {
      if (h.used) continue;
      h.fd = fd;
      h.saved = current;
      held = &h;
      break;
    }
    if (!held) {
      errno = EMFILE;  // more terminals than the door ever drives
      return false;
    }
  }
  const termios raw = rawModeOf(current, kind);
  held->raw = raw;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  held->used = 1;
  if (::tcsetattr(fd, TCSANOW, &raw) == 0) return true;
  if (fresh) held->used = 0;  // nothing was changed: nothing to give back
  return false;
}

void leaveRawMode(int fd) {
  HeldMode* held = heldMode(fd);
  if (!held) return;
  held->used = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  ::tcsetattr(fd, TCSANOW, &held->saved);
}

bool rawModeHeld(int fd) {
  return heldMode(fd) != nullptr;
}

void giveBackTerminalModes() {
  for (HeldMode& h : heldModes)
    if (h.used) ::tcsetattr(h.fd, TCSANOW, &h.saved);
}

void retakeTerminalModes() {
  for (HeldMode& h : heldModes)
    if (h.used) ::tcsetattr(h.fd, TCSANOW, &h.raw);
}

ReadResult readReady(int fd, char* buffer, size_t capacity) {
  ReadResult r;
  if (fd < 0) {
    r.ended = true;
    return r;
  }
  if (capacity == 0) return r;
  struct pollfd p {
    fd, POLLIN, 0
  };
  int n = ::poll(&p, 1, 0);
  if (n <= 0) return r;  // nothing ready, or interrupted: look again next time
  if (p.revents & POLLNVAL) {
    r.ended = true;
    return r;
  }
  if (!(p.revents & POLLIN)) {
    // A hang-up or an error with nothing left to read.
    if (p.revents & (POLLHUP | POLLERR)) r.ended = true;
    return r;
  }
  return readNow(fd, buffer, capacity, false);
}

ReadResult readNow(int fd, char* buffer, size_t capacity, bool socket) {
  ReadResult r;
  const ssize_t got =
      socket ? ::recv(fd, buffer, capacity, MSG_DONTWAIT) : ::read(fd, buffer, capacity);
  if (got > 0) {
    r.count = static_cast<size_t>(got);
  } else if (got == 0) {
    r.ended = true;
  } else if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
    r.ended = true;  // EIO on a hung-up terminal, ECONNRESET on a socket
  }
  return r;
}

int reopenNonBlocking(int fd, int accessMode) {
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) return -1;
  // Only a terminal or a pipe: a file opened again would start at its beginning.
  if (!S_ISFIFO(st.st_mode) && !(S_ISCHR(st.st_mode) && ::isatty(fd))) return -1;
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  int own = ::open(path.c_str(), accessMode | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (own < 0) return -1;
  struct stat ownSt {};
  if (::fstat(own, &ownSt) != 0 || ownSt.st_dev != st.st_dev || ownSt.st_ino != st.st_ino) {
    ::close(own);
    return -1;
  }
  return own;
}

bool isNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags != -1 && (flags & O_NONBLOCK) != 0;
}

bool isSocket(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

void sendWithoutDelay(int fd) {
  int protocol = 0;
  socklen_t size = sizeof protocol;
  if (::getsockopt(fd, SOL_SOCKET, SO_PROTOCOL, &protocol, &size) != 0 || protocol != IPPROTO_TCP)
    return;
  const int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

int alwaysReadableFd() {
  static int fd = [] {
    int p[2];
    if (::pipe2(p, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
    char c = 1;
    ssize_t n = ::write(p[1], &c, 1);  // kept unread: the read end always polls readable
    (void)n;
    return p[0];
  }();
  return fd;
}

void ignoreSigpipe() {
  struct sigaction sa {};
  sa.sa_handler = SIG_IGN;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGPIPE, &sa, nullptr);
}

}  // namespace serial
