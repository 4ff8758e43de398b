// The caller's keys: backspace, line ends and escape sequences folded the same way whatever the
// terminal sends.
#include "door/console/caller_keys.h"

#include <algorithm>
#include <utility>

#include "door/console/key_decoder.h"

namespace door {

namespace {
constexpr uint8_t kCr = '\r';
constexpr uint8_t kLf = '\n';
constexpr uint8_t kNul = 0;
constexpr uint8_t kEsc = 27;
constexpr uint8_t kDel = 127;
constexpr size_t kLongestSequence = 16;  // longer than any key a terminal sends

using enum SequenceAction;

// The field editor's cursor is always at the end of the answer: Left is the one key that means
// going back over what was typed, which the editor does as a backspace. Right, End and Delete
// have nothing to act on there; the others have no meaning in a one-line answer. The arrows
// carry their own codes as well, for a question that takes them (a grid's cursor).
constexpr CallerKeySequence kSequences[] = {
    {"\x1b[A", "Up", kIgnore, kKeyUp},
    {"\x1bOA", "Up", kIgnore, kKeyUp},
    {"\x1b[B", "Down", kIgnore, kKeyDown},
    {"\x1bOB", "Down", kIgnore, kKeyDown},
    {"\x1b[C", "Right", kIgnore, kKeyRight},
    {"\x1bOC", "Right", kIgnore, kKeyRight},
    {"\x1b[D", "Left", kBackspace, kKeyLeft},
    {"\x1bOD", "Left", kBackspace, kKeyLeft},
    {"\x1b[H", "Home", kIgnore},
    {"\x1bOH", "Home", kIgnore},
    {"\x1b[1~", "Home", kIgnore},
    {"\x1b[7~", "Home", kIgnore},
    {"\x1b[F", "End", kIgnore},
    {"\x1bOF", "End", kIgnore},
    {"\x1b[4~", "End", kIgnore},
    {"\x1b[8~", "End", kIgnore},
    {"\x1b[K", "End", kIgnore},
    {"\x1b[2~", "Insert", kIgnore},
    {"\x1b[@", "Insert", kIgnore},
    {"\x1b[3~", "Delete", kIgnore},
    {"\x1b[5~", "Page Up", kIgnore},
    {"\x1b[V", "Page Up", kIgnore},
    {"\x1b[6~", "Page Down", kIgnore},
    {"\x1b[U", "Page Down", kIgnore},
    {"\x1bOP", "F1", kIgnore},
    {"\x1b[11~", "F1", kIgnore},
    {"\x1b[[A", "F1", kIgnore},
    {"\x1bOQ", "F2", kIgnore},
    {"\x1b[12~", "F2", kIgnore},
    {"\x1b[[B", "F2", kIgnore},
    {"\x1bOR", "F3", kIgnore},
    {"\x1b[13~", "F3", kIgnore},
    {"\x1b[[C", "F3", kIgnore},
    {"\x1bOS", "F4", kIgnore},
    {"\x1b[14~", "F4", kIgnore},
    {"\x1b[[D", "F4", kIgnore},
    {"\x1b[15~", "F5", kIgnore},
    {"\x1b[[E", "F5", kIgnore},
    {"\x1b[17~", "F6", kIgnore},
    {"\x1b[18~", "F7", kIgnore},
    {"\x1b[19~", "F8", kIgnore},
    {"\x1b[20~", "F9", kIgnore},
    {"\x1b[21~", "F10", kIgnore},
    {"\x1b[23~", "F11", kIgnore},
    {"\x1b[24~", "F12", kIgnore},
};

bool isParameterOrIntermediate(uint8_t b) {
  return b >= 0x20 && b <= 0x3f;
}
bool isFinal(uint8_t b) {
  return b >= 0x40 && b <= 0x7e;
}

int keyOfSequence(std::string_view sequence) {
  const auto* row = std::find_if(std::begin(kSequences), std::end(kSequences),
                                 [&](const CallerKeySequence& s) { return s.bytes == sequence; });
  if (row == std::end(kSequences)) return 0;
  if (row->cursorKey != 0) return row->cursorKey;
  return row->action == kBackspace ? kKeyBackspace : 0;
}

// The first row of an arrow's code: the xterm form, which the table lists first.
const CallerKeySequence* cursorRow(int code) {
  if (code == 0) return nullptr;
  const auto* row = std::find_if(std::begin(kSequences), std::end(kSequences),
                                 [&](const CallerKeySequence& s) { return s.cursorKey == code; });
  return row == std::end(kSequences) ? nullptr : row;
}

// Takes `byte` into the sequence begun in `state`: true when it belonged to it (`code` is then
// the key, 0 until the sequence is complete); false when the sequence ended before it.
bool continueSequence(CallerKeyState& state, uint8_t byte, int64_t nowMs, int& code) {
  std::string& s = state.sequence;
  code = 0;
  if (nowMs - state.lastByteMs > kSequenceGapMs) {
    s.clear();
    return false;
  }
  state.lastByteMs = nowMs;
  if (s.size() == 1) {  // ESC alone so far: only [ and O begin a sequence
    if (byte != '[' && byte != 'O') {
      s.clear();
      return false;
    }
    s += static_cast<char>(byte);
    return true;
  }
  if (s == "\x1b[" && byte == '[') {  // the Linux console's F1 to F5: ESC [ [ and a letter
    s += '[';
    return true;
  }
  if (isFinal(byte) || (s == "\x1b[[" && byte >= 0x20 && byte < 0x7f)) {
    s += static_cast<char>(byte);
    code = keyOfSequence(s);
    s.clear();
    return true;
  }
  if (isParameterOrIntermediate(byte)) {
    // Past the longest key any terminal sends the rest is still swallowed, up to its final
    // byte, but no longer kept: such a sequence is no key of the table.
    if (s.size() < kLongestSequence) s += static_cast<char>(byte);
    return true;
  }
  s.clear();  // a control byte or DEL breaks the sequence off and counts as itself
  return false;
}
}  // namespace

std::span<const CallerKeySequence> callerKeySequences() {
  return kSequences;
}

bool isCursorKey(int code) {
  return code == kKeyUp || code == kKeyDown || code == kKeyLeft || code == kKeyRight;
}

int fieldKey(int code) {
  if (!isCursorKey(code)) return code;  // every typed key: no look through the table
  return cursorRow(code)->action == kBackspace ? kKeyBackspace : 0;
}

std::string_view cursorKeyAnswer(int code) {
  const CallerKeySequence* row = cursorRow(code);
  return row == nullptr ? std::string_view() : row->bytes;
}

int callerKeyCode(CallerKeyState& state, uint8_t byte, int64_t nowMs) {
  if (!state.sequence.empty()) {
    int code = 0;
    if (continueSequence(state, byte, nowMs, code)) return code;
  }
  const uint8_t begun = std::exchange(state.enterBegun, 0);
  if (begun == kCr && (byte == kLf || byte == kNul)) return 0;
  if (begun == kLf && byte == kCr) return 0;
  if (byte == kCr || byte == kLf) {
    state.enterBegun = byte;
    return kKeyEnter;
  }
  if (byte == kEsc) {
    state.sequence.assign(1, static_cast<char>(kEsc));
    state.lastByteMs = nowMs;
    return 0;
  }
  if (byte == kDel) return kKeyBackspace;
  return byte;
}

}  // namespace door
