// Partial sends of encoded text, mapped back to the bytes they came from.
#include "serial/encoded_send.h"

namespace serial {

bool sendAll(Line& line, std::string_view wire) {
  while (!wire.empty()) {
    const size_t taken = line.sendSome(wire);
    if (taken == 0) return false;
    wire.remove_prefix(taken);
  }
  return true;
}

size_t sendSomeEncoded(Line& line, std::string_view source, std::string_view wire,
                       size_t (*formLength)(unsigned char)) {
  const size_t taken = line.sendSome(wire);
  if (taken == 0) return 0;
  size_t bytes = 0;
  size_t formsEnd = 0;
  while (formsEnd < taken && bytes < source.size())
    formsEnd += formLength(static_cast<unsigned char>(source[bytes++]));
  if (formsEnd > taken && !sendAll(line, wire.substr(taken, formsEnd - taken))) return 0;
  return bytes;
}

}  // namespace serial
