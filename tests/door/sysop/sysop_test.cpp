// Tests of the sysop keys in virtual time: time and level, the flags, the local display, the
// chat, the shell and the end of the call.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "door/console/key_decoder.h"
#include "door/output/output.h"
#include "door/status_rows.h"
#include "door/sysop/chat.h"
#include "door/sysop/sysop_keys.h"
#include "tests/support/door_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::DoorFixture;
using testing_support::escaped;
using testing_support::TempDir;

// Presses sysop keys by calling sysopKey with a key code, then checks the caller fields, the local
// console's cells and the bytes sent down the caller's line. The call comes back when the key's
// whole work is over, except for F8, which leaves by throwing EndProgram. The chat and the shell
// wait for input inside that call, so their tests queue keystrokes with virtual times before
// pressing F10 or F5. Both screens can be compared afterwards, the caller's being rebuilt from the
// sent bytes.
std::string rowText(const door::Door& d, int row) {
  std::string s;
  for (int col = 1; col <= 80; ++col) s += static_cast<char>(d.console.at(row, col).ch);
  return s;
}

bool rowsBlank(const door::Door& d, int first, int last) {
  for (int row = first; row <= last; ++row)
    if (rowText(d, row) != std::string(80, ' ')) return false;
  return true;
}

// Rows 1-23 of a screen that the caller's bytes build on a fresh console.
door::ScreenCells callerScreen(const std::string& sent) {
  door::Console console;
  console.write(sent);
  return console.cells();
}

void expectSameTextRows(const door::ScreenCells& got, const door::ScreenCells& want) {
  // The cells lie row after row, 80 to a row: index 85 is row 2, column 6. The loop stops before
  // the status rows, whose times may have moved on.
  for (int i = 0; i < door::kTextRows * door::kConsoleCols; ++i) {
    const size_t at = static_cast<size_t>(i);
    EXPECT_EQ(got[at].ch, want[at].ch) << "row " << i / 80 + 1 << " column " << i % 80 + 1;
    EXPECT_EQ(got[at].attr, want[at].attr) << "row " << i / 80 + 1 << " column " << i % 80 + 1;
  }
}

// Up and down are worth 5 minutes a press, right and left one level, starting from 60 minutes and
// level 100: three times up gives 60 + 15 = 75, four times right gives 104.
TEST(SysopKeys, TimeAndLevelKeysActAtOnce) {
  struct Case {
    int code;
    int presses;
    int16_t timeLeft;
    int32_t level;
    std::string timeLeftCells;
  };
  const std::vector<Case> cases = {
      {door::kKeyUp, 3, 75, 100, " 75"},    {door::kKeyDown, 2, 50, 100, " 50"},
      {door::kKeyRight, 4, 60, 104, " 60"}, {door::kKeyLeft, 1, 60, 99, " 60"},
      {door::kKeyF1, 1, 60, 100, " 60"},  // not a sysop key
  };
  for (const Case& c : cases) {
    DoorFixture f;
    f.d.caller.securityLevel = 100;
    door::redrawStatusRows(f.d);
    for (int i = 0; i < c.presses; ++i) door::sysopKey(f.d, c.code);
    EXPECT_EQ(f.d.caller.timeLeft, c.timeLeft) << c.code;
    EXPECT_EQ(f.d.caller.securityLevel, c.level) << c.code;
    EXPECT_EQ(rowText(f.d, 25).substr(70, 3), c.timeLeftCells) << c.code;
    // The blank at the end catches a leftover digit when the level gets shorter, as from 100 to
    // 99.
    const std::string sec = "Sec(0)=" + std::to_string(c.level) + " ";
    EXPECT_EQ(rowText(f.d, 25).substr(14, sec.size()), sec) << c.code;
    EXPECT_TRUE(f.line.sent.empty()) << c.code;
  }
}

