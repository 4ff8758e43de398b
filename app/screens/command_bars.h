// The two bars of the command screens: the title bar on row 1 and the notice bar on row 22.
#pragma once

#include "door/door.h"

namespace app::screens {

// Row 1 cleared to blue, the program title and version centred on it in light green.
void showTitleBar(door::Door& d);
// The two notice lines joined by " -=- ", centred on row 22 in grey, without markup; cut to
// the row's 80 columns when longer.
void showNoticeBar(door::Door& d);

}  // namespace app::screens
