// The colour markup: marker pairs (@ ^ | { } ~ `, with * dark and % blink) turned into ANSI
// colour codes, and the ANSI colour codes of a colour pair. Pure: text in, bytes out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace door {

// Resets the caller's terminal to its plain colours.
inline constexpr std::string_view kAnsiReset = "\x1b[0m";

// The ANSI and plain forms of a text after markup translation.
struct MarkupForms {
  std::string ansi;   // begins with the call's colour code
  std::string plain;  // markup removed
};
MarkupForms translateMarkup(std::string_view text, int16_t foreground, int16_t background,
                            int16_t blink, int16_t markup, bool color);

// The two code strings for a colour pair: ESC + "[1;37;" style foreground, and "40m" style
// background. With `color` false always white on black.
std::pair<std::string, std::string> ansiColorCodes(bool color, int16_t foreground,
                                                   int16_t background);
// The two joined: the whole code that selects the pair.
std::string colorCode(bool color, int foreground, int background);

}  // namespace door
