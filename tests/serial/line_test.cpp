// The line's shared behaviour (carrier watch, send, trace), the scripted line and the choice
// of backend from the line setting.
#include "serial/line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include "base/error.h"
#include "serial/fake_line.h"
#include "serial/make_line.h"
#include "tests/support/serial_pty.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs the shared line code against a FakeLine on a virtual FakeClock, so arrivals and carrier
// drops happen at scripted times and nothing sleeps. Lined holds both and opens port 1 on
// construction; the line keeps using that clock, so moving the clock makes scripted events due. A
// carrier loss passes through two steps: a send or a check for waiting bytes records it while the
// watch is armed, then take() consumes the record and counts it. The later tests build lines from
// setting strings and use real sockets and pseudo-terminals to show which descriptor or device is
// reached.
struct Lined {
  base::FakeClock clock;
  serial::FakeLine line{clock};
  int fired = 0;
  Lined() {
    int16_t status = 0;
    line.open(1, status, false);
  }
  void arm() { line.watchCarrier(); }
  // Counts the loss the watch recorded, taken as the door takes it after every send and check.
  void take() { fired += line.takeCarrierLoss() ? 1 : 0; }
};

// Each case repeats the send or check three times after the drop and takes the loss after each
// one. An armed total of 1 therefore proves both that the loss is recorded and that it is recorded
// only once.
TEST(CarrierWatch, RecordsTheLossFromSendAndCharsWaitingOnlyWhenWatchingAndOnce) {
  struct Case {
    const char* name;
    bool armed;
    bool bySend;
    int expected;
  };
  for (const Case& c :
       {Case{"send, armed", true, true, 1}, Case{"send, disarmed", false, true, 0},
        Case{"waiting, armed", true, false, 1}, Case{"waiting, disarmed", false, false, 0}}) {
    SCOPED_TRACE(c.name);
    Lined t;
    t.arm();
    // Disarming follows arming here, so the disarmed cases show that an active watch can be
    // cancelled.
    if (!c.armed) t.line.stopWatchingCarrier();
    t.line.type("k");
    t.line.send("before");
    t.take();
    EXPECT_EQ(t.fired, 0);  // carrier present: nothing fires
    // The drop is set for the present moment, so it takes effect without moving the clock.
    t.line.dropCarrierAt(t.clock.monotonicMs());
    for (int i = 0; i < 3; ++i) {
      if (c.bySend) {
        t.line.send("after");
      } else {
        EXPECT_FALSE(t.line.charsWaiting());  // the waiting byte no longer counts
      }
      t.take();
    }
    EXPECT_EQ(t.fired, c.expected);
    EXPECT_EQ(t.line.sent, "before");  // nothing goes out once the carrier is gone
    // The watch is off in all four cases: either it was cancelled above, or recording the loss
    // ended it.
    EXPECT_FALSE(t.line.watchingCarrier());
  }
}

TEST(CarrierWatch, WatchingAgainAfterReopenRecordsAgain) {
  Lined t;
  t.arm();
  t.line.dropCarrierAt(0);
  t.line.send("x");
  t.take();
  EXPECT_EQ(t.fired, 1);
  t.line.close();
  int16_t status = 0;
  t.line.open(1, status, false);
  // The first loss ended the watch, so it must be armed again after the reopen. The drop scripted
  // at time 0 still holds, which is why sending "y" finds the carrier gone without a second
  // script.
  t.arm();
  t.line.send("y");
  t.take();
  EXPECT_EQ(t.fired, 2);
}

TEST(LineSend, NothingOnAClosedLineAndTheTraceGetsEveryByteSent) {
  testing_support::TempDir dir;
  Lined t;
  t.line.setTraceFile(dir.file("trace.log"));
  t.line.send("one ");
  // An empty send leaves no entry in sends, so the list below holds two items rather than three.
  t.line.send("");
  t.line.send("two");
  EXPECT_EQ(t.line.sends, (std::vector<std::string>{"one ", "two"}));
  t.line.close();
  t.line.send("three");
  EXPECT_EQ(t.line.sent, "one two");
  EXPECT_EQ(dir.read("trace.log"), "one two");
}

