// The bars every command screen shares: the title bar on the caller's row 1 and the notice bar
// on row 22.
#pragma once

#include "door/door.h"

namespace app::screens {

// Row 1 cleared on blue, the program's title and version centred on it in light green.
void showTitleBar(door::Door& d);
// The two notice lines joined by " -=- ", centred on row 22 in grey, markup off.
void showNoticeBar(door::Door& d);
// A command's screen: cleared to black, with the title bar and the notice bar.
void showCommandScreen(door::Door& d);

}  // namespace app::screens
