// The call's rewrite after its changes and the owed one paid at its start, with their lines for
// the sysop.
#include "app/bulletins/call_rewrite.h"

#include <string>

#include "app/bulletins/bulletin_settings.h"
#include "app/logs/activity_log.h"
#include "app/logs/change_notice.h"
#include "base/clock.h"
#include "base/error.h"
#include "door/error_trap.h"

namespace app {

namespace {

bulletins::Rewrite rewriteOf(const CalendarCall& call, const std::function<void()>& announce,
                             const std::function<void()>& keptWith) {
  return {.settings = bulletinSettings(call),
          .options = {.today = base::todaySerial(door::now(call.d)), .announce = announce},
          .keptWith = keptWith};
}

// A line in the activity log, when the log still takes one (a full disk may refuse it too).
void logLine(CalendarCall& call, const std::string& text) {
  try {
    logs::writeLine(call.activityLog, "      " + text);
  } catch (const base::DoorError&) {
  }
}

// The failed rewrite in the activity log and on standard error.
void tellRewriteFailed(CalendarCall& call, const bulletins::RewriteOutcome& r) {
  const std::string later =
      r.remembered ? "the next call or import writes them"
                   : "and they could not be marked as owed: the next change writes them";
  const std::string why = "error " + std::to_string(r.errorNumber) + " (" +
                          std::string(base::errorMessage(r.errorNumber)) + ")";
  logLine(call, "! The bulletins could not be written, " + why + "; " + later + ".");
  door::tellSysop(call.d, "the bulletins could not be written: " + r.failure + "; " + later);
}

}  // namespace

bulletins::RewriteOutcome rewriteAfterChanges(CalendarCall& call, const CallRewriteOptions& o) {
  if (!call.eventsChanged || call.changesRewritten) return {.written = true};
  const bulletins::RewriteOutcome r =
      bulletins::writeOrOwe(call.paths, rewriteOf(call, o.announce, o.keptWith));
  call.changesRewritten = true;
  if (!r.written) tellRewriteFailed(call, r);
  try {
    logs::leaveChangeNotice(call.workDirectory);
  } catch (const base::DoorError& e) {
    door::tellSysop(call.d, std::string("the change notice could not be left: ") + e.what());
  }
  return r;
}

void settleOwedRewrite(CalendarCall& call, const std::function<void()>& keptWith) {
  const std::optional<bulletins::RewriteOutcome> r =
      bulletins::settleOwed(call.paths, rewriteOf(call, {}, keptWith));
  if (!r) return;
  if (r->written)
    logLine(call, "$ Wrote the bulletins an earlier call or import left owed.");
  else
    tellRewriteFailed(call, *r);
}

}  // namespace app