TEST(SysopKeys, FlagKeysToggleAndShowTheHelpRows) {
  struct Case {
    int code;
    // Returns a reference so that one accessor both sets the flag and reads it back; the lambdas
    // spell out bool& because a deduced return type would be a plain bool copy.
    std::function<bool&(dropfiles::Caller&)> flag;
    int column;
  };
  const std::vector<Case> cases = {
      {door::kKeyF3, [](dropfiles::Caller& c) -> bool& { return c.printerOn; }, 12},
      {door::kKeyF4, [](dropfiles::Caller& c) -> bool& { return c.pageBell; }, 24},
      {door::kKeyF7, [](dropfiles::Caller& c) -> bool& { return c.callerAlarm; }, 47},
  };
  for (const Case& c : cases) {
    for (bool start : {false, true}) {
      DoorFixture f;
      c.flag(f.d.caller) = start;
      door::redrawStatusRows(f.d);
      door::sysopKey(f.d, c.code);
      EXPECT_EQ(c.flag(f.d.caller), !start) << c.code;
      EXPECT_EQ(f.d.console.at(25, c.column).ch, start ? 'N' : 'Y') << c.code;
      // With the help rows already up, the second press flips the flag back and redraws them;
      // unlike HOME, it does not switch to the status rows.
      door::sysopKey(f.d, c.code);
      EXPECT_EQ(c.flag(f.d.caller), start) << c.code;
      EXPECT_TRUE(f.d.st.helpLineShown) << c.code;
      EXPECT_EQ(f.d.console.at(25, c.column).ch, start ? 'Y' : 'N') << c.code;
      EXPECT_EQ(rowText(f.d, 25).substr(2, 8), "F3=Print") << c.code;
    }
  }
}

TEST(SysopKeys, HomeTogglesTheHelpRows) {
  DoorFixture f;
  door::redrawStatusRows(f.d);
  door::sysopKey(f.d, door::kKeyHome);
  EXPECT_EQ(rowText(f.d, 25).substr(2, 8), "F3=Print");
  door::sysopKey(f.d, door::kKeyHome);
  EXPECT_EQ(rowText(f.d, 25).substr(59, 9), "HOME=Help");
}

TEST(SysopKeys, AltXAndAltNOnlyForPcboardCallers) {
  struct Case {
    int code;
    int16_t kind;
    char first;   // column 74 after one press
    char second;  // after the second
  };
  const std::vector<Case> cases = {
      {door::kKeyAltX, dropfiles::kDoorSys, ' ', ' '},
      {door::kKeyAltX, dropfiles::kPcboardSys, 'X', ' '},
      {door::kKeyAltN, dropfiles::kUsersSys, 'N', ' '},
      {door::kKeyAltN, dropfiles::kDoorSys, ' ', ' '},
  };
  for (const Case& c : cases) {
    DoorFixture f;
    f.d.caller.dropFileKind = c.kind;
    f.d.caller.sysopNext = "";
    door::redrawStatusRows(f.d);
    door::sysopKey(f.d, c.code);
    EXPECT_EQ(f.d.console.at(24, 74).ch, c.first) << c.code << " kind " << c.kind;
    if (c.first != ' ') {
      EXPECT_EQ(f.d.console.at(24, 74).attr, 0xF0);
    }
    EXPECT_EQ(f.d.caller.sysopNext, c.first == ' ' ? "" : std::string(1, c.first));
    // The same key again takes its letter back; for a DOOR.SYS caller neither press has an effect.
    door::sysopKey(f.d, c.code);
    EXPECT_EQ(f.d.console.at(24, 74).ch, c.second) << c.code << " kind " << c.kind;
  }
}

TEST(SysopKeys, AltXReplacesAnAltN) {
  DoorFixture f;
  f.d.caller.dropFileKind = dropfiles::kPcboardSys;
  door::sysopKey(f.d, door::kKeyAltN);
  door::sysopKey(f.d, door::kKeyAltX);
  EXPECT_EQ(f.d.caller.sysopNext, "X");
}

