// The local keyboard (placeholder until it lands).
#include "door/keyboard.h"

namespace door {
// Turns key texts into single numbers and back, and plays scripted keys by the clock's time.
int keyCode(std::string_view key) {
  int c = key.empty() ? 0 : static_cast<uint8_t>(key[0]);
  // The unsigned casts keep bytes above 127 from counting as negative; NUL + "H" gives 0 + 256 x
  // 0x48 = 0x4800, kKeyUp.
  if (key.size() > 1) c += 256 * static_cast<uint8_t>(key[1]);
  return c;
}
void KeyDecoder::feed(std::string_view b) { buffer_ += b; }
KeyDecoder::Result KeyDecoder::next(std::string&) { return Result::None; }
void KeyDecoder::expire() {}
void FakeKeyboard::pressCode(int code, int64_t atMs) {
  std::string k;
  k += static_cast<char>(code & 0xff);
  if (code > 0xff) k += static_cast<char>(code >> 8);
  press(k, atMs);
}
std::string FakeKeyboard::poll() {
  // Only the front key's time is looked at, so a later one holds back those queued behind it.
  if (keys_.empty() || keys_.front().atMs > clock_.monotonicMs()) return {};
  std::string k = keys_.front().key;
  keys_.pop_front();
  return k;
}
void FakeKeyboard::flush() {
  while (!keys_.empty() && keys_.front().atMs <= clock_.monotonicMs()) keys_.pop_front();
}
std::optional<int64_t> FakeKeyboard::nextReadyMs() const {
  if (keys_.empty()) return std::nullopt;
  // May lie in the past; nextDeadline passes over such a time.
  return keys_.front().atMs;
}
std::unique_ptr<Keyboard> makeTerminalKeyboard(int, base::Clock&) { return std::make_unique<NullKeyboard>(); }
}  // namespace door
