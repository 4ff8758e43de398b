// The caller's line as the door keeps it: made from the host settings, opened and refreshed, and
// the sends and reads that report a carrier they find gone.
#include "door/line/caller_line.h"

#include <exception>
#include <string>

#include "base/error.h"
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

void openLine(Door& d) {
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
    if (status != serial::kFossilSignature) throw CallEnds{CallEnd::kNoFossil};
  }
  d.platform.line->watchCarrier();
}

void refreshPort(Door& d) {
  if (d.caller.localMode) return;
  if (!d.platform.line->reopenable()) {
    // Closing stdio or an inherited descriptor would end the connection: only check the carrier.
    if (d.platform.line->carrierLost()) reportCarrierLoss(d);
    return;
  }
  d.platform.line->stopWatchingCarrier();
  d.platform.line->close();
  delaySeconds(d, 2);
  openLine(d);
  if (d.platform.line->carrierLost()) reportCarrierLoss(d);
}

void reportCarrierLoss(Door& d) {
  if (d.st.doorStarted) {
    // A destructor's send on the way to the call's end must not throw a second time.
    if (std::uncaught_exceptions() > 0) return;
    throw CallEnds{CallEnd::kCarrierLost};
  }
  d.st.carrierLost = true;
  d.caller.localMode = true;
  d.platform.line->close();
}

bool sendFindsCarrierLost(Door& d, std::string_view bytes) {
  if (d.st.outputHolds > 0) {
    d.st.heldOutput += bytes;
    return false;
  }
  d.platform.line->send(bytes);
  return d.platform.line->takeCarrierLoss();
}

HeldOutput::HeldOutput(Door& d) : d_(d) {
  ++d_.st.outputHolds;
}

HeldOutput::~HeldOutput() {
  if (--d_.st.outputHolds == 0) releaseHeldOutput(d_);
}

void releaseHeldOutput(Door& d) {
  if (d.st.heldOutput.empty()) return;
  const std::string held = std::move(d.st.heldOutput);
  d.st.heldOutput.clear();
  d.platform.line->send(held);  // a loss stays on the line for its next send or read
}

void sendToCaller(Door& d, std::string_view bytes) {
  if (sendFindsCarrierLost(d, bytes)) reportCarrierLoss(d);
}

size_t sendSomeToCaller(Door& d, std::string_view bytes) {
  releaseHeldOutput(d);
  const size_t sent = d.platform.line->sendSome(bytes);
  if (d.platform.line->takeCarrierLoss()) reportCarrierLoss(d);
  return sent;
}

bool callerByteWaiting(Door& d) {
  const bool waiting = d.platform.line->charsWaiting();
  if (d.platform.line->takeCarrierLoss()) reportCarrierLoss(d);
  return waiting;
}

}  // namespace door
