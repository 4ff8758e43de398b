// The door's signals: every signal that would end the program by default ends the call instead
// (a flag and a wake-up through a self-pipe); a stop gives the terminals their modes back and a
// continue takes them again; a fault gives them back before the program dies.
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
volatile std::sig_atomic_t hangupSignalNumber = 0;
volatile std::sig_atomic_t continuedFlag = 0;
volatile std::sig_atomic_t resizeFlag = 0;
bool installed = false;
int pipeRead = -1;
int pipeWrite = -1;

// Signals whose default action ends the program and that the door can take as the end of the
// call (the real-time signals are added at installation).
constexpr int kEndingSignals[] = {SIGHUP,    SIGINT,  SIGQUIT, SIGTERM, SIGUSR1,   SIGUSR2, SIGALRM,
                                  SIGVTALRM, SIGPROF, SIGXCPU, SIGPWR,  SIGSTKFLT, SIGIO};
// Signals raised by a fault in the program itself: it cannot go on, but the terminals are
// given back before it dies.
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
constexpr int kMaxSignal = 65;
struct sigaction previousFault[kMaxSignal];

void wake() {
  if (pipeWrite < 0) return;
  char c = 1;
  ssize_t n = ::write(pipeWrite, &c, 1);  // a full pipe already wakes every wait
  (void)n;
}

void onEndingSignal(int sig) {
  const int saved = errno;
  if (!hangupFlag) hangupSignalNumber = sig;
  hangupFlag = 1;
  wake();
  errno = saved;
}

// SIGWINCH: the door's terminal changed size; the next draw takes it.
void onResize(int) {
  const int saved = errno;
  resizeFlag = 1;
  wake();
  errno = saved;
}

// SIGCONT, also after a SIGSTOP the door could not see: the door's modes are taken again and
// whatever the terminals now show is to be redrawn.
void onContinue(int) {
  const int saved = errno;
  retakeTerminalModes();
  continuedFlag = 1;
  wake();
  errno = saved;
}

// SIGTSTP: the terminals get their own modes back while the door is stopped.
void onStop(int) {
  const int saved = errno;
  giveBackTerminalModes();
  ::kill(::getpid(), SIGSTOP);
  errno = saved;
  onContinue(SIGCONT);  // continued
}

void onFault(int sig, siginfo_t* info, void*) {
  giveBackTerminalModes();
  // The handler that was there before (the default, or a sanitizer's) takes the signal: a fault
  // comes again when the instruction is retried, a sent signal is sent again.
  if (sig > 0 && sig < kMaxSignal) ::sigaction(sig, &previousFault[sig], nullptr);
  if (info == nullptr || info->si_code <= 0) ::raise(sig);
}

void handle(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a signal ends a wait in poll() at once
  ::sigaction(sig, &sa, nullptr);
}

void drainPipe() {
  if (pipeRead < 0) return;
  char buf[64];
  while (::read(pipeRead, buf, sizeof buf) > 0) {
  }
}

// Empties the pipe but leaves a wake-up for a hang-up, a continue or a resize not yet taken, so
// that whoever waits next returns at once for it.
void drainKeepingUntaken() {
  drainPipe();
  if (hangupFlag || continuedFlag || resizeFlag) wake();
}

// The wake-up pipe as a source. A wait it ended empties it, and the wake-ups of a hang-up, a
// continue or a resize are left again until they are taken, so that every wait returns at once
// for them.
struct SignalSource : base::Waitable {
  int waitFd() const override { return pipeRead; }
  void waited(bool readable) override {
    if (readable) drainKeepingUntaken();
  }
};

}  // namespace

void installSignalHandlers() {
  if (installed) return;
  installed = true;
  int p[2];
  if (::pipe2(p, O_CLOEXEC | O_NONBLOCK) == 0) {
    pipeRead = p[0];
    pipeWrite = p[1];
  }
  for (int sig : kEndingSignals) handle(sig, onEndingSignal);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) handle(sig, onEndingSignal);
  handle(SIGTSTP, onStop);
  handle(SIGCONT, onContinue);
  handle(SIGWINCH, onResize);
  for (int sig : kFaultSignals) {
    struct sigaction sa {};
    sa.sa_sigaction = onFault;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO;
    ::sigaction(sig, &sa, &previousFault[sig]);
  }
  ignoreSigpipe();
  // A file-size limit (a BBS's ulimit -f) refuses a write as a full disk does: the write fails
  // with EFBIG, which the file layer reports as Disk Full and the calendar tells its caller,
  // instead of the signal ending the call.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
}

bool hangupRequested() {
  return hangupFlag != 0;
}

int hangupSignal() {
  return hangupSignalNumber;
}

bool takeContinued() {
  if (!continuedFlag) return false;
  // Cleared before the pipe is emptied: a continue in between is seen on the next pass.
  continuedFlag = 0;
  drainKeepingUntaken();
  return true;
}

bool takeResize() {
  if (!resizeFlag) return false;
  resizeFlag = 0;
  drainKeepingUntaken();
  return true;
}

void resetHangup() {
  hangupFlag = 0;
  hangupSignalNumber = 0;
  continuedFlag = 0;
  resizeFlag = 0;
  drainPipe();
}

base::Waitable& signalWaitable() {
  static SignalSource source;
  return source;
}

}  // namespace serial
