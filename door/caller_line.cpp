// The caller's line as the door keeps it: the opening with the FOSSIL check, the port refresh
// of long silences and the loss of carrier.
#include "door/caller_line.h"

#include <cstring>
#include <string>

#include "base/error.h"
#include "door/charset/caller_charset.h"
#include "door/console/attribute.h"
#include "door/end_call.h"
#include "door/error_trap.h"
#include "door/output.h"
#include "serial/signals.h"
#include "serial/telnet/telnet_line.h"

namespace door {

namespace {
// Empty and "0" mean no, "1" means yes, and anything else, "yes" included, throws. At most 80
// characters of the value are quoted, which keeps the message short.
bool telnetAsked(const Settings& settings) {
  if (settings.telnet.empty() || settings.telnet == "0") return false;
  if (settings.telnet == "1") return true;
  throw base::DoorError(
      base::kIllegalFunctionCall,
      "TIDEWELL_TELNET \"" + settings.telnet.substr(0, 80) + "\" is neither 1 nor 0");
}
}  // namespace

std::unique_ptr<serial::Line> makeCallersLine(const Settings& settings) {
  std::unique_ptr<serial::Line> line = serial::makeLine(settings.line);
  // A filled-in setting overrides the drop file: "0" keeps telnet off even for a DOOR32.SYS
  // socket, while an empty setting leaves the choice to the drop file.
  const bool telnet = settings.telnet.empty() ? settings.telnetFromDropFile : telnetAsked(settings);
  // The telnet line takes ownership of the plain one, so callers hold a single line either way.
  if (telnet) line = serial::speakTelnet(std::move(line));
  return line;
}

void noteTelnetOnTerminal(Door& d) {
  // Only an explicit "1" brings the note; telnet chosen by the drop file is not mentioned. A
  // closed line is passed over.
  if (telnetAsked(d.settings) && d.platform.line->isOpen() &&
      !serial::speaksTelnet(*d.platform.line))
    tellSysop(d, "TIDEWELL_TELNET is 1 but the caller's line is a terminal: telnet is not spoken");
}

void openLine(Door& d) {
  // Holds the IRQ number going in and the driver's answer coming out when FOSSIL is used.
  int16_t status = d.st.irqNumber;
  if (!d.platform.line->open(d.caller.comPort, status, d.st.useFossil)) {
    const std::string& setting = d.settings.line;
    throw base::DoorError(
        base::kDeviceUnavailable,
        "the caller's line could not be opened (TIDEWELL_LINE " +
            (setting.empty() ? std::string("unset, so stdio") : "\"" + setting + "\"") + ", port " +
            std::to_string(d.caller.comPort) + "): " + d.platform.line->openFailure());
  }
  if (d.st.useFossil) {
    d.st.fossilStatus = status;
    if (status != serial::kFossilSignature) {
      clearScreen(d, kBlackScreen);
      showText(d, "Fossil driver not initialized!",
               {.fg = 12, .blink = true, .row = 10, .newLine = true, .centre = true});
      delaySeconds(d, 5);
      setExitCode(d, kFailureExitCode);
      endCall(d, "Y");
    }
  }
  d.platform.line->watchCarrier();
}

void refreshPort(Door& d) {
  if (d.caller.localMode) return;
  if (!d.platform.line->reopenable()) {
    // Closing stdio or an inherited descriptor would end the connection: only check the carrier.
    if (d.platform.line->carrierLost()) handleCarrierLoss(d);
    return;
  }
  // Watch off, close, wait, open: openLine turns the watch on again, and only if the opening
  // succeeds.
  d.platform.line->stopWatchingCarrier();
  d.platform.line->close();
  delaySeconds(d, 2);
  openLine(d);
  if (d.platform.line->carrierLost()) handleCarrierLoss(d);
}

void sendToCaller(Door& d, std::string_view bytes) {
  sendInCallersCharset(d, bytes);
  // The loss is acted on after the send has returned, not in the middle of it. Once the door has
  // started, this does not come back to the sender.
  if (d.platform.line->takeCarrierLoss()) handleCarrierLoss(d);
}

size_t sendSomeToCaller(Door& d, std::string_view bytes) {
  const size_t sent = sendSomeInCallersCharset(d, bytes);
  if (d.platform.line->takeCarrierLoss()) handleCarrierLoss(d);
  // Reached after a loss only before the door has started; the count is then what went out before
  // the call turned local.
  return sent;
}

bool callerByteWaiting(Door& d) {
  // Sampled before the loss is handled, so the answer describes the line before handleCarrierLoss
  // can close it.
  const bool waiting = d.platform.line->charsWaiting();
  if (d.platform.line->takeCarrierLoss()) handleCarrierLoss(d);
  return waiting;
}

void handleCarrierLoss(Door& d) {
  if (const int sig = serial::hangupSignal(); sig != 0 && d.st.doorStarted && !d.st.ending)
    tellSysop(d, "signal " + std::to_string(sig) + " (" + ::strsignal(sig) + ") ended the call");
  if (d.st.doorStarted) {
    if (d.caller.localDisplay) {
      d.console.clear(kGreyOnBlack);
      d.console.moveTo(10, 20);
      d.console.setAttr(12);
      d.console.write("Carrier lost ...");
      d.console.setAttr(11);
      d.console.write(" Loading " + d.st.bbsName);
    }
    // "N" skips the farewell but keeps the drop-file write-back, and does not return. The lines
    // below therefore serve only a loss before the start.
    endCall(d, "N");
  }
  d.st.carrierLost = true;
  d.caller.localMode = true;
  d.platform.line->close();
}

}  // namespace door
