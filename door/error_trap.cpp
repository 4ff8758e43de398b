// The error reporter: the local error screen, the PRTICO.ERR line and the end of the program.
#include "door/error_trap.h"

#include <sys/stat.h>
#include <unistd.h>

#include "base/convert.h"
#include "base/dates.h"
#include "base/files.h"
#include "door/console/attribute.h"
#include "door/console/big_text.h"

namespace door {

namespace {

std::string dateText(const base::LocalTime& t) {
  return base::twoDigits(t.month) + "-" + base::twoDigits(t.day) + "-" + std::to_string(t.year);
}

// Writes text on the local console only, in an attribute, at the console's cursor.
void localWrite(Door& d, std::string_view text, uint8_t attr) {
  d.console.setAttr(attr);
  d.console.write(text);
}

}  // namespace

std::string_view locationName(int location) {
  return base::locationStep(location);
}

std::string errorLogLine(int number, int location, const base::LocalTime& t) {
  return "Portico: ERROR # " + base::plainNumber(number) + " in Line" +
         base::plainNumber(location) + " ON " + dateText(t) + " AT " + base::hhmmss(t);
}

std::string pendingErrorLogLine(int number, int line, const base::LocalTime& t) {
  return "Portico: ERROR # " + base::plainNumber(number) + " AT LINE " + base::plainNumber(line) +
         " ON " + dateText(t) + " AT " + base::hhmmss(t);
}

void bigErrorScreen(Door& d) {
  d.console.setFullScreen(false);
  d.console.clearAll(kGreyOnBlack);
  d.console.write("\a");
  drawBigText(d.console, "ERROR!", "#", 8, 20, 207);
  d.console.moveTo(20, 20);
}

void reportError(Door& d, int number, int location, const ErrorReportOptions& o) {
  try {
    std::string message(base::errorMessage(number));
    if (o.reason.empty()) {
      // The label is the last framework step passed; the failure is in it or after it.
      std::string step(locationName(location));
      tellSysop(d, "error " + std::to_string(number) + " (" + message + ") at location " +
                       std::to_string(location) +
                       (step.empty() ? "" : " (last step: " + step + ")"));
    } else {
      tellSysop(d, o.reason);
    }
    bigErrorScreen(d);
    if (o.reason.empty()) {
      localWrite(d, message, makeAttribute(28, 0));
      localWrite(d, "  Aborting.......\r\n", makeAttribute(15, 0));
      d.console.setAttr(kWhiteOnBlack);
    } else {
      d.console.moveTo(18, 1);
      localWrite(d, o.reason, makeAttribute(12, 0));
      d.console.write("\r\n");
      localWrite(d, o.advice, kWhiteOnBlack);
      d.console.write("\r\n");
    }
    delaySeconds(d, o.pauseSeconds);
    base::files::append("PRTICO.ERR", errorLogLine(number, location, now(d)) + "\r\n");
  } catch (const EndProgram&) {
    throw;
  } catch (const CallEnds&) {
    throw;
  } catch (...) {
    // A failure while reporting still ends the program, without a log line.
  }
  throw EndProgram{kFailureExitCode};
}

void tellSysop(Door& d, std::string_view message) {
  d.sysopMessages.emplace_back(message);
}

}  // namespace door
