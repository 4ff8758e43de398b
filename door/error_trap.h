// Error trapping: each unit's trap turns a failure into the error report, which shows the error
// locally, appends one line to PRTICO.ERR and ends the program.
#pragma once

#include <cstdint>
#include <exception>
#include <new>
#include <string>

#include "base/error.h"
#include "door/console/attribute.h"
#include "door/door.h"

namespace door {

// Location labels of the framework's steps (stable numbers, reported in PRTICO.ERR).
enum Location : int16_t {
  kLocNone = 0,
  kLocStartCommandLine = 10,
  kLocStartConfig = 11,
  kLocStartDropChoice = 12,
  kLocStartOpenLine = 13,
  // The drop-file readers report their own numbers (dropfiles/readers.h): 20 to 120.
  kLocWriteBack = 70,
  kLocShowText = 80,
  kLocClearLine = 85,
  kLocBox = 87,
  kLocInput = 90,
  kLocScreenFile = 95,
  kLocEndCall = 100,
};

// The step a location label stands for, in words ("reading DOOR.SYS"); empty for a number that
// labels no step.
std::string_view locationName(int location);

// The error-log line for an error number at a location and time (without line end).
std::string errorLogLine(int number, int location, const base::LocalTime& t);
// The second form of the line, written by the end of the call when an error is pending.
std::string pendingErrorLogLine(int number, int line, const base::LocalTime& t);

// Keeps a one-line reason for the sysop; printed on standard error when the program ends, unless
// standard error is the caller's line.
void tellSysop(Door& d, std::string_view message);

// The local error screen: cleared, a bell, "ERROR!" in large "#" letters (blinking white on
// red) at row 8, column 20, and the cursor at row 20, column 20 for the message that follows.
void bigErrorScreen(Door& d);

// Shows the error screen, waits 2 seconds, logs the line and ends the program with
// kFailureExitCode.
// A failure inside the reporter still ends the program.
[[noreturn]] void reportError(Door& d, int number, int location);

// Runs `body` under a unit's trap: a DoorError, an out-of-memory or another library failure
// goes to reportError with the last location passed. `clearFirst` clears the local screen first
// (the framework's main unit does).
template <typename F>
decltype(auto) trapErrors(Door& d, F&& body, bool clearFirst = false) {
  int number = 0;
  try {
    return body();
  } catch (const base::DoorError& e) {
    number = e.number();
    tellSysop(d, e.what());
  } catch (const std::bad_alloc&) {
    number = base::kOutOfMemory;
  } catch (const std::length_error&) {
    number = base::kOutOfMemory;
  } catch (const std::out_of_range&) {
    number = base::kSubscriptOutOfRange;
  } catch (const std::invalid_argument&) {
    number = base::kIllegalFunctionCall;
  }
  if (clearFirst) d.console.clearAll(kGreyOnBlack);
  reportError(d, number, d.st.location);
}


}  // namespace door
