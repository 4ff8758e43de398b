// The output engine: show text with colour markup, new lines, clear screen, the ANSI colour
// codes and ANSI detection. Positions are the caller's rows 1-23, columns 1-80.
#include "door/output/output.h"

#include <algorithm>
#include <optional>
#include <span>

#include "base/convert.h"
#include "door/console/attribute.h"
#include "door/error_trap.h"
#include "door/line/caller_line.h"
#include "door/output/markup.h"
#include "door/status_rows.h"

namespace door {

namespace {

constexpr int kLastRow = 23;
constexpr int kLastColumn = 80;
// The screen the new-line rule is made for: its one row below the text rows scrolls them.
constexpr int kClassicRows = 24;
// The longest cursor-position answer taken ("ESC [ rows ; columns R" without the ESC and "[").
constexpr size_t kMaxPositionAnswer = 16;
// How long one attempt of the ANSI detection waits for the answer.
constexpr int64_t kAnswerWaitMs = 2000;

void clampCursor(Door& d) {
  d.st.cursorRow = std::clamp<int16_t>(d.st.cursorRow, 1, kLastRow);
  d.st.cursorColumn = std::clamp<int16_t>(d.st.cursorColumn, 1, kLastColumn);
}

// What scrolls the caller's text rows by one after a new line has left row 23: one more line end
// on a 24-row screen; on a taller one a line end from its bottom row, wherever that is.
std::string_view scrollPastTextRows(const Door& d) {
  if (d.caller.ansi && d.st.callerRows > kClassicRows) return "\x1b[999;1H\r\n";
  return "\r\n";
}

// The rows of a cursor-position answer after its "[" ("25;80R"); 0 when it is not one.
int16_t rowsOfPositionAnswer(std::string_view answer) {
  const size_t semicolon = answer.find(';');
  if (semicolon == 0 || semicolon == std::string_view::npos || answer.back() != 'R') return 0;
  int rows = 0;
  for (char c : answer.substr(0, semicolon)) {
    if (c < '0' || c > '9') return 0;
    rows = std::min(rows * 10 + (c - '0'), 9999);
  }
  return static_cast<int16_t>(rows);
}

// Waits until a byte from the caller is waiting or the deadline passes; true for a byte.
bool awaitCallerByte(Door& d, int64_t deadlineMs) {
  while (!callerByteWaiting(d)) {
    if (d.platform.clock->monotonicMs() >= deadlineMs) return false;
    waitForCaller(d, deadlineMs);
  }
  return true;
}

// Reads the rest of a cursor-position answer up to its "R", as it arrives until the deadline.
std::string restOfPositionAnswer(Door& d, int64_t deadlineMs) {
  std::string answer;
  while (answer.size() < kMaxPositionAnswer && awaitCallerByte(d, deadlineMs)) {
    answer += static_cast<char>(d.platform.line->readChar());
    if (answer.back() == 'R') break;
  }
  return answer;
}

// One attempt of the detection: reads what the caller sends until a "[" (the answer) or the
// deadline. True when the answer came.
bool positionAnswered(Door& d, int64_t deadlineMs) {
  while (awaitCallerByte(d, deadlineMs)) {
    if (d.platform.line->readChar() != '[') continue;
    d.caller.ansi = true;
    d.st.callerRows = rowsOfPositionAnswer(restOfPositionAnswer(d, deadlineMs));
    d.platform.line->purgeInput();
    return true;
  }
  return false;
}

}  // namespace

std::pair<std::string, std::string> ansiColorCodes(Door& d, int16_t foreground,
                                                   int16_t background) {
  return ansiColorCodes(d.caller.color, foreground, background);
}

namespace {

// The caller's side first: the caller waits on it, the console is drawn at the next wait. A
// carrier lost in the send is handled once the console has its part too.
template <typename Mirror>
void writeSides(Door& d, std::string_view lineBytes, Mirror mirror) {
  const bool lost = !d.caller.localMode && sendFindsCarrierLost(d, lineBytes);
  if (d.caller.localDisplay) mirror();
  if (lost) reportCarrierLoss(d);
}

}  // namespace

void writeBothScreens(Door& d, std::string_view bytes, std::string_view lineTail,
                      std::string_view consoleTail) {
  const auto mirror = [&] {
    d.console.write(bytes);
    d.console.write(consoleTail);
  };
  if (lineTail.empty()) return writeSides(d, bytes, mirror);
  std::string line;
  line.reserve(bytes.size() + lineTail.size());
  line += bytes;
  line += lineTail;
  writeSides(d, line, mirror);
}

size_t writeBothScreensAsTaken(Door& d, std::string_view bytes) {
  size_t taken = bytes.size();
  if (!d.caller.localMode) {
    const size_t sent = sendSomeToCaller(d, bytes);
    if (sent != 0) taken = sent;  // 0: the line is gone and the call goes on without it
  }
  if (d.caller.localDisplay) d.console.write(bytes.substr(0, taken));
  return taken;
}

namespace {

// One piece as showAll takes it: a view of the text, so that nothing is copied to show it.
struct PieceView {
  std::string_view text;
  bool markup = false;
  int16_t fg = -1;
};

// The bytes of one show put together: on the stack while they fit (a typed letter's echo, a
// prompt), in a string beyond that.
class ShowBytes {
 public:
  void add(std::string_view bytes) {
    if (large_.empty() && used_ + bytes.size() <= sizeof small_) {
      std::copy(bytes.begin(), bytes.end(), small_ + used_);
      used_ += bytes.size();
      return;
    }
    addLarge(bytes);
  }
  // A row or column (1-999) in decimal.
  void addNumber(int n) {
    char digits[3];
    size_t count = 0;
    if (n >= 100) digits[count++] = static_cast<char>('0' + n / 100 % 10);
    if (n >= 10) digits[count++] = static_cast<char>('0' + n / 10 % 10);
    digits[count++] = static_cast<char>('0' + n % 10);
    add({digits, count});
  }
  std::string_view view() const {
    return large_.empty() ? std::string_view(small_, used_) : large_;
  }

