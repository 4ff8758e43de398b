// The status rows and sysop controls (placeholder until they land).
#include "door/status.h"

namespace door {
void redrawStatusRows(Door& d) { dropfiles::refreshTimes(d.caller, minuteOfDay(d)); }
void toggleHelpLine(Door&) {}
void sysopKey(Door&, int) {}
void switchLocalDisplay(Door&) {}
void chat(Door&) {}
void shellToOs(Door&) {}
void resendScreen(Door&, const ScreenCells&) {}
}  // namespace door
