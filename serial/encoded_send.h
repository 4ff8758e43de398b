// Sending a text whose bytes each go out in an encoded form (telnet's doubled IAC, UTF-8) as
// far as the line takes it in one go, without ever cutting one byte's form in two.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "serial/line.h"

namespace serial {

// How each byte of a text goes out: the forms of a text's bytes one after the other, and the
// length of one byte's form.
struct Encoding {
  std::function<std::string(std::string_view)> encode;
  size_t (*formLength)(unsigned char);
};

// Sends through line.sendSome the front of `source`, in its encoded form, that the line takes
// in one go; a form cut short is completed. Returns how many bytes of `source` went, 0 when the
// line is gone. A long source is encoded a piece at a time.
size_t sendSomeEncoded(Line& line, std::string_view source, const Encoding& encoding);

// Sends all of `wire` through line.sendSome; false when the line is gone first.
bool sendAll(Line& line, std::string_view wire);

}  // namespace serial
