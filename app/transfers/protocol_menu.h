// The protocol menu both transfer directions show (the caller's rows 3 to 10).
#pragma once

#include <optional>

#include "app/call/calendar_call.h"
#include "app/transfers/transfer_protocols.h"

namespace app::transfers {

// Shows the six protocols and asks for one key until it is a protocol's or Q. The key, Q
// included, becomes the caller's `defaultProtocol`. Nothing for Q; a time-out logs the caller
// off.
std::optional<Protocol> chooseProtocol(CalendarCall& call);

}  // namespace app::transfers
