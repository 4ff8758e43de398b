// The scripted line used by tests (placeholder until it lands).
#include "serial/fake_line.h"

namespace serial {
FakeLine::FakeLine(base::Clock& clock, bool reopenable) : clock_(clock), reopenable_(reopenable) {}
bool FakeLine::open(int, int16_t& status, bool) { status = kFossilSignature; open_ = true; return true; }
void FakeLine::close() { open_ = false; }
void FakeLine::purgeInput() {}
uint8_t FakeLine::readChar() { return 0; }
bool FakeLine::carrierLost() { return false; }
void FakeLine::setDtr(bool) {}
std::optional<int64_t> FakeLine::nextReadyMs() const { return std::nullopt; }
void FakeLine::type(std::string_view, int64_t) {}
bool FakeLine::writeBytes(std::string_view b) { sent += b; sends.emplace_back(b); return true; }
bool FakeLine::inputWaiting() { return false; }
}  // namespace serial
