// A door on fakes for tests: virtual clock, scripted line and keyboard, an ANSI colour caller.
#pragma once

#include <optional>
#include <string>

#include "base/clock.h"
#include "door/call/hold_call.h"
#include "door/door.h"
#include "door/console/keyboard.h"
#include "serial/fake_line.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

struct DoorFixture {
  // Starts at 2026-12-22 12:00:00 unless told otherwise.
  // The door runs in a scratch program directory (the current directory until the fixture
  // ends), so PRTICO.ERR and a written-back DOOR.SYS land there.
  explicit DoorFixture(base::LocalTime start = {2026, 12, 22, 12, 0, 0, 0});
  ~DoorFixture();
  DoorFixture(const DoorFixture&) = delete;
  DoorFixture& operator=(const DoorFixture&) = delete;

  TempDir home;
  std::string previousDir;

  base::FakeClock clock;
  serial::FakeLine line;
  door::FakeKeyboard keyboard;
  door::Door d;

  // Makes the caller one without ANSI (plain text, no positioning).
  void plainCaller();
  // Makes it a local call (nothing sent to the line).
  void localCall();
  // Everything sent so far, then forgets it.
  std::string takeSent();
  // Text of console row `row` (1-based), trailing blanks removed.
  std::string consoleRow(int row) const;
};

// Runs `body` under the call's top (door::holdCall), as a run of the program does: the exit code
// when the call ended, nothing when it returned.
template <typename F>
std::optional<int> untilCallEnds(door::Door& d, F&& body) {
  try {
    door::holdCall(d, body);
  } catch (const door::EndProgram& e) {
    return e.exitCode;
  }
  return std::nullopt;
}

// Bytes with ESC, CR, LF, BEL and other control bytes shown as %1B-style escapes.
std::string escaped(std::string_view bytes);

}  // namespace testing_support
