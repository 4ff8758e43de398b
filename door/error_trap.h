// Error trapping: each unit's trap turns a failure into the error report, which shows the error
// locally, appends one line to PRTICO.ERR and ends the program.
#pragma once

#include <cstdint>
#include <exception>
#include <new>
#include <string>

#include "base/error.h"
#include "base/error_locations.h"
#include "door/console/attribute.h"
#include "door/door.h"

namespace door {

// The location numbers (base/error_locations.h), by their names in the door's own namespace.
using base::Location;
using enum base::Location;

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

// What the error report says on the local console under the big letters.
struct ErrorReportOptions {
  // A reason in place of the error's own message: at row 18, column 1, in light red, with
  // `advice` on the line under it in white, and kept for the sysop as it is. Empty: the error's
  // message and "Aborting" at row 20, column 20, and the sysop told the number, the message and
  // the location.
  std::string_view reason;
  std::string_view advice;
  // The pause before the log line, so the screen can be read.
  int pauseSeconds = 2;
};

// The one error report: the error screen, the pause, the PRTICO.ERR line for `number` at
// `location`, and the end of the program with kFailureExitCode. A failure inside the reporter
// still ends the program.
[[noreturn]] void reportError(Door& d, int number, int location, const ErrorReportOptions& o = {});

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
