// The calendar's call state: the inactivity log-off and the end of a call that could not save.
#include "app/call/calendar_call.h"

#include <string>

#include "app/logs/inactivity_logoff.h"
#include "door/call/end_call.h"
#include "door/error_trap.h"
#include "door/output/output.h"

namespace app {

void sayNotSaved(CalendarCall& call, int errorNumber) {
  door::Door& d = call.d;
  door::clearScreen(d, door::kBlackScreen);
  const std::string why = errorNumber == base::kDiskFull
                              ? std::string(": the disk is full.")
                              : " (" + std::string(base::errorMessage(errorNumber)) + ").";
  door::showText(d, "Sorry, the calendar could not be saved" + why,
                 {.fg = 12, .row = 3, .centre = true});
  door::showText(d, "The sysop has been told.", {.fg = 14, .row = 5, .centre = true});
  door::delaySeconds(d, 4);
}

void endCallNotSaved(CalendarCall& call, std::string_view what, const base::DoorError& failure) {
  const std::string number = std::to_string(failure.number());
  try {
    logs::writeLine(call.activityLog, "      ! " + std::string(what) + ", error " + number + " (" +
                                          std::string(base::errorMessage(failure.number())) + ")");
  } catch (const base::DoorError&) {
    // The log may be on the full disk too: standard error still says it.
  }
  door::tellSysop(call.d, std::string(what) + ": " + failure.what());
  sayNotSaved(call, failure.number());
  call.d.caller.color = call.startupColor;
  door::endCall(call.d, "Y");
}

void logOffForInactivity(CalendarCall& call) {
  door::clearScreen(call.d, door::kBlackScreen);
  logs::logOffForInactivity(call.activityLog, call.eventsChanged, call.workDirectory);
  call.d.caller.color = call.startupColor;
  door::endCall(call.d, "Y");
}

}  // namespace app
