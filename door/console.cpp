// The local console grid and its ANSI interpreter (placeholder until it lands).
#include "door/console.h"

namespace door {
Console::Console() {}
void Console::write(std::string_view) {}
void Console::moveTo(int r, int c) { row_ = r; col_ = c; }
void Console::clear(uint8_t) {}
void Console::clearAll(uint8_t) {}
void Console::newLine() {}
void Console::put(int, int, Cell) {}
Cell Console::at(int, int) const { return {}; }
}  // namespace door
