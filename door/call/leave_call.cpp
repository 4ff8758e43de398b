// The call's quiet last steps and the end of a call whose carrier was lost.
#include "door/call/leave_call.h"

#include <cstring>
#include <string>

#include "door/configuration/call_options.h"
#include "door/console/attribute.h"
#include "door/error_trap.h"
#include "dropfiles/formats.h"
#include "serial/signals.h"

namespace door {

namespace {

constexpr int kMostDrainMs = 5000;  // the longest a line's drain holds up the end of the call

// The path for a failed write. It returns after the four-second pause, so the ending that called
// it still closes the line and leaves with its exit code.
void errorWritingScreen(Door& d) {
  bigErrorScreen(d);
  d.console.setAttr(kWhiteOnBlack);
  d.console.write("Error writing System File!!");
  tellSysop(d, "Error writing System File!! (no drop file was read)");
  delaySeconds(d, 4);
}

}  // namespace

// Keeps only the low eight bits, so 256 is stored as 0 and -1 as 255. Nothing ends here; the value
// waits until an EndProgram carries it.
void setExitCode(Door& d, int code) {
  d.st.exitCode = code & 0xFF;
}

void beginEnding(Door& d) {
  // An ending begun while another is under way leaves here, before the write-back could run a
  // second time.
  if (d.st.ending) throw EndProgram{d.st.exitCode};
  d.st.ending = true;
  d.platform.line->stopWatchingCarrier();
}

void sayReturningToDos(Door& d) {
  d.console.setAttr(kWhiteOnBlack);
  d.console.write("\r\nReturning you to DOS\r\n");
}

void writeBackDropFile(Door& d) {
  dropfiles::refreshTimes(d.caller, minuteOfDay(d));
  // The location names the write only while it runs, then goes back to the end of the call for the
  // steps that follow.
  d.st.location = kLocWriteBack;
  dropfiles::WriteContext ctx{now(d), d.st.programTitle};
  if (!dropfiles::writeDropFile(d.caller, ctx)) errorWritingScreen(d);
  d.st.location = kLocEndCall;
}

void letGoOfLine(Door& d) {
  d.platform.line->stopWatchingCarrier();
  if (d.caller.localMode) return;
  // What was sent last (the farewell) reaches the caller whole: a relay that stops reading once
  // the door has ended would otherwise cut it.
  d.platform.line->drainOutput(kMostDrainMs);
  d.platform.line->close();
}

void endProgram(Door& d) {
  // Drawing comes before the throw, which skips whatever follows it.
  d.platform.renderer->render(d.console);
  throw EndProgram{d.st.exitCode};
}

void endForLostCarrier(Door& d) {
  if (const int sig = serial::hangupSignal(); sig != 0 && !d.st.ending)
    tellSysop(d, "signal " + std::to_string(sig) + " (" + ::strsignal(sig) + ") ended the call");
  if (d.caller.localDisplay) {
    d.console.clear(kGreyOnBlack);
    d.console.moveTo(10, 20);
    d.console.setAttr(12);
    d.console.write("Carrier lost ...");
    d.console.setAttr(11);
    d.console.write(" Loading " + d.st.bbsName);
  }
  // The end of the call without a farewell, as endCall(d, "N").
  beginEnding(d);
  trapErrors(d, [&] {
    d.st.location = kLocEndCall;
    if (commandLineIsLocal(d.st.commandLine))
      sayReturningToDos(d);
    else
      writeBackDropFile(d);
    letGoOfLine(d);
  });
  endProgram(d);
}

}  // namespace door
