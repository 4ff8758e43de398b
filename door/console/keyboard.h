// The sysop's keyboard: keys polled without waiting from a raw terminal, from nowhere, or from a
// script (tests).
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "base/clock.h"
#include "door/console/key_decoder.h"

namespace door {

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