TEST(FakeLine, ScriptedBytesArriveAtTheirTimes) {
  Lined t;
  // The scripts are added out of time order. Delivery sorts by time and keeps insertion order
  // within one time: "he" and "l" at 1000, then "lo" at 2000.
  t.line.type("lo", 2000);
  t.line.type("he", 1000);
  t.line.type("l", 1000);  // same time: after the earlier script for that time
  EXPECT_FALSE(t.line.charsWaiting());
  // Reading with nothing arrived returns 0 at once instead of blocking.
  EXPECT_EQ(t.line.readChar(), 0);
  ASSERT_EQ(t.line.nextReadyMs(), 1000);

  std::string got;
  while (got.size() < 5) {
    base::Waitable* sources[] = {&t.line};
    // Waiting only when no byte is ready keeps the count of waits exact: the first jump to 1000
    // yields "hel" without another wait, and the second to 2000 yields "lo".
    if (!t.line.charsWaiting()) t.clock.waitFor(base::kNoDeadline, sources);
    if (t.line.charsWaiting()) got += static_cast<char>(t.line.readChar());
  }
  EXPECT_EQ(got, "hello");
  EXPECT_EQ(t.clock.monotonicMs(), 2000);
  EXPECT_EQ(t.clock.waits(), 2);  // one jump to each arrival time
  EXPECT_EQ(t.line.nextReadyMs(), std::nullopt);
  EXPECT_EQ(t.line.unreadBytes(), 0u);
}

TEST(FakeLine, CarrierDropIsAWakeUpUntilReached) {
  Lined t;
  t.line.type("z", 9000);
  t.line.dropCarrierAt(4000);
  // The next wake-up is the earlier of the pending byte and the pending drop: 4000, not 9000.
  EXPECT_EQ(t.line.nextReadyMs(), 4000);
  EXPECT_FALSE(t.line.carrierLost());
  base::Waitable* sources[] = {&t.line};
  t.clock.waitFor(base::kNoDeadline, sources);
  EXPECT_EQ(t.clock.monotonicMs(), 4000);
  EXPECT_TRUE(t.line.carrierLost());
  EXPECT_EQ(t.line.nextReadyMs(), 9000);  // the drop is past; only the byte is still to come
}

TEST(FakeLine, PurgeDropsOnlyWhatHasArrived) {
  Lined t;
  t.line.type("old", 0);
  t.line.type("new", 500);
  // At time 0 only "old" has arrived. The purge removes it and leaves "new" scheduled for 500.
  t.line.purgeInput();
  EXPECT_FALSE(t.line.charsWaiting());
  t.clock.advanceMs(500);
  EXPECT_EQ(t.line.readChar(), 'n');
  EXPECT_EQ(t.line.events.back(), "purge");
}

TEST(FakeLine, ClosedLineDeliversNothingAndReportsNoCarrierLoss) {
  base::FakeClock clock;
  // This line is not opened, so the byte and the drop stay hidden although both are already due.
  serial::FakeLine line(clock);
  line.type("a");
  line.dropCarrierAt(0);
  EXPECT_FALSE(line.charsWaiting());
  EXPECT_EQ(line.readChar(), 0);
  EXPECT_FALSE(line.carrierLost());
  EXPECT_EQ(line.nextReadyMs(), std::nullopt);
  line.send("x");
  EXPECT_EQ(line.sent, "");
}

TEST(FakeLine, RecordsOpensClosesAndDtr) {
  base::FakeClock clock;
  serial::FakeLine line(clock, true);
  // With a false third argument, open leaves the status as it came in, so 7 survives. With true,
  // it overwrites the status with the fossil answer.
  int16_t status = 7;
  ASSERT_TRUE(line.open(3, status, false));
  EXPECT_EQ(status, 7);
  EXPECT_EQ(line.lastOpenPort, 3);
  EXPECT_EQ(line.lastOpenStatus, 7);
  line.setDtr(false);
  line.setDtr(true);
  line.close();
  status = 0;
  ASSERT_TRUE(line.open(3, status, true));
  EXPECT_EQ(status, serial::kFossilSignature);
  EXPECT_EQ(line.events, (std::vector<std::string>{"open", "dtr0", "dtr1", "close", "open"}));
  EXPECT_EQ(line.opens, 2);
  EXPECT_EQ(line.closes, 1);
  EXPECT_TRUE(line.reopenable());
}

