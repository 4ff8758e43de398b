// The door's run-wide context: the caller record, the framework's state, the local console and
// the platform objects (clock, line, keyboard, renderer). One per program run.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "door/console/console.h"
#include "door/console/keyboard.h"
#include "door/console/renderer.h"
#include "dropfiles/caller.h"
#include "serial/line.h"

namespace door {

// Host settings that have no place in the configuration file's fixed lines; read from the
// environment at start-up (see README).
struct Settings {
  std::string line;    // TIDEWELL_LINE: "stdio" (default), "fd:N", "tty", "tty:/dev/NAME"
  std::string mirror;  // TIDEWELL_MIRROR: terminal device for the local console in a BBS call
  std::string trace;   // TIDEWELL_TRACE: file that receives a copy of every byte sent
};

// The framework's own state for the call.
struct State {
  int16_t cursorRow = 1;
  int16_t cursorColumn = 1;
  std::string inputText;
  int32_t lastKeyTime = 0;
  int16_t keyboardTimeout = 0;
  bool highAsciiAllowed = false;
  bool skipNextNewline = false;
  bool chatActive = false;
  bool helpLineShown = false;
  bool doorStarted = false;
  bool carrierLost = false;
  bool useFossil = false;
  int16_t irqNumber = 0;
  int16_t fossilStatus = 0;
  std::string bbsName;
  std::string programTitle;
  std::string programVersion;

  std::string commandLine;   // as given, for the LOCAL test at the end of the call
  int exitCode = 0;          // set exit code
  int16_t location = 0;      // the last labelled framework step passed
  bool ending = false;       // end the call is running
  int pendingError = 0;      // an error number the end of the call still has to log
  int32_t statusRefreshSecond = -1;  // the 30-second refresh already done in this second
  bool stderrIsLine = false;         // standard error reaches the caller, so nothing goes there
};

// Thrown to end the program: unwinds to main, which returns the exit code.
struct EndProgram {
  int exitCode;
};

struct Door {
  dropfiles::Caller caller;
  State st;
  Console console;
  Settings settings;

  // Platform objects; never null once the door is set up (tests pass fakes).
  base::Clock* clock = nullptr;
  serial::Line* line = nullptr;
  Keyboard* keyboard = nullptr;
  Renderer* renderer = nullptr;

  // Objects owned by the run, when start-up made them.
  std::unique_ptr<serial::Line> ownedLine;
  std::unique_ptr<Keyboard> ownedKeyboard;
  std::unique_ptr<Renderer> ownedRenderer;

  // Start-up makes the line through this (tests replace it with a fake).
  std::function<std::unique_ptr<serial::Line>(Door&)> makeLine;

  // The configuration file, still open after the door's lines: its remaining lines, in order,
  // for the application to read its own items from.
  std::vector<std::string> configLines;
  size_t configNext = 0;

  // Plain one-line reasons for the sysop, printed on standard error when the program ends
  // (when standard error is not the caller's line).
  std::vector<std::string> sysopMessages;
};

// The fallback objects a bare Door uses (null line, keyboard and renderer; the system clock);
// call once before use when a test or tool has not set them.
void useDefaults(Door& d);

// Draws the console on the renderer, then waits on the clock until input or the deadline.
void waitFor(Door& d, int64_t deadlineMs);
// Draws, then waits whole seconds (0 returns at once).
void delaySeconds(Door& d, int seconds);

// The current local time and its derived values, read through the door's clock.
base::LocalTime now(Door& d);
int32_t secondOfDay(Door& d);
int16_t minuteOfDay(Door& d);

}  // namespace door
