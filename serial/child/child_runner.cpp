// The host's runner of a program on the caller's line: fork, the line's descriptors as the
// child's standard input and output, exec without a shell, and the wait that watches for a
// hang-up without touching the line. Platform file (fork/exec, termios, poll).
#include "serial/child/child_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "serial/child/line_relay.h"
#include "serial/signals.h"

namespace serial {

namespace {

constexpr int64_t kTickMs = 50;  // how often the wait looks at the child and the carrier

// The descriptors the child is given, with what the door must put back afterwards.
struct HandedLine {
  int inFd = -1;
  int outFd = -1;
  int openedFd = -1;  // the device opened for the child, closed afterwards
  int termiosFd = -1;
  struct termios savedMode {};
  int savedInFlags = -1;
  int savedOutFlags = -1;
};

bool handOver(const serial::ChildEndpoint& endpoint, HandedLine& h, std::string& failure) {
  if (!endpoint.device.empty()) {
    // Opened without waiting for a carrier, then made blocking as programs expect.
    const int fd = ::open(endpoint.device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      failure = endpoint.device + ": " + std::strerror(errno);
      return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    h.inFd = h.outFd = h.openedFd = fd;
  } else {
    h.inFd = endpoint.inFd;
    h.outFd = endpoint.outFd;
    h.savedInFlags = ::fcntl(h.inFd, F_GETFL);
    h.savedOutFlags = ::fcntl(h.outFd, F_GETFL);
  }
  if (::isatty(h.inFd) && ::tcgetattr(h.inFd, &h.savedMode) == 0) h.termiosFd = h.inFd;
  return true;
}

// The terminal mode and the descriptor flags as the door had them.
void takeBack(HandedLine& h) {
  if (h.termiosFd >= 0) {
    ::tcsetattr(h.termiosFd, TCSANOW, &h.savedMode);
    // An XOFF among the transfer's last bytes would otherwise hold the door's output stopped.
    ::tcflow(h.termiosFd, TCOON);
  }
  if (h.savedInFlags >= 0) ::fcntl(h.inFd, F_SETFL, h.savedInFlags);
  if (h.savedOutFlags >= 0) ::fcntl(h.outFd, F_SETFL, h.savedOutFlags);
  if (h.openedFd >= 0) ::close(h.openedFd);
}

// True when the caller is gone, found without reading a byte: a hang-up signal, the modem's
// carrier down, or the descriptor hung up.
bool callerGone(const HandedLine& h) {
  if (serial::hangupRequested()) return true;
  if (h.openedFd >= 0) {
    int bits = 0;
    if (::ioctl(h.openedFd, TIOCMGET, &bits) == 0) return (bits & TIOCM_CAR) == 0;
  }
  struct pollfd p {
    h.inFd, 0, 0
  };
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// In the child: the line on 0 and 1, the door's standard error or /dev/null on 2, nothing
// else open but the report pipe, default signals; then the program. Never returns; an exec
// failure writes errno to the report pipe.
[[noreturn]] void execOnLine(const HandedLine& h, int reportFd, const ChildProgram& program) {
  const int errFd =
      program.keepStandardError ? STDERR_FILENO : ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  // Moved above the standard numbers first, so no dup2 below overwrites one still needed.
  const int in = ::fcntl(h.inFd, F_DUPFD, 10);
  const int out = ::fcntl(h.outFd, F_DUPFD, 10);
  const int err = errFd >= 0 ? ::fcntl(errFd, F_DUPFD, 10) : -1;
  ::dup2(in, STDIN_FILENO);
  ::dup2(out, STDOUT_FILENO);
  if (err >= 0) ::dup2(err, STDERR_FILENO);
  for (int fd : {STDIN_FILENO, STDOUT_FILENO}) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  }
  long limit = ::sysconf(_SC_OPEN_MAX);
  if (limit < 0 || limit > 65536) limit = 65536;
  for (int fd = 3; fd < limit; ++fd) {
    if (fd != reportFd) ::close(fd);
  }
  for (int sig = 1; sig < NSIG; ++sig) ::signal(sig, SIG_DFL);
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  // What failed: 0 the exec, 1 the change of directory; and errno.
  int report[2] = {0, 0};
  if (!program.directory.empty() && ::chdir(program.directory.c_str()) != 0) {
    report[0] = 1;
  } else {
    std::vector<char*> argv;
    for (const std::string& a : program.arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
  }
  report[1] = errno;
  ssize_t n = ::write(reportFd, report, sizeof report);
  (void)n;
  ::_exit(127);
}

class HostChildRunner : public ChildRunner {
 public:
  explicit HostChildRunner(const HostChildOptions& options) : o_(options) {}

  ChildOutcome run(Line& line, const ChildProgram& program) override {
    ChildOutcome outcome;
    if (program.arguments.empty() || program.arguments[0].empty()) {
      outcome.failure = "no program named";
      return outcome;
    }
    if (!line.isOpen()) {
      outcome.failure = "the line is not open";
      return outcome;
    }
    const serial::ChildEndpoint endpoint = line.childEndpoint();
    HandedLine h;
    LineRelay relay;
    LineRelay* relayed = nullptr;  // set when the line is relayed
    if (endpoint.usable()) {
      if (!handOver(endpoint, h, outcome.failure)) return outcome;
    } else {
      // A line that cannot be handed over: the program gets a socket of its own, relayed.
      int pair[2];
      if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        outcome.failure = std::string("no socket pair: ") + std::strerror(errno);
        return outcome;
      }
      relay.programFd = pair[0];
      h.inFd = h.outFd = h.openedFd = pair[1];
      relayed = &relay;
    }
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
      outcome.failure = std::string("no pipe: ") + std::strerror(errno);
      takeBack(h);
      return outcome;
    }
    const pid_t child = ::fork();
    if (child == 0) execOnLine(h, report[1], program);
    ::close(report[1]);
    if (relayed) {
      // The program's end is the program's alone now: its closing shows as an end of input.
      ::close(h.openedFd);
      h.openedFd = h.inFd = h.outFd = -1;
    }
    if (child < 0) {
      outcome.failure = std::string("no process: ") + std::strerror(errno);
      ::close(report[0]);
      if (relayed) ::close(relay.programFd);
      takeBack(h);
      return outcome;
    }
    const int status = waitForChild(child, h, line, relayed, outcome);
    if (relayed) {
      if (!outcome.carrierLost) relayProgramsLastBytes(relay, line);
      ::close(relay.programFd);
    }
    int failed[2] = {0, 0};
    if (::read(report[0], failed, sizeof failed) == sizeof failed) {
      outcome.failure = (failed[0] == 1 ? program.directory : program.arguments[0]) + ": " +
                        std::strerror(failed[1]);
    } else {
      outcome.started = true;
      if (WIFEXITED(status)) outcome.exitStatus = WEXITSTATUS(status);
    }
    ::close(report[0]);
    takeBack(h);
    return outcome;
  }

 private:
  // Waits for the child to end; after a hang-up it gets graceAfterLossMs, then SIGTERM, then
  // SIGKILL. Returns its wait status.
  // With `relay`, what the program and the caller send is relayed meanwhile, and a hang-up
  // closes the program's socket as it would close the line.
  int waitForChild(pid_t child, const HandedLine& h, Line& line, LineRelay* relay,
                   ChildOutcome& outcome) {
    int64_t lossAt = -1;
    int64_t termAt = -1;
    bool killed = false;
    for (;;) {
      int status = 0;
      const pid_t r = ::waitpid(child, &status, WNOHANG);
      if (r == child) return status;
      if (r < 0 && errno != EINTR) return 0;
      const bool moved = relay != nullptr && lossAt < 0 && relayStep(*relay, line);
      const int64_t now = o_.clock->monotonicMs();
      const bool gone = relay != nullptr
                            ? relay->callerGone || line.carrierLost() || serial::hangupRequested()
                            : callerGone(h);
      if (lossAt < 0 && gone) {
        outcome.carrierLost = true;
        lossAt = now;
        if (relay != nullptr) ::shutdown(relay->programFd, SHUT_RDWR);
      }
      if (lossAt >= 0 && termAt < 0 && now - lossAt >= o_.graceAfterLossMs) {
        ::kill(child, SIGTERM);
        outcome.stopped = true;
        termAt = now;
      } else if (termAt >= 0 && !killed && now - termAt >= o_.graceAfterTermMs) {
        ::kill(child, SIGKILL);
        killed = true;
      }
      if (moved) continue;  // more may be waiting either way
      if (relay != nullptr && lossAt < 0) {
        base::Waitable* sources[] = {&line, relay};
        o_.clock->waitFor(now + kTickMs, sources);
      } else {
        o_.clock->waitFor(now + kTickMs, {});
      }
    }
  }

  HostChildOptions o_;
};

}  // namespace

std::unique_ptr<ChildRunner> makeHostChildRunner(const HostChildOptions& options) {
  return std::make_unique<HostChildRunner>(options);
}

}  // namespace serial
