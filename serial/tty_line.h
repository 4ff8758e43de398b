// The line on a tty device: a serial port by its number, or a device named.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "serial/line.h"

namespace serial {

// A tty device; an empty `device` means /dev/ttyS<port-1>.
std::unique_ptr<Line> makeTtyLine(std::string device);
// The highest serial port number that names a host device.
inline constexpr int kMaxComPort = 256;
// The host device of serial port `port` (1 -> /dev/ttyS0); empty outside 1 to kMaxComPort.
std::string ttyDeviceForPort(int port);

}  // namespace serial
