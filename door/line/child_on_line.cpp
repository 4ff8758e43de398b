// A program run on the caller's line for the door.
#include "door/line/child_on_line.h"

#include <algorithm>

#include "door/error_trap.h"
#include "door/line/caller_line.h"

namespace door {

namespace {
constexpr int64_t kQuietMs = 1000;         // the line quiet this long: the transfer is over
constexpr int64_t kMostSettlingMs = 5000;  // never waited longer than this
// How long a relayed transfer waits for the client to agree to carry its bytes unchanged; a
// client that refuses, or never answers, gets the transfer in its plain form after this.
constexpr int64_t kMostAgreeingMs = 2000;

constexpr int64_t kAgreeingTickMs = 20;  // how often the answers are looked for

// Asks the line to carry the transfer's bytes unchanged, and waits for its agreement. The
// caller's transfer program may be sending already, so the line may hold data all the while:
// the wait is in ticks, not for input.
void prepareForTransfer(Door& d) {
  serial::Line& line = *d.platform.line;
  base::Clock& clock = *d.platform.clock;
  line.beginTransfer();
  const int64_t until = clock.monotonicMs() + kMostAgreeingMs;
  for (int64_t now = clock.monotonicMs();
       !line.transferReady() && !line.carrierLost() && now < until; now = clock.monotonicMs())
    clock.waitFor(std::min(until, now + kAgreeingTickMs), {});
}

// Discards what the caller's side of a transfer still sends once the program has ended (a
// receiver's repeated headers, whose "*" pads would be menu keys, a sender's "OO"): input is
// purged until the line has been quiet for a second, five seconds at most.
void letTheLineSettle(Door& d) {
  serial::Line& line = *d.platform.line;
  base::Clock& clock = *d.platform.clock;
  line.purgeInput();
  const int64_t start = clock.monotonicMs();
  int64_t quietSince = start;
  for (int64_t now = start; now - quietSince < kQuietMs && now - start < kMostSettlingMs;
       now = clock.monotonicMs()) {
    waitFor(d, std::min(quietSince + kQuietMs, start + kMostSettlingMs));
    if (callerByteWaiting(d)) {
      line.purgeInput();
      quietSince = clock.monotonicMs();
    }
  }
}
}  // namespace

serial::ChildOutcome runOnCallerLine(Door& d, serial::ChildProgram program) {
  drawConsole(d);
  program.keepStandardError = !d.st.stderrIsLine;
  serial::Line& line = *d.platform.line;
  const bool watching = line.watchingCarrier();
  line.stopWatchingCarrier();
  prepareForTransfer(d);
  serial::ChildOutcome outcome = d.platform.childRunner->run(line, program);
  line.endTransfer();
  if (watching) line.watchCarrier();
  if (!outcome.started) {
    tellSysop(d, "the transfer program could not be run: " + outcome.failure);
  }
  if (outcome.stopped)
    tellSysop(d, program.arguments[0] + " was stopped at the caller's hang-up");
  if (outcome.carrierLost || line.carrierLost()) {
    outcome.carrierLost = true;
    return outcome;  // the caller of it reports the loss once it has done its part
  }
  if (outcome.started) letTheLineSettle(d);
  return outcome;
}

}  // namespace door
