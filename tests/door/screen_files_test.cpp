// Tests of the screen files (pages, animations, pictures in blocks) and the two pause prompts.
#include "door/screen_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/files.h"
#include "door/read_input.h"
#include "tests/support/door_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::DoorFixture;
using testing_support::escaped;
using testing_support::TempDir;

// Runs the door's screen output against a fake caller and checks the exact bytes sent, the local
// console and the cursor state. A test queues the caller's keys first, because showTextFile,
// sendFile and the prompts run to their end inside one call; then it reads back what went out.
// Time is virtual, so waits are measured on the fixture's clock. Table tests build a new
// DoorFixture for each case, which keeps output, cursor and clock from carrying over. The length 3
// below is needed because a plain literal would end at its leading NUL.
const std::string kNulCrLf("\0\r\n", 3);

// "LINE 01" .. "LINE nn", CR LF after each.
std::string numberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i)
    text += "LINE " + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\r\n";
  return text;
}

// Each search resumes one character after the last match, so overlapping matches count too: "aa"
// occurs twice in "aaa".
size_t countOf(const std::string& haystack, const std::string& needle) {
  size_t n = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + 1))
    ++n;
  return n;
}

// The text is 40 characters long, so 20 blanks centre it on an 80-column line.
const std::string kPlainExitPrompt =
    std::string(20, ' ') + "Press (ENTER) to Continue or (E) to Exit";
// With the blank that opens the text, 28 blanks stand before "Press". The exit prompt has only 20,
// so a search for this string does not match there.
const std::string kPlainPause = std::string(27, ' ') + " Press (ENTER) to Continue ";

struct ScreensTest : ::testing::Test {
  DoorFixture f;
  TempDir dir;
};

TEST_F(ScreensTest, FortyTwoLinesShowTwoPagesWithAnExitPromptAfterEach) {
  f.plainCaller();
  dir.write("MENU.ASC", numberedLines(42));
  // One Enter for each of the two prompts: 42 lines make two pages of 21.
  f.line.type("\r\r");
  door::showTextFile(f.d, dir.file("MENU.ASC"), 0);
  const std::string sent = f.takeSent();
  ASSERT_EQ(countOf(sent, kPlainExitPrompt), 2u) << escaped(sent);
  const size_t first = sent.find(kPlainExitPrompt);
  const size_t second = sent.find(kPlainExitPrompt, first + 1);
  EXPECT_LT(sent.find("LINE 21" + kNulCrLf), first);
  EXPECT_GT(sent.find("LINE 22" + kNulCrLf), first);
  EXPECT_LT(sent.find("LINE 42" + kNulCrLf), second);
  EXPECT_GT(sent.find("LINE 42" + kNulCrLf), sent.find("LINE 22"));
  EXPECT_EQ(sent.find(kPlainPause), std::string::npos);
}

TEST_F(ScreensTest, ExitAtTheFirstPromptStopsThePageButKeepsThePausePrompt) {
  f.plainCaller();
  dir.write("INSTRUCT.ASC", numberedLines(42));
  // The exit prompt takes the single key e, in lower case here, which leaves the Enter for the
  // pause prompt that the last argument, 1, asks for.
  f.line.type("e\r");
  door::showTextFile(f.d, dir.file("INSTRUCT.ASC"), 1);
  const std::string sent = f.takeSent();
  EXPECT_NE(sent.find("LINE 21"), std::string::npos);
  EXPECT_EQ(sent.find("LINE 22"), std::string::npos) << escaped(sent);
  EXPECT_EQ(countOf(sent, kPlainExitPrompt), 1u);
  EXPECT_GT(sent.find(kPlainPause), sent.find(kPlainExitPrompt));
}

TEST_F(ScreensTest, OnlyUncountedCursorMovesMakeAnAnimation) {
  struct Case {
    std::string secondLine;
    bool animation;
  };
  // One cursor move without a count is enough, wherever it stands in the file; a count such as the
  // 5 in "[5C", or a sequence that moves nothing relative to the cursor, leaves the file ordinary
  // text.
  const std::vector<Case> cases = {
      {"ab\x1b[Ccd", true},            // right without a count
      {"\x1b[A", true},                // up
      {"x\x1b[s", true},               // lower case s counts once upper-cased
      {"ab\x1b[5Ccd", false},          // every move carries a count
      {"\x1b[2J\x1b[1;33mhi", false},  // colours and erase only
  };
  for (const Case& c : cases) {
    DoorFixture g;
    TempDir t;
    t.write("ART.ANS", "one\r\n" + c.secondLine + "\r\nthree\r\n");
    door::showTextFile(g.d, t.file("ART.ANS"), 0);
    const std::string sent = g.takeSent();
    const std::string joined = "one" + c.secondLine + "three";
    if (c.animation) {
      // In an animation the lines run together without their line ends, and a NUL follows the
      // last. The NUL is built by length because adding "\0" would append nothing.
      EXPECT_NE(sent.find(joined + std::string(1, '\0')), std::string::npos)
          << escaped(c.secondLine);
      EXPECT_EQ(sent.find(kNulCrLf), std::string::npos) << escaped(c.secondLine);
      EXPECT_EQ(g.d.st.cursorRow, 3) << escaped(c.secondLine);
    } else {
      EXPECT_EQ(sent.find(joined), std::string::npos) << escaped(c.secondLine);
      EXPECT_NE(sent.find("one" + kNulCrLf + c.secondLine + kNulCrLf + "three" + kNulCrLf),
                std::string::npos)
          << escaped(sent);
      // Three lines, each ended by CR LF, take the cursor from row 1 to row 4; the animation above
      // ends on row 3.
      EXPECT_EQ(g.d.st.cursorRow, 4) << escaped(c.secondLine);
    }
  }
}

