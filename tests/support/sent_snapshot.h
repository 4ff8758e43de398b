// A local keyboard for tests that types nothing and keeps what had been sent to the caller at
// the last look for a key while a console row showed a text: the caller's screen at the
// moment an answer was being typed.
#pragma once

#include <string>
#include <utility>

#include "door/console/keyboard.h"
#include "tests/support/door_fixture.h"

namespace testing_support {

class SentWhileShown : public door::Keyboard {
 public:
  SentWhileShown(const DoorFixture& f, int row, std::string text)
      : f_(f), row_(row), text_(std::move(text)) {}
  std::string poll() override {
    if (f_.consoleRow(row_).find(text_) != std::string::npos) sent = f_.line.sent;
    return {};
  }
  void flush() override {}
  std::string sent;  // empty until the row showed the text at a look

 private:
  const DoorFixture& f_;
  int row_;
  std::string text_;
};

}  // namespace testing_support
