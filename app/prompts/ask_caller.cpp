// Asking the caller, with the inactivity log-off on a question's time-out.
#include "app/prompts/ask_caller.h"

#include "base/convert.h"

namespace app::prompts {

// Reads one answer through the door and ends the call when the question runs out of time. askKey
// builds a one-key question on askCaller, so the same time-out rule holds for both.
std::string askCaller(CalendarCall& call, const door::InputOptions& o) {
  door::readInput(call.d, o);
  // Tested before the text is returned, so a time-out is not taken for an answer.
  if (call.d.st.inputTimedOut) logOffForInactivity(call);
  return call.d.st.inputText;
}

std::string askKey(CalendarCall& call, const KeyQuestion& q) {
  return base::toUpper(askCaller(call, {.maxLength = 1,
                                        .timeoutSeconds = q.timeoutSeconds,
                                        .autoEnter = true,
                                        .prompt = q.prompt,
                                        .promptFg = q.promptFg,
                                        .promptRow = q.row,
                                        .promptColumn = 1,
                                        .echo = false}));
}

}  // namespace app::prompts
