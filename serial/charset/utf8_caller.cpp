// UTF-8 for a caller's terminal: CP437 out as UTF-8, UTF-8 in as CP437.
#include "serial/charset/utf8_caller.h"

#include "serial/charset/cp437.h"

namespace serial {

namespace {
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kLastSurrogate = 0xDFFF;

bool isContinuation(uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

// Starts a character at its first byte; -1 when the byte begins none.
int begin(Utf8KeyDecoder& decoder, uint8_t byte) {
  decoder = {};
  if (byte < 0x80) return byte;
  if (byte >= 0xC2 && byte <= 0xDF) {
    decoder = {.codePoint = byte & 0x1Fu, .smallest = 0x80, .missing = 1};
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    decoder = {.codePoint = byte & 0x0Fu, .smallest = 0x800, .missing = 2};
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    decoder = {.codePoint = byte & 0x07u, .smallest = 0x10000, .missing = 3};
  }
  return -1;  // a continuation byte alone, C0, C1 and F5 to FF begin nothing
}
}  // namespace

std::string utf8ForCaller(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() + cp437.size() / 2);
  for (unsigned char c : cp437) {
    if (c < 0x80)
      out += static_cast<char>(c);
    else
      appendUtf8(out, cp437ToUnicode(c));
  }
  return out;
}

size_t utf8FormLength(unsigned char byte) {
  if (byte < 0x80) return 1;
  return cp437ToUnicode(byte) < 0x800 ? 2 : 3;
}

int takeUtf8Key(Utf8KeyDecoder& decoder, uint8_t byte) {
  if (decoder.missing == 0 || !isContinuation(byte)) return begin(decoder, byte);
  decoder.codePoint = (decoder.codePoint << 6) | (byte & 0x3Fu);
  if (--decoder.missing > 0) return -1;
  const char32_t cp = decoder.codePoint;
  const bool valid = cp >= decoder.smallest && cp <= kLastCodePoint &&
                     (cp < kFirstSurrogate || cp > kLastSurrogate);
  decoder = {};
  return valid ? cp437HighByteOf(cp) : -1;
}

}  // namespace serial
