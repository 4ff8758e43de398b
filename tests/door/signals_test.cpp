// Signals seen by read input in virtual time: a signal that ends the call ends a local one at
// once, and a continue after a stop has the local console redrawn without leaving a wake-up.
#include "serial/signals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "base/error.h"
#include "base/files.h"
#include "door/read_input.h"
#include "tests/support/door_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::DoorFixture;

struct SignalFixture : DoorFixture {
  SignalFixture() {
    serial::installSignalHandlers();
    serial::resetHangup();
  }
  ~SignalFixture() { serial::resetHangup(); }
  // Asks a question; returns the exit code when the call ended, -1 when an answer came.
  int ask() {
    return testing_support::untilCallEnds(d, [&] { door::readInput(d, {.timeoutSeconds = 0}); })
        .value_or(-1);
  }
};

bool signalPipeReadable() {
  struct pollfd p {
    serial::signalWaitable().waitFd(), POLLIN, 0
  };
  return ::poll(&p, 1, 0) == 1;
}

TEST(Signals, EndingSignalEndsALocalCallAtOnce) {
  struct Case {
    const char* name;
    const char* commandLine;  // LOCAL: the sysop's own run, nothing written back
    int sig;
    bool dropFileWritten;
  } cases[] = {
      {"a local run, SIGTERM", "TIDWEL.CFG LOCAL", SIGTERM, false},
      {"a local run, SIGHUP", "TIDWEL.CFG LOCAL", SIGHUP, false},
      {"a drop file's local call, SIGINT", "TIDWEL.CFG", SIGINT, true},
      {"a drop file's local call, SIGQUIT", "TIDWEL.CFG", SIGQUIT, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SignalFixture f;
    f.localCall();
    f.d.st.commandLine = c.commandLine;
    ::raise(c.sig);
    EXPECT_EQ(f.ask(), 0);
    EXPECT_EQ(f.clock.waitedMs(), 0) << "ended at once, not at a time-out";
    EXPECT_EQ(base::files::exists("DOOR.SYS"), c.dropFileWritten);
    const std::string expected = "signal " + std::to_string(c.sig) + " (";
    bool told = false;
    for (const std::string& m : f.d.sysopMessages) told = told || m.rfind(expected, 0) == 0;
    EXPECT_TRUE(told) << "the sysop learns which signal ended the call";
  }
}

// A file-size limit refuses a write as a full disk does: the file layer's Disk Full, and no
// end of the call (the door's own child process, so the limit stays there).
TEST(Signals, AFileSizeLimitIsADiskFullAndNoEndOfTheCall) {
  testing_support::TempDir dir;
  const std::string file = dir.file("BIG.DAT");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    serial::installSignalHandlers();
    const struct rlimit limit { 100, 100 };
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(90);
    int number = 0;
    try {
      base::files::writeAll(file, std::string(1000, 'x'));
    } catch (const base::DoorError& e) {
      number = e.number();
    }
    ::_exit(number == base::kDiskFull && !serial::hangupRequested() ? 0 : 91);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(Signals, ContinueRedrawsTheConsoleAndLeavesNoWakeUp) {
  struct CountingRenderer : door::Renderer {
    int invalidations = 0;
    void render(const door::Console&) override {}
    void invalidate() override { ++invalidations; }
  } renderer;
  for (bool local : {false, true}) {
    SCOPED_TRACE(local ? "local call" : "call on a line");
    SignalFixture f;
    renderer.invalidations = 0;
    f.d.platform.renderer.borrow(renderer);
    if (local) f.localCall();
    ::raise(SIGCONT);
    f.keyboard.press("\r", 5000);
    EXPECT_EQ(f.ask(), -1);
    EXPECT_EQ(renderer.invalidations, 1);
    EXPECT_FALSE(signalPipeReadable()) << "a wake-up left behind would make every wait spin";
    EXPECT_GE(f.clock.waitedMs(), 5000) << "the loop still waited for the key";
  }
}

// A wait that a signal ended empties the wake-up pipe, but the wake-ups of a hang-up, a continue
// and a resize stay until they are taken, so every wait returns at once for them.
TEST(Signals, AWaitLeavesTheWakeUpsNotYetTaken) {
  struct Case {
    const char* name;
    int sig;
    bool (*take)();  // the taking of what it left; null: nothing takes it
  } cases[] = {
      {"SIGWINCH", SIGWINCH, serial::takeResize},
      {"SIGCONT", SIGCONT, serial::takeContinued},
      {"SIGTERM", SIGTERM, nullptr},
      {"SIGIO", SIGIO, nullptr},  // a signal like any other that would end the program
  };
  base::SystemClock clock;
  base::Waitable* sources[] = {&serial::signalWaitable()};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SignalFixture f;
    ::raise(c.sig);
    EXPECT_TRUE(signalPipeReadable());
    clock.waitFor(clock.monotonicMs(), sources);
    EXPECT_TRUE(signalPipeReadable());
    EXPECT_EQ(serial::hangupRequested(), c.take == nullptr);
    if (c.take) {
      EXPECT_TRUE(c.take());
      EXPECT_FALSE(c.take()) << "taken once";
      clock.waitFor(clock.monotonicMs(), sources);
      EXPECT_FALSE(signalPipeReadable()) << "a wake-up left behind would make every wait spin";
    }
  }
}

}  // namespace
