// The local console: an 80x25 grid of CP437 cells fed by an ANSI interpreter. Rows 1-23 scroll;
// rows 24-25 hold the status rows and are reached only in full-screen mode. 1-based coordinates.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace door {

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;  // bit 7 blink, bits 4-6 background, bits 0-3 foreground
  bool operator==(const Cell&) const = default;
};

inline constexpr int kConsoleRows = 25;
inline constexpr int kConsoleCols = 80;
inline constexpr int kTextRows = 23;

using ScreenCells = std::array<Cell, kConsoleRows * kConsoleCols>;

class Console {
 public:
  Console();

  // Interprets bytes as a terminal would: printable CP437 at the cursor, CR, LF, BS, BEL, FF,
  // TAB and the ANSI sequences (CSI H f A B C D J K m s u, DSR ignored); unknown sequences are
  // dropped. Writing past column 80 wraps; a line feed at the bottom of the scrolling rows
  // scrolls them.
  void write(std::string_view bytes);

  // Does what writing ESC [ row ; col f, then ESC [ b ; 3x ; 4y m for the colours when given
  // (b 1 for a bright foreground, else 0; x and y their ANSI numbers), then `text`, then ESC [0m
  // does, without reading the codes: for texts whose codes the door has just made itself.
  struct Colours {
    int foreground;  // PC colour 0-15
    int background;  // PC colour 0-7
  };
  void writePlaced(int row, int col, std::optional<Colours> colours, std::string_view text);

  // Cursor (1-based), clamped to the grid.
  void moveTo(int row, int col);
  int row() const { return row_; }
  int col() const { return col_; }
  void setCursorVisible(bool visible);
  bool cursorVisible() const { return cursorVisible_; }

  // Current attribute for written characters.
  void setAttr(uint8_t attr) { attr_ = attr; }
  uint8_t attr() const { return attr_; }

  // Full screen: all 25 rows are reachable and scroll together; when off, the scrolling region
  // (and everything the interpreter reaches) is the text rows 1-23.
  void setFullScreen(bool full) { fullScreen_ = full; }
  bool fullScreen() const { return fullScreen_; }

  // Rows of the scrolling region outside full-screen mode: 23 for the local console; a model of
  // a caller's 24-row terminal sets 24. Clamped to 1-25.
  void setTextRows(int rows);
  int textRows() const { return textRows_; }

  // Blanks rows 1-23 (or all 25 in full-screen mode) in `attr` and homes the cursor.
  void clear(uint8_t attr);
  // Blanks every row, status rows included, and homes the cursor.
  void clearAll(uint8_t attr);
  // Starts a new line in the scrolling rows (CR LF).
  void newLine();

  // Direct cell access (no interpretation); out-of-grid positions are ignored / read as blank.
  void put(int row, int col, Cell cell);
  Cell at(int row, int col) const;
  const ScreenCells& cells() const { return cells_; }
  void restore(const ScreenCells& cells) {
    cells_ = cells;
    ++generation_;
  }

  // Grows whenever a cell, the cursor or its visibility changes; lets renderers skip idle passes.
  uint64_t generation() const { return generation_; }
  // Bells rung so far (the renderer sounds them).
  int bells() const { return bells_; }

  // Parser states (public only so the transition table can name them).
  enum class State : uint8_t { Ground, Escape, CsiEntry, CsiParam, CsiIgnore };

 private:
  void step(uint8_t byte);
  void execute(uint8_t ch);
  void printable(uint8_t ch);
  void lineFeed();
  void scrollUp();
  void blank(int row, int fromCol, int toCol, uint8_t attr);
  int bottomRow() const { return fullScreen_ ? kConsoleRows : textRows_; }
  void csiDispatch(uint8_t final);
  void sgr();
  // SGR with these parameters, as if they had been read.
  void sgrOf(std::initializer_list<int> params);
  int param(int index, int fallback, int lo, int hi) const;

  int row_ = 1;
  int col_ = 1;
  uint8_t attr_ = 0x07;
  bool fullScreen_ = false;
  int textRows_ = kTextRows;
  bool cursorVisible_ = true;
  bool pendingWrap_ = false;
  bool reversed_ = false;
  int savedRow_ = 1;
  int savedCol_ = 1;
  uint64_t generation_ = 0;
  int bells_ = 0;

  // Parser state.
  State state_ = State::Ground;
  static constexpr int kMaxParams = 16;
  static constexpr int kMaxParamValue = 9999;
  std::array<int, kMaxParams> params_{};  // -1: not given
  int paramCount_ = 0;
  uint8_t privateMarker_ = 0;

  // Last: the cursor and the parser, which every show touches, stay on the lines before it.
  ScreenCells cells_{};
};

}  // namespace door
