// Code page 437 to Unicode: each byte's code point and the UTF-8 form of CP437 text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace serial {

// CP437 byte to its Unicode code point.
char32_t cp437ToUnicode(uint8_t byte);
// The CP437 byte from 128 to 255 that shows a code point; -1 when none does.
int cp437HighByteOf(char32_t cp);
// Appends the UTF-8 form of a code point of the Basic Multilingual Plane.
void appendUtf8(std::string& out, char32_t cp);
// CP437 text in UTF-8, every byte as its character (control codes as the PC's glyphs).
std::string cp437ToUtf8(std::string_view text);

}  // namespace serial
