// The colour markup: marker pairs (@ ^ | { } ~ `, with * dark and % blink) turned into ANSI
// colour codes, and the ANSI colour codes of a colour pair. Pure: text in, bytes out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace door {

// The escape codes, as tables. A colour code is a foreground's part and a background's part:
// ESC "[1;37;" then "40m". The foregrounds are indexed by colour 0-15, the backgrounds by 0-7.
namespace escape_codes {
inline constexpr size_t kForegroundSize = 7;  // ESC [1;37;
inline constexpr size_t kBackgroundSize = 3;  // 40m
inline constexpr std::string_view kForegrounds[16] = {
    "\x1b[0;30;", "\x1b[0;34;", "\x1b[0;32;", "\x1b[0;36;", "\x1b[0;31;", "\x1b[0;35;",
    "\x1b[0;33;", "\x1b[0;37;", "\x1b[1;30;", "\x1b[1;34;", "\x1b[1;32;", "\x1b[1;36;",
    "\x1b[1;31;", "\x1b[1;35;", "\x1b[1;33;", "\x1b[1;37;"};
inline constexpr std::string_view kBackgrounds[8] = {"40m", "44m", "42m", "46m",
                                                     "41m", "45m", "43m", "47m"};
inline constexpr std::string_view kReset = "\x1b[0m";
inline constexpr std::string_view kControlStart = "\x1b[";
inline constexpr std::string_view kMoveSeparator = ";";
inline constexpr std::string_view kMoveEnd = "f";
inline constexpr std::string_view kBell = "\a";
inline constexpr std::string_view kStepBack = "\b";

// DOS colour k is ANSI colour k & 7 with its red and blue bits swapped; bright from 8 on.
constexpr char ansiDigit(size_t k) {
  return static_cast<char>('0' + ((k & 1) << 2 | (k & 2) | (k & 4) >> 2));
}
constexpr bool foregroundIsRight(size_t k) {
  const std::string_view code = kForegrounds[k];
  return code.size() == kForegroundSize && code.substr(0, 2) == kControlStart &&
         code[2] == (k >= 8 ? '1' : '0') && code[3] == ';' && code[4] == '3' &&
         code[5] == ansiDigit(k) && code[6] == ';';
}
constexpr bool backgroundIsRight(size_t k) {
  const std::string_view code = kBackgrounds[k];
  return code.size() == kBackgroundSize && code[0] == '4' && code[1] == ansiDigit(k) &&
         code[2] == 'm';
}
constexpr bool tablesAreRight() {
  for (size_t k = 0; k < 16; ++k)
    if (!foregroundIsRight(k) || (k < 8 && !backgroundIsRight(k))) return false;
  return true;
}
static_assert(tablesAreRight(), "a colour code out of its place or its form");
static_assert(kReset.size() == 4 && kReset.substr(0, 2) == kControlStart && kReset[3] == 'm');
}  // namespace escape_codes

// The reset of the caller's terminal to its plain colours.
constexpr std::string_view ansiReset() {
  return escape_codes::kReset;
}
// The start of a control sequence, and the pieces of a cursor move (ESC [row;columnf).
constexpr std::string_view controlStart() {
  return escape_codes::kControlStart;
}
constexpr std::string_view moveSeparator() {
  return escape_codes::kMoveSeparator;
}
constexpr std::string_view moveEnd() {
  return escape_codes::kMoveEnd;
}
// The bell, and a step back of one column.
constexpr std::string_view bell() {
  return escape_codes::kBell;
}
constexpr std::string_view stepBack() {
  return escape_codes::kStepBack;
}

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