TEST(SysopKeys, F9BlanksTheLocalScreenUntilPressedAgain) {
  DoorFixture f;
  door::redrawStatusRows(f.d);
  door::showText(f.d, "Before", {.fg = 14, .row = 5, .column = 1});
  door::sysopKey(f.d, door::kKeyF9);
  EXPECT_FALSE(f.d.caller.localDisplay);
  EXPECT_TRUE(rowsBlank(f.d, 1, 25));
  EXPECT_FALSE(f.d.console.cursorVisible());

  f.takeSent();
  // Text still goes out to the caller while the display is off, and not even the status redraw may
  // touch the local cells.
  door::showText(f.d, "Hidden", {.fg = 14, .row = 6, .column = 1});
  door::clearScreen(f.d, 0);
  door::redrawStatusRows(f.d);
  EXPECT_NE(f.takeSent().find("Hidden"), std::string::npos);
  EXPECT_TRUE(rowsBlank(f.d, 1, 25));

  door::sysopKey(f.d, door::kKeyF9);
  EXPECT_TRUE(f.d.caller.localDisplay);
  // Turning the display on again brings back the status rows but not the text: neither Before nor
  // Hidden reappears, and drawing goes on from an empty screen.
  EXPECT_TRUE(rowsBlank(f.d, 1, 23));
  EXPECT_EQ(rowText(f.d, 25).substr(59, 9), "HOME=Help");
  EXPECT_FALSE(f.d.console.fullScreen());
  EXPECT_TRUE(f.d.console.cursorVisible());
  door::showText(f.d, "Shown", {.fg = 14, .row = 7, .column = 1});
  EXPECT_EQ(rowText(f.d, 7).substr(0, 5), "Shown");
}

TEST(SysopKeys, F8EndsTheCallWithTheFarewell) {
  DoorFixture f;
  TempDir dir;
  f.d.caller.dropFilePath = dir.file("DOOR.SYS");
  bool ended = false;
  try {
    door::sysopKey(f.d, door::kKeyF8);
  } catch (const door::EndProgram&) {
    ended = true;
  }
  EXPECT_TRUE(ended);
  const std::string sent = f.line.sent;
  EXPECT_NE(sent.find("Thank you for using "), std::string::npos) << escaped(sent);
  EXPECT_NE(sent.find("Please wait while "), std::string::npos) << escaped(sent);
}

struct ChatTest : ::testing::Test {
  // Runs a chat: the sysop types a dot each minute (so the keyboard never times out), presses
  // Escape `minutes` after the start, and the caller ENTER for the pause prompt after it.
  static void runChat(DoorFixture& f, int minutes) {
    // Key times are absolute, so they are built on the clock's present reading. With minutes = 5,
    // dots arrive at minutes 1 to 4 and Escape at 5; with 1 there are no dots.
    const int64_t escapeAt = f.clock.monotonicMs() + minutes * 60000LL;
    for (int m = 1; m < minutes; ++m) f.keyboard.press(".", f.clock.monotonicMs() + m * 60000LL);
    f.keyboard.press("\x1b", escapeAt);
    // One second after Escape, so the ENTER meets the pause prompt and is not taken as a line of
    // the chat.
    f.line.type("\r", escapeAt + 1000);
    door::sysopKey(f.d, door::kKeyF10);
  }
};

TEST_F(ChatTest, ChatAcrossMidnightGivesItsMinutesBack) {
  // 23:58 plus five minutes is 00:03, where a plain difference of the clock times, 3 - 1438, would
  // give -1435.
  DoorFixture f({2026, 12, 22, 23, 58, 0, 0});
  runChat(f, 5);
  // The adjustment cancels the five minutes spent in the door, so 60 - 5 + 5 leaves the caller the
  // full 60.
  EXPECT_EQ(f.d.caller.timeAdjustment, -5);
  EXPECT_EQ(f.d.caller.minutesInDoor, 5);
  EXPECT_EQ(f.d.caller.timeLeft, 60);
  EXPECT_FALSE(f.d.st.chatActive);
  const std::string sent = f.line.sent;
  EXPECT_NE(sent.find("Sysop CHAT active at 23:58"), std::string::npos) << escaped(sent);
  EXPECT_NE(sent.find("Sysop CHAT ended at 00:03"), std::string::npos) << escaped(sent);
}

