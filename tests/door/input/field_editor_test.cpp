// The field editor: echo, the length limit, backspace, the word wrap and how an answer ends.
#include "door/input/field_editor.h"

#include <gtest/gtest.h>

#include <string>

#include "door/output/output.h"
#include "door/read_input.h"
#include "tests/support/door_fixture.h"
#include "tests/support/pyte_screen.h"

namespace {

using testing_support::DoorFixture;
using testing_support::escaped;

// The dots of row 5 are drawn before the question, so the editor is given the fill character:
// taking back the b must leave a dot at column 9, where a plain erase would leave a hole in the
// field.
TEST(FieldEditor, BackspacePutsTheFillBackOnBothScreens) {
  for (const bool ansi : {false, true}) {
    SCOPED_TRACE(ansi ? "with ANSI" : "without ANSI");
    DoorFixture f;
    if (!ansi) f.plainCaller();
    door::showText(f.d, "Name : .....", {.row = 5, .column = 1});
    f.line.type("ab\bc\r");
    door::readInput(f.d, {.maxLength = 5, .promptRow = 5, .promptColumn = 8, .fill = '.'});
    EXPECT_EQ(f.d.st.inputText, "ac");
    EXPECT_EQ(f.consoleRow(5), "Name : ac...");
    if (ansi) {
      const auto screen = testing_support::feedTerminal(f.line.sent, 80, 24);
      ASSERT_EQ(screen.error, "");
      EXPECT_EQ(screen.rows[4], "Name : ac..." + std::string(68, ' '));
    } else {
      // Without ANSI the prompt position sends no bytes, and the erase is backspace, dot,
      // backspace, which leaves the cursor on the restored dot for the c.
      EXPECT_EQ(escaped(f.line.sent), escaped("Name : .....ab\b.\bc\r\n"));
    }
  }
}

// With echo off nothing typed was shown, so a backspace erases nothing on either screen: the
// prompt before the answer ("Press (ENTER) to Continue") stays whole.
TEST(FieldEditor, BackspaceWithoutEchoLeavesThePromptOnBothScreens) {
  for (const bool ansi : {false, true}) {
    SCOPED_TRACE(ansi ? "with ANSI" : "without ANSI");
    DoorFixture f;
    if (!ansi) f.plainCaller();
    // The first backspace takes the k out of the answer and the other two find it empty; an erase
    // sent for any of the three would eat into the prompt's last letters.
    f.line.type("k\b\b\b\r");
    door::readInput(f.d, {.prompt = "Press (ENTER) to Continue",
                          .promptRow = 5,
                          .promptColumn = 1,
                          .echo = false});
    EXPECT_EQ(f.d.st.inputText, "");
    EXPECT_EQ(f.consoleRow(5), "Press (ENTER) to Continue");
    EXPECT_EQ(f.line.sent.find('\b'), std::string::npos) << escaped(f.line.sent);
    if (ansi) {
      const auto screen = testing_support::feedTerminal(f.line.sent, 80, 24);
      ASSERT_EQ(screen.error, "");
      EXPECT_EQ(screen.rows[4], "Press (ENTER) to Continue" + std::string(55, ' '));
    }
  }
}

// In the full-field row the 31st key, b, is answered with a beep and dropped; the backspace then
// frees one place and c takes it, leaving 29 a's and c. In the auto-enter row the y alone fills
// the field, so the question ends without Enter and z is not part of the answer.
TEST(FieldEditor, KeysMakeTheAnswerAndWhatTheCallerSees) {
  // A caller without ANSI gets exactly the echoed bytes, so the whole exchange is readable.
  struct Case {
    const char* name;
    int16_t maxLength;
    bool autoEnter;
    bool echo;
    bool highAscii;
    std::string typed;
    std::string answer;
    std::string sent;
  } cases[] = {
      {"one key finishes a full auto-enter field, unechoed", 1, 1, 0, false, "yz", "y", "\r\n"},
      {"a full field refuses with a beep until a backspace", 30, 0, 1, false,
       std::string(30, 'a') + "b\bc\r", std::string(29, 'a') + "c",
       std::string(30, 'a') + "\a\b \bc\r\n"},
      {"no echo still keeps the whole answer", 80, 0, 0, false, "hello world\r", "hello world",
       "\r\n"},
      {"backspace on an empty answer sends nothing", 0, 0, 1, false, "\b\bab\r", "ab", "ab\r\n"},
      {"backspace without echo erases from the answer alone", 0, 0, 0, false, "ab\b\b\bc\r", "c",
       "\r\n"},
      {"backspace erases on the caller's screen", 0, 0, 1, false, "ab\b\bc\r", "c",
       "ab\b \b\b \bc\r\n"},
      {"control characters are not typed", 0, 0, 1, false, "a\x01\x1b\tb\r", "ab", "ab\r\n"},
      {"high characters are refused unless allowed", 0, 0, 1, false,
       "\xe9"
       "a\r",
       "a", "a\r\n"},
      {"high characters when allowed", 0, 0, 1, true,
       "\xe9"
       "a\r",
       "\xe9"
       "a",
       "\xe9"
       "a\r\n"},
      {"markup characters are typed as they are", 0, 0, 1, false, "@x@\r", "@x@", "@x@\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DoorFixture f;
    f.plainCaller();
    f.d.st.highAsciiAllowed = c.highAscii;
    f.line.type(c.typed);
    door::readInput(f.d, {.maxLength = c.maxLength, .autoEnter = c.autoEnter, .echo = c.echo});
    EXPECT_EQ(f.d.st.inputText, c.answer);
    EXPECT_EQ(escaped(f.line.sent), escaped(c.sent));
  }
}

// Both keys are due at time 0, so one pass of the loop sees both. The sysop's s wins and the
// caller's c does not turn up later in the answer. Enter comes a second later so that it belongs
// to another pass.
TEST(FieldEditor, SysopsKeyIsTakenWhenBothSidesTypeInTheSamePass) {
  DoorFixture f;
  f.plainCaller();
  f.keyboard.press("s");
  f.line.type("c");
  f.line.type("\r", 1000);
  door::readInput(f.d);
  EXPECT_EQ(f.d.st.inputText, "s");
}

// The a's fill columns 1 to 75, the blank 76, and b, c, d columns 77 to 79. Filling column 79
// triggers the wrap, which moves bcd to row 2, where efg follows.
TEST(FieldEditor, LongAnswerWrapsItsLastWordBeforeColumnEighty) {
  DoorFixture f;
  const std::string typed = std::string(75, 'a') + " bcdefg";
  f.line.type(typed + "\r");
  door::readInput(f.d, {.promptRow = 1, .promptColumn = 1});
  EXPECT_EQ(f.d.st.inputText, typed) << "the blank before the wrapped word is kept once";
  EXPECT_EQ(f.consoleRow(1), std::string(75, 'a'));
  EXPECT_EQ(f.consoleRow(2), "bcdefg");
  EXPECT_EQ(f.d.st.cursorRow, 3);
}

// With no blank in the line there is no place to break it, so the 80 letters fill row 1 to its
// last column and nothing moves down.
TEST(FieldEditor, WordOfEightyLettersNeverWraps) {
  DoorFixture f;
  const std::string typed(80, 'x');
  f.line.type(typed + "\r");
  door::readInput(f.d, {.promptRow = 1, .promptColumn = 1});
  EXPECT_EQ(f.d.st.inputText, typed);
  EXPECT_EQ(f.consoleRow(1), typed);
  EXPECT_EQ(f.consoleRow(2), "");
}

// The answer has 71 characters and would fit a row by itself; the 11 columns of the prompt make
// the difference. The w's end at column 71, the blank takes 72, and the seventh z fills column 79
// and sends the word to row 6.
TEST(FieldEditor, AnswerAfterAPromptWrapsAtTheScreensEdge) {
  DoorFixture f;
  f.line.type(std::string(60, 'w') + " " + std::string(10, 'z') + "\r");
  door::readInput(f.d, {.prompt = "Your text: ", .promptRow = 5, .promptColumn = 1});
  EXPECT_EQ(f.d.st.inputText, std::string(60, 'w') + " " + std::string(10, 'z'));
  EXPECT_EQ(f.consoleRow(5), "Your text: " + std::string(60, 'w'));
  EXPECT_EQ(f.consoleRow(6), std::string(10, 'z'));
}

// Types a text through the editor; the screen is the ANSI caller's.
void typeText(DoorFixture& f, door::FieldEdit& field, const std::string& text) {
  for (char c : text) door::typeCharacter(f.d, field, c);
}

TEST(FieldEditor, BackspaceAtTheStartOfAWrappedLineGoesBackToTheLineAbove) {
  DoorFixture f;
  f.d.st.cursorRow = 4;
  f.d.st.cursorColumn = 1;
  door::FieldEdit field = door::beginField(f.d, {});
  // The blank typed at column 79 wraps: the new line starts empty.
  typeText(f, field, std::string(78, 'a') + " ");
  ASSERT_EQ(f.d.st.cursorRow, 5);
  ASSERT_EQ(f.d.st.cursorColumn, 1);
  // While a field is edited, inputText holds just the current line; the wrapped one is kept in
  // completedLines until it is needed again.
  ASSERT_EQ(f.d.st.inputText, "");

  f.takeSent();
  door::backspaceField(f.d, field);
  EXPECT_EQ(f.d.st.cursorRow, 4);
  // The line above holds 79 characters, blank included, so the cursor lands just after them. The
  // step up uses one backspace by itself; the next one erases the blank.
  EXPECT_EQ(f.d.st.cursorColumn, 80);
  EXPECT_EQ(f.d.st.inputText, std::string(78, 'a') + " ");
  EXPECT_EQ(f.takeSent().find("\b"), std::string::npos) << "nothing erased yet";
  EXPECT_EQ(f.d.console.row(), 4);
  EXPECT_EQ(f.d.console.col(), 80);

  door::backspaceField(f.d, field);
  EXPECT_EQ(f.d.st.cursorColumn, 79);
  EXPECT_EQ(f.d.st.inputText, std::string(78, 'a'));
  EXPECT_EQ(f.takeSent(), "\b \b");

  typeText(f, field, "b");
  door::finishField(f.d, field);
  EXPECT_EQ(f.d.st.inputText, std::string(78, 'a') + "b");
}

TEST(FieldEditor, ErasingAWrappedWordReturnsToTheFirstLineAfterThePrompt) {
  DoorFixture f;
  f.d.st.cursorRow = 2;
  f.d.st.cursorColumn = 11;  // after a ten-column prompt
  door::FieldEdit field = door::beginField(f.d, {});
  typeText(f, field, std::string(65, 'a') + " xyz");  // wraps when "z" fills column 79
  ASSERT_EQ(f.d.st.cursorRow, 3);
  ASSERT_EQ(f.d.st.inputText, "xyz");
  for (int i = 0; i < 3; ++i) door::backspaceField(f.d, field);
  EXPECT_EQ(f.d.st.cursorRow, 2);
  // Taking out the x empties the wrapped line, and the same backspace already moves up: column 11
  // plus 65 a's and the blank gives 77. The blank stays in the answer.
  EXPECT_EQ(f.d.st.cursorColumn, 11 + 66);
  EXPECT_EQ(f.d.st.inputText, std::string(65, 'a') + " ");
  EXPECT_EQ(f.consoleRow(3), "") << "the erased word is gone from the local screen";
  door::finishField(f.d, field);
  EXPECT_EQ(f.d.st.inputText, std::string(65, 'a') + " ");
}

TEST(FieldEditor, SkipNextNewlineSparesOneAnswerItsNewLine) {
  DoorFixture f;
  f.plainCaller();
  // The flag is spent by one answer: the first Enter sends nothing and leaves the row at 12, the
  // second sends CR LF and moves to 13.
  f.d.st.skipNextNewline = true;
  f.d.st.cursorRow = 12;
  f.line.type("\r");
  door::readInput(f.d, {.maxLength = 80, .echoFg = 0, .echo = false});
  EXPECT_EQ(f.takeSent(), "");
  EXPECT_EQ(f.d.st.cursorRow, 12);
  EXPECT_FALSE(f.d.st.skipNextNewline);

  f.line.type("\r");
  door::readInput(f.d, {.maxLength = 80, .echoFg = 0, .echo = false});
  EXPECT_EQ(f.takeSent(), "\r\n");
  EXPECT_EQ(f.d.st.cursorRow, 13);
}

TEST(FieldEditor, UnlimitedAnswerGrowsPastTwentyLinesButStaysBounded) {
  DoorFixture f;
  f.localCall();
  f.d.caller.localDisplay = false;
  door::FieldEdit field = door::beginField(f.d, {.autoEnter = true});
  std::string typed;
  // A word of 70 letters and its blank take 71 columns, so no two words share a row and 30 words
  // complete more than 20 lines; finishField must join them with each blank kept once.
  for (int i = 0; i < 30; ++i) typed += std::string(70, 'a' + i % 26) + " ";
  typeText(f, field, typed);
  EXPECT_GT(field.completedLines.size(), 20u);
  door::finishField(f.d, field);
  EXPECT_EQ(f.d.st.inputText, typed);

  // Auto-enter does not fire at the hard cap: typeCharacter keeps returning false for the ten keys
  // beyond kMaxAnswerLength, and these add nothing to the length.
  door::FieldEdit huge = door::beginField(f.d, {.autoEnter = true, .echo = false});
  for (size_t i = 0; i < door::kMaxAnswerLength + 10; ++i) {
    EXPECT_FALSE(door::typeCharacter(f.d, huge, 'q'));
  }
  EXPECT_EQ(door::answerLength(f.d, huge), door::kMaxAnswerLength);
}

}  // namespace
