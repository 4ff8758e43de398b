// The sysop's keyboard: raw terminal input decoded to PC key codes (NUL + scan code for
// extended keys), polled without waiting.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "base/clock.h"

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

class Keyboard : public base::Waitable {
 public:
  ~Keyboard() override = default;
  // The next key without waiting: empty, one character, or NUL + scan code.
  virtual std::string poll() = 0;
  // Discards every waiting key.
  virtual void flush() = 0;
  // True when the keyboard is a real terminal (the sysop's shell can use it).
  virtual bool isTerminal() const { return false; }
  // Gives the terminal back its normal mode (for the shell), and takes raw mode again.
  virtual void suspend() {}
  virtual void resume() {}
};

// No local keyboard.
class NullKeyboard : public Keyboard {
 public:
  std::string poll() override { return {}; }
  void flush() override {}
};

// Scripted keys for tests, each ready at a virtual time.
class FakeKeyboard : public Keyboard {
 public:
  explicit FakeKeyboard(base::Clock& clock) : clock_(clock) {}
  // A key text ("A", "\r", or "\0H" for Up: use fakeExtended) ready at monotonic time `atMs`.
  void press(std::string key, int64_t atMs = 0) { keys_.push_back({atMs, std::move(key)}); }
  void pressCode(int code, int64_t atMs = 0);
  std::string poll() override;
  void flush() override;
  std::optional<int64_t> nextReadyMs() const override;

 private:
  struct Pending {
    int64_t atMs;
    std::string key;
  };
  base::Clock& clock_;
  std::deque<Pending> keys_;
};

// The terminal at descriptor `fd` (not owned), switched to raw mode until destroyed or suspended.
// A lone ESC is delivered as Escape after a short escape time measured on `clock`.
std::unique_ptr<Keyboard> makeTerminalKeyboard(int fd, base::Clock& clock);

}  // namespace door
