// The line as a connection the door makes to a TCP server (a BBS package's socket mode).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "serial/line.h"

namespace serial {

// A connection to a TCP server (a BBS package's socket mode), made when the line is opened.
// `port` is a decimal port number.
std::unique_ptr<Line> makeTcpLine(std::string host, std::string port);

}  // namespace serial
