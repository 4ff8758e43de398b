// The sysop's side of the console: the status rows and help rows (console rows 24-25), the
// sysop keys, the local display switch, the chat, the shell and resend screen.
#pragma once

#include <cstdint>
#include <string>

#include "door/door.h"

namespace door {

// Recomputes the caller's time fields and, with the local display on, paints rows 24-25.
void redrawStatusRows(Door& d);
// Switches rows 24-25 between the status rows and the help rows.
void toggleHelpLine(Door& d);
// The action for one local key (its code: first byte + 256 x second byte).
void sysopKey(Door& d, int code);
// Turns the local display off (blank, nothing drawn) or back on.
void switchLocalDisplay(Door& d);
// The sysop chat; its minutes are given back to the caller.
void chat(Door& d);
// Runs the sysop's command interpreter on the local terminal (nothing when there is none).
void shellToOs(Door& d);
// Repaints the caller's screen from a saved local screen.
void resendScreen(Door& d, const ScreenCells& saved);
// Back from a chat or shell: pause prompt, the saved screen repainted, both cursors and the
// half-typed answer put back.
void returnToCaller(Door& d, const ScreenCells& saved, int16_t row, int16_t column,
                    const std::string& inputText);

}  // namespace door