TEST(FakeLine, FailedOpenAndWrongFossilAnswer) {
  base::FakeClock clock;
  serial::FakeLine line(clock);
  int16_t status = 0;
  line.failOpen(true);
  EXPECT_FALSE(line.open(1, status, true));
  EXPECT_FALSE(line.isOpen());
  // A failed attempt still counts as an open, although the line stays closed.
  EXPECT_EQ(line.opens, 1);
  line.failOpen(false);
  line.badFossil(true);
  // A wrong fossil answer does not make open fail; it shows only in the status.
  ASSERT_TRUE(line.open(1, status, true));
  EXPECT_NE(status, serial::kFossilSignature);
}

TEST(MakeLine, SettingsChooseTheBackend) {
  struct Case {
    const char* setting;
    bool reopenable;
  };
  // Building a line does not open it, so "fd:5" is accepted without the test providing descriptor
  // 5.
  for (const Case& c : {Case{"", false}, Case{"stdio", false}, Case{"fd:5", false},
                        Case{"tty", true}, Case{"tty:/dev/ttyUSB0", true}}) {
    auto line = serial::makeLine(c.setting);
    ASSERT_NE(line, nullptr) << c.setting;
    EXPECT_EQ(line->reopenable(), c.reopenable) << c.setting;
    EXPECT_FALSE(line->isOpen()) << c.setting;
  }
}

TEST(MakeLine, UnknownSettingsAreAnIllegalFunctionCall) {
  // The match is exact: a missing, negative, oversized or partly numeric descriptor, a device path
  // without a name or without /dev/, other letter case and a leading blank are all refused.
  for (const char* setting : {"serial", "fd:", "fd:x", "fd:-1", "fd:3x", "fd:99999999",
                              "tty:", "tty:/dev/", "tty:ttyS0", "STDIO", " stdio"}) {
    try {
      serial::makeLine(setting);
      ADD_FAILURE() << "accepted \"" << setting << "\"";
    } catch (const base::DoorError& e) {
      EXPECT_EQ(e.number(), base::kIllegalFunctionCall) << setting;
    }
  }
}

TEST(MakeLine, DescriptorSettingUsesThatDescriptor) {
  int s[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s), 0);
  auto line = serial::makeLine("fd:" + std::to_string(s[0]));
  int16_t status = 0;
  ASSERT_TRUE(line->open(1, status, false));
  line->send("via fd");
  char buf[16] = {};
  // Waiting first, with a fatal assertion, keeps a lost send from blocking the read.
  ASSERT_TRUE(testing_support::waitReadable(s[1]));
  EXPECT_EQ(std::string(buf, static_cast<size_t>(::read(s[1], buf, sizeof buf))), "via fd");
  // The line is destroyed while its descriptor is still open, before the test closes both ends.
  line.reset();
  ::close(s[0]);
  ::close(s[1]);
}

TEST(MakeLine, TtySettingNamesTheDevice) {
  testing_support::SerialPty pty;
  auto line = serial::makeLine("tty:" + pty.slaveName);
  int16_t status = 0;
  ASSERT_TRUE(line->open(1, status, false));
  line->send("ring");
  EXPECT_EQ(pty.readMaster(4), "ring");
}

TEST(MakeLine, ADropFilesHandleIsTheLineOnlyWhenItIsOpenAndOfTheRightKind) {
  int s[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s), 0);
  testing_support::SerialPty pty;
  testing_support::TempDir dir;
  dir.write("plain", "x");
  const int file = ::open(dir.file("plain").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(file, 0);
  // Duplicating and then closing gives a number in the ordinary range, a different case from the
  // huge 1 << 30 below.
  int closed = ::dup(file);
  ::close(closed);  // a number that names nothing now
  const std::string socket = "fd:" + std::to_string(s[0]);
  const std::string tty = "fd:" + std::to_string(pty.slave);
  // Type 2 accepts a socket and type 1 a terminal. Any mismatch, plain file or unusable number
  // falls back to "stdio": the terminal gives "fd:N" under type 1 but "stdio" under type 2.
  struct Case {
    int commType;
    int handle;
    std::string setting;
  } cases[] = {
      {2, s[0], socket},  {2, pty.slave, "stdio"}, {1, pty.slave, tty},  {1, s[0], "stdio"},
      {2, file, "stdio"}, {1, file, "stdio"},      {2, closed, "stdio"}, {2, -1, "stdio"},
      {2, -7, "stdio"},   {2, 1 << 30, "stdio"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(serial::lineSettingForHandle(c.commType, c.handle), c.setting)
        << c.commType << " " << c.handle;
  ::close(file);
  ::close(s[0]);
  ::close(s[1]);
}

}  // namespace
