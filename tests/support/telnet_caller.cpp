// The caller's telnet client: libtelnet on the connection, plain telnet's CR NUL each way that
// BINARY is off, and the relay of the caller's transfer program.
#include "tests/support/telnet_caller.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
// libtelnet's header needs size_t declared first.
#include <libtelnet.h>

#include "tests/support/socket_program.h"
#include "tests/support/terminal_waits.h"

namespace testing_support {

namespace {

// What the client agrees to: the door's echo and go-ahead suppression, and BINARY either way
// when it is to agree.
const telnet_telopt_t kAgreeing[] = {
    {TELNET_TELOPT_ECHO, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};
// With no BINARY entry, libtelnet turns the door's offers and requests for it down by itself.
const telnet_telopt_t kRefusingBinary[] = {
    {TELNET_TELOPT_ECHO, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};

// The default stands for DONT because onEvent calls this for the four negotiation events only.
const char* commandName(int type) {
  switch (type) {
    case TELNET_EV_WILL:
      return "WILL";
    case TELNET_EV_WONT:
      return "WONT";
    case TELNET_EV_DO:
      return "DO";
    default:
      return "DONT";
  }
}

}  // namespace

TelnetCaller::TelnetCaller(int fd, TelnetCallerOptions options)
    : fd_(fd),
      telnet_(telnet_init(options.agreesToBinary ? kAgreeing : kRefusingBinary,
                          &TelnetCaller::onEvent, 0, this)) {
  // Must be set before any byte is decoded, as onEvent appends through it without a check. The
  // negotiation below already calls onEvent, to send its requests.
  sink_ = &output_;
  if (options.asksForBinary) {
    telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_BINARY);
    telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_BINARY);
  }
}

TelnetCaller::~TelnetCaller() {
  hangUp();
  telnet_free(telnet_);
}

// libtelnet calls this from within telnet_recv, telnet_send and telnet_negotiate, with `self` as
// given to telnet_init. Decoded data goes to the sink, encoded bytes go to the socket, and agreed
// options change how later data is treated.
void TelnetCaller::onEvent(telnet_t*, telnet_event_t* event, void* self) {
  auto& c = *static_cast<TelnetCaller*>(self);
  switch (event->type) {
    case TELNET_EV_DATA:
      for (size_t i = 0; i < event->data.size; ++i) {
        const char b = event->data.buffer[i];
        // Drops the NUL that plain telnet puts after a CR: CR NUL "B" becomes CR "B". The flag is
        // a member because the pair may be split between two reads. Once the door sends BINARY, a
        // NUL is data and stays.
        const bool padding = c.afterCr_ && b == '\0' && !c.doorBinary_;
        c.afterCr_ = b == '\r';
        if (!padding) *c.sink_ += b;
      }
      break;
    case TELNET_EV_SEND:
      c.sendWire(event->data.buffer, event->data.size);
      break;
    case TELNET_EV_WILL:
    case TELNET_EV_WONT:
    case TELNET_EV_DO:
    case TELNET_EV_DONT:
      c.negotiation_.push_back(std::string(commandName(event->type)) + " " +
                               std::to_string(event->neg.telopt));
      // The two directions are separate: WILL and WONT speak of what the door sends, DO and DONT
      // of what the caller sends.
      if (event->neg.telopt == TELNET_TELOPT_BINARY) {
        if (event->type == TELNET_EV_WILL) c.doorBinary_ = true;
        if (event->type == TELNET_EV_WONT) c.doorBinary_ = false;
        if (event->type == TELNET_EV_DO) c.callerBinary_ = true;
        if (event->type == TELNET_EV_DONT) c.callerBinary_ = false;
      }
      break;
    default:
      break;
  }
}

// Loops because a socket may take only part of the bytes. MSG_NOSIGNAL turns a closed connection
// into an error instead of a SIGPIPE that would end the test; the rest is then dropped without a
// report.
void TelnetCaller::sendWire(const char* bytes, size_t size) {
  for (size_t done = 0; fd_ >= 0 && done < size;) {
    const ssize_t n = ::send(fd_, bytes + done, size - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

void TelnetCaller::sendData(const std::string& bytes) {
  if (callerBinary_) {
    telnet_send(telnet_, bytes.data(), bytes.size());
    return;
  }
  // Plain telnet: a CR that is no line end goes as CR NUL; so every CR does.
  std::string plain;
  // "a", CR, "b" leaves as four bytes: "a", CR, NUL, "b". Doubling byte 255 is left to
  // telnet_send.
  for (char b : bytes) {
    plain += b;
    if (b == '\r') plain += '\0';
  }
  telnet_send(telnet_, plain.data(), plain.size());
}

int TelnetCaller::readSome(int timeoutMs) {
  if (fd_ < 0) return -1;
  struct pollfd p {
    fd_, POLLIN, 0
  };
  const int r = ::poll(&p, 1, timeoutMs);
  if (r < 0) return errno == EINTR ? 0 : -1;
  if (r == 0) return 0;
  char buf[4096];
  const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
  if (n <= 0) return -1;
  telnet_recv(telnet_, buf, static_cast<size_t>(n));
  // A 1 does not promise new output: the bytes may have been negotiation only, or gone to another
  // sink.
  return 1;
}

void TelnetCaller::answerQueries() {
  size_t at;
  while ((at = output_.find("\x1b[6n", answered_)) != std::string::npos) {
    // Moves just past the four bytes of the query, so each is answered once. A query cut in two by
    // a read is found on a later call, when its end has arrived.
    answered_ = at + 4;
    send("\x1b[1;1R");
  }
}

bool TelnetCaller::waitFor(const std::string& needle, int timeoutMs, size_t count) {
  const int64_t deadline = nowMs() + timeoutMs;
  auto seen = [&] { return seenTimes(output_, needle, count); };
  while (!seen()) {
    // The time left is worked out anew for each read, so a trickle of output cannot stretch the
    // wait.
    const int64_t left = deadline - nowMs();
    if (left <= 0) return false;
    if (readSome(static_cast<int>(left)) < 0) return seen();
    answerQueries();
  }
  return true;
}

void TelnetCaller::send(const std::string& keys) {
  sendData(keys);
}

void TelnetCaller::hangUp() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool TelnetCaller::waitClosed(int timeoutMs) {
  const int64_t deadline = nowMs() + timeoutMs;
  while (nowMs() < deadline) {
    // What arrives is still decoded into the output, but queries get no answer here.
    if (readSome(static_cast<int>(deadline - nowMs())) < 0) return true;
  }
  return false;
}

// Relays until the program closes its socket, the deadline passes or the byte limit is reached.
// Decoded data is diverted to `fromDoor` meanwhile, so transfer bytes stay out of output() and are
// not searched for queries.
int TelnetCaller::runProgram(const std::vector<std::string>& argv, const std::string& cwd,
                             int timeoutMs, size_t hangUpAfter) {
  const SocketProgram started = startOnSocket(argv, cwd);
  if (started.pid < 0) return -1;
  const pid_t child = started.pid;
  const int program = started.fd;
  std::string fromDoor;  // decoded, for the program
  sink_ = &fromDoor;
  size_t passed = 0;
  const int64_t deadline = nowMs() + timeoutMs;
  auto finish = [&](int code) {
    // Every way out passes here, since `fromDoor` is a local and the sink would otherwise point at
    // a dead string.
    sink_ = &output_;
    ::close(program);
    return code;
  };
  auto stop = [&] {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  };
  for (;;) {
    if (nowMs() >= deadline) {
      stop();
      return finish(-1);
    }
    // Checked between rounds, so the limit can be overshot: with 10000 and full reads of 4096
    // bytes from the program alone, it stops at 12288. Both directions count, without telnet's
    // added bytes.
    if (hangUpAfter > 0 && passed >= hangUpAfter) {
      stop();
      return finish(-2);
    }
    struct pollfd p[2] = {{program, POLLIN, 0}, {fd_, POLLIN, 0}};
    // A closed connection is left out of the poll. The 50 ms cap brings the loop back to the
    // deadline, and to unsent door data, when both sides are quiet.
    const int n = ::poll(p, fd_ >= 0 ? 2 : 1, 50);
    if (n < 0 && errno != EINTR) break;
    if (p[0].revents != 0) {
      char buf[4096];
      const ssize_t got = ::read(program, buf, sizeof buf);
      if (got <= 0) break;  // the program has ended
      sendData(std::string(buf, static_cast<size_t>(got)));
      passed += static_cast<size_t>(got);
    }
    // The door closing does not end the relay: the program may still finish by itself, or run
    // until the deadline.
    if (fd_ >= 0 && p[1].revents != 0 && readSome(0) < 0) hangUp();
    if (!fromDoor.empty()) {
      const ssize_t w = ::send(program, fromDoor.data(), fromDoor.size(), MSG_NOSIGNAL);
      if (w > 0) {
        passed += static_cast<size_t>(w);
        // Only the part the socket took is removed; the rest goes first in the next round.
        fromDoor.erase(0, static_cast<size_t>(w));
      } else {
        fromDoor.clear();  // the program no longer reads
      }
    }
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A program ended by a signal has no exit code and also gives -1.
  return finish(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

}  // namespace testing_support
