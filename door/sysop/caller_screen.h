// The caller's screen given back after a chat or a shell: repainted from a saved copy of the
// console's rows 1-23.
#pragma once

#include <cstdint>
#include <string>

#include "door/door.h"
#include "door/input/input_engine.h"

namespace door {

// Repaints the caller's screen from a saved local screen.
void resendScreen(Door& d, const ScreenCells& saved);
// Back from a chat or shell: pause prompt (with `sysopKeys` at hand), the saved screen repainted,
// both cursors and the half-typed answer put back.
void returnToCaller(Door& d, const ScreenCells& saved, int16_t row, int16_t column,
                    const std::string& inputText, SysopKeys sysopKeys);

}  // namespace door
