// The caller's line as the door keeps it: made from the host settings, and every send and read of
// the call, which end the call when they find the carrier gone.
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

// Sends bytes to the caller, in UTF-8 forms for a UTF-8 terminal (see speakUtf8ToCaller); a carrier
// the line's watch finds lost ends the call here (the drop file is written back and nothing after
// the send runs).
void sendToCaller(Door& d, std::string_view bytes);
// Sends as sendToCaller does but leaves the loss to the caller of it: true when the line's watch
// found the carrier lost, and the call is to end (handleCarrierLoss) once it has done its part.
bool sendFindsCarrierLost(Door& d, std::string_view bytes);
// Sends the front of `bytes` that the line takes in one go and returns how many went; a lost
// carrier ends the call as above (0 when the call goes on without a line).
size_t sendSomeToCaller(Door& d, std::string_view bytes);
// True when a byte from the caller waits; a lost carrier ends the call as above.
bool callerByteWaiting(Door& d);

}  // namespace door
