// Tests of the local screen utilities: boxes and shadows, line clearing, reverse search, big
// text, the local backspace, attribute bytes and the small services.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "door/call/end_call.h"
#include "door/call/startup.h"
#include "door/console/attribute.h"
#include "door/console/bigfont.h"
#include "door/output/output.h"
#include "door/console/big_text.h"
#include "door/screen/box.h"
#include "door/screen/line_clear.h"
#include "door/screen/local_screen.h"
#include "door/screen/reverse_search.h"
#include "tests/support/door_fixture.h"

namespace door {
namespace {

using testing_support::DoorFixture;
using testing_support::escaped;

// The characters of one console row from one column to another, both ends included. Colours are
// left out, and line-drawing characters come back as single bytes above 127.
std::string cells(const Door& d, int row, int from, int to) {
  std::string s;
  for (int col = from; col <= to; ++col) s += static_cast<char>(d.console.at(row, col).ch);
  return s;
}

// A title takes four columns besides its own length: a joining piece and a blank on each side.
// With 18 inner columns, 14 letters just fit; 15 do not, and then the title is dropped, not
// shortened, leaving a plain line.
TEST(BoxTest, TitleFitsUpToFourLessThanTheInnerWidth) {
  // Columns 1 to 20: inner width 18.
  struct Case {
    std::string title;
    std::string top;
  };
  // Spare columns are shared out with the odd one on the right: "ODD" needs 3 + 4 = 7 of the 18,
  // and the other 11 become 5 on the left and 6 on the right.
  const Case cases[] = {
      {"ABCDEFGHIJKLMN", "\xDA\xB4 ABCDEFGHIJKLMN \xC3\xBF"},
      {"ABCDEFGHIJKLMNO", "\xDA" + std::string(18, '\xC4') + "\xBF"},
      {"ABCDEFGHIJKLM", "\xDA\xB4 ABCDEFGHIJKLM \xC3\xC4\xBF"},
      {"ODD", "\xDA" + std::string(5, '\xC4') + "\xB4 ODD \xC3" + std::string(6, '\xC4') + "\xBF"},
      {"", "\xDA" + std::string(18, '\xC4') + "\xBF"},
  };
  for (const Case& c : cases) {
    DoorFixture f;
    drawBox(f.d, {.top = 2,
                  .left = 1,
                  .bottom = 6,
                  .right = 20,
                  .frameFg = 14,
                  .frameBg = 1,
                  .fillChar = 177,
                  .title = c.title,
                  .titleBg = 4});
    // Column 21 is read too, and has to be blank, which shows that the top line stops at the right
    // edge.
    EXPECT_EQ(escaped(cells(f.d, 2, 1, 21)), escaped(c.top + " ")) << c.title;
  }
  DoorFixture f;
  drawBox(f.d, {.top = 2,
                .left = 1,
                .bottom = 6,
                .right = 20,
                .frameFg = 14,
                .frameBg = 1,
                .fillChar = 177,
                .title = "TITLE",
                .titleBg = 4});
  // "TITLE" needs 9 of the 18 columns, so four line pieces go before it: the corner is in column
  // 1, the lines in 2 to 5, the joining piece in 6, a blank in 7 and the T in 8. No title
  // foreground was given, and it comes out as 15 on background 4.
  EXPECT_EQ(f.d.console.at(2, 8), (Cell{'T', 0x4F}));   // title colours
  EXPECT_EQ(f.d.console.at(2, 1), (Cell{0xDA, 0x1E}));  // frame colours
}

// Styles 1 to 4 each have their own set of six characters. The numbers on either side, 0 and 5,
// still draw a frame, but one made of blanks.
TEST(BoxTest, StylesPickTheirLinesAndOthersDrawBlanks) {
  struct Case {
    int16_t style;
    std::string corners;  // top-left, top-right, bottom-left, bottom-right, vertical, horizontal
  };
  const Case cases[] = {
      {1, "\xDA\xBF\xC0\xD9\xB3\xC4"},
      {2, "\xC9\xBB\xC8\xBC\xBA\xCD"},
      {3, "\xD6\xB7\xD3\xBD\xBA\xC4"},
      {4, "\xD5\xB8\xD4\xBE\xB3\xCD"},
      {0, "      "},
      {5, "      "},
  };
  for (const Case& c : cases) {
    DoorFixture f;
    // The area is filled with letters first. On an empty console a frame of blanks would look the
    // same as no frame at all.
    for (int r = 1; r <= 10; ++r)
      for (int col = 1; col <= 30; ++col) f.d.console.put(r, col, Cell{'x', 0x07});
    drawBox(f.d, {.top = 3,
                  .left = 5,
                  .bottom = 8,
                  .right = 15,
                  .style = c.style,
                  .frameFg = 14,
                  .frameBg = 1,
                  .fillChar = 177,
                  .titleBg = 4});
    // Gathered in the order of the table's string: four corners, then one cell of the left side
    // and one of the top line.
    const std::string got = cells(f.d, 3, 5, 5) + cells(f.d, 3, 15, 15) + cells(f.d, 8, 5, 5) +
                            cells(f.d, 8, 15, 15) + cells(f.d, 5, 5, 5) + cells(f.d, 3, 10, 10);
    EXPECT_EQ(escaped(got), escaped(c.corners)) << c.style;
    // A fill character alone does not fill the box; no fill colours are given here, so the letters
    // inside stay.
    EXPECT_EQ(cells(f.d, 5, 6, 14), std::string(9, 'x')) << "no fill leaves the inside alone";
  }
}

// The shadow does not wipe out what lies under it. It reads the characters and colours from the
// console and writes them again darker, two columns wide on the right and one row deep below, set
// in by two columns.
TEST(BoxTest, FillAndShadowReadTheLocalScreen) {
  DoorFixture f;
  showText(f.d, "0123456789012345678901234567890", {.fg = 14, .row = 4, .column = 1});
  showText(f.d, "abcdefghijklmnopqrstuvwxyz", {.fg = 3, .row = 9, .column = 1});
  // From here on the line holds only what the box sends, which matters for the replay at the end.
  f.takeSent();
  drawBox(f.d, {.top = 2,
                .left = 5,
                .bottom = 8,
                .right = 15,
                .style = 2,
                .frameFg = 14,
                .frameBg = 1,
                .fillFg = 7,
                .fillBg = 1,
                .fillChar = 177,
                .shadow = 0,
                .titleBg = 4});
  // 0x17 is background 1 with foreground 7. The same attribute is still current on the console
  // once the box and its shadow are done.
  EXPECT_EQ(f.d.console.at(5, 10), (Cell{177, 0x17}));  // fill character in the fill colours
  EXPECT_EQ(f.d.console.attr(), 0x17);
  // Right of the box, rows 3 to 8: what was there, in the dark half of its colour on black.
  EXPECT_EQ(f.d.console.at(4, 16), (Cell{'5', 0x06}));
  // Columns 16 and 17 turn from colour 14 to 6; column 18 keeps its 14, which marks the edge of
  // the shadow.
  EXPECT_EQ(f.d.console.at(4, 17), (Cell{'6', 0x06}));
  EXPECT_EQ(f.d.console.at(4, 18), (Cell{'7', 0x0E}));
  EXPECT_EQ(f.d.console.at(2, 16), (Cell{' ', 0x07}));  // no shadow beside the top line
  // Under the box, columns 7 to 17: a dark colour becomes dark grey.
  EXPECT_EQ(cells(f.d, 9, 7, 17), "ghijklmnopq");
  // Colour 3 is already a dark one, so it turns into 8. The cells on either side of the shadow,
  // columns 6 and 18, keep their 3.
  EXPECT_EQ(f.d.console.at(9, 7).attr, 0x08);
  EXPECT_EQ(f.d.console.at(9, 6).attr, 0x03);
  EXPECT_EQ(f.d.console.at(9, 18).attr, 0x03);
  // The caller gets the same shadow.
  EXPECT_NE(f.line.sent.find("\x1b[9;7f\x1b[1;30;40mghijklmnopq"), std::string::npos);

  // This screen never received the two lines of text, so only cells the box itself redrew can be
  // compared: one under the shadow and one in the fill.
  Console caller;
  caller.setTextRows(24);
  caller.write(f.line.sent);
  EXPECT_EQ(caller.at(9, 7), f.d.console.at(9, 7));
  EXPECT_EQ(caller.at(5, 10), f.d.console.at(5, 10));
}

// The box ends on row 23, so the shadow below it would fall on row 24, outside the text rows.
// Leaving it out must not harm the bottom line, and the part at the side is still drawn.
TEST(BoxTest, AShadowBelowTheTextRowsIsLeftOut) {
  DoorFixture f;
  drawBox(f.d, {.top = 19,
                .left = 5,
                .bottom = 23,
                .right = 15,
                .frameFg = 14,
                .frameBg = 1,
                .fillChar = 177,
                .shadow = 0,
                .titleBg = 4});
  EXPECT_EQ(escaped(cells(f.d, 23, 5, 15)), escaped("\xC0" + std::string(9, '\xC4') + "\xD9"));
  // An empty cell has attribute 0x07, a dark colour, and so the shadow makes it 0x08.
  EXPECT_EQ(f.d.console.at(23, 16).attr, 0x08);  // beside the bottom line the shadow is drawn
}

// Column plus width may be at most 80. From column 70 a width of 11 makes 81 and nothing happens;
// a width of 10 makes 80 and clears columns 70 to 79.
TEST(ClearLineTest, ClearPartOfLineNeedsTheWidthToFit) {
  DoorFixture f;
  showText(f.d, std::string(80, 'x'), {.fg = 7, .row = 5, .column = 1});
  // A position away from the cleared row, so the checks at the end can tell that the cursor was
  // put back.
  f.d.st.cursorRow = 12;
  f.d.st.cursorColumn = 33;
  f.takeSent();
  const uint64_t generation = f.d.console.generation();
  clearPartOfLine(f.d, 5, 70, 11, 2);
  EXPECT_TRUE(f.line.sends.empty());
  // The console's generation has not moved, which shows that the refused call wrote nothing there
  // either.
  EXPECT_EQ(f.d.console.generation(), generation);

  clearPartOfLine(f.d, 5, 70, 10, 2);
  // Column 69 on the left and column 80 on the right still hold their letters.
  EXPECT_EQ(cells(f.d, 5, 69, 80), "x" + std::string(10, ' ') + "x");
  EXPECT_EQ(f.d.console.at(5, 70).attr, 0x2F);
  const std::string sent = f.takeSent();
  EXPECT_NE(sent.find("\x1b[5;70f"), std::string::npos) << escaped(sent);
  EXPECT_NE(sent.find("\x1b[1;37;42m" + std::string(10, ' ')), std::string::npos) << escaped(sent);
  // The last bytes return the caller's cursor to where the door has it and reset the colours. The
  // tracked cursor and the console's own cursor must agree with that.
  EXPECT_TRUE(sent.ends_with("\x1b[12;33f\x1b[1;37;40m\x1b[0m")) << escaped(sent);
  EXPECT_EQ(f.d.st.cursorRow, 12);
  EXPECT_EQ(f.d.st.cursorColumn, 33);
  EXPECT_EQ(f.d.console.row(), 12);
  EXPECT_EQ(f.d.console.col(), 33);
}

// Rows 0, 24 and 25 and column 81 lie outside the text area, and such calls are ignored without a
// send.
TEST(ClearLineTest, ClearToEndOfLine) {
  DoorFixture f;
  showText(f.d, std::string(80, 'x'), {.fg = 7, .row = 7, .column = 1});
  f.takeSent();
  for (int row : {0, 24, 25}) clearToEndOfLine(f.d, static_cast<int16_t>(row), 1, 0);
  clearToEndOfLine(f.d, 7, 81, 0);
  EXPECT_TRUE(f.line.sends.empty());

  clearToEndOfLine(f.d, 7, 41, 4);
  EXPECT_EQ(cells(f.d, 7, 40, 41), "x ");
  EXPECT_EQ(f.d.console.at(7, 80), (Cell{' ', 0x4F}));
  const std::string sent = f.takeSent();
  // The colour goes out right before the erase code, so the erased cells take background 4. The
  // rest of the row is cleared by that one code, not by a run of blanks.
  EXPECT_NE(sent.find("\x1b[1;37;41m\x1b[0K"), std::string::npos) << escaped(sent);

  Console caller;
  caller.setTextRows(24);
  // The letters were sent before takeSent and are gone from the line, so the row is rebuilt by
  // hand before the clear is replayed on it.
  caller.write("\x1b[7;1H" + std::string(80, 'x') + sent);
  EXPECT_EQ(caller.at(7, 80), f.d.console.at(7, 80));
  EXPECT_EQ(caller.at(7, 40).ch, 'x');
}

// Positions count from 1, and 0 means not found, which also covers an empty text and a pattern
// longer than the text. The result is where the match starts, counted from the left: in "abcabc"
// the last "abc" starts at 4.
TEST(ReverseSearchTest, FindsTheLastOccurrence) {
  struct Case {
    const char* text;
    const char* pattern;
    int at;
  };
  const Case cases[] = {
      {"C:\\A.B\\FILE.ANS", ".", 12},
      {"C:\\A.B\\FILE.ANS", "\\", 7},
      {"C:\\AB\\FILE", ".", 0},
      {"abcabc", "abc", 4},
      {"abcabc", "bca", 2},
      {"", "x", 0},
      {"x", "xy", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(reverseSearch(c.text, c.pattern), c.at) << c.text;
  EXPECT_EQ(reverseText("abc"), "cba");
}

TEST(AttributeTest, MakeAndSplit) {
  // Foregrounds 16 to 31 are the blinking forms of 0 to 15. 31 on 4 gives 128 for blink, 4 * 16 =
  // 64 for the background and 15 for the colour: 207.
  EXPECT_EQ(makeAttribute(31, 4), 207);
  EXPECT_EQ(splitAttribute(207), (std::pair<int16_t, int16_t>{31, 4}));
  EXPECT_EQ(makeAttribute(15, 1), 0x1F);
  // 32 foregrounds times 8 backgrounds make 256 pairs. As each one comes back unchanged, no two
  // share an attribute byte.
  for (int fg = 0; fg < 32; ++fg)
    for (int bg = 0; bg < 8; ++bg)
      EXPECT_EQ(splitAttribute(makeAttribute(static_cast<int16_t>(fg), static_cast<int16_t>(bg))),
                (std::pair<int16_t, int16_t>{static_cast<int16_t>(fg), static_cast<int16_t>(bg)}));
}

// Each letter is eight cells wide and eight rows high, drawn straight into the console and not
// sent to the caller. An empty fill text gives the solid block, character 219.
TEST(BigTextTest, DrawsTheShapesWithTheFillCharacter) {
  DoorFixture f;
  // Dots everywhere first, so that the clear parts of a shape can be seen to leave the screen as
  // it was.
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) f.d.console.put(r, c, Cell{'.', 0x07});
  drawBigText(f.d.console, "HI", "", 8, 20, 207);
  // 'H' has both uprights on its top row; its middle is clear until the bar.
  for (int x = 0; x < 8; ++x) {
    // The highest bit of a shape's row is its leftmost column, hence 0x80 shifted right by x.
    const bool set = bigGlyph('H')[0] & (0x80 >> x);
    EXPECT_EQ(f.d.console.at(8, 20 + x), set ? (Cell{219, 207}) : (Cell{'.', 0x07})) << x;
  }
  EXPECT_EQ(f.d.console.at(8, 21), (Cell{219, 207}));
  EXPECT_EQ(f.d.console.at(8, 22), (Cell{'.', 0x07}));
  EXPECT_EQ(f.d.console.at(11, 23), (Cell{219, 207}));  // the bar
  EXPECT_EQ(f.d.console.at(8, 29).ch, '.');             // 'I' starts at column 28
  EXPECT_EQ(f.d.console.at(8, 30).ch, 219);
  EXPECT_EQ(f.d.console.at(16, 21).ch, '.');  // nothing below the eighth row

  // Only the first character of a longer fill text is used.
  drawBigText(f.d.console, "!", "#x", 1, 1, 0x0C);
  EXPECT_EQ(f.d.console.at(1, 4), (Cell{'#', 0x0C}));

  // An empty text and a code above 127 must not touch the console, so its generation stays the
  // same.
  const uint64_t g = f.d.console.generation();
  drawBigText(f.d.console, "", "", 1, 1, 0x0C);
  drawBigText(f.d.console, "\xC9", "", 1, 1, 0x0C);  // above 127: nothing drawn
  EXPECT_EQ(f.d.console.generation(), g);
  // From row 20 and column 75 the two letters would reach row 27 and column 90. The call has to
  // get through this without writing outside the 25 by 80 cells.
  drawBigText(f.d.console, "WW", "", 20, 75, 0x0C);  // off the right and bottom edges: clipped
  EXPECT_TRUE(f.line.sends.empty());
}

// Codes 33 to 126 each need at least one dot and a shape of their own; the set refuses a shape it
// already holds. The control codes, the blank and the high code tried at the end have empty
// shapes.
TEST(BigTextTest, EveryPrintableShapeIsDrawnAndDistinct) {
  std::set<std::array<uint8_t, 8>> seen;
  for (int code = 33; code < 127; ++code) {
    const auto& g = bigGlyph(static_cast<uint8_t>(code));
    int dots = 0;
    for (uint8_t row : g) dots += __builtin_popcount(row);
    EXPECT_GT(dots, 0) << static_cast<char>(code);
    EXPECT_TRUE(seen.insert(g).second) << "same shape as another: " << static_cast<char>(code);
  }
  for (int code : {0, 31, 32, 200}) {
    for (uint8_t row : bigGlyph(static_cast<uint8_t>(code))) EXPECT_EQ(row, 0) << code;
  }
}

// The returned pair is the cell that was erased. From column 1 it is the last cell of the row
// above, and in the top-left corner, where there is nothing before it, the corner itself.
TEST(BackspaceTest, ErasesTheCellLeftOfTheCursor) {
  struct Case {
    int row, col, erasedRow, erasedCol;
  };
  const Case cases[] = {{5, 10, 5, 9}, {5, 1, 4, 80}, {1, 1, 1, 1}};
  for (const Case& c : cases) {
    DoorFixture f;
    for (int r = 1; r <= 6; ++r)
      for (int col = 1; col <= 80; ++col) f.d.console.put(r, col, Cell{'x', 0x07});
    // The console's own cursor decides which cell is erased, so it is set here directly and not
    // through the door's tracked position.
    f.d.console.moveTo(c.row, c.col);
    EXPECT_EQ(backspaceLocally(f.d), (std::pair<int, int>{c.erasedRow, c.erasedCol}));
    EXPECT_EQ(f.d.console.at(c.erasedRow, c.erasedCol).ch, ' ');
    EXPECT_TRUE(f.line.sends.empty());
  }
}

// Small services in one go: the exit code set last wins, and flushing drops keys that were
// waiting.
TEST(ServicesTest, ExitCodeKeyboardOsAndScreenSave) {
  DoorFixture f;
  setExitCode(f.d, 3);
  setExitCode(f.d, 7);
  EXPECT_EQ(f.d.st.exitCode, 7);
  EXPECT_GE(osVersion().first, 3);
  f.keyboard.press("a");
  f.keyboard.press("b");
  flushKeyboard(f.d);
  EXPECT_EQ(f.keyboard.poll(), "");
  // The bottom-right cell lies below the text rows. Finding it as the last element shows that a
  // saved screen covers the full console.
  f.d.console.put(25, 80, Cell{'z', 0x4E});
  const ScreenCells saved = saveScreen(f.d);
  EXPECT_EQ(saved[kConsoleRows * kConsoleCols - 1], (Cell{'z', 0x4E}));
}

}  // namespace
}  // namespace door
