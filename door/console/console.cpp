// The local console grid (console rows 1-25) and its table-driven ANSI interpreter.
#include "door/console/console.h"

#include <algorithm>
#include <utility>

#include "door/console/attribute.h"

namespace door {

namespace {

using State = Console::State;

enum class Action : uint8_t {
  Ignore,     // drop the byte
  Print,      // a printable CP437 character
  Execute,    // a C0 control (CR, LF, BS, BEL, FF, TAB; others ignored)
  Clear,      // start of a control sequence: forget parameters
  Digit,      // a parameter digit
  Separator,  // ';' between parameters
  Marker,     // a private marker ('<' '=' '>' '?') right after CSI
  Dispatch,   // the final byte of a control sequence
};

// An entry that buildTable() leaves unset drops its byte and returns to Ground.
struct Entry {
  Action action = Action::Ignore;
  State next = State::Ground;
};

// Must equal the number of Console::State values, since a state's number is its row in the table.
constexpr int kStates = 5;
using Table = std::array<std::array<Entry, 256>, kStates>;

// Both ends are included, and a later call overwrites an earlier one. So buildTable() sets the
// broad ranges first and the exceptions after them.
constexpr void setRange(Table& t, State s, int lo, int hi, Action a, State next) {
  for (int b = lo; b <= hi; ++b) t[static_cast<int>(s)][b] = Entry{a, next};
}

// Transitions shared by every state inside a sequence: C0 controls act at once, CAN and SUB
// abandon the sequence, ESC starts a new one, bytes from 0x80 up abandon it.
constexpr void setCommon(Table& t, State s) {
  // The state stays the same, so a control inside a sequence does not end it: ESC [ 1 CR 2 m
  // performs the CR and then reads the parameter as 12.
  setRange(t, s, 0x00, 0x1F, Action::Execute, s);
  setRange(t, s, 0x18, 0x18, Action::Ignore, State::Ground);
  setRange(t, s, 0x1A, 0x1A, Action::Ignore, State::Ground);
  setRange(t, s, 0x1B, 0x1B, Action::Ignore, State::Escape);
  setRange(t, s, 0x7F, 0x7F, Action::Ignore, s);
  setRange(t, s, 0x80, 0xFF, Action::Ignore, State::Ground);
}

constexpr Table buildTable() {
  Table t{};
  setRange(t, State::Ground, 0x00, 0x1F, Action::Execute, State::Ground);
  setRange(t, State::Ground, 0x1B, 0x1B, Action::Ignore, State::Escape);
  setRange(t, State::Ground, 0x20, 0xFF, Action::Print, State::Ground);

  setCommon(t, State::Escape);
  setRange(t, State::Escape, 0x20, 0x2F, Action::Ignore, State::Escape);  // intermediates
  setRange(t, State::Escape, 0x30, 0x7E, Action::Ignore, State::Ground);  // ESC x: dropped
  // Has to follow the range above, which covers '[' as well and would otherwise drop it.
  setRange(t, State::Escape, '[', '[', Action::Clear, State::CsiEntry);

  for (State s : {State::CsiEntry, State::CsiParam}) {
    setCommon(t, s);
    setRange(t, s, 0x20, 0x2F, Action::Ignore, State::CsiIgnore);
    setRange(t, s, '0', '9', Action::Digit, State::CsiParam);
    setRange(t, s, ':', ':', Action::Ignore, State::CsiIgnore);
    setRange(t, s, ';', ';', Action::Separator, State::CsiParam);
    setRange(t, s, 0x3C, 0x3F, Action::Ignore, State::CsiIgnore);
    setRange(t, s, 0x40, 0x7E, Action::Dispatch, State::Ground);
  }
  // Replaces the CsiIgnore entries set in the loop, for CsiEntry only: ESC [ ? 25 h is read, while
  // ESC [ 2 ? 5 h is swallowed up to its final byte.
  setRange(t, State::CsiEntry, 0x3C, 0x3F, Action::Marker, State::CsiParam);

  setCommon(t, State::CsiIgnore);
  setRange(t, State::CsiIgnore, 0x20, 0x3F, Action::Ignore, State::CsiIgnore);
  setRange(t, State::CsiIgnore, 0x40, 0x7E, Action::Ignore, State::Ground);
  return t;
}

constexpr Table kTable = buildTable();

// Row 1, column 1 is cell 0 and row 25, column 80 is cell 1999. Nothing is checked here, so
// callers must pass a position inside the grid.
constexpr int index(int row, int col) {
  return (row - 1) * kConsoleCols + (col - 1);
}

}  // namespace

Console::Console() {
  params_.fill(-1);
}

// The parser's state outlives the call, so a sequence may be split between two writes. The
// generation grows once per call, not once per byte.
void Console::write(std::string_view bytes) {
  if (bytes.empty()) return;
  for (char c : bytes) step(static_cast<uint8_t>(c));
  ++generation_;
}

void Console::writePlaced(int row, int col, std::optional<Colours> colours, std::string_view text) {
  // Each sequence begins with ESC, which ends whatever sequence was under way.
  state_ = State::Ground;
  privateMarker_ = 0;
  // Clamped to the scrolling region as ESC [ H is, whereas moveTo() reaches all 25 rows.
  row_ = std::clamp(row, 1, bottomRow());
  col_ = std::clamp(col, 1, kConsoleCols);
  pendingWrap_ = false;
  if (colours) {
    // Bright yellow on blue (14 on 1) becomes 1, 33, 44: the map turns PC 6 into ANSI 3 and PC 1
    // into ANSI 4.
    sgrOf({colours->foreground >= 8 ? 1 : 0, 30 + kAnsiPcColour[colours->foreground & 7],
           40 + kAnsiPcColour[colours->background & 7]});
  }
  for (char c : text) step(static_cast<uint8_t>(c));
  // If the text broke off inside a sequence, the next write would otherwise be read as the rest of
  // it.
  state_ = State::Ground;
  privateMarker_ = 0;
  sgrOf({0});
  ++generation_;
}

// Overwrites the parser's own parameters, so it must not run in the middle of a sequence;
// writePlaced() sets Ground first. The list may hold at most kMaxParams values, as the copy does
// not check.
void Console::sgrOf(std::initializer_list<int> params) {
  params_.fill(-1);
  std::copy(params.begin(), params.end(), params_.begin());
  paramCount_ = static_cast<int>(params.size());
  sgr();
}

void Console::step(uint8_t byte) {
  const Entry e = kTable[static_cast<int>(state_)][byte];
  switch (e.action) {
    case Action::Ignore:
      break;
    case Action::Print:
      printable(byte);
      break;
    case Action::Execute:
      execute(byte);
      break;
    case Action::Clear:
      params_.fill(-1);
      paramCount_ = 0;
      privateMarker_ = 0;
      break;
    case Action::Digit: {
      if (paramCount_ == 0) paramCount_ = 1;
      const int i = paramCount_ - 1;
      // Digits of a seventeenth or later parameter are dropped. The limit on the value keeps a
      // long run of digits from overflowing the int.
      if (i < kMaxParams) {
        const int v = params_[i] < 0 ? 0 : params_[i];
        params_[i] = std::min(v * 10 + (byte - '0'), kMaxParamValue);
      }
      break;
    }
    case Action::Separator:
      if (paramCount_ == 0) paramCount_ = 1;
      // The count stops one past the array, which marks the surplus without indexing it. ESC [ ; 5
      // H leaves parameter 0 at -1 and sets parameter 1 to 5, so the cursor goes to row 1, column
      // 5.
      paramCount_ = std::min(paramCount_ + 1, kMaxParams + 1);
      break;
    case Action::Marker:
      privateMarker_ = byte;
      break;
    case Action::Dispatch:
      csiDispatch(byte);
      break;
  }
  state_ = e.next;
}

void Console::execute(uint8_t ch) {
  switch (ch) {
    case 7:
      ++bells_;
      break;
    case 8:
      if (col_ > 1) --col_;
      pendingWrap_ = false;
      break;
    case 9:
      // Stops are at columns 9, 17 and so on: column 1 goes to 9, column 9 to 17, and from 73 on
      // the cursor stops at 80.
      col_ = std::min(kConsoleCols, ((col_ - 1) / 8 + 1) * 8 + 1);
      pendingWrap_ = false;
      break;
    case 10:
      lineFeed();
      break;
    case 12:
      clear(attr_);
      break;
    case 13:
      col_ = 1;
      pendingWrap_ = false;
      break;
    default:
      break;
  }
}

void Console::printable(uint8_t ch) {
  // The wrap waits for the next printable character. A full 80-character line followed by CR LF
  // therefore moves down one row, not two.
  if (pendingWrap_) {
    col_ = 1;
    lineFeed();
  }
  cells_[index(row_, col_)] = Cell{ch, attr_};
  if (col_ == kConsoleCols) {
    pendingWrap_ = true;
  } else {
    ++col_;
  }
}

void Console::lineFeed() {
  pendingWrap_ = false;
  // Only the region's bottom row scrolls. A cursor that moveTo() put below it steps down without
  // scrolling and stays on row 25.
  if (row_ == bottomRow()) {
    scrollUp();
  } else if (row_ < kConsoleRows) {
    ++row_;
  }
}

void Console::scrollUp() {
  const int bottom = bottomRow();
  // Rows 2 to bottom move up by one. The ranges overlap, which a forward copy allows because the
  // target starts before the source; with 25 rows the source ends exactly at the end of the cells.
  std::copy(cells_.begin() + index(2, 1), cells_.begin() + index(bottom + 1, 1),
            cells_.begin() + index(1, 1));
  blank(bottom, 1, kConsoleCols, attr_);
}

void Console::blank(int row, int fromCol, int toCol, uint8_t attr) {
  if (row < 1 || row > kConsoleRows) return;
  fromCol = std::max(fromCol, 1);
  toCol = std::min(toCol, kConsoleCols);
  for (int c = fromCol; c <= toCol; ++c) cells_[index(row, c)] = Cell{' ', attr};
}

// The fallback stands in for a parameter left out, while a given 0 is raised to `lo`: ESC [ 0 A
// moves up one row, just as ESC [ A does.
int Console::param(int i, int fallback, int lo, int hi) const {
  int v = fallback;
  if (i < std::min(paramCount_, kMaxParams) && params_[i] >= 0) v = params_[i];
  return std::clamp(v, lo, hi);
}

void Console::csiDispatch(uint8_t final) {
  const int bottom = bottomRow();
  // Of the private sequences only ?25h and ?25l act, showing and hiding the cursor. The rest end
  // here, so that ESC [ ? 2 J, for one, does not erase the screen.
  if (privateMarker_ != 0) {
    if (privateMarker_ == '?' && (final == 'h' || final == 'l') && paramCount_ == 1 &&
        params_[0] == 25)
      cursorVisible_ = final == 'h';
    return;
  }
  switch (final) {
    case 'H':
    case 'f':
      row_ = param(0, 1, 1, bottom);
      col_ = param(1, 1, 1, kConsoleCols);
      break;
    case 'A':
      row_ = std::max(1, row_ - param(0, 1, 1, kConsoleRows));
      break;
    case 'B':
      // Without the test, the min would pull a cursor on a status row back up into the region.
      if (row_ < bottom) row_ = std::min(bottom, row_ + param(0, 1, 1, kConsoleRows));
      break;
    case 'C':
      col_ = std::min(kConsoleCols, col_ + param(0, 1, 1, kConsoleCols));
      break;
    case 'D':
      col_ = std::max(1, col_ - param(0, 1, 1, kConsoleCols));
      break;
    case 'J': {
      const int mode = param(0, 0, 0, kMaxParamValue);
      if (row_ > bottom) break;  // the status rows are not the caller's to erase
      if (mode == 0) {
        blank(row_, col_, kConsoleCols, attr_);
        for (int r = row_ + 1; r <= bottom; ++r) blank(r, 1, kConsoleCols, attr_);
      } else if (mode == 1) {
        for (int r = 1; r < row_; ++r) blank(r, 1, kConsoleCols, attr_);
        blank(row_, 1, col_, attr_);
      } else if (mode == 2) {
        for (int r = 1; r <= bottom; ++r) blank(r, 1, kConsoleCols, attr_);
        row_ = 1;
        col_ = 1;
      }
      break;
    }
    case 'K': {
      const int mode = param(0, 0, 0, kMaxParamValue);
      if (mode == 0) blank(row_, col_, kConsoleCols, attr_);
      if (mode == 1) blank(row_, 1, col_, attr_);
      if (mode == 2) blank(row_, 1, kConsoleCols, attr_);
      break;
    }
    case 'm':
      sgr();
      return;  // colours leave the cursor and a pending wrap alone
    case 's':
      savedRow_ = row_;
      savedCol_ = col_;
      break;
    case 'u':
      // The row may have been saved in full-screen mode or on a status row, so it is limited to
      // the region as it is now. The column was in range when saved.
      row_ = std::min(savedRow_, bottom);
      col_ = savedCol_;
      break;
    default:
      return;  // 6n and everything unknown: dropped
  }
  // Any sequence that reaches this point cancels a waiting wrap, so the next character lands at
  // the cursor instead of on a new line.
  pendingWrap_ = false;
}

// Takes attr_ apart, applies the parameters from left to right and packs the result again, so
// later codes build on earlier ones.
void Console::sgr() {
  int fg = attr_ & 0x0F;
  int bg = (attr_ >> 4) & 0x07;
  bool blinking = (attr_ & 0x80) != 0;
  // ESC [ m has no parameters but still runs once; params_[0] is then -1 and counts as 0, a full
  // reset.
  const int count = std::max(1, std::min(paramCount_, kMaxParams));
  for (int i = 0; i < count; ++i) {
    const int p = params_[i] < 0 ? 0 : params_[i];
    if (p == 0) {
      fg = 7;
      bg = 0;
      blinking = false;
      reversed_ = false;
    } else if (p == 1) {
      fg |= 8;
    } else if (p == 22) {
      fg &= 7;
    } else if (p == 5) {
      blinking = true;
    } else if (p == 25) {
      blinking = false;
    } else if ((p == 7 && !reversed_) || (p == 27 && reversed_)) {
      const int low = fg & 7;
      fg = (fg & 8) | bg;
      bg = low;
      reversed_ = p == 7;
    } else if (p >= 30 && p <= 37) {
      // Keeps the bright bit, so 1;31 and 31;1 both give PC colour 12.
      fg = (fg & 8) | kAnsiPcColour[p - 30];
    } else if (p == 39) {
      fg = (fg & 8) | 7;
    } else if (p >= 40 && p <= 47) {
      bg = kAnsiPcColour[p - 40];
    } else if (p == 49) {
      bg = 0;
    }
  }
  attr_ = static_cast<uint8_t>((blinking ? 0x80 : 0) | (bg << 4) | fg);
}

// Reaches the status rows even outside full-screen mode, which the cursor sequences cannot do from
// within the text rows.
void Console::moveTo(int row, int col) {
  row_ = std::clamp(row, 1, kConsoleRows);
  col_ = std::clamp(col, 1, kConsoleCols);
  pendingWrap_ = false;
  ++generation_;
}

void Console::setCursorVisible(bool visible) {
  // Compared before the assignment, so setting the same visibility again does not make renderers
  // draw.
  if (visible != cursorVisible_) ++generation_;
  cursorVisible_ = visible;
}

void Console::setTextRows(int rows) {
  // The cursor is not moved, even when it now lies below the region; lineFeed() and csiDispatch()
  // allow for that.
  textRows_ = std::clamp(rows, 1, kConsoleRows);
}

void Console::clear(uint8_t attr) {
  // `attr` colours only the blanked cells; attr_, used for the text that follows, is unchanged.
  for (int r = 1; r <= bottomRow(); ++r) blank(r, 1, kConsoleCols, attr);
  row_ = 1;
  col_ = 1;
  pendingWrap_ = false;
  ++generation_;
}

void Console::clearAll(uint8_t attr) {
  for (int r = 1; r <= kConsoleRows; ++r) blank(r, 1, kConsoleCols, attr);
  row_ = 1;
  col_ = 1;
  pendingWrap_ = false;
  ++generation_;
}

// Bypasses the parser, so a sequence half read by write() is still pending afterwards.
void Console::newLine() {
  col_ = 1;
  lineFeed();
  ++generation_;
}

void Console::put(int row, int col, Cell cell) {
  // index() would turn column 81 into the first cell of the next row, so each coordinate is
  // checked by itself.
  if (row < 1 || row > kConsoleRows || col < 1 || col > kConsoleCols) return;
  cells_[index(row, col)] = cell;
  ++generation_;
}

Cell Console::at(int row, int col) const {
  if (row < 1 || row > kConsoleRows || col < 1 || col > kConsoleCols) return Cell{};
  return cells_[index(row, col)];
}

}  // namespace door
