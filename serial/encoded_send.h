// Sending a text whose bytes each go out in an encoded form (telnet's doubled IAC, UTF-8) as
// far as the line takes it in one go, without ever cutting one byte's form in two.
#pragma once

#include <cstddef>
#include <string_view>

#include "serial/line.h"

namespace serial {

// Sends through line.sendSome the front of `wire` (the forms of the bytes of `source`, one after
// the other; `formLength` gives each form's length) that the line takes in one go; a form cut
// short is completed. Returns how many bytes of `source` went, 0 when the line is gone.
size_t sendSomeEncoded(Line& line, std::string_view source, std::string_view wire,
                       size_t (*formLength)(unsigned char));

// Sends all of `wire` through line.sendSome; false when the line is gone first.
bool sendAll(Line& line, std::string_view wire);

}  // namespace serial
