// The colour markup: marker pairs (@ ^ | { } ~ `, with * dark and % blink) turned into ANSI
// colour codes, and the ANSI colour codes of a colour pair. Pure: text in, bytes out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace door {

// The bytes of every colour code and of the fixed pieces a shown text sends, side by side in one
// aligned block. A typed letter's echo then reads one line of it, where literals of their own
// would be spread by the linker over several pages. The foregrounds run from bright white down,
// so that white and yellow, which prompts and echoes use most, share the first line with the
// pieces and the backgrounds.
namespace escape_block {
inline constexpr size_t kForegroundSize = 7;  // ESC [1;37;
inline constexpr size_t kBackgroundSize = 3;  // 40m
alignas(64) inline constexpr char kBytes[] =
    "\x1b[0m;f\a\b"             // reset, separator, end of a move, bell, step back
    "40m44m42m46m41m45m43m47m"  // backgrounds 0-7
    "\x1b[1;37;\x1b[1;33;\x1b[1;35;\x1b[1;31;\x1b[1;36;"  // foregrounds 15-0
    "\x1b[1;32;\x1b[1;34;\x1b[1;30;\x1b[0;37;\x1b[0;33;"
    "\x1b[0;35;\x1b[0;31;\x1b[0;36;\x1b[0;32;\x1b[0;34;\x1b[0;30;";
inline constexpr size_t kBackgroundsAt = 8;
inline constexpr size_t kForegroundsAt = kBackgroundsAt + 8 * kBackgroundSize;
static_assert(sizeof kBytes == kForegroundsAt + 16 * kForegroundSize + 1);
}  // namespace escape_block

// The pieces of the block. Functions, not constants: a constant view of the block is a copy that
// the compiler reads from memory, where a function's view is made in the instructions.
//
// The reset of the caller's terminal to its plain colours.
constexpr std::string_view ansiReset() {
  return {escape_block::kBytes, 4};
}
// The start of a control sequence, and the pieces of a cursor move (ESC [row;columnf).
constexpr std::string_view controlStart() {
  return {escape_block::kBytes, 2};
}
constexpr std::string_view moveSeparator() {
  return {escape_block::kBytes + 4, 1};
}
constexpr std::string_view moveEnd() {
  return {escape_block::kBytes + 5, 1};
}
// The bell, and a step back of one column.
constexpr std::string_view bell() {
  return {escape_block::kBytes + 6, 1};
}
constexpr std::string_view stepBack() {
  return {escape_block::kBytes + 7, 1};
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