TEST_F(ScreensTest, TextLinesReachTheConsoleInWhiteAndTheFileIsFoundInAnyCase) {
  dir.write("welcome.asc", "Hello there\r\nSecond line\r\n");
  // The name differs from the one on disk in case, and the blanks around the path must be dropped
  // as well.
  door::showTextFile(f.d, "  " + dir.file("WELCOME.ASC") + "  ", 0);
  EXPECT_EQ(f.consoleRow(1), "Hello there");
  EXPECT_EQ(f.consoleRow(2), "Second line");
  EXPECT_EQ(f.d.console.at(1, 1).attr, 0x0F);
  EXPECT_EQ(f.d.st.cursorRow, 3);
  EXPECT_EQ(f.d.st.cursorColumn, 1);
}

TEST_F(ScreensTest, MissingFileSaysSoWaitsTwoSecondsAndAsksNothing) {
  for (int which = 0; which < 2; ++which) {
    DoorFixture g;
    g.plainCaller();
    if (which == 0) {
      // The 1 would ask for a pause after a file that exists; a missing one must return without
      // it, as no key is queued here.
      door::showTextFile(g.d, "/nonexistent/NOPE.ASC", 1);
    } else {
      door::sendFile(g.d, "/nonexistent/NOPE.ANS", 1, 1);
    }
    const std::string sent = g.takeSent();
    EXPECT_NE(sent.find("File not found!\a"), std::string::npos) << escaped(sent);
    EXPECT_EQ(sent.find("Press"), std::string::npos) << escaped(sent);
    // The clock starts at 0, so this is the whole time waited, not a lower bound.
    EXPECT_EQ(g.clock.monotonicMs(), 2000) << which;
  }
}

TEST_F(ScreensTest, PlainCallerSeesThePausePromptAfterTwentySevenBlanks) {
  f.plainCaller();
  f.d.st.cursorRow = 5;
  f.line.type("\r");
  door::pausePrompt(f.d);
  const std::string sent = f.takeSent();
  // Comparing the whole output also proves that the Enter is not echoed and that nothing follows
  // the prompt.
  EXPECT_EQ(sent, "\r\n" + kPlainPause) << escaped(sent);
}

TEST_F(ScreensTest, AnsiPausePromptIsCentredOnRow23AndClearedAfterwards) {
  f.d.st.cursorRow = 7;
  f.d.st.cursorColumn = 12;
  f.line.type("\r");
  door::pausePrompt(f.d);
  const std::string sent = f.takeSent();
  EXPECT_NE(sent.find("\x1b[23;26f"), std::string::npos) << escaped(sent);
  // The colour code stands right before ENTER, blinking white on black, so the prompt's words are
  // not one unbroken string in the ANSI form.
  EXPECT_NE(sent.find("\x1b[5;37;40mENTER"), std::string::npos) << escaped(sent);
  EXPECT_EQ(f.consoleRow(23), "");
  // The prompt moves the cursor to row 23, so it has to put back the position the caller had, row
  // 7 and column 12.
  EXPECT_EQ(f.d.st.cursorRow, 7);
  EXPECT_EQ(f.d.st.cursorColumn, 12);
  EXPECT_FALSE(f.d.st.skipNextNewline);
}

TEST_F(ScreensTest, LettersAtThePausePromptAreNotEchoedAndDoNotEndIt) {
  f.plainCaller();
  f.line.type("xyz");
  // Enter arrives only at 5000 ms. Had a letter ended the prompt, the clock would stand below that
  // when pausePrompt returns.
  f.line.type("\r", 5000);
  door::pausePrompt(f.d);
  EXPECT_GE(f.clock.monotonicMs(), 5000);
  const std::string sent = f.takeSent();
  EXPECT_EQ(sent.find_first_of("xyz"), std::string::npos) << escaped(sent);
}

TEST_F(ScreensTest, ExitPromptTakesOneKeyAndLeavesIt) {
  // No Enter is queued: the key alone ends the prompt and stays in inputText, where the code that
  // asked can read it.
  f.line.type("E");
  door::pauseOrExitPrompt(f.d);
  EXPECT_EQ(f.d.st.inputText, "E");
  EXPECT_EQ(f.consoleRow(23), "");
}

