// The field editor: typed characters, backspace, word wrap and the finished answer. Positions are
// the caller's rows 1-23, columns 1-80, as tracked in cursorRow and cursorColumn.
#include "door/input/field_editor.h"

#include <algorithm>

#include "door/line/caller_line.h"
#include "door/output/output.h"
#include "door/screen/local_screen.h"

namespace door {

namespace {

constexpr int16_t kWrapAfterColumn = 79;

int16_t toColumn(size_t n) {
  return static_cast<int16_t>(std::min<size_t>(n, 80));
}

// The refusal of a key: a BEL for the caller and nothing else.
void refuse(Door& d) {
  showText(d, "", {.beep = true});
}

// Moves the partial word after the line's last blank to the start of the next line.
void wrapLastWord(Door& d, FieldEdit& f) {
  std::string& line = d.st.inputText;
  const size_t blank = line.rfind(' ');
  if (blank == std::string::npos) return;  // one long word: typing goes on at column 80
  std::string partial = line.substr(blank + 1);
  f.completedLines.push_back(line.substr(0, blank + 1));
  f.completedLength += blank + 1;
  const int column = d.st.cursorColumn - static_cast<int>(partial.size());
  d.st.cursorColumn = static_cast<int16_t>(std::max(1, column));
  showText(d, std::string(partial.size(), ' '),
           {.fg = f.echoFg,
            .bg = f.echoBg,
            .row = d.st.cursorRow,
            .column = d.st.cursorColumn,
            .newLine = true});
  showText(d, partial,
           {.fg = f.echoFg, .bg = f.echoBg, .row = d.st.cursorRow, .column = d.st.cursorColumn});
  line = std::move(partial);
}

// A backspace that emptied a wrapped line: the line before it is edited again, the cursor at its
// end.
void backToLastLine(Door& d, FieldEdit& f) {
  std::string& line = d.st.inputText;
  line = std::move(f.completedLines.back());
  f.completedLines.pop_back();
  f.completedLength -= line.size();
  d.st.cursorRow = static_cast<int16_t>(std::max(1, d.st.cursorRow - 1));
  const size_t lineStart = f.completedLines.empty() ? static_cast<size_t>(f.startColumn) : 1;
  d.st.cursorColumn = toColumn(line.size() + lineStart);
  showText(d, "",
           {.fg = f.echoFg, .bg = f.echoBg, .row = d.st.cursorRow, .column = d.st.cursorColumn});
}

}  // namespace

FieldEdit beginField(Door& d, FieldEdit question) {
  FieldEdit f = std::move(question);
  f.completedLines.clear();
  f.completedLength = 0;
  f.startColumn = d.st.cursorColumn;
  d.st.inputText.clear();
  return f;
}

size_t answerLength(const Door& d, const FieldEdit& f) {
  return f.completedLength + d.st.inputText.size();
}

bool typeCharacter(Door& d, FieldEdit& f, char c) {
  const size_t length = answerLength(d, f);
  const bool limited = f.maxLength > 0;
  if ((limited && length >= static_cast<size_t>(f.maxLength) && !f.autoEnter) ||
      length >= kMaxAnswerLength) {
    refuse(d);
    return false;
  }
  if (f.echo) {
    showText(d, std::string(1, c), {.fg = f.echoFg, .bg = f.echoBg});
  }
  d.st.inputText += c;
  if (d.st.cursorColumn > kWrapAfterColumn) wrapLastWord(d, f);
  return limited && f.autoEnter && answerLength(d, f) >= static_cast<size_t>(f.maxLength);
}

void backspaceField(Door& d, FieldEdit& f) {
  std::string& line = d.st.inputText;
  if (!f.echo) {
    // Nothing typed was shown: there is nothing to erase on either screen.
    if (!line.empty()) line.pop_back();
    return;
  }
  if (!line.empty()) {
    // On the field's first line the erased place gets back what was drawn there before.
    const char put = f.completedLines.empty() ? f.fill : ' ';
    const auto back = static_cast<int16_t>(std::max(1, d.st.cursorColumn - 1));
    if (put != ' ' && d.caller.ansi) {
      // One send: a caller's terminal gets the fill and the step back together.
      showText(d, std::string(1, put),
               {.fg = f.fillFg, .row = d.st.cursorRow, .column = back, .stepBack = true});
    } else {
      if (d.caller.localDisplay) backspaceLocally(d, put);
      if (!d.caller.localMode) sendToCaller(d, std::string("\b") + put + "\b");
    }
    d.st.cursorColumn = back;
    line.pop_back();
    d.console.moveTo(d.st.cursorRow, d.st.cursorColumn);
  }
  if (line.empty() && !f.completedLines.empty()) backToLastLine(d, f);
}

void finishField(Door& d, FieldEdit& f) {
  if (d.st.skipNextNewline) {
    d.st.skipNextNewline = false;
  } else {
    newLines(d, 1);
  }
  if (!f.completedLines.empty()) {
    std::string whole;
    whole.reserve(answerLength(d, f));
    for (const std::string& l : f.completedLines) whole += l;
    whole += d.st.inputText;
    d.st.inputText = std::move(whole);
    f.completedLines.clear();
    f.completedLength = 0;
  }
}

}  // namespace door
