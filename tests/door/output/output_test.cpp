// Tests of the output engine: markup translation, show text, new lines, clear screen, the ANSI
// colour codes and ANSI detection, checked on the fake line and the local console.
#include "door/output/output.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "door/output/markup.h"
#include "door/screen_files.h"
#include "tests/support/door_fixture.h"
#include "tests/support/pyte_screen.h"

namespace door {
namespace {

using testing_support::DoorFixture;
using testing_support::escaped;
using testing_support::feedTerminal;

// The code that resets colours. In the strings expected below it ends a show for an ANSI caller
// and stands on either side of a marked-up stretch.
const std::string R = "\x1b[0m";
// The colour code of a foreground on black, as show text writes it.
std::string C(int fg, int bg = 0) {
  // The two halves join into one code: for colour 14 they are ESC[1;33; and 40m. Strings built
  // with this helper change along with ansiColorCodes, so the literal codes are pinned elsewhere,
  // in AnsiColourCodesTable and in the tests that spell them out.
  auto [f, b] = ansiColorCodes(true, static_cast<int16_t>(fg), static_cast<int16_t>(bg));
  return f + b;
}

// Follows one show through its results: the bytes sent, the door's tracked cursor, the console's
// cells and the attribute left behind. The codes are spelled out by hand here, so a change in the
// colour helper cannot hide a change in the output.
TEST(DisplayTest, WorkedExampleForAnAnsiColourCaller) {
  DoorFixture f;
  // The percent sign and the braces are markup and take no room, which leaves 27 visible
  // characters. Centred in 80 columns they start at (80 - 27) / 2 = 26, rounded down, and the
  // given column 1 is not used.
  showText(f.d, " Press (%}ENTER}) to Continue ",
           {.fg = 12, .row = 23, .column = 1, .centre = true, .markup = true});
  ASSERT_EQ(f.line.sends.size(), 1u);
  // A marked stretch is closed off by a reset on each side, and the call's own colour is sent
  // again after it. The blinking bright colour takes two codes: bright white first, then the
  // blinking form.
  const std::string expected = std::string("\x1b[23;26f") + "\x1b[1;31;40m" + " Press (" +
                               "\x1b[0m" + "\x1b[1;37;40m" + "\x1b[5;37;40m" + "ENTER" + "\x1b[0m" +
                               "\x1b[1;31;40m" + ") to Continue " + "\x1b[0m";
  // Both sides pass through escaped so that a failure prints control bytes in readable form, such
  // as %0D for a carriage return.
  EXPECT_EQ(escaped(f.line.sends[0]), escaped(expected));
  EXPECT_EQ(f.d.st.cursorRow, 23);
  // The start column plus the visible length: 26 + 27 = 53.
  EXPECT_EQ(f.d.st.cursorColumn, 53);
  // The text's own trailing blank is missing from the expected row, because consoleRow gives a row
  // without the blanks at its end.
  EXPECT_EQ(f.consoleRow(23), std::string(25, ' ') + " Press (ENTER) to Continue");
  // Column 34 is the ninth character, the first one inside the pair. In 0x8F the top bit is blink
  // and the low four bits are colour 15.
  EXPECT_EQ(f.d.console.at(23, 34), (Cell{'E', 0x8F}));  // blinking white
  EXPECT_EQ(f.d.console.at(23, 27), (Cell{'P', 0x0C}));
  // The console is left on bright white over black, not on the call's colour 12.
  EXPECT_EQ(f.d.console.attr(), 0x0F);
}

// Each piece of a show is copied into its bytes by length: every length, short and long, must
// arrive whole and in order, with or without colour.
TEST(DisplayTest, TextsOfEveryLengthAreSentWhole) {
  // Fifty characters, so the lengths run from 0 to 50. No character occurs twice, so a lost,
  // repeated or swapped byte shows up in the comparison.
  const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMN";
  for (bool colour : {true, false}) {
    // Length 0 counts too: an empty text still goes out as one send holding the position, the
    // colour code if there is one, and the reset.
    for (size_t length = 0; length <= letters.size(); ++length) {
      DoorFixture f;
      f.d.caller.color = colour;
      const std::string text = letters.substr(0, length);
      showText(f.d, text, {.fg = 11, .row = 12, .column = 7});
      ASSERT_EQ(f.line.sends.size(), 1u);
      EXPECT_EQ(escaped(f.line.sends[0]), escaped("\x1b[12;7f" + (colour ? C(11) : "") + text + R))
          << "length " << length << (colour ? ", colour" : ", no colour");
    }
  }
}

// The same show for a caller without ANSI: the line gets only the plain text, with no position,
// colour or padding for the centring. The tracked cursor and the console still follow the centred
// layout, so the door's own view matches the ANSI case.
TEST(DisplayTest, WorkedExampleForACallerWithoutAnsi) {
  DoorFixture f;
  f.plainCaller();
  showText(f.d, " Press (%}ENTER}) to Continue ",
           {.fg = 12, .row = 23, .column = 1, .centre = true, .markup = true});
  ASSERT_EQ(f.line.sends.size(), 1u);
  EXPECT_EQ(f.line.sends[0], " Press (ENTER) to Continue ");
  EXPECT_EQ(f.d.st.cursorColumn, 53);
  EXPECT_EQ(f.consoleRow(23), std::string(25, ' ') + " Press (ENTER) to Continue");
}

// Checks translateMarkup by itself, without a door. It returns two forms of the text: one with
// colour codes for ANSI callers and one with the marks taken out. In these rows a brace pair gives
// colour 14 and a caret pair colour 12; an asterisk before the opening mark selects the dark half
// (14 becomes 6), a percent sign adds blink, and the two may come in either order. Without a pair
// right after them, both signs stay ordinary text.
TEST(DisplayTest, MarkupTranslation) {
  // Written out because the helper C has no blink form. A dark colour needs just this one blinking
  // code, while a bright one is sent as two.
  const std::string B6 = "\x1b[5;33;40m";  // brown, blinking
  struct Case {
    const char* text;
    int fg, blink, markup;
    std::string ansi, plain;
  };
  const Case cases[] = {
      {"{a{b{c{", 7, 0, 1, C(7) + R + C(14) + "a" + R + C(7) + "b" + R + C(14) + "c" + R + C(7),
       "abc"},
      {"{a ^b^ c{", 7, 0, 1, C(7) + R + C(14) + "a " + R + C(12) + "b" + R + C(7) + " c" + R + C(7),
       "a b c"},
      {"50% off", 7, 0, 1, C(7) + "50% off", "50% off"},
      {"a lone @ sign", 7, 0, 1, C(7) + "a lone @ sign", "a lone @ sign"},
      {"*{dark{", 7, 0, 1, C(7) + R + C(6) + "dark" + R + C(7), "dark"},
      {"%*{x{", 7, 0, 1, C(7) + R + B6 + "x" + R + C(7), "x"},
      {"*%{x{", 7, 0, 1, C(7) + R + B6 + "x" + R + C(7), "x"},
      {"%{x{", 7, 0, 1, C(7) + R + C(14) + "\x1b[5;33;40m" + "x" + R + C(7), "x"},
      {"stray * and % and *x", 7, 0, 1, C(7) + "stray * and % and *x", "stray * and % and *x"},
      {"{a{", 7, 0, 0, C(7) + "{a{", "{a{"},
      // The blink rule: a dark colour blinks in place, a bright one gets a blinking second code.
      {"hi", 4, 1, 0, "\x1b[5;31;40mhi", "hi"},
      {"hi", 7, 1, 0, "\x1b[5;37;40mhi", "hi"},
      {"hi", 8, 1, 0, "\x1b[1;30;40m\x1b[5;30;40mhi", "hi"},
      {"hi", 12, 1, 0, "\x1b[1;31;40m\x1b[5;31;40mhi", "hi"},
      // The call's blink reaches the text after a pair as well.
      {"{a{b", 4, 1, 1, "\x1b[5;31;40m" + R + C(14) + "a" + R + "\x1b[5;31;40mb", "ab"},
  };
  for (const Case& c : cases) {
    // The table holds plain ints to keep its rows short. The casts are needed because narrowing a
    // variable inside braces does not compile.
    MarkupForms m = translateMarkup(
        c.text, {.fg = static_cast<int16_t>(c.fg), .blink = c.blink != 0, .markup = c.markup != 0});
    EXPECT_EQ(escaped(m.ansi), escaped(c.ansi)) << c.text;
    EXPECT_EQ(m.plain, c.plain) << c.text;
  }
}

// The console takes its colours from the same markup: 0x0E and 0x0C are the brace and caret
// colours, 0x07 is the call's own. Marks fill no cells, so the three letters land in columns 1, 3
// and 5.
TEST(DisplayTest, MarkupColoursReachTheCallersCells) {
  DoorFixture f;
  showText(f.d, "{a ^b^ c{", {.fg = 7, .row = 4, .column = 1, .markup = true});
  EXPECT_EQ(f.d.console.at(4, 1), (Cell{'a', 0x0E}));
  EXPECT_EQ(f.d.console.at(4, 3), (Cell{'b', 0x0C}));
  EXPECT_EQ(f.d.console.at(4, 5), (Cell{'c', 0x07}));
  showText(f.d, "%*{x{", {.fg = 7, .row = 5, .column = 1, .markup = true});
  // 0x86 is the blink bit 0x80 plus dark colour 6.
  EXPECT_EQ(f.d.console.at(5, 1), (Cell{'x', 0x86}));
}

// Turning markup on must not change a single byte for a text that has no marks in it, here with a
// background other than black as well.
TEST(DisplayTest, TextWithoutMarkupIsTheSameWithMarkupOnOrOff) {
  DoorFixture on, off;
  showText(on.d, "Events for December: 12 (all day)",
           {.fg = 10, .bg = 1, .row = 3, .column = 5, .markup = true});
  showText(off.d, "Events for December: 12 (all day)", {.fg = 10, .bg = 1, .row = 3, .column = 5});
  EXPECT_EQ(escaped(on.line.sent), escaped(off.line.sent));
  EXPECT_EQ(escaped(on.line.sent),
            escaped("\x1b[3;5f" + C(10, 1) + "Events for December: 12 (all day)" + R));
}

// The two caller flags work separately. Without colour, an ANSI caller still gets the position and
// the final reset but none of the codes in between; without ANSI only the letters go out. The
// console row and the tracked column come out the same in all three cases.
TEST(DisplayTest, OutputForEachKindOfCaller) {
  struct Case {
    const char* name;
    bool ansi, color;
    std::string sent;
  };
  const Case cases[] = {
      {"ansi, colour", true, true, "\x1b[2;3f" + C(14) + "A " + R + C(12) + "red" + R + C(14) + R},
      {"ansi, no colour", true, false, "\x1b[2;3fA red" + R},
      {"no ansi", false, false, "A red"},
  };
  for (const Case& c : cases) {
    DoorFixture f;
    f.d.caller.ansi = c.ansi;
    f.d.caller.color = c.color;
    showText(f.d, "A ^red^", {.fg = 14, .row = 2, .column = 3, .markup = true});
    EXPECT_EQ(escaped(f.line.sent), escaped(c.sent)) << c.name;
    EXPECT_EQ(f.consoleRow(2), "  A red") << c.name;
    // Start column 3 plus the five visible characters of "A red".
    EXPECT_EQ(f.d.st.cursorColumn, 8) << c.name;
  }
}

TEST(DisplayTest, PiecesShowAsOneTextEachWithOrWithoutMarkupInItsColour) {
  DoorFixture f;
  // The second value in a piece switches markup on for that piece alone, and the third gives it a
  // colour of its own in place of the call's 15. Each piece opens with its colour code, even when
  // that equals the one before.
  showPieces(f.d, {{"Rock {and} Roll"}, {" {at{ ", true}, {"Dock ~7~", false, 11}},
             {.fg = 15, .row = 4, .centre = true});
  ASSERT_EQ(f.line.sends.size(), 1u);
  // 27 characters centred: column 26. Braces and tildes of the plain pieces are letters.
  EXPECT_EQ(escaped(f.line.sends[0]),
            escaped("\x1b[4;26f" + C(15) + "Rock {and} Roll" + C(15) + " " + R + C(14) + "at" + R +
                    C(15) + " " + C(11) + "Dock ~7~" + R));
  EXPECT_EQ(f.consoleRow(4), std::string(25, ' ') + "Rock {and} Roll at Dock ~7~");
  EXPECT_EQ(f.d.st.cursorColumn, 26 + 27);
}

// A show without a row or column starts at the tracked cursor. Given positions are pulled into
// rows 1 to 23 and columns 1 to 80, and the column then advances by the visible length, up to 80.
TEST(DisplayTest, TrackedPositionIsKeptClampedAndAdvanced) {
  DoorFixture f;
  f.d.st.cursorRow = 5;
  f.d.st.cursorColumn = 10;
  showText(f.d, "abc", {.fg = 7, .markup = true});
  EXPECT_EQ(escaped(f.takeSent()), escaped("\x1b[5;10f" + C(7) + "abc" + R));
  EXPECT_EQ(f.d.st.cursorColumn, 13);

  // Row 30 becomes 23, the last text row, while the column was not given and carries on from 13.
  showText(f.d, "low", {.fg = 7, .row = 30, .markup = true});
  EXPECT_EQ(escaped(f.takeSent()), escaped("\x1b[23;13f" + C(7) + "low" + R));
  EXPECT_EQ(f.d.st.cursorRow, 23);
  EXPECT_EQ(f.consoleRow(23), std::string(12, ' ') + "low");

  showText(f.d, "abcde", {.fg = 7, .row = 10, .column = 70, .markup = true});
  EXPECT_EQ(f.d.st.cursorColumn, 75);
  // Ten characters from column 75 would end at 85, so the tracked column stops at 80. The console
  // does wrap: 012345 fills columns 75 to 80 and 6789 goes to the next row.
  showText(f.d, "0123456789", {.fg = 7, .markup = true});
  EXPECT_EQ(f.d.st.cursorColumn, 80);
  EXPECT_EQ(f.consoleRow(10), std::string(69, ' ') + "abcde012345");
  EXPECT_EQ(f.consoleRow(11), "6789");  // the caller's terminal wraps the same way
  // Drops what the wrapped shows sent, so that the next comparison sees one show only.
  f.takeSent();

  // Both values are out of range in opposite directions: row -4 becomes 1 and column 200 becomes
  // 80.
  showText(f.d, "x", {.fg = 7, .row = -4, .column = 200, .markup = true});
  EXPECT_EQ(escaped(f.takeSent()), escaped("\x1b[1;80f" + C(7) + "x" + R));
}

// The start column is half of what 80 leaves over, rounded down and at least 1. A length of 76
// gives 2, 77 gives 1, and 79 would give 0 and is raised to 1. The braces around the ten digits do
// not count, so both ten-digit rows start at 35.
TEST(DisplayTest, CentringUsesThePlainLength) {
  struct Case {
    std::string text;
    int column;
  };
  const Case cases[] = {
      {"0123456789", 35},        {"{0123456789{", 35},      {std::string(79, 'x'), 1},
      {std::string(78, 'x'), 1}, {std::string(77, 'x'), 1}, {std::string(76, 'x'), 2},
      {std::string(81, 'x'), 9},  // too long: not centred, the given column stays
  };
  for (const Case& c : cases) {
    DoorFixture f;
    showText(f.d, c.text, {.fg = 7, .row = 4, .column = 9, .centre = true, .markup = true});
    // The closing f and the escape byte after it belong to the match: without them an expected
    // column 1 would also accept 10 or 19.
    EXPECT_TRUE(f.line.sent.starts_with("\x1b[4;" + std::to_string(c.column) + "f\x1b"))
        << c.text << " gives " << escaped(f.line.sent.substr(0, 8));
  }
}

// Several options of a show in turn, on one fixture. The sent bytes are dropped between steps
// wherever the next check compares them exactly.
TEST(DisplayTest, BeepCaseFoldBlinkAndBadColours) {
  DoorFixture f;
  showText(f.d, "Hi", {.fg = 7, .beep = true, .row = 1, .column = 1});
  ASSERT_EQ(f.line.sends.size(), 1u);
  // The bell is the last byte, after the reset, and it goes to the caller alone; the console's
  // count stays at 0.
  EXPECT_EQ(f.line.sends[0].back(), '\a');
  EXPECT_EQ(f.d.console.bells(), 0);
  f.takeSent();

  // Markup is off unless asked for, so the braces are letters here and only the case changes.
  showText(f.d, "MiXeD {x{", {.fg = 7, .row = 1, .column = 1, .caseFold = CaseFold::upper});
  EXPECT_EQ(f.consoleRow(1), "MIXED {X{");
  showText(f.d, "MiXeD", {.fg = 7, .row = 1, .column = 1, .caseFold = CaseFold::lower});
  // Only five cells were written over; the rest of the row is still there from the upper-case
  // show.
  EXPECT_EQ(f.consoleRow(1), "mixed {X{");
  f.takeSent();

  // Foreground 20 and background 9 are both out of range, and the code sent is the one for bright
  // white on black.
  showText(f.d, "w", {.fg = 20, .bg = 9, .row = 1, .column = 1});
  EXPECT_EQ(escaped(f.takeSent()), escaped("\x1b[1;1f\x1b[1;37;40mw" + R));
  showText(f.d, "b", {.fg = 2, .bg = 3, .blink = true, .row = 1, .column = 1});
  // 0xB2 is blink 0x80, background 3 as 0x30 and foreground 2.
  EXPECT_EQ(f.d.console.at(1, 1),
            (Cell{'b', 0xB2}));  // dark green: the white left behind stays out
}

// The bell and the step back come after the whole show, on the caller's line alone: the
// console neither beeps nor moves back.
TEST(DisplayTest, TheBellAndTheStepBackFollowTheShowOnTheCallersLineOnly) {
  struct Case {
    bool ansi;
    bool beep;
    bool stepBack;
    std::string sent;
  };
  // Colour 14 written out by hand. The cases then add the bell before the step back when both are
  // asked for.
  const std::string shown = "\x1b[2;5f\x1b[1;33;40m." + R;
  const Case cases[] = {
      {true, false, false, shown},       {true, true, false, shown + "\a"},
      {true, false, true, shown + "\b"}, {true, true, true, shown + "\a\b"},
      {false, false, true, ".\b"},       {false, true, true, ".\a\b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(escaped(c.sent));
    DoorFixture f;
    f.d.caller.ansi = c.ansi;
    showText(f.d, ".", {.fg = 14, .beep = c.beep, .row = 2, .column = 5, .stepBack = c.stepBack});
    EXPECT_EQ(escaped(f.takeSent()), escaped(c.sent));
    EXPECT_EQ(f.consoleRow(2), "    .");
    EXPECT_EQ(f.d.console.bells(), 0);
    // The backspace byte moves only the caller's real cursor. The tracked column stays 5 + 1 = 6,
    // so a later show without a column goes on after the dot.
    EXPECT_EQ(f.d.st.cursorColumn, 6) << "the door's own cursor stays after the text";
  }
}

// The line and the console are separate outputs that can be switched off one by one. A local call
// sends nothing for text, new lines or a clear; with the local display off the console stays blank
// while each call still makes one send.
TEST(DisplayTest, LocalModeAndLocalDisplaySwitchTheTwoSinks) {
  DoorFixture f;
  f.localCall();
  showText(f.d, "local", {.fg = 7, .row = 3, .column = 1, .markup = true});
  newLines(f.d, 1);
  clearScreen(f.d, 0);
  showText(f.d, "local", {.fg = 7, .row = 3, .column = 1, .markup = true});
  EXPECT_TRUE(f.line.sends.empty());
  EXPECT_EQ(f.consoleRow(3), "local");

  DoorFixture g;
  g.d.caller.localDisplay = false;
  showText(g.d, "remote", {.fg = 7, .row = 3, .column = 1, .markup = true});
  newLines(g.d, 1);
  EXPECT_EQ(g.consoleRow(3), "");
  EXPECT_EQ(g.line.sends.size(), 2u);
}

// A count of zero or less does nothing at all. Otherwise the column returns to 1 and the row moves
// down, but not past 23.
TEST(DisplayTest, NewLines) {
  DoorFixture f;
  f.d.st.cursorRow = 7;
  f.d.st.cursorColumn = 12;
  newLines(f.d, 0);
  newLines(f.d, -3);
  EXPECT_TRUE(f.line.sends.empty());
  EXPECT_EQ(f.d.st.cursorRow, 7);
  EXPECT_EQ(f.d.st.cursorColumn, 12);

  newLines(f.d, 2);
  EXPECT_EQ(escaped(f.takeSent()), "%0D%0A%0D%0A");
  EXPECT_EQ(f.d.st.cursorRow, 9);
  EXPECT_EQ(f.d.st.cursorColumn, 1);

  showText(f.d, "bottom", {.fg = 7, .row = 23, .column = 1, .markup = true});
  f.takeSent();
  newLines(f.d, 1);
  // One new line on row 23 is sent as two line ends. On a 24-row screen the first only reaches row
  // 24, and the second scrolls, so the caller's text moves up by one as it does on the console.
  EXPECT_EQ(escaped(f.takeSent()), "%0D%0A%0D%0A");
  EXPECT_EQ(f.d.st.cursorRow, 23);
  EXPECT_EQ(f.consoleRow(22), "bottom");  // the local text rows scroll once
  EXPECT_EQ(f.consoleRow(23), "");
}

// A clear leaves the cursor at row 1, column 1 and fills the screen with the chosen background.
TEST(DisplayTest, ClearScreen) {
  struct Case {
    int given, folded;
  };
  // Backgrounds above 7 lose their multiples of eight: 15 gives 7 and 26 gives 2. The rows for 33
  // and -2 show another rule, where the result is 0; 33 does not become 1.
  const Case cases[] = {{9, 1}, {4, 4}, {15, 7}, {17, 1}, {26, 2}, {33, 0}, {-2, 0}};
  for (const Case& c : cases) {
    DoorFixture f;
    showText(f.d, "old text", {.fg = 7, .row = 5, .column = 5, .markup = true});
    f.takeSent();
    clearScreen(f.d, static_cast<int16_t>(c.given));
    // The colour code comes before the erase, so that terminals which fill erased cells with the
    // current background use the new one. The move to the top-left corner is sent separately after
    // it.
    EXPECT_EQ(escaped(f.line.sent), escaped(C(15, c.folded) + "\x1b[2J\x1b[H")) << c.given;
    EXPECT_EQ(f.line.sends.size(), 1u);
    EXPECT_EQ(f.d.st.cursorRow, 1);
    EXPECT_EQ(f.d.st.cursorColumn, 1);
    for (int row : {1, 5, 23}) {
      EXPECT_EQ(f.consoleRow(row), "") << c.given;
      // Shifting by four and masking with 7 keeps the three background bits and leaves out the
      // blink bit.
      EXPECT_EQ((f.d.console.at(row, 40).attr >> 4) & 7, c.folded) << c.given;
    }
  }

  DoorFixture plain;
  plain.plainCaller();
  showText(plain.d, "old text", {.fg = 7, .row = 5, .column = 5, .markup = true});
  plain.takeSent();
  clearScreen(plain.d, 9);
  // A caller without ANSI gets a form feed and no colour. The console is still cleared to the
  // folded background, 9 becoming 1.
  EXPECT_EQ(plain.line.sent, "\f");
  EXPECT_EQ(plain.consoleRow(5), "");
  EXPECT_EQ((plain.d.console.at(5, 1).attr >> 4) & 7, 1);
}

TEST(DisplayTest, ATextScreenShownAfterAClearStartsAtTheTop) {
  // The caller's cursor is mid-screen before the clear, as after any earlier screen.
  DoorFixture f;
  showText(f.d, "earlier screen", {.fg = 7, .row = 14, .column = 30, .newLine = true});
  clearScreen(f.d, 0);
  f.home.write("WELCOME.ASC", "First line of the welcome\r\nSecond line\r\n");
  showTextFile(f.d, "WELCOME.ASC", 0);
  for (int rows : {24, 25}) {
    SCOPED_TRACE(rows);
    // The same bytes are replayed on a screen of each height, with the earlier screen included, so
    // leftovers of it would show in the rows below the second line.
    const auto screen = feedTerminal(f.line.sent, 80, rows);
    // Checked first, and fatally, because the row checks after it index into the result.
    ASSERT_EQ(screen.error, "");
    EXPECT_EQ(screen.rows[0].substr(0, 25), "First line of the welcome");
    EXPECT_EQ(screen.rows[1].substr(0, 11), "Second line");
    for (size_t r = 2; r < screen.rows.size(); ++r)
      EXPECT_EQ(screen.rows[r], std::string(80, ' ')) << "row " << r + 1;
  }
}

// The door numbers colours with blue as 1 and red as 4, while ANSI has red as 1 and blue as 4, so
// 1 maps to 34 and 4 to 31. Foregrounds 8 to 15 reuse the same digits with the bright prefix 1.
TEST(DisplayTest, AnsiColourCodesTable) {
  const char* fg[16] = {"[0;30;", "[0;34;", "[0;32;", "[0;36;", "[0;31;", "[0;35;",
                        "[0;33;", "[0;37;", "[1;30;", "[1;34;", "[1;32;", "[1;36;",
                        "[1;31;", "[1;35;", "[1;33;", "[1;37;"};
  const char* bg[8] = {"40m", "44m", "42m", "46m", "41m", "45m", "43m", "47m"};
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(ansiColorCodes(true, static_cast<int16_t>(i), 0).first, "\x1b" + std::string(fg[i]));
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(ansiColorCodes(true, 0, static_cast<int16_t>(i)).second, bg[i]);
  // One past the end in both tables, then one below the start: each time the pair falls back to
  // bright white on black.
  EXPECT_EQ(ansiColorCodes(true, 16, 8),
            (std::pair<std::string, std::string>{"\x1b[1;37;", "40m"}));
  EXPECT_EQ(ansiColorCodes(true, -1, -1),
            (std::pair<std::string, std::string>{"\x1b[1;37;", "40m"}));
  // With the first argument false the valid colours 4 and 1 are ignored and the same fallback pair
  // comes back.
  EXPECT_EQ(ansiColorCodes(false, 4, 1),
            (std::pair<std::string, std::string>{"\x1b[1;37;", "40m"}));
}

// Two attempts of two seconds each: the first runs out at 2000 ms, the query is sent again, and
// the answer at 3000 ms falls into the second wait. The query moves to a far corner that terminals
// cut down to their last cell, so the position they report tells their size.
TEST(DisplayTest, DetectAnsiAnsweredOnTheSecondAttempt) {
  DoorFixture f;
  f.d.caller.ansi = false;
  f.line.type("\x1b[1;1R", 3000);  // too late for the first two-second wait
  detectAnsi(f.d);
  EXPECT_TRUE(f.d.caller.ansi);
  ASSERT_EQ(f.line.sends.size(), 2u);
  // Asked from the far corner, and the cursor put back where the door has it.
  EXPECT_EQ(escaped(f.line.sends[0]), escaped("\x1b[999;999H\x1b[6n\x1b[1;1H"));
  EXPECT_EQ(f.line.sends[1], f.line.sends[0]);
  EXPECT_EQ(f.clock.monotonicMs(), 3000);  // the second attempt ends when the answer is in
}

// The wait ends with the byte that completes the answer, not at the end of the two seconds. The
// cut-short case never gets its closing R: it uses up the whole first wait, yet it counts as ANSI
// with the row count left at 0, and no second query goes out.
TEST(DisplayTest, DetectAnsiEndsAtTheMomentTheAnswerArrives) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, int64_t>> typed;  // bytes and when they arrive
    int64_t endsAtMs;
    size_t queries;
    int rows;
  } cases[] = {
      {"at once", {{"\x1b[25;80R", 3}}, 3, 1, 25},
      {"after noise", {{"xy", 40}, {"\x1b[24;80R", 90}}, 90, 1, 24},
      {"in pieces", {{"\x1b[", 10}, {"43;1", 25}, {"32R", 60}}, 60, 1, 43},
      {"cut short", {{"\x1b[25;8", 10}}, 2000, 1, 0},
      {"on the second attempt", {{"\x1b[30;80R", 2100}}, 2100, 2, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DoorFixture f;
    f.d.caller.ansi = false;
    for (const auto& [bytes, at] : c.typed) f.line.type(bytes, at);
    // Arrives one millisecond after detection should be over. If the wait ran on, or the clean-up
    // read too far, fewer than the three bytes checked at the end would be left.
    f.line.type("key", c.endsAtMs + 1);  // the caller's first key is not taken as the answer
    detectAnsi(f.d);
    EXPECT_TRUE(f.d.caller.ansi);
    EXPECT_EQ(f.clock.monotonicMs(), c.endsAtMs);
    EXPECT_EQ(f.line.sends.size(), c.queries);
    EXPECT_EQ(f.d.st.callerRows, c.rows);
    EXPECT_EQ(f.line.unreadBytes(), 3u);
  }
}

// Letters ahead of the answer do not spoil it, so one query is enough, and neither they nor the
// answer stay behind as keys for the next question.
TEST(DisplayTest, DetectAnsiSkipsNoiseBeforeTheAnswerAndDiscardsTheRest) {
  DoorFixture f;
  f.d.caller.ansi = false;
  f.line.type("xy\x1b[24;80R", 500);
  detectAnsi(f.d);
  EXPECT_TRUE(f.d.caller.ansi);
  EXPECT_EQ(f.line.sends.size(), 1u);
  EXPECT_FALSE(f.d.platform.line->charsWaiting());
}

// Only a complete answer gives a row count: without digits, a semicolon or the closing R it stays
// 0, though the caller still counts as ANSI. An oversized 99999 is held to 9999. Bytes that arrive
// together with the answer, like the word after the 43-row one, are dropped.
TEST(DisplayTest, DetectAnsiLearnsTheCallersRowsFromTheAnswer) {
  struct Case {
    std::string answer;
    int rows;
  } cases[] = {
      {"\x1b[25;80R", 25}, {"\x1b[24;80R", 24}, {"\x1b[43;132Rtyped", 43}, {"\x1b[99999;80R", 9999},
      {"\x1b[;80R", 0},    {"\x1b[25R", 0},     {"\x1b[2x;80R", 0},        {"\x1b[25;80", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(escaped(c.answer));
    DoorFixture f;
    f.d.caller.ansi = false;
    f.d.st.cursorRow = 3;
    f.d.st.cursorColumn = 7;
    f.line.type(c.answer, 500);
    detectAnsi(f.d);
    EXPECT_TRUE(f.d.caller.ansi);
    EXPECT_EQ(f.d.st.callerRows, c.rows);
    // The query ends by moving back to the tracked row 3, column 7, since asking has moved the
    // caller's real cursor to the corner.
    EXPECT_EQ(escaped(f.line.sent), escaped("\x1b[999;999H\x1b[6n\x1b[3;7H"));
    EXPECT_FALSE(f.d.platform.line->charsWaiting());
  }
}

// Thirty numbered lines through new lines, after the ANSI detection got `answer`.
std::string thirtyLinesAfterAnswer(const std::string& answer) {
  DoorFixture f;
  clearScreen(f.d, 0);
  // An empty answer skips detection altogether, which leaves the caller's row count unknown.
  if (!answer.empty()) {
    f.line.type(answer, 100);
    detectAnsi(f.d);
  }
  // Throws away the clear and the query, so the result holds the thirty lines only and can be
  // replayed on a fresh screen.
  f.takeSent();
  for (int i = 1; i <= 30; ++i)
    showText(f.d, "line " + std::to_string(i), {.fg = 7, .newLine = true});
  return f.takeSent();
}

// Checks that scrolling fits the screen height learnt by detection. Two line ends from row 23
// scroll a 24-row screen, but on 43 rows they would only move the cursor down, so such a caller
// needs different bytes for the same picture.
TEST(DisplayTest, LinesPastTheLastTextRowScrollOnEveryScreenOfTwentyFourRowsOrMore) {
  const std::string unknown = thirtyLinesAfterAnswer("");
  struct Case {
    std::string answer;
    int rows;
  } cases[] = {{"", 24}, {"\x1b[24;80R", 24}, {"\x1b[25;80R", 25}, {"\x1b[43;132R", 43}};
  for (const Case& c : cases) {
    SCOPED_TRACE(escaped(c.answer));
    const std::string sent = thirtyLinesAfterAnswer(c.answer);
    // An unknown height has to be treated like 24 rows, byte for byte.
    if (c.rows == 24) {
      EXPECT_EQ(escaped(sent), escaped(unknown)) << "a 24-row caller gets the same";
    }
    const auto screen = feedTerminal(sent, 80, c.rows);
    ASSERT_EQ(screen.error, "");
    // The last line sits on row 22 with the lines before it above: 9 to 30 all intact.
    for (int row = 1; row <= 22; ++row) {
      const std::string text = "line " + std::to_string(row + 8);
      EXPECT_EQ(screen.rows[row - 1], text + std::string(80 - text.size(), ' ')) << "row " << row;
    }
    for (int row = 23; row <= c.rows; ++row)
      EXPECT_EQ(screen.rows[row - 1], std::string(80, ' ')) << "row " << row;
  }
}

// Silence is no proof either way, so the flag keeps the value it had before, true or false. Both
// two-second waits run out, which puts the clock at 4000 ms or a little later.
TEST(DisplayTest, DetectAnsiNeverAnswered) {
  for (bool given : {false, true}) {
    DoorFixture f;
    f.d.caller.ansi = given;
    f.line.type("no", 100);  // noise without a '['
    detectAnsi(f.d);
    EXPECT_EQ(f.d.caller.ansi, given);
    EXPECT_EQ(f.line.sends.size(), 2u);
    EXPECT_GE(f.clock.monotonicMs(), 4000);
    EXPECT_LT(f.clock.monotonicMs(), 4500);
  }
}

// A local call has no line to ask, so ANSI is switched on at once, with no send and no waiting.
TEST(DisplayTest, DetectAnsiInLocalModeSendsNothing) {
  DoorFixture f;
  f.localCall();
  f.d.caller.ansi = false;
  detectAnsi(f.d);
  EXPECT_TRUE(f.d.caller.ansi);
  EXPECT_TRUE(f.line.sends.empty());
  EXPECT_EQ(f.clock.monotonicMs(), 0);
}

// Feeds everything the caller received into a model of the caller's 24-row terminal and
// compares its text rows with the local mirror, cell by cell (a blank shows only its background).
void expectCallerScreenMatchesMirror(const DoorFixture& f) {
  Console caller;
  // The model needs 24 rows because a new line on row 23 is sent as two line ends, which scroll a
  // screen of that height by exactly one.
  caller.setTextRows(24);
  // Replays what the line has kept since the fixture began, so a test that uses this helper must
  // not call takeSent first. The fatal checks below leave only this helper; the calling test goes
  // on.
  caller.write(f.line.sent);
  for (int row = 1; row <= kTextRows; ++row) {
    for (int col = 1; col <= kConsoleCols; ++col) {
      const Cell a = caller.at(row, col);
      const Cell b = f.d.console.at(row, col);
      ASSERT_EQ(a.ch, b.ch) << "row " << row << " col " << col;
      // The letter colour of a blank cannot be seen and may differ, so only the background bits
      // 0x70 are compared there.
      if (a.ch == ' ') {
        ASSERT_EQ(a.attr & 0x70, b.attr & 0x70) << "row " << row << " col " << col;
      } else {
        ASSERT_EQ(a.attr, b.attr) << "row " << row << " col " << col;
      }
    }
  }
}

// Mixes the features tested one by one above, and checks that the bytes sent and the direct
// console writes still give the same picture after scrolling, wrapping, markup and changes of
// background.
TEST(DisplayTest, TheCallersScreenMatchesTheLocalMirror) {
  DoorFixture f;
  clearScreen(f.d, 0);
  showText(f.d, "~Tidewell Calendar~ - {%}Coming Events}{",
           {.fg = 11, .row = 1, .column = 1, .newLine = true, .centre = true, .markup = true});
  // Thirty lines are more than the text rows hold, so the screen scrolls, while the remainders
  // take the colours through all 8 backgrounds and all 16 foregrounds.
  for (int i = 1; i <= 30; ++i) {
    const std::string n = std::to_string(i);
    showText(f.d, "[}" + n + "}] ", {.fg = 14, .bg = static_cast<int16_t>(i % 8), .markup = true});
    showText(f.d, "Event @number@ " + n + " at the ^*|harbor|^ ",
             {.fg = static_cast<int16_t>(i % 16), .markup = true});
    // These 79 characters follow text already on the row, so they run over column 80 and wrap on
    // both screens.
    if (i % 5 == 0)
      showText(f.d, std::string(60, '=') + "wraps past the edge", {.fg = 7, .markup = true});
    newLines(f.d, 1);
  }
  showText(f.d, " Press (%}ENTER}) to Continue ",
           {.fg = 12, .row = 23, .column = 1, .centre = true, .markup = true});
  expectCallerScreenMatchesMirror(f);

  clearScreen(f.d, 1);
  showText(f.d, "after a blue clear", {.bg = 1, .row = 12, .column = 30, .markup = true});
  newLines(f.d, 3);
  showText(f.d, "%*^blinking red^ and `green`", {.fg = 7, .bg = 1, .markup = true});
  showText(f.d, " dark blink", {.fg = 2, .blink = true, .newLine = true});
  // The second check replays the first half as well, so the blue clear has to remove everything
  // the earlier lines left.
  expectCallerScreenMatchesMirror(f);
}

}  // namespace
}  // namespace door
