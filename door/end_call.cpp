// The end of the call: farewell, drop-file write-back, log-off and hang-up, exit code.
#include "door/end_call.h"

#include <string>

#include "base/convert.h"
#include "door/caller_line.h"
#include "door/console/attribute.h"
#include "door/error_trap.h"
#include "door/output.h"
#include "door/startup.h"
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

void errorWritingScreen(Door& d) {
  bigErrorScreen(d);
  d.console.setAttr(kWhiteOnBlack);
  d.console.write("Error writing System File!!");
  tellSysop(d, "Error writing System File!! (no drop file was read)");
  delaySeconds(d, 4);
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

void setExitCode(Door& d, int code) {
  d.st.exitCode = code & 0xFF;
}

void endCall(Door& d, std::string_view codeText) {
  if (d.st.ending) throw EndProgram{d.st.exitCode};
  d.st.ending = true;
  // The call is ending: a carrier lost during the farewell must not cut the write-back short.
  d.platform.line->stopWatchingCarrier();
  const char code = codeText.empty() ? ' ' : base::toUpper(codeText.substr(0, 1))[0];
  trapErrors(d, [&] {
    d.st.location = kLocEndCall;
    if (commandLineIsLocal(d.st.commandLine)) {
      d.console.setAttr(kWhiteOnBlack);
      d.console.write("\r\nReturning you to DOS\r\n");
    } else {
      if (code == 'Y') sayGoodbye(d);
      if (code == 'G') d.caller.loggingOff = true;
      dropfiles::refreshTimes(d.caller, minuteOfDay(d));
      d.st.location = kLocWriteBack;
      dropfiles::WriteContext ctx{now(d), d.st.programTitle};
      if (!dropfiles::writeDropFile(d.caller, ctx)) errorWritingScreen(d);
      d.st.location = kLocEndCall;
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
    d.platform.line->stopWatchingCarrier();
    if (!d.caller.localMode) d.platform.line->close();
  });
  d.platform.renderer->render(d.console);
  throw EndProgram{d.st.exitCode};
}

}  // namespace door
