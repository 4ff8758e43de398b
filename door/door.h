// The door's run-wide context: the caller record, the framework's state, the local console and
// the platform objects (clock, line, keyboard, renderer). One per program run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "door/console/caller_keys.h"
#include "door/console/console.h"
#include "door/console/keyboard.h"
#include "door/console/renderer.h"
#include "dropfiles/caller.h"
#include "serial/child/child_runner.h"
#include "serial/line.h"

namespace door {

// Host settings that have no place in the configuration file's fixed lines; read from the
// environment at start-up (see README).
struct Settings {
  std::string line;     // TIDEWELL_LINE: "stdio" (default), "fd:N", "tty", "tty:/dev/NAME"
  std::string mirror;   // TIDEWELL_MIRROR: terminal device for the local console in a BBS call
  std::string trace;    // TIDEWELL_TRACE: file that receives a copy of every byte sent
  std::string telnet;   // TIDEWELL_TELNET: "1" speaks telnet on the line, "0" or unset does not
  std::string charset;  // TIDEWELL_CHARSET: "auto" (default: probed), "cp437", "utf8"
  // Not from the environment: a DOOR32.SYS of comm type 2 says the line is a telnet connection
  // (TIDEWELL_TELNET, when given, decides instead).
  bool telnetFromDropFile = false;
  // TIDEWELL_RUN: the folder of the nodes' sockets; empty: RUN in the program directory
  std::string runFolder;
  // TIDEWELL_PAUSES: how long the program's fixed pauses last, in percent of their length
  // (empty: 100); start-up reads it into pausePercent.
  std::string pauses;
  int pausePercent = 100;
};

// The framework's own state for the call.
struct State {
  int16_t cursorRow = 1;
  int16_t cursorColumn = 1;
  std::string inputText;
  bool inputTimedOut = false;  // the latest read input ended by its question's time-out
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

  std::string commandLine;           // as given, for the LOCAL test at the end of the call
  std::string configPath;            // the first argument, exactly as given (empty when none)
  int exitCode = 0;                  // set exit code
  int16_t location = 0;              // the last labelled framework step passed
  bool ending = false;               // end the call is running
  int32_t statusRefreshSecond = -1;  // the 30-second refresh already done in this second
  bool stderrIsLine = false;         // standard error reaches the caller, so nothing goes there
  CallerKeyState callerKeys;         // a line end or escape sequence the caller began
  int16_t callerRows = 0;            // the caller's screen rows from the ANSI detection; 0 unknown
  std::string activity;              // what the caller is doing, for the sysop's list of nodes
  std::string heldOutput;            // the caller's output held back (door::HeldOutput)
  int16_t outputHolds = 0;           // the holds alive; output goes out when the last one ends
};

// Thrown to end the program: unwinds to main, which returns the exit code.
struct EndProgram {
  int exitCode;
};

// What a room below the call's end found that ends the call: the carrier gone, a limit of the
// call reached (its notice already shown), or a FOSSIL line whose check failed.
enum class CallEnd { kCarrierLost, kLimitReached, kNoFossil };

// Thrown by the rooms below door/call/ to hand the call to its end; only the call's top
// (holdCall, door/call/hold_call.h) catches it, and decides how the call ends.
struct CallEnds {
  CallEnd why;
};

// The exit code of a run that failed: a start-up failure (no configuration, an unknown or
// missing drop file, a line that cannot be opened) or a trapped error. Distinct from a normal
// end (0) and from the caller's goodbye (62, or 1 for CALLINFO.BBS and USERINFO.DAT).
inline constexpr int kFailureExitCode = 2;

// A platform object the door either owns (made by start-up or the defaults) or borrows (handed
// in by a test or a tool, which keeps it alive for the door's life).
template <typename T>
class Held {
 public:
  void borrow(T& object) {
    owned_.reset();
    object_ = &object;
  }
  void own(std::unique_ptr<T> object) {
    owned_ = std::move(object);
    object_ = owned_.get();
  }
  // The object the door owns, given up (the door keeps using it until told another); empty
  // when the object is borrowed.
  std::unique_ptr<T> release() { return std::move(owned_); }
  // Handed in rather than made by the door.
  bool borrowed() const { return object_ != nullptr && owned_ == nullptr; }
  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  std::unique_ptr<T> owned_;
  T* object_ = nullptr;
};

// A terminal device the door opened itself (the sysop's mirror), closed with the door.
struct OpenedTerminal {
  int fd = -1;
  OpenedTerminal() = default;
  OpenedTerminal(const OpenedTerminal&) = delete;
  OpenedTerminal& operator=(const OpenedTerminal&) = delete;
  ~OpenedTerminal();
};

// The platform objects the door talks through. A test or tool borrows its own into them before
// start-up (a given line is kept); what is missing start-up makes: the line from the line
// setting, the local console's terminal, and the defaults (the system clock, a closed line, no
// keyboard, no renderer, the host's runner of programs on the line).
struct Platform {
  OpenedTerminal mirror;  // outlives the keyboard and renderer drawn on it
  Held<base::Clock> clock;
  Held<serial::Line> line;
  // The node's socket that sysops watch the call through (door/watch/): one more source to
  // wait on. It wraps the keyboard and renderer below, so it outlives them.
  std::unique_ptr<base::Waitable> watch;
  Held<Keyboard> keyboard;
  Held<Renderer> renderer;
  Held<serial::ChildRunner> childRunner;  // runs the file-transfer program on the line
};

struct Door {
  dropfiles::Caller caller;
  State st;
  Console console;
  Settings settings;
  Platform platform;

  // The configuration file, still open after the door's lines: its remaining lines, in order,
  // for the application to read its own items from.
  std::vector<std::string> configLines;
  size_t configNext = 0;

  // Plain one-line reasons for the sysop, printed on standard error when the program ends
  // (when standard error is not the caller's line).
  std::vector<std::string> sysopMessages;
};

// Gives every platform object still missing its fallback (the system clock, a closed line, no
// keyboard, no renderer, the host's program runner); start-up calls it, and a test or tool that
// skips start-up.
void useDefaults(Door& d);

// Draws the console on the renderer, first in full at the terminal's new size after a resize.
void drawConsole(Door& d);
// Draws the console on the renderer, then waits on the clock until input or the deadline.
void waitFor(Door& d, int64_t deadlineMs);
// Draws, then waits on the clock until the caller's line has input or the deadline; the sysop's
// keys do not end this wait (they wait for the input engine).
void waitForCaller(Door& d, int64_t deadlineMs);
// Draws, then waits whole seconds (0 returns at once), scaled by the pauses setting.
void delaySeconds(Door& d, int seconds);

// The current local time and its derived values, read through the door's clock.
base::LocalTime now(Door& d);
int32_t secondOfDay(Door& d);
int16_t minuteOfDay(Door& d);

}  // namespace door
