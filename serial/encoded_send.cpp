// Partial sends of encoded text, mapped back to the bytes they came from.
#include "serial/encoded_send.h"

namespace serial {

namespace {
// Source bytes encoded for one partial send: more than a line takes in one go, bounded so that
// sending a long text a piece at a time does not encode its rest again and again.
constexpr size_t kMaxPiece = 16384;
}  // namespace

bool sendAll(Line& line, std::string_view wire) {
  while (!wire.empty()) {
    const size_t taken = line.sendSome(wire);
    if (taken == 0) return false;
    wire.remove_prefix(taken);
  }
  return true;
}

size_t sendSomeEncoded(Line& line, std::string_view source, const Encoding& encoding) {
  source = source.substr(0, kMaxPiece);
  const std::string wire = encoding.encode(source);
  const size_t taken = line.sendSome(wire);
  if (taken == 0) return 0;
  size_t bytes = 0;
  size_t formsEnd = 0;
  while (formsEnd < taken && bytes < source.size())
    formsEnd += encoding.formLength(static_cast<unsigned char>(source[bytes++]));
  if (formsEnd > taken && !sendAll(line, std::string_view(wire).substr(taken, formsEnd - taken)))
    return 0;
  return bytes;
}

}  // namespace serial