TEST_F(ChatTest, BothSidesTypeIntoTheChatLines) {
  DoorFixture f;
  f.line.type("hi sysop\r", 1000);
  f.keyboard.press("y", 2000);
  f.keyboard.press("o", 2100);
  f.keyboard.press("\r", 2200);
  runChat(f, 1);
  // The chat screen is gone again, but the caller received both lines in the echo colour.
  const std::string sent = f.line.sent;
  // The caller's line starts on row 3. The ENTER that ends it moves the chat on, so the sysop's y,
  // typed later, opens row 4: both sides share one run of lines.
  EXPECT_NE(sent.find("\x1b[3;1f"), std::string::npos) << escaped(sent);
  EXPECT_NE(sent.find("\x1b[1;32;40mh"), std::string::npos) << escaped(sent);
  EXPECT_NE(sent.find("\x1b[4;1f\x1b[1;32;40my"), std::string::npos) << escaped(sent);
}

TEST_F(ChatTest, AfterTheChatTheScreenAndBothCursorsAreBack) {
  DoorFixture f;
  door::redrawStatusRows(f.d);
  door::clearScreen(f.d, 0);
  door::showText(f.d, "Harbor ", {.fg = 14, .bg = 1, .row = 5, .column = 10});
  door::showText(f.d, "lights", {.fg = 12, .bg = 4, .blink = true});
  door::showText(f.d, "@dim@ end", {.fg = 7, .row = 6, .column = 1, .markup = true});
  door::showText(f.d, "Answer: ", {.row = 9, .column = 1});
  f.d.st.inputText = "half";
  const door::ScreenCells before = f.d.console.cells();
  const int16_t row = f.d.st.cursorRow;
  const int16_t column = f.d.st.cursorColumn;

  runChat(f, 2);

  EXPECT_EQ(f.d.st.cursorRow, row);
  EXPECT_EQ(f.d.st.cursorColumn, column);
  EXPECT_EQ(f.d.console.row(), row);
  EXPECT_EQ(f.d.console.col(), column);
  EXPECT_EQ(f.d.st.inputText, "half");
  expectSameTextRows(f.d.console.cells(), before);
  const std::string sent = f.line.sent;
  // The bytes cover the first drawing, the chat and the repaint; replayed from the start, they
  // must end in the screen from before the chat.
  expectSameTextRows(callerScreen(sent), before);
  const std::string cursorBack = "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "f";
  EXPECT_NE(sent.rfind(cursorBack), std::string::npos);
  // The cursor must be placed after the repaint of row 6, whose text finishes with "end". The
  // prompt's 8 characters from column 1 put it at row 9, column 9.
  EXPECT_GT(sent.rfind(cursorBack), sent.rfind("end"));
}

TEST_F(ChatTest, AChatWithTheLocalDisplayOffIsShownAndBlankedAgain) {
  DoorFixture f;
  door::sysopKey(f.d, door::kKeyF9);
  f.keyboard.press("z", 1000);
  runChat(f, 1);
  EXPECT_FALSE(f.d.caller.localDisplay);
  EXPECT_TRUE(rowsBlank(f.d, 1, 25));
}

// A terminal keyboard stand-in on a pseudo-terminal, so the shell's output can be read back.
class PtyKeyboard : public door::FakeKeyboard {
 public:
  PtyKeyboard(base::Clock& clock, int fd) : FakeKeyboard(clock), fd_(fd) {}
  bool isTerminal() const override { return true; }
  int waitFd() const override { return fd_; }
  void suspend() override { events.push_back("suspend"); }
  void resume() override { events.push_back("resume"); }
  std::vector<std::string> events;

 private:
  int fd_;
};

class CountingRenderer : public door::Renderer {
 public:
  void render(const door::Console&) override { ++renders; }
  void invalidate() override { ++invalidates; }
  int renders = 0;
  int invalidates = 0;
};