// A picture goes out in blocks of 256 bytes, each sent whole, whatever the line takes at once.
TEST_F(ScreensTest, PictureGoesOutInBlocksOf256EachSentWhole) {
  struct Case {
    size_t takes;  // what the line takes in one send; 0: everything, as a socket does
    // 600 bytes split into 256, 256 and 88. When the line takes 100 at a time, each full block
    // goes as 100, 100 and 56 before the next begins, so no send mixes bytes of two blocks.
    std::vector<size_t> sends;
  } cases[] = {{0, {256, 256, 88}}, {100, {100, 100, 56, 100, 100, 56, 88}}};
  std::string picture;
  for (int i = 0; i < 600; ++i) picture += static_cast<char>('a' + i % 26);
  dir.write("AD.ANS", picture);
  for (const Case& c : cases) {
    DoorFixture g;
    g.line.takeAtMost(c.takes);
    door::sendFile(g.d, dir.file("AD.ANS"), 0, 1);
    std::vector<size_t> sizes;
    for (const std::string& send : g.line.sends) sizes.push_back(send.size());
    EXPECT_EQ(sizes, c.sends) << c.takes;
    EXPECT_EQ(g.line.sent, picture) << c.takes;
    EXPECT_FALSE(g.d.console.fullScreen());
  }
}

// A 20 KB ad on a line that takes everything at once: the caller's Q, X or blank (or any key of
// the sysop's) stops it at the next block, not after the whole ad.
TEST_F(ScreensTest, CallerOrSysopStopsAnInterruptiblePictureAtTheNextBlock) {
  struct Case {
    std::string typed;  // the caller's keys, one read before each block
    bool localKey;
    int16_t uninterruptible;
    size_t blocks;
  };
  // The file is 20480 bytes, or 80 blocks. With "aq", the a is read before block 1 and ignored,
  // and the q before block 2 stops the picture, so one block went out; "q" stops it before the
  // first. The last case sets uninterruptible, and neither the q nor the local key has an effect.
  const std::vector<Case> cases = {
      {"aq", false, 0, 1}, {"aQ", false, 0, 1}, {"ax", false, 0, 1},  {"aX", false, 0, 1},
      {"a ", false, 0, 1}, {"q", false, 0, 0},  {"abq", false, 0, 2}, {"ab", false, 0, 80},
      {"", true, 0, 0},    {"aq", true, 1, 80},
  };
  dir.write("AD.ANS", std::string(20 * 1024, '#'));
  for (const Case& c : cases) {
    DoorFixture g;
    g.line.type(c.typed);
    if (c.localKey) g.keyboard.press("k");
    door::sendFile(g.d, dir.file("AD.ANS"), 0, c.uninterruptible);
    EXPECT_EQ(g.line.sent.size(), c.blocks * 256) << escaped(c.typed) << " local " << c.localKey;
  }
}

TEST_F(ScreensTest, OversizedPictureIsCut) {
  dir.write("BIG.ANS", std::string((1 << 20) + 100, 'z'));
  door::sendFile(f.d, dir.file("BIG.ANS"), 0, 1);
  // The limit is 1 MiB: the 100 bytes beyond it are dropped and the rest is still sent.
  EXPECT_EQ(f.takeSent().size(), size_t{1} << 20);
}

TEST_F(ScreensTest, SampleScreensFitOnePageAndAgreeInBothForms) {
  const std::string screens = std::string(TIDEWELL_SOURCE_DIR) + "/examples/bbs/SCREENS/";
  // The loop variable may share its name with the namespace, because a name before :: is looked up
  // only among namespaces and types.
  for (const std::string base :
       {"WELCOME", "SPECIAL", "EVTMENU", "EVTMENU1", "EVTMENU2", "INSTRUCT", "EVNTVIEW"}) {
    std::vector<std::string> drawn[2];
    for (int form = 0; form < 2; ++form) {
      const std::string name = base + (form == 0 ? ".ANS" : ".ASC");
      const std::string text = base::files::readAll(screens + name);
      const auto lines = base::files::splitLines(text);
      EXPECT_LE(lines.size(), 21u) << name;
      EXPECT_EQ(countOf(text, "\r\n"), lines.size()) << name;
      // Equal counts of CR LF and of LF mean that no line ends in a bare LF.
      EXPECT_EQ(countOf(text, "\n"), lines.size()) << name;
      if (form == 1) {
        EXPECT_EQ(text.find('\x1b'), std::string::npos) << name;
        for (const auto& line : lines) EXPECT_LE(line.size(), 80u) << name;
      }
      DoorFixture g;
      door::showTextFile(g.d, screens + name, 0);
      // Both prompts contain these words, and the search leaves out ENTER because of the colour
      // code that can stand before it.
      EXPECT_EQ(g.takeSent().find("to Continue"), std::string::npos) << name << ": paused";
      // Only the characters of each row are compared, so the ANSI form may use colours that the
      // plain one lacks.
      for (int row = 1; row <= 23; ++row) drawn[form].push_back(g.consoleRow(row));
    }
    EXPECT_EQ(drawn[0], drawn[1]) << base << ": the plain form draws other characters";
  }
}

}  // namespace
