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

// The colours a text is translated in: the call's own pair, its blink, whether marker pairs
// count, and whether the caller has colour at all.
//
//   translateMarkup("Press {Q{ to quit", {.fg = 10});
struct MarkupOptions {
  int16_t fg = 15;
  int16_t bg = 0;
  bool blink = false;
  bool markup = true;
  bool color = true;
};
MarkupForms translateMarkup(std::string_view text, const MarkupOptions& o = {});

// The two code strings for a colour pair: ESC + "[1;37;" style foreground, and "40m" style
// background. With `color` false always white on black.
std::pair<std::string, std::string> ansiColorCodes(bool color, int16_t foreground,
                                                   int16_t background);
// The two joined: the whole code that selects the pair.
std::string colorCode(bool color, int foreground, int background);
// The same code added to the end of `out`.
void appendColorCode(std::string& out, bool color, int foreground, int background);
// The same code in its two parts, ESC and the foreground's part, then the background's.
struct ColorCodeParts {
  std::string_view foreground;
  std::string_view background;
};
ColorCodeParts colorCodeParts(bool color, int foreground, int background);
// The colours that code shows (with `color`): the pair given, a foreground outside 0-15 as white
// and a background outside 0-7 as black.
std::pair<int, int> shownColours(int foreground, int background);

}  // namespace door
