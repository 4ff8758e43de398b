// The caller's line as the door keeps it: made from the host settings, opened and refreshed, and
// every send and read of the call, which report a carrier they find gone.
#pragma once

#include <memory>
#include <string_view>

#include "door/door.h"

namespace door {

// The caller's line the host settings name: the line setting's backend, speaking telnet when
// the telnet setting is "1". Throws base::DoorError(5) for a telnet setting it does not know.
std::unique_ptr<serial::Line> makeCallersLine(const Settings& settings);
// After the line is open: tells the sysop when telnet was asked for on a line that is a
// terminal, which carries the bytes unchanged instead.
void noteTelnetOnTerminal(Door& d);

// Opens the line on comPort with the FOSSIL check and starts the carrier watch (start-up step 13).
// A FOSSIL line whose check fails hands the call to its end (CallEnds, kNoFossil).
void openLine(Door& d);
// Closes and reopens the line as start-up opened it (only a checking of the carrier on a line
// that closing would end), with the carrier watch stopped around it.
void refreshPort(Door& d);

// The carrier found gone. Before the door has started there is no call to end: the loss is
// kept (State::carrierLost), the line closed and the call goes on as a local one. After, the
// call is handed to its end (throws CallEnds, kCarrierLost), unless an unwinding is already
// taking it there.
void reportCarrierLoss(Door& d);

// Sends bytes to the caller, in UTF-8 forms for a UTF-8 terminal (see speakUtf8ToCaller); a carrier
// the line's watch finds lost is reported (reportCarrierLoss: nothing after the send runs).
void sendToCaller(Door& d, std::string_view bytes);
// Sends as sendToCaller does but leaves the loss to the caller of it: true when the line's watch
// found the carrier lost, to be reported (reportCarrierLoss) once it has done its part.
bool sendFindsCarrierLost(Door& d, std::string_view bytes);
// Sends the front of `bytes` that the line takes in one go and returns how many went; a lost
// carrier is reported as above (0 when the call goes on without a line).
size_t sendSomeToCaller(Door& d, std::string_view bytes);
// True when a byte from the caller waits; a lost carrier is reported as above.
bool callerByteWaiting(Door& d);

// The caller's output held back while it lives: what sendToCaller is given meanwhile goes out
// in one write when the last hold ends (a page of lines in one write, not one for each). A
// carrier lost in that write is left for the next send or read to report. A send of parts
// (sendSomeToCaller) and a question (read input) let what is held go first.
class HeldOutput {
 public:
  explicit HeldOutput(Door& d);
  ~HeldOutput();
  HeldOutput(const HeldOutput&) = delete;
  HeldOutput& operator=(const HeldOutput&) = delete;

 private:
  Door& d_;
};
// Sends what is held now, holds or not.
void releaseHeldOutput(Door& d);

}  // namespace door
