// The calendar's call state: the inactivity log-off.
#include "app/call/calendar_call.h"

#include "app/logs/inactivity_logoff.h"
#include "door/call/end_call.h"
#include "door/output/output.h"

namespace app {

void logOffForInactivity(CalendarCall& call) {
  door::clearScreen(call.d, door::kBlackScreen);
  logs::logOffForInactivity(call.activityLog, call.eventsChanged, call.workDirectory);
  call.d.caller.color = call.startupColor;
  door::endCall(call.d, "Y");
}

}  // namespace app
