// A child process on a pseudo-terminal for the end-to-end tests.
#include "tests/support/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "tests/support/socket_program.h"
#include "tests/support/terminal_waits.h"

namespace testing_support {

// Runs a child program on its own 25 by 80 pseudo-terminal and lets a test act as the person at
// the other end. The constructor forks the child. The waiting methods gather terminal output into
// `output_` through readSome, and waitFor and waitExit also answer cursor queries found there. A
// `master_` or `pid_` of -1 means that side is gone, and the methods test for it before use. Setup
// failures inside the child surface as exit statuses 125 to 127, while only a failed fork throws.
PtySession::PtySession(const std::vector<std::string>& argv, const std::string& cwd,
                       const std::vector<std::string>& env, const std::string& stderrPath) {
  struct winsize ws {};
  ws.ws_row = 25;
  ws.ws_col = 80;
  pid_ = ::forkpty(&master_, nullptr, nullptr, &ws);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    if (!stderrPath.empty()) {
      int fd = ::open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || ::dup2(fd, 2) < 0) ::_exit(125);
      ::close(fd);
    }
    ::setenv("TIDEWELL_PAUSES", "0", 1);  // the door's fixed pauses hold no test up
    // Applied after the setenv above, so an entry in `env` can override it. putenv keeps the
    // pointer itself, which stays valid because the strings live in the child's memory until exec.
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
}

PtySession::~PtySession() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) ::close(master_);
}

// Returns 1 when output was added, 0 on a time-out or an interrupted poll, and -1 once the
// terminal is closed.
int PtySession::readSome(int timeoutMs) {
  if (master_ < 0) return -1;
  struct pollfd p {
    master_, POLLIN, 0
  };
  int r = ::poll(&p, 1, timeoutMs);
  if (r < 0) return errno == EINTR ? 0 : -1;
  if (r == 0) return 0;
  char buf[4096];
  ssize_t n = ::read(master_, buf, sizeof buf);
  if (n <= 0) return -1;  // EIO: the child closed the slave
  output_.append(buf, static_cast<size_t>(n));
  return 1;
}

// The text gathered so far is checked first, so a time-out of 0 still succeeds if `needle` has
// already arrived.
bool PtySession::waitFor(const std::string& needle, int timeoutMs, size_t count) {
  const int64_t deadline = nowMs() + timeoutMs;
  auto seen = [&] { return seenTimes(output_, needle, count); };
  while (!seen()) {
    int64_t left = deadline - nowMs();
    if (left <= 0) return false;
    if (readSome(static_cast<int>(left)) < 0) return seen();
    answerAnsiQueries();
  }
  return true;
}

void PtySession::send(const std::string& bytes) {
  if (master_ < 0) return;
  ssize_t n = ::write(master_, bytes.data(), bytes.size());
  (void)n;
}

void PtySession::answerAnsiQueries() {
  size_t at;
  // Searching resumes at `answered_`, so each query is answered once, and one split across two
  // reads is found when its tail arrives.
  while ((at = output_.find("\x1b[6n", answered_)) != std::string::npos) {
    answered_ = at + 4;
    // The last report repeats: with two reports, a third query gets index min(2, 1) = 1.
    // `reports_` must not be empty, or size() - 1 would wrap round.
    send(reports_[std::min(queries_++, reports_.size() - 1)]);
  }
}

// Returns the exit status, 128 plus the signal number (137 for SIGKILL), or -1 after killing a
// child that outlasts the time-out.
int PtySession::waitExit(int timeoutMs) {
  const int64_t deadline = nowMs() + timeoutMs;
  while (pid_ > 0 && nowMs() < deadline) {
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid_, &status, WNOHANG, &usage) == pid_) {
      while (readSome(0) > 0) {
      }
      // Once reaped, the pid may be reused, so it is forgotten before signal() or the destructor
      // could kill another process.
      pid_ = -1;
      cpuMs_ = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
               (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // Reading while waiting keeps the child from blocking on a full terminal buffer.
    const int read = readSome(20);
    if (queries_ > 0) answerAnsiQueries();  // a terminal that answered goes on answering
    if (read < 0) {
      // poll ignores a negative descriptor, so this just sleeps 20 ms; without it the loop would
      // spin, as readSome now fails at once.
      struct pollfd none {
        - 1, 0, 0
      };
      ::poll(&none, 0, 20);  // the terminal is closed; the child is on its way out
    }
  }
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  return -1;
}

