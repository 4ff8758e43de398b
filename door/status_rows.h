// The status rows and help rows on the local console's rows 24-25; nothing reaches the caller.
#pragma once

#include "door/door.h"

namespace door {

// Recomputes the caller's time fields and, with the local display on, paints rows 24-25.
void redrawStatusRows(Door& d);
// Paints the help rows (the sysop keys and the toggles) in rows 24-25.
void showHelpRows(Door& d);
// Switches rows 24-25 between the status rows and the help rows.
void toggleHelpLine(Door& d);

}  // namespace door
