// Hang-up signals: SIGHUP and SIGTERM set a flag and wake any wait through a self-pipe.
#include "serial/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "serial/host_io.h"

namespace serial {

namespace {

volatile std::sig_atomic_t hangupFlag = 0;
volatile std::sig_atomic_t resizeFlag = 0;
int pipeRead = -1;
int pipeWrite = -1;

void wakeWaits() {
  if (pipeWrite >= 0) {
    char c = 1;
    ssize_t n = ::write(pipeWrite, &c, 1);  // a full pipe already wakes every wait
    (void)n;
  }
}

void drainPipe() {
  if (pipeRead < 0) return;
  char buf[64];
  while (::read(pipeRead, buf, sizeof buf) > 0) {
  }
}

void onHangup(int) {
  int saved = errno;
  hangupFlag = 1;
  wakeWaits();
  errno = saved;
}

void onResize(int) {
  int saved = errno;
  resizeFlag = 1;
  wakeWaits();
  errno = saved;
}

struct SignalSource : base::Waitable {
  int waitFd() const override { return pipeRead; }
};

}  // namespace

void installSignalHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  int p[2];
  if (::pipe2(p, O_CLOEXEC | O_NONBLOCK) == 0) {
    pipeRead = p[0];
    pipeWrite = p[1];
  }
  struct sigaction sa {};
  sa.sa_handler = onHangup;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a signal ends a wait in poll() at once
  ::sigaction(SIGHUP, &sa, nullptr);
  ::sigaction(SIGTERM, &sa, nullptr);
  struct sigaction resize = sa;
  resize.sa_handler = onResize;
  ::sigaction(SIGWINCH, &resize, nullptr);
  ignoreSigpipe();
}

bool hangupRequested() {
  return hangupFlag != 0;
}

void resetHangup() {
  hangupFlag = 0;
  drainPipe();
}

bool takeResize() {
  if (!resizeFlag) return false;
  resizeFlag = 0;
  drainPipe();
  if (hangupFlag) wakeWaits();  // a hang-up's wake-up stays for whoever waits next
  return true;
}

base::Waitable& signalWaitable() {
  static SignalSource source;
  return source;
}

}  // namespace serial
