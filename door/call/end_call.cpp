// The end of the call: farewell, drop-file write-back, log-off and hang-up, exit code.
#include "door/call/end_call.h"

#include <string>

#include "base/convert.h"
#include "door/call/leave_call.h"
#include "door/configuration/call_options.h"
#include "door/error_trap.h"
#include "door/line/caller_line.h"
#include "door/output/output.h"
#include "dropfiles/formats.h"

namespace door {

namespace {

// Shows a farewell line: centred by show text for an ANSI caller, pushed right by blanks for
// any other caller.
void farewellLine(Door& d, const std::string& markedText, size_t plainLength, int16_t fg,
                  bool newLine) {
  if (d.caller.ansi) {
    showText(d, markedText, {.fg = fg, .newLine = newLine, .centre = true, .markup = true});
  } else {
    size_t counted = plainLength > 78 ? 78 : plainLength;
    std::string pad((80 - counted) / 2, ' ');
    showText(d, pad + markedText, {.fg = fg, .newLine = newLine, .markup = true});
  }
}

void sayGoodbye(Door& d) {
  newLines(d, 1);
  const std::string title = d.st.programTitle;
  farewellLine(d, "Thank you for using ^" + title + "^", 20 + title.size(), 14, true);
  newLines(d, 1);
  const std::string bbs = base::trim(d.st.bbsName);
  farewellLine(d, "Please wait while |" + bbs + "| reloads.", 18 + bbs.size() + 9, 11, false);
  showText(d, " ", {.newLine = true});
}

void hangUp(Door& d) {
  d.platform.line->stopWatchingCarrier();
  delaySeconds(d, 2);
  d.platform.line->setDtr(false);
  delaySeconds(d, 2);
  d.platform.line->setDtr(true);
  delaySeconds(d, 2);
  sendToCaller(d, "ATH1\r\n");
  delaySeconds(d, 2);
}

}  // namespace

void endCall(Door& d, std::string_view codeText) {
  beginEnding(d);
  const char code = codeText.empty() ? ' ' : base::toUpper(codeText.substr(0, 1))[0];
  trapErrors(d, [&] {
    d.st.location = kLocEndCall;
    if (commandLineIsLocal(d.st.commandLine)) {
      sayReturningToDos(d);
    } else {
      if (code == 'Y') sayGoodbye(d);
      if (code == 'G') d.caller.loggingOff = true;
      writeBackDropFile(d);
      if (d.caller.loggingOff) {
        const dropfiles::DropFileFormat* format = dropfiles::formatOf(d.caller.dropFileKind);
        setExitCode(d, format ? format->goodbyeExitCode : 62);
        newLines(d, 1);
        showText(d, "Minutes Used:" + base::decimalText(d.caller.minutesUsed),
                 {.fg = 11, .newLine = true});
        newLines(d, 1);
        showText(d, "Thanks for calling, " + d.caller.firstName + "!", {.fg = 10, .newLine = true});
        // Only a modem line is hung up; on stdio or a socket the BBS closes the connection.
        if (!d.caller.localMode && d.platform.line->isOpen() && d.platform.line->reopenable())
          hangUp(d);
      }
    }
    letGoOfLine(d);
  });
  endProgram(d);
}

}  // namespace door
