// The sysop's shell: the command interpreter run as a child on the sysop's terminal (all 25
// console rows handed over), then the caller's screen given back. Platform file (fork/exec).
#include "door/sysop/shell.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "door/console/attribute.h"
#include "door/error_trap.h"
#include "door/host_terminal.h"
#include "door/output/output.h"
#include "door/screen/local_screen.h"
#include "door/sysop/caller_screen.h"

namespace door {

namespace {

// In the child: the terminal as standard input, output and error, every other descriptor
// closed, default signal handling; then the interpreter. Never returns.
[[noreturn]] void execInterpreter(int terminalFd, const std::string& shell) {
  if (terminalFd != STDIN_FILENO) {
    ::dup2(terminalFd, STDIN_FILENO);
    ::dup2(terminalFd, STDOUT_FILENO);
    ::dup2(terminalFd, STDERR_FILENO);
  }
  long limit = ::sysconf(_SC_OPEN_MAX);
  if (limit < 0 || limit > 65536) limit = 65536;
  for (int fd = 3; fd < limit; ++fd) ::close(fd);
  for (int sig = 1; sig < NSIG; ++sig) ::signal(sig, SIG_DFL);
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::execl(shell.c_str(), shell.c_str(), static_cast<char*>(nullptr));
  ::_exit(127);
}

// Takes the terminal back for the door's process group if the interpreter left another one in
// the foreground (only when it is the door's controlling terminal).
void reclaimForeground(int terminalFd) {
  const pid_t group = ::tcgetpgrp(terminalFd);
  if (group < 0 || group == ::getpgrp()) return;
  sigset_t block, old;
  ::sigemptyset(&block);
  ::sigaddset(&block, SIGTTOU);
  ::sigprocmask(SIG_BLOCK, &block, &old);
  ::tcsetpgrp(terminalFd, ::getpgrp());
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
}

// Runs the interpreter and waits for it; the door ignores the terminal's interrupt keys
// meanwhile, as the interpreter's own caller would. False when it could not be started.
bool runInterpreter(Door& d, int terminalFd) {
  std::string shell = environmentValue("SHELL");
  if (shell.empty()) shell = "/bin/sh";
  struct sigaction ignore {
  }, oldInt{}, oldQuit{};
  ignore.sa_handler = SIG_IGN;
  ::sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGINT, &ignore, &oldInt);
  ::sigaction(SIGQUIT, &ignore, &oldQuit);
  const pid_t child = ::fork();
  if (child == 0) execInterpreter(terminalFd, shell);
  bool ran = child > 0;
  if (ran) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
      tellSysop(d, "the shell " + shell + " could not be run");
    }
    reclaimForeground(terminalFd);
  } else {
    tellSysop(d, "no process for the shell");
  }
  ::sigaction(SIGINT, &oldInt, nullptr);
  ::sigaction(SIGQUIT, &oldQuit, nullptr);
  return ran;
}

}  // namespace

void shellToOs(Door& d, SysopKeys sysopKeys) {
  if (!d.platform.keyboard->isTerminal()) return;
  // With no keys held back the keyboard waits on the terminal itself.
  d.platform.keyboard->flush();
  const int terminalFd = d.platform.keyboard->waitFd();
  if (terminalFd < 0 || !::isatty(terminalFd)) return;
  const ScreenCells saved = saveScreen(d);
  const int16_t row = d.st.cursorRow;
  const int16_t column = d.st.cursorColumn;
  const std::string typed = d.st.inputText;

  newLines(d, 1);
  showText(d, "Sysop has exited to DOS ...", {.fg = 12, .newLine = true});
  newLines(d, 1);

  d.console.setFullScreen(true);
  d.console.setAttr(kGreyOnBlack);
  d.console.clearAll(kGreyOnBlack);
  d.console.moveTo(1, 1);
  d.console.setCursorVisible(true);
  d.platform.renderer->render(d.console);
  d.platform.keyboard->suspend();
  runInterpreter(d, terminalFd);
  d.platform.keyboard->resume();
  d.platform.renderer->invalidate();
  d.console.clearAll(kGreyOnBlack);

  d.st.lastKeyTime = secondOfDay(d);
  clearScreen(d, kBlackScreen);
  newLines(d, 2);
  showText(d, "I'm back. Thanks for waiting!", {.fg = 11, .newLine = true, .centre = true});
  returnToCaller(d, saved, row, column, typed, sysopKeys);
}

}  // namespace door
