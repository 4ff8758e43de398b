// The call's top: a call handed to its end by the rooms below, ended as the reason asks.
#include "door/call/hold_call.h"

#include "door/call/end_call.h"
#include "door/call/leave_call.h"
#include "door/output/output.h"

namespace door {

namespace {

[[noreturn]] void endAsAsked(Door& d, CallEnd why) {
  switch (why) {
    case CallEnd::kCarrierLost:
      endForLostCarrier(d);
    case CallEnd::kLimitReached:
      endCall(d, "Y");
    case CallEnd::kNoFossil:
      clearScreen(d, kBlackScreen);
      showText(d, "Fossil driver not initialized!",
               {.fg = 12, .blink = true, .row = 10, .newLine = true, .centre = true});
      delaySeconds(d, 5);
      setExitCode(d, kFailureExitCode);
      endCall(d, "Y");
  }
  endForLostCarrier(d);
}

}  // namespace

void holdCall(Door& d, const std::function<void()>& body) {
  CallEnd why;
  try {
    body();
    return;
  } catch (const CallEnds& asked) {
    why = asked.why;
  }
  // The end itself may find the carrier gone (a farewell sent into a closed line): the call
  // then ends as a lost one.
  for (;;) {
    try {
      endAsAsked(d, why);
    } catch (const CallEnds& asked) {
      why = asked.why;
    }
  }
}

}  // namespace door