// What the door sends meanwhile goes to the program and is not added to `output_`.
int PtySession::runOnMaster(const std::vector<std::string>& argv, const std::string& cwd,
                            int timeoutMs) {
  // The program gets a socket of its own, relayed to the master side: it runs as on the
  // caller's own machine, and its terminal settings (lrzsz sets and restores them) never touch
  // the door's terminal, which the master would share with it.
  const SocketProgram started = startOnSocket(argv, cwd);
  if (started.pid < 0) return -1;
  const pid_t child = started.pid;
  const int program = started.fd;
  const int64_t deadline = nowMs() + timeoutMs;
  // Copies what one side has to the other; false once `from` has nothing more to give. What
  // the program no longer takes is dropped.
  auto pass = [](int from, int to) {
    char buf[4096];
    const ssize_t n = ::read(from, buf, sizeof buf);
    if (n <= 0) return false;
    for (ssize_t done = 0; done < n;) {
      // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE. The master is no
      // socket, so ENOTSOCK leads to a plain write.
      const ssize_t w = ::send(to, buf + done, static_cast<size_t>(n - done), MSG_NOSIGNAL);
      if (w < 0 && errno == ENOTSOCK) {
        const ssize_t v = ::write(to, buf + done, static_cast<size_t>(n - done));
        if (v <= 0) break;
        done += v;
      } else if (w <= 0) {
        break;
      } else {
        done += w;
      }
    }
    return true;
  };
  bool programOpen = true;
  int status = 0;
  for (;;) {
    if (nowMs() >= deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
      ::close(program);
      return -1;
    }
    if (!programOpen) {  // all it wrote has reached the door; only its exit is left
      ::waitpid(child, &status, 0);
      ::close(program);
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    struct pollfd p[2] = {{program, POLLIN, 0}, {master_, POLLIN, 0}};
    const int n = ::poll(p, master_ >= 0 ? 2 : 1, static_cast<int>(deadline - nowMs()));
    if (n < 0 && errno != EINTR) programOpen = false;
    if (n <= 0) continue;
    // Any event counts, hang-up included, so remaining output is read before end of file ends the
    // relay.
    if (p[0].revents != 0) programOpen = pass(program, master_) && master_ >= 0;
    if (p[1].revents != 0 && !pass(master_, program)) {
      ::close(master_);  // the door closed its terminal
      master_ = -1;
    }
  }
}

// Closing the master hangs up the child's terminal; the child itself is still left to waitExit or
// the destructor.
void PtySession::hangUp() {
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

std::string PtySession::terminalPath() const {
  const char* name = master_ >= 0 ? ::ptsname(master_) : nullptr;
  return name ? name : "";
}

void PtySession::signal(int sig) {
  if (pid_ > 0) ::kill(pid_, sig);
}

// WUNTRACED makes waitpid report a stopped child as well as an ended one.
bool PtySession::waitStopped(int timeoutMs) {
  const int64_t deadline = nowMs() + timeoutMs;
  while (pid_ > 0 && nowMs() < deadline) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG | WUNTRACED) == pid_ && WIFSTOPPED(status)) return true;
    readSome(20);
  }
  return false;
}

bool PtySession::cookedMode() const {
  struct termios t {};
  if (master_ < 0 || ::tcgetattr(master_, &t) != 0) return false;
  return (t.c_lflag & ICANON) && (t.c_lflag & ECHO);
}

void PtySession::setCookedMode() {
  struct termios t {};
  if (master_ < 0 || ::tcgetattr(master_, &t) != 0) return;
  t.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
  t.c_iflag |= ICRNL;
  t.c_oflag |= OPOST;
  ::tcsetattr(master_, TCSANOW, &t);
}

// A closed terminal counts as not cooked, so waiting for false then succeeds at once.
bool PtySession::waitForMode(bool cooked, int timeoutMs) {
  const int64_t deadline = nowMs() + timeoutMs;
  while (cookedMode() != cooked) {
    if (nowMs() >= deadline) return false;
    if (readSome(20) < 0) {
      struct pollfd none {
        - 1, 0, 0
      };
      ::poll(&none, 0, 20);
    }
  }
  return true;
}

}  // namespace testing_support
