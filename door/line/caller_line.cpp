// The caller's line as the door keeps it: made from the host settings, and the sends and reads
// that end the call when they find the carrier gone.
#include "door/line/caller_line.h"

#include <cstring>
#include <string>

#include "base/error.h"
#include "door/call/leave_call.h"
#include "door/error_trap.h"
#include "serial/make_line.h"
#include "serial/telnet/telnet_line.h"

namespace door {

namespace {
// Builds the caller's line from the settings, then carries the door's sends and its checks for
// waiting bytes. After each of these the line is asked whether the carrier was lost, and
// handleCarrierLoss is called if so; sendFindsCarrierLost just reports the loss and leaves the
// ending to its caller.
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
  // The setting wins over the drop file: "0" turns telnet off even where the drop file asks for
  // it, and an unknown value throws.
  const bool telnet = settings.telnet.empty() ? settings.telnetFromDropFile : telnetAsked(settings);
  if (telnet) line = serial::speakTelnet(std::move(line));
  return line;
}

// Speaks up just for an explicit "1"; telnet taken from the drop file passes without a note.
void noteTelnetOnTerminal(Door& d) {
  if (telnetAsked(d.settings) && d.platform.line->isOpen() &&
      !serial::speaksTelnet(*d.platform.line))
    tellSysop(d, "TIDEWELL_TELNET is 1 but the caller's line is a terminal: telnet is not spoken");
}

bool sendFindsCarrierLost(Door& d, std::string_view bytes) {
  d.platform.line->send(bytes);
  return d.platform.line->takeCarrierLoss();
}

void sendToCaller(Door& d, std::string_view bytes) {
  if (sendFindsCarrierLost(d, bytes)) handleCarrierLoss(d);
}

size_t sendSomeToCaller(Door& d, std::string_view bytes) {
  const size_t sent = d.platform.line->sendSome(bytes);
  if (d.platform.line->takeCarrierLoss()) handleCarrierLoss(d);
  return sent;
}

// Read input skips its own carrierLost check while the line watches the carrier and relies on this
// call to notice a loss.
bool callerByteWaiting(Door& d) {
  const bool waiting = d.platform.line->charsWaiting();
  if (d.platform.line->takeCarrierLoss()) handleCarrierLoss(d);
  return waiting;
}

}  // namespace door
