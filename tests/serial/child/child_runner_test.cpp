// The host's runner of programs on the caller's line, with stand-in programs on a
// pseudo-terminal: the argument vector as given, the line as standard input and output, the
// line's mode given back, a program that cannot start, and one that outlives a hang-up.
#include "serial/child/child_runner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>

#include <fstream>

#include "serial/descriptor_line.h"
#include "serial/fake_line.h"
#include "serial/line.h"
#include "serial/tty_line.h"
#include "tests/support/serial_pty.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::SerialPty;

struct RunnerFixture {
  SerialPty pty;
  testing_support::TempDir dir;
  std::unique_ptr<serial::Line> line = serial::makeStdioLine(pty.slave, pty.slave);
  base::FakeClock clock;
  std::unique_ptr<serial::ChildRunner> runner = serial::makeHostChildRunner({.clock = &clock});

  RunnerFixture() {
    int16_t status = 0;
    line->open(1, status, false);
  }
  // A shell script standing in for a transfer program.
  std::string script(const std::string& name, const std::string& body) {
    const std::string path = dir.file(name);
    std::ofstream(path) << "#!/bin/sh\n" << body;
    ::chmod(path.c_str(), 0755);
    return path;
  }
};

TEST(HostChildRunner, ProgramGetsItsWordsAndTheLineAndTheLinesModeComesBack) {
  RunnerFixture f;
  struct termios before {};
  ASSERT_EQ(::tcgetattr(f.pty.slave, &before), 0);
  ASSERT_EQ(before.c_lflag & ICANON, 0u);  // the open line is raw
  const std::string program = f.script("standin",
                                       "printf '%s|' \"$@\" > args; pwd >> args\n"
                                       "stty sane\n"  // what a transfer program may leave behind
                                       "read reply; printf 'got:%s\\n' \"$reply\"; exit 3\n");
  f.pty.type("hello\n");
  const serial::ChildOutcome out = f.runner->run(
      *f.line, {.arguments = {program, "portx", "3F8,4", "C:\\BBS\\EVENTS.TXT", "a b"},
                .directory = f.dir.path()});
  EXPECT_TRUE(out.started);
  EXPECT_FALSE(out.carrierLost);
  EXPECT_EQ(out.exitStatus, 3);
  EXPECT_EQ(f.dir.read("args"), "portx|3F8,4|C:\\BBS\\EVENTS.TXT|a b|" + f.dir.path() + "\n");
  EXPECT_NE(f.pty.readMaster(11).find("got:hello"), std::string::npos);
  struct termios after {};
  ASSERT_EQ(::tcgetattr(f.pty.slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
}

TEST(HostChildRunner, AProgramThatCannotStartIsReported) {
  RunnerFixture f;
  const serial::ChildOutcome missing =
      f.runner->run(*f.line, {.arguments = {f.dir.file("no-such-program")}});
  EXPECT_FALSE(missing.started);
  EXPECT_NE(missing.failure.find("no-such-program: No such file"), std::string::npos);
  const serial::ChildOutcome noDir =
      f.runner->run(*f.line, {.arguments = {"true"}, .directory = f.dir.file("no-such-folder")});
  EXPECT_FALSE(noDir.started);
  EXPECT_NE(noDir.failure.find("no-such-folder"), std::string::npos);
  const serial::ChildOutcome closed =
      f.runner->run(*serial::makeTtyLine("/dev/null"), {.arguments = {"true"}});
  EXPECT_FALSE(closed.started);  // a line that is not open cannot be handed over
}

// Once the caller is gone the program is stopped at once: SIGTERM at the hang-up, SIGKILL half
// a second later for one that ignores it, where a grace of ten seconds was waited before. On
// the system's clock, as the door runs it: the deadline is generous, yet far below that grace.
TEST(HostChildRunner, AProgramThatOutlivesAHangUpIsStoppedAtOnce) {
  for (const char* body : {"exec sleep 60\n", "trap '' TERM; sleep 60\n"}) {
    SCOPED_TRACE(body);
    RunnerFixture f;
    base::SystemClock clock;
    auto runner = serial::makeHostChildRunner({.clock = &clock});
    const std::string program = f.script("hang", body);
    f.pty.closeMaster();  // the caller is gone; the program would wait for a minute
    const int64_t start = clock.monotonicMs();
    const serial::ChildOutcome out = runner->run(*f.line, {.arguments = {program}});
    EXPECT_TRUE(out.started);
    EXPECT_TRUE(out.carrierLost);
    EXPECT_TRUE(out.stopped);
    EXPECT_EQ(out.exitStatus, -1);  // ended by the signal
    EXPECT_LT(clock.monotonicMs() - start, 8000);
  }
}

// A line that cannot be handed over (a telnet connection) carries the program's bytes both
// ways through the line itself, every byte value unchanged.
TEST(HostChildRunner, ALineWithoutDescriptorsIsRelayedByteForByte) {
  base::FakeClock clock;
  serial::FakeLine line(clock);
  int16_t status = 0;
  line.open(1, status, false);
  ASSERT_FALSE(line.childEndpoint().usable());
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  line.type(all + all);
  testing_support::TempDir dir;
  const std::string program = dir.file("echo512");
  std::ofstream(program) << "#!/bin/sh\nprintf 'ready'; head -c 512 > got; cat got; exit 4\n";
  ::chmod(program.c_str(), 0755);
  auto runner = serial::makeHostChildRunner({.clock = &clock});
  const serial::ChildOutcome out =
      runner->run(line, {.arguments = {program}, .directory = dir.path()});
  EXPECT_TRUE(out.started);
  EXPECT_FALSE(out.carrierLost);
  EXPECT_EQ(out.exitStatus, 4);
  EXPECT_EQ(dir.read("got"), all + all);
  EXPECT_EQ(line.sent, "ready" + all + all);
}

TEST(HostChildRunner, ARelayedProgramGetsTheHangUpAndIsStoppedWhenItOutlivesIt) {
  struct Case {
    const char* name;
    std::string body;
    int64_t graceMs;  // virtual time runs far ahead of the program's: a long grace waits for it
    bool stopped;
  } cases[] = {
      {"a program that ends at the end of its input", "cat > /dev/null; exit 0\n", int64_t{1} << 50,
       false},
      {"a program that does not", "trap '' TERM; exec 0<&- 1>&-; sleep 60\n", 10000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    base::FakeClock clock;
    serial::FakeLine line(clock);
    int16_t status = 0;
    line.open(1, status, false);
    line.type("abc");
    line.dropCarrierAt(1000);
    testing_support::TempDir dir;
    const std::string program = dir.file("standin");
    std::ofstream(program) << "#!/bin/sh\n" << c.body;
    ::chmod(program.c_str(), 0755);
    auto runner = serial::makeHostChildRunner({.clock = &clock, .graceAfterLossMs = c.graceMs});
    const serial::ChildOutcome out = runner->run(line, {.arguments = {program}});
    EXPECT_TRUE(out.started);
    EXPECT_TRUE(out.carrierLost);
    EXPECT_EQ(out.stopped, c.stopped);
    EXPECT_EQ(out.exitStatus, c.stopped ? -1 : 0);
  }
}

}  // namespace
