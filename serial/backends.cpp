// The host backends of the line (placeholder until they land).
#include "serial/line.h"
#include "serial/signals.h"

namespace serial {
std::unique_ptr<Line> makeStdioLine() { return nullptr; }
std::unique_ptr<Line> makeDescriptorLine(int) { return nullptr; }
std::unique_ptr<Line> makeTtyLine(std::string) { return nullptr; }
std::unique_ptr<Line> makeLine(std::string_view) { return nullptr; }
namespace { struct NoSignals : base::Waitable {}; }
void installSignalHandlers() {}
bool hangupRequested() { return false; }
void resetHangup() {}
base::Waitable& signalWaitable() { static NoSignals s; return s; }
}  // namespace serial
