// Console renderers (placeholder until they land).
#include "door/renderer.h"

namespace door {
std::string renderDiff(const ScreenCells*, const Console&) { return {}; }
std::unique_ptr<Renderer> makeTerminalRenderer(int) { return std::make_unique<NullRenderer>(); }
char32_t cp437ToUnicode(uint8_t b) { return b; }
}  // namespace door
