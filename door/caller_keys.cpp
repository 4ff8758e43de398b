// The caller's keys: backspace and line ends folded the same way whatever the terminal sends.
#include "door/caller_keys.h"

#include <utility>

#include "door/console/key_decoder.h"

namespace door {

namespace {
constexpr uint8_t kCr = '\r';
constexpr uint8_t kLf = '\n';
constexpr uint8_t kNul = 0;
constexpr uint8_t kDel = 127;
}  // namespace

int callerKeyCode(uint8_t& enterBegun, uint8_t byte) {
  const uint8_t begun = std::exchange(enterBegun, 0);
  if (begun == kCr && (byte == kLf || byte == kNul)) return 0;
  if (begun == kLf && byte == kCr) return 0;
  if (byte == kCr || byte == kLf) {
    enterBegun = byte;
    return kKeyEnter;
  }
  if (byte == kDel) return kKeyBackspace;
  return byte;
}

}  // namespace door