 private:
  void addLarge(std::string_view bytes) {
    if (large_.empty()) large_.assign(small_, used_);
    large_ += bytes;
  }

  char small_[192];
  size_t used_ = 0;
  std::string large_;
};

// What a show sends and mirrors: the text in its two forms, and for a text that shows as it is
// (one piece, no markers, no blink, no case to fold) the colour code before it and the colours
// that code selects, so that the console is told what the codes do.
struct ShowForms {
  ColorCodeParts code;                     // before `ansi` (empty: `ansi` begins with its own)
  std::string_view ansi;                   // the colour form
  std::string_view plain;                  // the plain form
  std::optional<Console::Colours> placed;  // a text as it is: the colours it shows in
};

// Where the text goes: the row and column asked for, kept on the screen, or the column that
// centres a text of `plainLength` characters.
void placeCursor(Door& d, const TextOptions& o, int plainLength) {
  if (o.row != 0) d.st.cursorRow = o.row;
  if (o.column != 0) d.st.cursorColumn = o.column;
  clampCursor(d);
  if (o.centre && plainLength <= kLastColumn) {
    const int spare = kLastColumn - plainLength;
    d.st.cursorColumn = static_cast<int16_t>(spare < 2 ? 1 : spare / 2);
  }
}

// The cursor move, the colour code, the text and the reset to the caller's line, then the bell
// and the step back, which are the caller's alone; the console gets the rest.
void sendShow(Door& d, const TextOptions& o, const ShowForms& f) {
  const int plainLength = static_cast<int>(f.plain.size());
  placeCursor(d, o, plainLength);
  ShowBytes out;
  if (d.caller.ansi) {
    out.add(controlStart());
    out.addNumber(d.st.cursorRow);
    out.add(moveSeparator());
    out.addNumber(d.st.cursorColumn);
    out.add(moveEnd());
    if (d.caller.color) {
      out.add(f.code.foreground);
      out.add(f.code.background);
      out.add(f.ansi);
    } else {
      out.add(f.plain);
    }
    out.add(ansiReset());
  } else {
    out.add(f.plain);
  }
  const size_t shown = out.view().size();
  if (o.beep) out.add(bell());
  if (o.stepBack) out.add(stepBack());

  writeSides(d, out.view(), [&] {
    d.console.moveTo(d.st.cursorRow, d.st.cursorColumn);
    // The caller's terminal was left reset by the previous output; the mirror starts there too,
    // not from the white of the last step (a blink code such as ESC [5;32;40m keeps boldness).
    if (d.caller.ansi) d.console.setAttr(kGreyOnBlack);
    if (!f.placed || !d.caller.ansi) return d.console.write(out.view().substr(0, shown));
    // The console is told what the codes do instead of reading the codes just made.
    d.console.writePlaced(d.st.cursorRow, d.st.cursorColumn,
                          d.caller.color ? f.placed : std::nullopt, f.plain);
  });
  d.st.cursorColumn = static_cast<int16_t>(std::min(kLastColumn, d.st.cursorColumn + plainLength));
  if (o.newLine) newLines(d, 1);
  d.console.setAttr(kWhiteOnBlack);
}

// A text as it is: nothing is built, the piece itself follows its colour code. (A typed
// letter's echo comes this way.)
void showAsItIs(Door& d, const PieceView& piece, const TextOptions& o) {
  const auto [fg, bg] = shownColours(piece.fg < 0 ? o.fg : piece.fg, o.bg);
  sendShow(d, o,
           {.code = colorCodeParts(d.caller.color, fg, bg),
            .ansi = piece.text,
            .plain = piece.text,
            .placed = Console::Colours{fg, bg}});
}

// Any other text: its pieces translated, each with its own colour code, and put together.
void showTranslated(Door& d, std::span<const PieceView> pieces, const TextOptions& o) {
  MarkupForms built;
  for (const PieceView& piece : pieces) {
    std::string folded;
    std::string_view text = piece.text;
    if (o.caseFold != CaseFold::none) {
      folded = o.caseFold == CaseFold::upper ? base::toUpper(text) : base::toLower(text);
      text = folded;
    }
    MarkupForms part = translateMarkup(text, {.fg = piece.fg < 0 ? o.fg : piece.fg,
                                              .bg = o.bg,
                                              .blink = o.blink,
                                              .markup = piece.markup,
                                              .color = d.caller.color});
    built.ansi += part.ansi;
    built.plain += part.plain;
  }
  sendShow(d, o, {.code = {}, .ansi = built.ansi, .plain = built.plain, .placed = std::nullopt});
}

void showAll(Door& d, std::span<const PieceView> pieces, const TextOptions& o) {
  trapErrors(d, [&] {
    d.st.location = kLocShowText;
    if (pieces.size() == 1 && !pieces[0].markup && !o.blink && o.caseFold == CaseFold::none)
      return showAsItIs(d, pieces[0], o);
    showTranslated(d, pieces, o);
  });
}

}  // namespace

void showText(Door& d, std::string_view text, const TextOptions& o) {
  const PieceView piece{.text = text, .markup = o.markup};
  showAll(d, {&piece, 1}, o);
}

void showPieces(Door& d, const std::vector<TextPiece>& pieces, const TextOptions& o) {
  std::vector<PieceView> views;
  views.reserve(pieces.size());
  for (const TextPiece& p : pieces) views.push_back({p.text, p.markup, p.fg});
  showAll(d, views, o);
}

void newLines(Door& d, int16_t count) {
  trapErrors(d, [&] {
    if (count < 1) return;
    d.st.location = kLocShowText;
    for (int i = 0; i < count; ++i) {
      writeBothScreens(d, "\r\n");
      ++d.st.cursorRow;
      if (d.st.cursorRow > kLastRow) {
        // The caller's terminal has rows below the text area: scroll them so row 23 is free.
        if (!d.caller.localMode) sendToCaller(d, scrollPastTextRows(d));
        d.st.cursorRow = kLastRow;
      }
    }
    d.st.cursorColumn = 1;
  });
}

void clearScreen(Door& d, int16_t background) {
  trapErrors(d, [&] {
    d.st.location = kLocShowText;
    int bg = background;
    if (bg >= 8 && bg <= 15)
      bg -= 8;
    else if (bg >= 16 && bg <= 23)
      bg -= 16;
    else if (bg >= 24 && bg <= 31)
      bg -= 24;
    else if (bg >= 32 || bg < 0)
      bg = 0;
    d.st.cursorRow = 1;
    d.st.cursorColumn = 1;
    // The erase leaves the cursor where it was on xterm-family terminals: home it as well.
    const std::string clear = colorCode(d.caller.color, 15, bg) + "\x1b[2J\x1b[H";
    if (d.caller.ansi) {
      if (d.caller.localDisplay) d.console.moveTo(1, 1);
      writeBothScreens(d, clear);
    } else {
      // A form feed for the caller; the console is blanked in the background asked for.
      if (!d.caller.localMode) sendToCaller(d, "\f");
      if (d.caller.localDisplay) d.console.clear(static_cast<uint8_t>((bg << 4) | kWhiteOnBlack));
    }
    redrawStatusRows(d);
  });
}

void detectAnsi(Door& d) {
  trapErrors(d, [&] {
    d.st.location = kLocShowText;
    if (d.caller.localMode) {
      d.caller.ansi = true;
      return;
    }
    // The query is asked from the far corner, which the terminal clamps to its last row and
    // column, so the answer gives its size; the cursor then goes back where the door has it.
    const std::string query = "\x1b[999;999H\x1b[6n\x1b[" + std::to_string(d.st.cursorRow) + ";" +
                              std::to_string(d.st.cursorColumn) + "H";
    // Each attempt ends as soon as the answer is in, or after its two seconds.
    for (int attempt = 0; attempt < 2; ++attempt) {
      d.platform.line->purgeInput();
      sendToCaller(d, query);
      if (positionAnswered(d, d.platform.clock->monotonicMs() + kAnswerWaitMs)) return;
    }
  });
}

}  // namespace door
