// The field editor: what typed keys do to an answer (echo, length limit, backspace on both
// screens, word wrap before column 80) and how the answer is finished. Caller's rows 1-23.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "door/door.h"

namespace door {

// The longest answer any field holds, even an unlimited one (its length is 16-bit).
inline constexpr size_t kMaxAnswerLength = 32767;

// The editing state of one answer. The line being typed is kept in d.st.inputText, so a chat
// that saves and puts back inputText keeps the half-typed line.
struct FieldEdit {
  int16_t maxLength = 0;   // 0 = no limit (kMaxAnswerLength still bounds it)
  bool autoEnter = false;  // the answer finishes when it reaches maxLength
  bool echo = true;        // typed characters are shown
  int16_t echoFg = 15;
  int16_t echoBg = 0;
  char fill = ' ';  // put back where Backspace erases on the field's first line
  int16_t fillFg = 15;
  int16_t startColumn = 1;                    // where typing began, right after the prompt
  std::vector<std::string> completedLines{};  // earlier screen lines, each ending in its wrap blank
  size_t completedLength = 0;
};

// Starts editing an empty answer with the question's settings (its length, auto-enter, echo
// and colours, fill) at the current tracked cursor column.
FieldEdit beginField(Door& d, FieldEdit question);

// The answer's length: the completed lines and the line being typed.
size_t answerLength(const Door& d, const FieldEdit& f);

// Types one printable character; true when that finished the answer (a full auto-enter field).
bool typeCharacter(Door& d, FieldEdit& f, char c);

// Erases the last character on both screens, going back onto a wrapped line when needed; with
// echo off, from the answer alone (nothing of it was shown).
void backspaceField(Door& d, FieldEdit& f);

// Ends the answer normally: the new line (unless skipNextNewline) and the whole text.
void finishField(Door& d, FieldEdit& f);

}  // namespace door
