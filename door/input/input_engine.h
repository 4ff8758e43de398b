// The input engine: read input's waiting loop over the line and the local keyboard, with the
// call's limits (keyboard silence, time left, carrier); what the sysop's keys do it is told.
#pragma once

#include <cstdint>
#include <string_view>

#include "door/door.h"

namespace door {

// What read input asks and how it takes the answer. Every member has the value most questions
// want, so a call names only what differs:
//
//   readInput(d, {.maxLength = 1, .timeoutSeconds = 90, .autoEnter = true,
//                 .prompt = "`Press` {Q{ `to quit:` ", .promptFg = 10});
//   readInput(d, {.timeoutSeconds = 240, .prompt = "@Type a line:@ "});
struct InputOptions {
  int16_t maxLength = 0;       // longest answer; 0 = no limit
  int32_t timeoutSeconds = 0;  // the question's own time-out; 0 = none (the call's limits hold)
  int16_t echoFg = 15;         // colours of the echoed answer
  int16_t echoBg = 0;
  bool autoEnter = false;        // the answer finishes by itself when it reaches maxLength
  std::string_view prompt = {};  // shown with markup before the answer; empty only places it
  int16_t promptFg = 11;
  int16_t promptBg = 0;
  int16_t promptRow = 0;     // 0 stays on the tracked row
  int16_t promptColumn = 0;  // 0 stays at the tracked column
  bool echo = true;          // typed characters are shown
  char fill = ' ';           // what stood in the field before typing (the label's dots), put
  int16_t fillFg = 15;       // back in its colour where Backspace erases
  // The caller's arrows end the question, the answer their sequence (door::cursorKeyAnswer);
  // otherwise Left is a backspace and the others do nothing.
  bool cursorKeys = false;
};

// What a key pressed on the local keyboard does (its code: first byte + 256 x second byte): the
// sysop's keys of door/sysop/, which door/read_input.h hands in.
using SysopKeys = void (*)(Door& d, int code);

// Asks a question and waits for the answer, enforcing the call's limits, with `sysopKeys`
// acting on the local keys; the answer is left in d.st.inputText and d.st.inputTimedOut says
// whether the question's time-out ended it (the text is then "-1"; a typed "-1" is an ordinary
// answer).
void readInputWith(Door& d, const InputOptions& o, SysopKeys sysopKeys);

// One pass's limit checks: keyboard silence, time left, the port refresh. A limit reached hands
// the call to its end (CallEnds, kLimitReached) once its notice is shown.
void checkLimits(Door& d);

// What flushInput discards (any other number: both, as kFlushBoth).
enum FlushWhat : int16_t {
  kFlushBoth = 0,  // the caller's line and the local keyboard
  kFlushLine = 1,
  kFlushKeyboard = 2,
};

// Discards waiting input: the line, the local keyboard or both (FlushWhat).
void flushInput(Door& d, int16_t which);

}  // namespace door
