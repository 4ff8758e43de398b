// The key decoder: terminal bytes decoded to PC key codes (NUL + scan code for extended keys).
// Pure: bytes in, keys out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace door {

// PC key codes as read input sees them: first byte + 256 x second byte.
enum KeyCode : int {
  kKeyBackspace = 8,
  kKeyEnter = 13,
  kKeyEscape = 27,
  kKeyAltX = 0x2D00,
  kKeyAltN = 0x3100,
  kKeyF1 = 0x3B00,
  kKeyF2 = 0x3C00,
  kKeyF3 = 0x3D00,
  kKeyF4 = 0x3E00,
  kKeyF5 = 0x3F00,
  kKeyF6 = 0x4000,
  kKeyF7 = 0x4100,
  kKeyF8 = 0x4200,
  kKeyF9 = 0x4300,
  kKeyF10 = 0x4400,
  kKeyHome = 0x4700,
  kKeyUp = 0x4800,
  kKeyLeft = 0x4B00,
  kKeyRight = 0x4D00,
  kKeyDown = 0x5000,
};

// The code of a key text: first character + 256 x second (0 where missing).
int keyCode(std::string_view key);

// Decodes terminal bytes into keys. Pure: bytes in, keys out.
class KeyDecoder {
 public:
  enum class Result { None, Partial, Complete };
  // Adds bytes from the terminal.
  void feed(std::string_view bytes);
  // Takes the next key: Complete with `key` set, Partial while a sequence may still grow (a
  // lone ESC), None when nothing is buffered.
  Result next(std::string& key);
  // The escape time ran out: a pending partial sequence is delivered as it stands (a lone ESC
  // becomes the Escape key).
  void expire();
  bool pending() const { return !buffer_.empty(); }

  // Bytes held at most; more fed before they are taken are dropped.
  static constexpr size_t kMaxBuffered = 1024;

 private:
  std::string buffer_;
  size_t expired_ = 0;     // leading bytes whose escape time ran out: they wait no longer
  bool afterCr_ = false;   // the last byte taken was a CR (a LF right after it is the same Enter)
  bool skipping_ = false;  // the rest of an over-long sequence is being thrown away
};

}  // namespace door
