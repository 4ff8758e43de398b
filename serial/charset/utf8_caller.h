// A UTF-8 caller's bytes: the door's CP437 bytes in their UTF-8 forms on the way out, and typed
// UTF-8 taken back as the CP437 character it names on the way in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace serial {

// The line form of CP437 bytes for a UTF-8 terminal: bytes below 128 (text, control codes and
// escape sequences) unchanged, every other byte as the UTF-8 form of its CP437 character.
std::string utf8ForCaller(std::string_view cp437);
// The length of one byte's form in utf8ForCaller.
size_t utf8FormLength(unsigned char byte);

// A UTF-8 character being typed: the bytes still to come and what they add up to so far.
struct Utf8KeyDecoder {
  char32_t codePoint = 0;
  char32_t smallest = 0;  // the least code point of the sequence's length (shorter is overlong)
  int missing = 0;        // continuation bytes still to come
};

// Takes one byte from a UTF-8 caller: the CP437 byte of a finished character, or -1 while a
// character is incomplete and for one that is refused (invalid or overlong UTF-8, a code point
// CP437 has no printable character for). A byte that breaks off a character refuses it and
// starts again itself.
int takeUtf8Key(Utf8KeyDecoder& decoder, uint8_t byte);

}  // namespace serial
