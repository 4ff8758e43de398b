// The caller's keys as terminal programs send them: DEL as backspace, every form of line end
// (CR, CR LF, CR NUL, LF, LF CR) as one Enter, and the escape sequences of the cursor, editing
// and function keys each taken as one key.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace door {

// What the field editor does with a key that arrives as an escape sequence.
enum class SequenceAction {
  kIgnore,     // nothing at all: no part of the sequence is typed
  kBackspace,  // as the backspace key
};

// One row of the table of escape sequences.
struct CallerKeySequence {
  std::string_view bytes;  // as the terminal sends it, ESC first
  std::string_view key;    // the key's name, for the sysop's documentation
  SequenceAction action;   // what the field editor does with it
  int cursorKey = 0;       // an arrow's key code (kKeyUp ...), for a question that takes arrows
};

// Every sequence the door knows by name. Any other complete sequence (ESC [ with parameters
// and a final byte, ESC O and a byte) is ignored too.
std::span<const CallerKeySequence> callerKeySequences();

// A byte after ESC that comes later than this belongs to no sequence: the ESC was a lone Escape.
inline constexpr int64_t kSequenceGapMs = 500;

// What the decoding carries from one caller byte to the next, and across questions (the second
// half of a line end or the rest of a sequence may come after the answer ended).
struct CallerKeyState {
  uint8_t enterBegun = 0;  // the CR or LF that began the last Enter; 0 when the last was none
  std::string sequence;    // an escape sequence begun and not yet complete, ESC first
  int64_t lastByteMs = 0;  // when the sequence's last byte came
};

// Turns one byte from the caller's line, received at `nowMs` (monotonic), into the key read
// input acts on: 8 for DEL as for BS, 13 for CR or LF, 0 for the second half of a line end (the
// LF or NUL after a CR, the CR after an LF) and for every byte of an escape sequence but the
// last, which gives the sequence's key (an arrow's own code, kKeyUp to kKeyRight; else 8 for
// a sequence that acts as backspace, or 0; fieldKey says what an arrow does in a field). A lone ESC
// gives 0, as do the bytes of a sequence broken off by a control byte (which then counts as
// itself), by a pause longer than kSequenceGapMs (the byte after it counts as itself). A sequence
// longer than any key is swallowed to its final byte and ignored.
int callerKeyCode(CallerKeyState& state, uint8_t byte, int64_t nowMs);

// True for the code of an arrow as callerKeyCode gives it.
bool isCursorKey(int code);
// What a key does in the field editor: an arrow as its sequence's action (Left a backspace,
// the others nothing: 0); every other code as itself.
int fieldKey(int code);
// The answer a question that takes arrows gives for one: its sequence as xterm sends it
// ("\x1b[A" Up, "\x1b[B" Down, "\x1b[C" Right, "\x1b[D" Left); empty for any other code.
std::string_view cursorKeyAnswer(int code);

}  // namespace door
