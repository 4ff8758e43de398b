// Tests of the local console's grid and ANSI interpreter (console rows 1-25).
#include "door/console/console.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "door/console/attribute.h"

namespace door {
namespace {

// Trailing blanks are cut, so a wholly blank row gives "" and a full row of 80 ends with the
// character in column 80. Colours are not part of the result; tests that care about them read the
// cell with at().
std::string rowText(const Console& c, int row) {
  std::string s;
  for (int col = 1; col <= kConsoleCols; ++col) s += static_cast<char>(c.at(row, col).ch);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Fills the whole grid, status rows included, with one character.
void fill(Console& c, char ch, uint8_t attr = 0x07) {
  // The cells are placed with put() rather than write(), which reaches rows 24 and 25 without
  // full-screen mode and leaves the cursor where it was.
  for (int r = 1; r <= kConsoleRows; ++r)
    for (int col = 1; col <= kConsoleCols; ++col)
      c.put(r, col, Cell{static_cast<uint8_t>(ch), attr});
}

TEST(ConsoleTest, CursorSequencesMoveAndClampInsideTheTextRows) {
  struct Case {
    const char* name;
    std::string bytes;
    bool fullScreen;
    int row, col;
  };
  // Most cases first place the cursor with CUP and then try one move. Down 9 from row 20 would be
  // 29 and stops at 23, the last text row. Tab stops lie at 9, 17 and so on, so a tab from 79
  // would reach 81 and stops at 80. The parameter of 5000 nines has to end at the same limit
  // instead of overflowing.
  const Case cases[] = {
      {"CUP", "\x1b[5;10H", false, 5, 10},
      {"HVP", "\x1b[7;3f", false, 7, 3},
      {"home", "\x1b[5;10H\x1b[H", false, 1, 1},
      {"missing row", "\x1b[;7H", false, 1, 7},
      {"zero is one", "\x1b[0;0H", false, 1, 1},
      {"past the text rows", "\x1b[99;99H", false, 23, 80},
      {"full screen reaches 25", "\x1b[99;99H", true, 25, 80},
      {"up", "\x1b[10;10H\x1b[3A", false, 7, 10},
      {"up stops at 1", "\x1b[2;10H\x1b[9A", false, 1, 10},
      {"down stops at 23", "\x1b[20;10H\x1b[9B", false, 23, 10},
      {"down default 1", "\x1b[20;10H\x1b[B", false, 21, 10},
      {"right stops at 80", "\x1b[5;75H\x1b[20C", false, 5, 80},
      {"left", "\x1b[5;75H\x1b[5D", false, 5, 70},
      {"left stops at 1", "\x1b[5;3H\x1b[9D", false, 5, 1},
      {"save and restore", "\x1b[4;9H\x1b[s\x1b[20;1H\x1b[u", false, 4, 9},
      {"CR", "\x1b[4;9H\r", false, 4, 1},
      {"LF keeps the column", "\x1b[4;9H\n", false, 5, 9},
      {"BS", "\x1b[4;9H\b", false, 4, 8},
      {"BS at column 1", "\x1b[4;1H\b", false, 4, 1},
      {"TAB", "\x1b[4;1H\t", false, 4, 9},
      {"TAB from 9", "\x1b[4;9H\t", false, 4, 17},
      {"TAB at the end", "\x1b[4;79H\t", false, 4, 80},
      {"huge parameter", "\x1b[" + std::string(5000, '9') + ";2H", false, 23, 2},
      {"DSR ignored", "\x1b[5;5H\x1b[6n", false, 5, 5},
  };
  for (const Case& c : cases) {
    // A new console per case keeps the cursor and the saved position of one case out of the next.
    Console con;
    con.setFullScreen(c.fullScreen);
    con.write(c.bytes);
    EXPECT_EQ(con.row(), c.row) << c.name;
    EXPECT_EQ(con.col(), c.col) << c.name;
  }
}

// The attribute byte holds blink in 0x80, the background in bits 4-6, brightness in 0x08 and the
// foreground in bits 0-2. ANSI and PC numbering swap red and blue: 1;31;40 is bright (8) plus red
// (4), giving 0x0C. Reverse swaps the two colours, 0x24 to 0x42, while 39;49 restores the default
// colours but leaves bold on, hence 0x0F.
TEST(ConsoleTest, SgrSetsThePcAttribute) {
  struct Case {
    std::string bytes;
    uint8_t attr;
  };
  const Case cases[] = {
      {"\x1b[1;31;40m", 0x0C},
      {"\x1b[0;34;47m", 0x71},
      {"\x1b[0;33;46m", 0x36},
      {"\x1b[1;37;40m\x1b[5;37;40m", 0x8F},  // a bright colour that blinks keeps its brightness
      {"\x1b[5;32;44m", 0x92},
      {"\x1b[1;36;41m\x1b[m", 0x07},
      {"\x1b[1;36;41m\x1b[0m", 0x07},
      {"\x1b[1;36;41m\x1b[39;49m", 0x0F},
      {"\x1b[0;31;42m", 0x24},
      {"\x1b[0;31;42m\x1b[7m", 0x42},
      {"\x1b[1;31;40m\x1b[99m", 0x0C},  // unknown attribute ignored
  };
  for (const Case& c : cases) {
    Console con;
    con.write(c.bytes);
    // The attribute is read from a printed cell, which also shows that the sequences took up no
    // cell: X has to land at 1,1.
    con.write("X");
    EXPECT_EQ(con.at(1, 1).attr, c.attr) << testing::PrintToString(c.bytes);
    EXPECT_EQ(con.at(1, 1).ch, 'X');
  }
}

// The cursor stands at 10,20, and its own cell belongs to the erased stretch in both directions.
// Blanks take the current attribute, here 0x17 for white on blue, and rows 24 and 25 keep their x.
TEST(ConsoleTest, EraseDisplayAndLineStayInsideTheTextRows) {
  struct Case {
    const char* seq;
    int firstRow, firstCol, lastRow, lastCol;  // the blanked stretch, in reading order
  };
  const Case cases[] = {
      {"\x1b[J", 10, 20, 23, 80}, {"\x1b[0J", 10, 20, 23, 80}, {"\x1b[1J", 1, 1, 10, 20},
      {"\x1b[2J", 1, 1, 23, 80},  {"\x1b[K", 10, 20, 10, 80},  {"\x1b[1K", 10, 1, 10, 20},
      {"\x1b[2K", 10, 1, 10, 80},
  };
  for (const Case& c : cases) {
    Console con;
    fill(con, 'x');
    con.write("\x1b[10;20H\x1b[0;37;44m");
    con.write(c.seq);
    for (int r = 1; r <= kConsoleRows; ++r) {
      for (int col = 1; col <= kConsoleCols; ++col) {
        // Row and column become one number in reading order, which works because a column stays
        // below 100. Erasing to the end of the display covers 1020 to 2380, so row 24, starting at
        // 2401, is outside.
        const int pos = r * 100 + col;
        const bool inside =
            pos >= c.firstRow * 100 + c.firstCol && pos <= c.lastRow * 100 + c.lastCol;
        const Cell cell = con.at(r, col);
        // Adding 1 to the sequence skips its ESC, so the failure message stays readable. ASSERT
        // stops at the first wrong cell instead of reporting up to 2000 of them.
        ASSERT_EQ(cell.ch, inside ? ' ' : 'x') << c.seq + 1 << " at " << r << "," << col;
        if (inside) {
          ASSERT_EQ(cell.attr, 0x17) << c.seq + 1;
        }
      }
    }
  }
}

TEST(ConsoleTest, ClearingTheScreenHomesTheCursor) {
  Console con;
  fill(con, 'x');
  con.write("\x1b[10;20H\x1b[2J");
  EXPECT_EQ(con.row(), 1);
  EXPECT_EQ(con.col(), 1);
  // The cursor is moved away again first, so its return to row 1 comes from the form feed and not
  // from the earlier erase.
  con.write("\x1b[10;20H\f");
  EXPECT_EQ(con.row(), 1);
  EXPECT_EQ(rowText(con, 23), "");
  EXPECT_EQ(rowText(con, 24), std::string(80, 'x'));
}

TEST(ConsoleTest, FullScreenEraseReachesTheStatusRows) {
  Console con;
  fill(con, 'x');
  // The mode is switched on after the fill, and the same erase that stopped at row 23 before now
  // blanks row 25 as well.
  con.setFullScreen(true);
  con.write("\x1b[2J");
  EXPECT_EQ(rowText(con, 25), "");
}

// The 80th character leaves the cursor at column 80 with a wrap pending. The next printable
// character carries the wrap out: b goes to row 4, column 1, and the cursor ends at column 2.
TEST(ConsoleTest, WritingPastColumn80WrapsOnTheNextPrintable) {
  Console con;
  con.write("\x1b[3;1H" + std::string(80, 'a'));
  EXPECT_EQ(con.row(), 3);
  EXPECT_EQ(con.col(), 80);
  EXPECT_EQ(rowText(con, 4), "");
  con.write("b");
  EXPECT_EQ(rowText(con, 3), std::string(80, 'a'));
  EXPECT_EQ(rowText(con, 4), "b");
  EXPECT_EQ(con.col(), 2);

  // A line end right after column 80 moves one line, not two.
  Console exact;
  // The line end has to use up the pending wrap. If the console had wrapped as soon as column 80
  // was filled, the line feed would move a second time and z would land on row 5.
  exact.write("\x1b[3;1H" + std::string(80, 'a') + "\r\nz");
  EXPECT_EQ(rowText(exact, 4), "z");
}

TEST(ConsoleTest, ScrollingMovesOnlyTheTextRows) {
  Console con;
  for (int col = 1; col <= kConsoleCols; ++col) {
    // Full rows of marks on both status rows show up a scroll that moves or blanks a part of them.
    con.put(24, col, Cell{'S', 0x70});
    con.put(25, col, Cell{'T', 0x70});
  }
  for (int i = 1; i <= 30; ++i) con.write("line " + std::to_string(i) + "\r\n");
  EXPECT_EQ(rowText(con, 1), "line 9");
  EXPECT_EQ(rowText(con, 22), "line 30");
  EXPECT_EQ(rowText(con, 23), "");
  EXPECT_EQ(con.row(), 23);
  EXPECT_EQ(rowText(con, 24), std::string(80, 'S'));
  EXPECT_EQ(rowText(con, 25), std::string(80, 'T'));

  // Wrapping at the bottom right corner scrolls too.
  con.write("\x1b[23;80HXY");
  // X was printed at 23,80 and moved up with the scroll that the wrap of Y caused. Row 22 is
  // therefore 79 blanks and X, and back() reads column 80.
  EXPECT_EQ(rowText(con, 22).back(), 'X');
  EXPECT_EQ(rowText(con, 23), "Y");
  EXPECT_EQ(rowText(con, 24), std::string(80, 'S'));
}

TEST(ConsoleTest, AModelOfA24RowTerminalScrollsRow24) {
  Console caller;
  caller.setTextRows(24);
  // With 24 text rows the first line end moves from row 23 to 24, and the second scrolls. With the
  // usual 23 both would scroll and the text would end on row 21.
  caller.write("\x1b[23;1Hbottom\r\n\r\n");
  EXPECT_EQ(rowText(caller, 22), "bottom");
  EXPECT_EQ(caller.row(), 24);
}

TEST(ConsoleTest, MalformedAndUnknownSequencesAreDroppedWithoutHarm) {
  const std::string junk[] = {
      "\x1b[?1049h",       // private mode other than the cursor
      "\x1b[3J",           // erase mode we do not know
      "\x1b[>c",           // device attributes query
      "\x1b(B",            // character set selection
      "\x1b]0;title\x07",  // operating-system command (its text prints)
      "\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21m",  // many parameters
      "\x1b[" + std::string(3000, ';') + "H",                         // many separators
      "\x1b[1:2m",                                                    // sub-parameters
      "\x1b[12$p",                                                    // intermediate byte
      "\x1b[5\x18",                                                   // cancelled
      "\x1b[5\x9b",  // 8-bit byte inside a sequence
  };
  for (const std::string& j : junk) {
    Console con;
    // The junk starts from a known place, and the sequence after it moves to an absolute position.
    // Text that a dropped sequence leaves on the screen, such as the title, does not matter; what
    // counts is that the parser is ready for the next ESC.
    con.write("\x1b[4;4H");
    con.write(j);
    con.write("\x1b[6;6HOK");
    EXPECT_EQ(con.at(6, 6).ch, 'O') << testing::PrintToString(j);
    EXPECT_EQ(con.at(6, 7).ch, 'K') << testing::PrintToString(j);
    EXPECT_EQ(rowText(con, 24), "") << testing::PrintToString(j);
  }
  // An ESC inside a sequence starts a new one.
  Console con;
  // The unfinished parameter 12 has to be forgotten, or it would disturb the row number 8 that
  // follows.
  con.write("\x1b[12\x1b[8;9HZ");
  EXPECT_EQ(con.at(8, 9).ch, 'Z');
}

TEST(ConsoleTest, BellsAreCountedAndCursorVisibilityFollowsDecTcem) {
  Console con;
  // A bell is counted but takes no cell, so a and b end up side by side.
  con.write("a\ab\a");
  EXPECT_EQ(con.bells(), 2);
  EXPECT_EQ(rowText(con, 1), "ab");
  con.write("\x1b[?25l");
  EXPECT_FALSE(con.cursorVisible());
  con.write("\x1b[?25h");
  EXPECT_TRUE(con.cursorVisible());
}

TEST(ConsoleTest, AnAnsiScreenFileLandsInTheRightCells) {
  // A sysop's CP437 screen: a double-line frame in yellow on blue, a title placed with cursor
  // moves, a red block, then the cursor saved, moved down with CUD and restored.
  std::string screen =
      "\x1b[0m\x1b[2J\x1b[1;33;44m\xC9\xCD\xCD\xCD\xCD\xBB\r\n"
      "\xBA\x1b[4C\xBA\r\n"
      "\xC8\xCD\xCD\xCD\xCD\xBC"
      "\x1b[2;2H\x1b[0;37;44mTIDE"
      "\x1b[5;10H\x1b[0;31m\xDB\xDB\x1b[s\x1b[3B\x1b[1;32mv\x1b[u^"
      "\x1b[10;1H\t\x1b[5;36;40mblink\x1b[0m";  // bold from 1;32 still holds
  Console con;
  // Yellow on blue is 0x1E: bright 8 plus 6, over background 1. The frame's second row skips
  // columns 2 to 5, which TIDE fills later.
  con.write(screen);
  EXPECT_EQ(con.at(1, 1), (Cell{0xC9, 0x1E}));
  EXPECT_EQ(con.at(1, 6), (Cell{0xBB, 0x1E}));
  EXPECT_EQ(con.at(2, 1), (Cell{0xBA, 0x1E}));
  EXPECT_EQ(con.at(2, 6), (Cell{0xBA, 0x1E}));
  EXPECT_EQ(con.at(3, 6), (Cell{0xBC, 0x1E}));
  EXPECT_EQ(rowText(con, 2), "\xBATIDE\xBA");
  EXPECT_EQ(con.at(2, 3), (Cell{'I', 0x17}));
  EXPECT_EQ(con.at(5, 10), (Cell{0xDB, 0x04}));
  EXPECT_EQ(con.at(5, 11), (Cell{0xDB, 0x04}));
  // The position saved after the two blocks is 5,12, so three rows down is 8,12. The restore
  // brings back the position but not the colour, and ^ is still bright green, 0x0A, rather than
  // the red in use at the save.
  EXPECT_EQ(con.at(8, 12), (Cell{'v', 0x0A}));
  EXPECT_EQ(con.at(5, 12), (Cell{'^', 0x0A}));
  // The tab from column 1 leads to column 9. Blink 0x80, the bold still held 0x08 and cyan 3 give
  // 0x8B.
  EXPECT_EQ(con.at(10, 9), (Cell{'b', 0x8B}));
  EXPECT_EQ(con.attr(), 0x07);
}

TEST(ConsoleTest, GenerationGrowsOnEveryVisibleChange) {
  Console con;
  // The count is taken again before each change, so one change cannot hide that another went
  // uncounted. Tests ask for growth and not for a certain step.
  uint64_t g = con.generation();
  con.write("a");
  EXPECT_GT(con.generation(), g);
  g = con.generation();
  con.put(3, 3, Cell{'b', 0x07});
  EXPECT_GT(con.generation(), g);
  g = con.generation();
  con.moveTo(9, 9);
  EXPECT_GT(con.generation(), g);
  g = con.generation();
  con.setCursorVisible(false);
  EXPECT_GT(con.generation(), g);
  g = con.generation();
  (void)con.at(1, 1);
  // Neither reading a cell nor writing an empty string counts as a change.
  con.write("");
  EXPECT_EQ(con.generation(), g);
}

TEST(ConsoleTest, DirectAccessIgnoresCellsOutsideTheGrid) {
  Console con;
  con.put(0, 1, Cell{'x', 0x07});
  con.put(26, 1, Cell{'x', 0x07});
  con.put(1, 81, Cell{'x', 0x07});
  EXPECT_EQ(con.at(0, 0), Cell{});
  EXPECT_EQ(con.at(26, 81), Cell{});
  // A direct move clamps to the whole grid, so row 40 becomes 25 even without full-screen mode,
  // where a cursor sequence would stop at 23. Column -3 becomes 1.
  con.moveTo(40, -3);
  EXPECT_EQ(con.row(), 25);
  EXPECT_EQ(con.col(), 1);
}

TEST(ConsoleTest, ClearAndNewLine) {
  Console con;
  fill(con, 'x');
  // clear() blanks the text rows in the given colour and spares row 24; clearAll() takes in the
  // status rows too.
  con.clear(0x1F);
  EXPECT_EQ(con.at(23, 80), (Cell{' ', 0x1F}));
  EXPECT_EQ(con.at(24, 1).ch, 'x');
  con.clearAll(0x07);
  EXPECT_EQ(con.at(25, 80), Cell{});
  con.write("\x1b[23;40Hend");
  // On the last text row newLine() scrolls and also returns to column 1, unlike a written LF,
  // which keeps the column.
  con.newLine();
  EXPECT_EQ(con.row(), 23);
  EXPECT_EQ(con.col(), 1);
  EXPECT_EQ(rowText(con, 22), std::string(39, ' ') + "end");
}

// A placed text must leave the console exactly as reading its codes would, whatever the console
// was in before: the grid, the cursor, the attribute, and what the next bytes will do.
TEST(ConsoleTest, APlacedTextDoesWhatReadingItsCodesDoes) {
  struct Before {
    const char* name;
    std::string bytes;
    bool fullScreen = false;
    int textRows = kTextRows;
  };
  const Before befores[] = {
      {"fresh", ""},
      {"a wrap pending at column 80", "\x1b[3;80fW"},
      {"reverse on", "\x1b[7m"},
      {"blinking red", "\x1b[5;31m"},
      {"a sequence broken off", "\x1b[3"},
      {"an escape alone", "\x1b"},
      {"eight text rows", "", false, 8},
      {"full screen", "", true},
  };
  const std::optional<Console::Colours> colours[] = {
      std::nullopt,           Console::Colours{0, 0},  Console::Colours{7, 0},
      Console::Colours{8, 1}, Console::Colours{12, 4}, Console::Colours{15, 7},
      Console::Colours{3, 6}};
  // The texts include escapes of their own, an ESC left open at the end, and 90 characters, which
  // run past column 80 from each of the places.
  const std::string texts[] = {"a",        "",        "Tide pool",         "x\r\ny",
                               "\x1b[7mZ", "end\x1b", std::string(90, 'w')};
  const std::pair<int, int> places[] = {{18, 14}, {23, 80}, {25, 1}, {1, 1}};
  // The cells alone do not show a reverse or bold flag or an unfinished sequence. These bytes
  // print with reverse on, with it off and in bold, so a difference in such hidden state becomes
  // visible.
  const std::string next = "Q\x1b[7mR\x1b[27mS\x1b[1mT";
  for (const Before& b : befores) {
    for (const auto& colour : colours) {
      for (const std::string& text : texts) {
        for (const auto& [row, col] : places) {
          // The loops make 8 × 7 × 7 × 4 = 1568 combinations, so a failure has to name its own.
          SCOPED_TRACE(std::string(b.name) + ", text \"" + text + "\" at " + std::to_string(row) +
                       ";" + std::to_string(col) +
                       (colour ? ", colours " + std::to_string(colour->foreground) + "/" +
                                     std::to_string(colour->background)
                               : ", no colours"));
          Console read, placed;
          for (Console* c : {&read, &placed}) {
            c->setFullScreen(b.fullScreen);
            c->setTextRows(b.textRows);
            c->write(b.bytes);
          }
          std::string codes = "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "f";
          if (colour) {
            // Colours 8 to 15 send 1 and the lower three bits, so 12 becomes bright plus colour 4.
            // Unlike 0, the 1 resets nothing, and blink or reverse from the earlier state carries
            // over; writePlaced() has to match that.
            codes += "\x1b[" + std::string(colour->foreground >= 8 ? "1" : "0") + ";" +
                     std::to_string(30 + kAnsiPcColour[colour->foreground & 7]) + ";" +
                     std::to_string(40 + kAnsiPcColour[colour->background & 7]) + "m";
          }
          // The closing reset is part of what writePlaced() has to equal, which is why it is
          // called without codes of its own.
          read.write(codes + text + "\x1b[0m");
          placed.writePlaced(row, col, colour, text);
          EXPECT_EQ(placed.cells(), read.cells());
          EXPECT_EQ(placed.row(), read.row());
          EXPECT_EQ(placed.col(), read.col());
          EXPECT_EQ(placed.attr(), read.attr());
          read.write(next);
          placed.write(next);
          EXPECT_EQ(placed.cells(), read.cells()) << "the bytes after it act differently";
          EXPECT_EQ(placed.attr(), read.attr());
          EXPECT_EQ(placed.col(), read.col());
        }
      }
    }
  }
}

}  // namespace
}  // namespace door
