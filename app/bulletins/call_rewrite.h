// A call's rewrite of the bulletins: after its changes, however the call ends, and at its start
// when an earlier call or import owes one.
#pragma once

#include <functional>

#include "app/bulletins/owed_bulletins.h"
#include "app/call/calendar_call.h"

namespace app {

struct CallRewriteOptions {
  // Shown to the caller once the events are sorted, before the first file is written; none
  // once the line is gone.
  std::function<void()> announce{};
  // The files kept with the bulletins (the iCalendar file).
  std::function<void()> keptWith{};
};

// Once per call that changed the events: the bulletins written, or owed when they cannot be,
// and the change notice left. What failed goes to the activity log and to the sysop; the
// caller is told nothing here. A call that changed nothing writes nothing (its outcome reads
// as written).
bulletins::RewriteOutcome rewriteAfterChanges(CalendarCall& call, const CallRewriteOptions& o);

// The rewrite an earlier call or import owes, made quietly at the start of a call.
void settleOwedRewrite(CalendarCall& call, const std::function<void()>& keptWith);

}  // namespace app
