// A program run on the caller's line for the door, with a stand-in runner: the line left alone
// meanwhile, the caller's trailing transfer bytes discarded, a hang-up ending the call.
#include "door/child_on_line.h"

#include <gtest/gtest.h>

#include "tests/support/door_fixture.h"
#include "tests/support/fake_child_runner.h"

namespace {

struct ChildFixture : testing_support::DoorFixture {
  testing_support::FakeChildRunner runner;
  ChildFixture() { d.platform.childRunner.borrow(runner); }
};

TEST(RunOnCallerLine, TrailingTransferBytesAreDiscardedUntilTheLineIsQuiet) {
  ChildFixture f;
  f.runner.during = [&](const door::ChildProgram&) {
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
  const door::ChildOutcome out = door::runOnCallerLine(f.d, {.arguments = {"sz"}});
  EXPECT_TRUE(out.started);
  EXPECT_TRUE(f.line.sent.empty());  // nothing was written around the run
  f.clock.advanceMs(5000);
  ASSERT_TRUE(f.line.charsWaiting());
  EXPECT_EQ(f.line.readChar(), 'q');
}

TEST(RunOnCallerLine, AHangUpDuringTheRunEndsTheCallAfterIt) {
  ChildFixture f;
  f.runner.outcome = {.started = true, .carrierLost = true};
  EXPECT_THROW(door::runOnCallerLine(f.d, {.arguments = {"rz"}}), door::EndProgram);
  EXPECT_EQ(f.runner.programs.size(), 1u);
}

}  // namespace
