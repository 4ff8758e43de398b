// A program run on the caller's line for the door, with a stand-in runner: the line left alone
// meanwhile, the caller's trailing transfer bytes discarded, a hang-up ending the call.
#include "door/line/child_on_line.h"

#include <gtest/gtest.h>

#include "base/files.h"
#include "door/line/caller_line.h"
#include "serial/fake_line.h"
#include "serial/telnet/telnet_line.h"
#include "tests/support/door_fixture.h"
#include "tests/support/fake_child_runner.h"

namespace {

struct ChildFixture : testing_support::DoorFixture {
  testing_support::FakeChildRunner runner;
  ChildFixture() { d.platform.childRunner.borrow(runner); }
};

TEST(RunOnCallerLine, TrailingTransferBytesAreDiscardedUntilTheLineIsQuiet) {
  ChildFixture f;
  f.runner.during = [&](const serial::ChildProgram&) {
    // Bytes the caller's receiver still sends after the door's sender ended, then a key.
    f.line.type(
        "OO**\x18"
        "B0100000023be50\r\n",
        f.clock.monotonicMs() + 400);
    f.line.type(
        "**\x18"
        "B0800000000022d\r\n",
        f.clock.monotonicMs() + 1200);
    f.line.type("q", f.clock.monotonicMs() + 4000);
  };
  const serial::ChildOutcome out = door::runOnCallerLine(f.d, {.arguments = {"sz"}});
  EXPECT_TRUE(out.started);
  EXPECT_TRUE(f.line.sent.empty());  // nothing was written around the run
  f.clock.advanceMs(5000);
  ASSERT_TRUE(f.line.charsWaiting());
  EXPECT_EQ(f.line.readChar(), 'q');
}

// A hang-up during the run is the outcome's, returned at once (no settling wait, nothing sent),
// so that the transfer's result can be logged before the loss is reported; the report then ends
// the call with the drop file written back. A line found lost after the run counts the same.
TEST(RunOnCallerLine, AHangUpDuringTheRunIsReturnedForTheLogAndItsReportEndsTheCall) {
  for (const bool runnerSaw : {true, false}) {
    ChildFixture f;
    f.d.st.doorStarted = true;
    f.runner.outcome = {.started = true, .carrierLost = runnerSaw};
    if (!runnerSaw) f.runner.during = [&](const serial::ChildProgram&) { f.line.dropCarrierAt(0); };
    const int64_t before = f.clock.monotonicMs();
    const serial::ChildOutcome out = door::runOnCallerLine(f.d, {.arguments = {"rz"}});
    EXPECT_TRUE(out.carrierLost) << runnerSaw;
    EXPECT_LT(f.clock.monotonicMs() - before, 1000) << runnerSaw;
    EXPECT_EQ(f.runner.programs.size(), 1u);
    EXPECT_EQ(testing_support::untilCallEnds(f.d, [&] { door::reportCarrierLoss(f.d); }), 0);
    EXPECT_TRUE(base::files::exists(f.home.file("DOOR.SYS"))) << runnerSaw;
  }
}

// On a telnet line the client is asked for BINARY before the program runs, the run waits for
// the answers (two seconds at most), and the line is given back as it was afterwards.
TEST(RunOnCallerLine, ATelnetClientIsAskedForBinaryFirstAndTheLineIsGivenBackAfter) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::string answers;     // the client's, 300 ms after the asking
    int64_t startsAfterMs;   // when the program started
    std::string afterwards;  // what the door sent once it ended
  } cases[] = {
      {"agrees", "\xFF\xFD\x00\xFF\xFB\x00"s, 300, "\xFF\xFC\x00\xFF\xFE\x00"s},
      {"refuses", "\xFF\xFE\x00\xFF\xFC\x00"s, 2000, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChildFixture f;
    auto owned = std::make_unique<serial::FakeLine>(f.clock);
    serial::FakeLine& wire = *owned;
    f.d.platform.line.own(serial::speakTelnet(std::move(owned)));
    int16_t status = 0;
    ASSERT_TRUE(f.d.platform.line->open(1, status, false));
    wire.sent.clear();
    const int64_t start = f.clock.monotonicMs();
    wire.type(c.answers, start + 300);
    std::string sentBefore;
    int64_t startedAt = -1;
    f.runner.during = [&](const serial::ChildProgram&) {
      sentBefore = wire.sent;
      startedAt = f.clock.monotonicMs() - start;
      wire.sent.clear();
    };
    door::runOnCallerLine(f.d, {.arguments = {"sz"}});
    EXPECT_EQ(sentBefore, "\xFF\xFB\x00\xFF\xFD\x00"s);  // WILL BINARY, DO BINARY
    EXPECT_GE(startedAt, c.startsAfterMs);
    EXPECT_LT(startedAt, c.startsAfterMs + 100);
    EXPECT_EQ(wire.sent, c.afterwards);
  }
}

}  // namespace
