// The line a setting names: "stdio", "fd:N", "tty", "tty:/dev/NAME" or "tcp:HOST:PORT", and the
// setting for the connection a drop file names.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "serial/line.h"

namespace serial {

// The descriptor N of an "fd:N" setting (digits only, within the host's range); -1 otherwise.
int descriptorOfSetting(std::string_view setting);

// The line setting for the connection a drop file names: "fd:N" when `handle` is an open
// descriptor of the kind `commType` says (2: a socket, 1: a terminal), "stdio" otherwise.
std::string lineSettingForHandle(int commType, int handle);

// The host and port of a "tcp:HOST:PORT" setting ("tcp:[::1]:PORT" for an IPv6 address); false
// when the setting is not one (no host, or a port that is not a number from 1 to 65535).
bool tcpSettingParts(std::string_view setting, std::string& host, std::string& port);

// Chooses the backend from a setting: "stdio" (or empty), "fd:N", "tty", "tty:/dev/NAME" or
// "tcp:HOST:PORT". Throws base::DoorError(5) for a setting it does not know.
std::unique_ptr<Line> makeLine(std::string_view setting);

}  // namespace serial
