// The dedication screen shown from the main menu's "*" key (the caller's rows 1-23).
#pragma once

#include "app/call/calendar_call.h"

namespace app::menu {

// The dedication on magenta, then a pause; returns to the menu.
void showDedication(CalendarCall& call);

}  // namespace app::menu