TEST(SysopShell, WithoutATerminalF5DoesNothing) {
  DoorFixture f;
  f.d.st.inputText = "typed";
  const door::ScreenCells before = f.d.console.cells();
  door::sysopKey(f.d, door::kKeyF5);
  EXPECT_TRUE(f.line.sent.empty());
  EXPECT_EQ(f.d.st.inputText, "typed");
  EXPECT_TRUE(f.d.console.cells() == before);
}

TEST(SysopShell, RunsTheInterpreterOnTheSysopsTerminalAndComesBack) {
  DoorFixture f;
  TempDir dir;
  // $0 prints the script's own path, which proves that the program named in SHELL was the one
  // started.
  dir.write("shell.sh", "#!/bin/sh\necho \"shell ran $0\"\n");
  ::chmod(dir.file("shell.sh").c_str(), 0755);
  // O_NOCTTY keeps the pseudo-terminal from becoming the test process's controlling terminal.
  // grantpt and unlockpt have to succeed before the other end can be opened.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  PtyKeyboard keyboard(f.clock, terminal);
  CountingRenderer renderer;
  f.d.platform.keyboard.borrow(keyboard);
  f.d.platform.renderer.borrow(renderer);
  const char* oldShell = std::getenv("SHELL");
  // Copied at once, because setenv may invalidate the pointer from getenv; afterwards oldShell
  // only tells whether SHELL was set at all.
  const std::string savedShell = oldShell ? oldShell : "";
  ::setenv("SHELL", dir.file("shell.sh").c_str(), 1);

  door::redrawStatusRows(f.d);
  door::showText(f.d, "Event name: ", {.fg = 11, .row = 4, .column = 1});
  f.d.st.inputText = "Swap me";
  f.clock.advanceSeconds(20);
  // Queued before F5, since sysopKey comes back after the whole trip to the shell; it is due at
  // the present time, so waiting for it moves the clock no further.
  f.line.type("\r", f.clock.monotonicMs());
  door::sysopKey(f.d, door::kKeyF5);

  // The environment is put back before the checks below, as a failing ASSERT leaves the test at
  // once.
  if (oldShell) {
    ::setenv("SHELL", savedShell.c_str(), 1);
  } else {
    ::unsetenv("SHELL");
  }
  ::close(terminal);
  std::string shown;
  char buf[512];
  ::fcntl(master, F_SETFL, O_NONBLOCK);
  // The master end is non-blocking, so once the shell's output is used up read returns an error
  // instead of waiting, and the loop ends.
  for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;)
    shown.append(buf, static_cast<size_t>(n));
  ::close(master);
  EXPECT_NE(shown.find("shell ran " + dir.file("shell.sh")), std::string::npos) << escaped(shown);
  EXPECT_EQ(keyboard.events, (std::vector<std::string>{"suspend", "resume"}));
  // The shell writes straight to the terminal, so the renderer has to be told that what it drew is
  // gone.
  EXPECT_GE(renderer.invalidates, 1);
  const std::string sent = f.line.sent;
  const size_t away = sent.find("Sysop has exited to DOS ...");
  const size_t back = sent.find("I'm back. Thanks for waiting!");
  // These two stop the test because npos is the largest size_t: with back missing, the order check
  // below would pass.
  ASSERT_NE(away, std::string::npos) << escaped(sent);
  ASSERT_NE(back, std::string::npos) << escaped(sent);
  EXPECT_LT(away, back);
  EXPECT_GT(sent.rfind("Event name: "), back);
  EXPECT_EQ(f.d.st.inputText, "Swap me");
  EXPECT_EQ(f.d.st.cursorRow, 4);
  EXPECT_EQ(f.d.st.cursorColumn, 13);
  EXPECT_EQ(f.d.st.lastKeyTime, 12 * 3600 + 20);
  EXPECT_EQ(rowText(f.d, 4).substr(0, 12), "Event name: ");
}

}  // namespace
