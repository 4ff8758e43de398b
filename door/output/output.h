// The output engine: show text with colour markup, new lines, clear screen and ANSI detection.
// Positions are the caller's rows 1-23, columns 1-80.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "door/door.h"

namespace door {

// The ANSI colour codes of a pair, with the caller record's `color`.
std::pair<std::string, std::string> ansiColorCodes(Door& d, int16_t foreground, int16_t background);

// How show text changes the letters of its text before showing it.
enum class CaseFold : int8_t { none, upper, lower };

// How show text shows a text. Every member has the value most texts want, so a call names only
// what differs:
//
//   showText(d, "Fossil driver not initialized!", {.fg = 12, .row = 10, .newLine = true,
//                                                  .centre = true});
//   showText(d, "Press {Q{ to quit", {.fg = 10, .markup = true});
struct TextOptions {
  int16_t fg = 15;       // foreground 0-15; anything else shows as white
  int16_t bg = 0;        // background 0-7; anything else shows as black
  bool blink = false;    // the whole text blinks
  bool beep = false;     // a bell follows the text (on the line only)
  int16_t row = 0;       // caller's row 1-23; 0 stays on the tracked row
  int16_t column = 0;    // column 1-80; 0 stays at the tracked column
  bool newLine = false;  // a new line follows the text
  bool centre = false;   // the text is centred on its row (when it fits in 80 columns)
  CaseFold caseFold = CaseFold::none;
  // A backspace after the text, in the same send, puts the caller's cursor back on its last
  // letter (on the line only).
  bool stepBack = false;
  bool markup = false;  // marker pairs (@ ^ | { } ~ `, * and % before them) choose colours
};

// The one writer to both screens: `bytes` go to the caller's line unless the call is local, and
// to the local console while its display is on; each side may take a few bytes more after them
// (a bell or a NUL only the caller's terminal gets, a line end only the console needs).
void writeBothScreens(Door& d, std::string_view bytes, std::string_view lineTail = {},
                      std::string_view consoleTail = {});

// Sends the front of `bytes` that the caller's line takes in one go (waiting only while it
// takes nothing) to both screens and returns how many went: all of them on a local call, or
// once the line is gone.
size_t writeBothScreensAsTaken(Door& d, std::string_view bytes);

// Shows a text on both screens (the caller's line and the local console) in one send.
void showText(Door& d, std::string_view text, const TextOptions& o = {});

// One part of a line: the program's own text with its markup, or a text shown exactly as it is
// (a caller's or a record's words, whose braces and tildes are letters, not colours).
struct TextPiece {
  std::string text;
  bool markup = false;
  int16_t fg = -1;  // its own foreground; -1 takes the line's
  bool operator==(const TextPiece&) const = default;
};

// Shows the pieces one after another as one text, in one send: the options hold for each piece
// (their `markup` is ignored: each piece says its own), and `centre` centres the whole line.
//
//   showPieces(d, {{r.eventName}, {" ^at^ ", true}, {r.location}}, {.fg = 15, .row = 4});
void showPieces(Door& d, const std::vector<TextPiece>& pieces, const TextOptions& o = {});

// Moves both screens to the start of the next line, `count` times.
void newLines(Door& d, int16_t count);

// The background colours clearScreen takes: the eight PC colours. 8 to 31 are these again (the
// number modulo 8); anything else is black.
enum ScreenBackground : int16_t {
  kBlackScreen = 0,
  kBlueScreen = 1,
  kGreenScreen = 2,
  kCyanScreen = 3,
  kRedScreen = 4,
  kMagentaScreen = 5,
  kBrownScreen = 6,
  kGreyScreen = 7,
};

// Clears both screens to a background colour (ScreenBackground) and homes the cursor; redraws
// the status rows.
void clearScreen(Door& d, int16_t background);

// Sets `ansi` when the caller's terminal answers a cursor-position query (two tries, each ending
// when the answer is in or after 2 s).
void detectAnsi(Door& d);

}  // namespace door
