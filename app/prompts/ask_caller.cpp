// Asking the caller, with the inactivity log-off on a question's time-out.
#include "app/prompts/ask_caller.h"

#include <cstdlib>

#include "app/logs/inactivity_logoff.h"
#include "base/convert.h"

namespace app::prompts {

namespace {

constexpr int32_t kSecondsPerDay = 86400;

// Seconds from one second of the day to a later one, across midnight too.
int32_t secondsBetween(int32_t from, int32_t to) {
  return (to - from + kSecondsPerDay) % kSecondsPerDay;
}

}  // namespace

std::string askCaller(CalendarCall& call, const door::InputOptions& o) {
  const int32_t asked = door::secondOfDay(call.d);
  door::readInput(call.d, o);
  const int32_t limit = std::abs(o.timeoutSeconds);
  if (call.d.st.inputText == logs::kInactivityMark && limit != 0 &&
      secondsBetween(asked, door::secondOfDay(call.d)) > limit) {
    logOffForInactivity(call);
  }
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
