// Read input's waiting loop in virtual time: question and keyboard time-outs, the time limit,
// the carrier, the port refresh, the sysop's keys and the idle loop's wake-ups.
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "door/console/caller_keys.h"
#include "door/console/key_decoder.h"
#include "door/console/keyboard.h"
#include "door/line/caller_line.h"
#include "door/read_input.h"
#include "tests/support/door_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::DoorFixture;
using testing_support::escaped;
using testing_support::TempDir;

// A DOOR.SYS call run in a scratch directory, so that ending the call can write the drop file.
struct InputFixture : DoorFixture {
  TempDir dir;
  char previous[4096]{};
  explicit InputFixture(base::LocalTime start = {2026, 12, 22, 12, 0, 0, 0}) : DoorFixture(start) {
    if (!::getcwd(previous, sizeof previous)) previous[0] = 0;
    if (::chdir(dir.path().c_str()) != 0) ADD_FAILURE() << "chdir";
    d.caller.dropFilePath = dir.file("DOOR.SYS");
    d.caller.comPortText = "COM1:";
  }
  // This body runs before dir is destroyed, so the process has left the scratch directory by the
  // time its TempDir goes away.
  ~InputFixture() {
    if (previous[0] && ::chdir(previous) != 0) ADD_FAILURE() << "chdir back";
  }

  // A text field: maxLength, timeout, white echo, no auto-enter, empty prompt, echo on.
  void ask(int16_t maxLength = 0, int32_t timeout = 0) {
    door::readInput(d, {.maxLength = maxLength, .timeoutSeconds = timeout});
  }
  // Asks and returns the exit code when the call ended, nothing when an answer came.
  std::optional<int> askUntilEnd(int16_t maxLength = 0, int32_t timeout = 0) {
    return testing_support::untilCallEnds(d, [&] { ask(maxLength, timeout); });
  }
  int64_t seconds() { return clock.monotonicMs() / 1000; }
};

// Uses `other` as the door's line, opened, with its record cleared.
void useLine(InputFixture& f, serial::FakeLine& other) {
  f.d.platform.line.borrow(other);
  int16_t status = 0;
  other.open(1, status, false);
  other.watchCarrier();
  // Cleared after the opening, which is itself recorded, so that a test sees just the closes and
  // opens of a later refresh.
  other.events.clear();
  other.opens = other.closes = 0;
}

// The minutes are cut, not rounded: 250 seconds are 4.166 minutes and show as 4.16. A setting
// under 60 seconds is replaced by 300 and written back, so 59 and 0 both end after 5.0 minutes.
TEST(InputEngine, KeyboardTimeoutShowsItsMinutesAndEndsTheCallWithAFarewell) {
  struct Case {
    int16_t timeout;
    int16_t used;  // the time-out after the under-60 rule
    const char* text;
  } cases[] = {
      {240, 240, "Keyboard timeout after 4.0 minutes . . ."},
      {90, 90, "Keyboard timeout after 1.50 minutes . . ."},
      {250, 250, "Keyboard timeout after 4.16 minutes . . ."},
      {59, 300, "Keyboard timeout after 5.0 minutes . . ."},
      {0, 300, "Keyboard timeout after 5.0 minutes . . ."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeout);
    InputFixture f;
    f.d.st.keyboardTimeout = c.timeout;
    EXPECT_EQ(f.askUntilEnd(), 0);
    EXPECT_EQ(f.d.st.keyboardTimeout, c.used);
    // Silence beyond the limit is noticed one second after it, then 3 seconds pass.
    EXPECT_EQ(f.seconds(), c.used + 1 + 3);
    const std::string& sent = f.line.sent;
    const size_t text = sent.find(c.text);
    ASSERT_NE(text, std::string::npos) << escaped(sent);
    EXPECT_NE(sent.find('\a', text), std::string::npos) << "beep";
    EXPECT_GT(sent.find("Thank you for using "), text) << escaped(sent);
    EXPECT_FALSE(f.line.isOpen());
  }
}

// The limit is 60 seconds, noticed one second late. Without a restart the message comes at 61; a
// key at 50 that counts moves it to 50 + 60 + 1 = 111. A printable key restarts the clock even
// when the full field refuses it, since it shows that the caller is there.
TEST(InputEngine, OnlyPrintableAndLocalKeysRestartTheInactivityClock) {
  struct Case {
    const char* name;
    int16_t maxLength;
    std::vector<std::pair<int64_t, std::string>> caller;  // (ms, bytes)
    std::vector<std::pair<int64_t, int>> sysop;           // (ms, key code)
    int64_t endsAt;                                       // second the time-out message comes
  } cases[] = {
      {"control characters, escape and backspace",
       0,
       {{10000, "\x01"}, {20000, "\x1b"}, {30000, "\t"}, {40000, "\b"}, {50000, "\x1f\b"}},
       {},
       61},
      {"a printable key", 0, {{50000, "a"}}, {}, 111},
      {"a key refused because the field is full", 1, {{10000, "a"}, {50000, "b"}}, {}, 111},
      {"a sysop's extended key", 0, {}, {{50000, door::kKeyF6}}, 111},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputFixture f;
    f.d.st.keyboardTimeout = 60;
    for (const auto& [ms, bytes] : c.caller) f.line.type(bytes, ms);
    for (const auto& [ms, code] : c.sysop) f.keyboard.pressCode(code, ms);
    EXPECT_EQ(f.askUntilEnd(c.maxLength), 0);
    EXPECT_EQ(f.seconds(), c.endsAt + 3);
  }
}

TEST(InputEngine, QuestionTimeoutIgnoresControlCharactersAndReturnsMinusOne) {
  InputFixture f;
  // Control bytes arrive every 5 seconds up to second 115, past the deadline, so if one of them
  // restarted the question's clock the end would come later than 91.
  for (int s = 5; s < 120; s += 5) f.line.type(s % 2 ? "\x01" : "\x1b", s * 1000);
  f.ask(10, 90);
  EXPECT_EQ(f.d.st.inputText, "-1");
  EXPECT_EQ(f.seconds(), 91);
  EXPECT_EQ(f.line.sent.find("\r\n"), std::string::npos) << "no new line after a time-out";
}

// The text of a time-out and a typed -1 are the same, so code that asks has to tell them apart by
// inputTimedOut. Each case asks twice: the second question gets no keys and must time out whatever
// ended the first.
TEST(InputEngine, OnlyTheQuestionsTimeOutIsReportedAsOneAndATypedMinusOneIsAnAnswer) {
  struct Case {
    const char* name;
    std::string typed;                                  // at second 5; "" types nothing
    std::vector<std::pair<std::string, bool>> answers;  // text and time-out report, in order
  };
  const std::vector<Case> cases = {
      {"typed -1", "-1\r", {{"-1", false}, {"-1", true}}},
      {"silence", "", {{"-1", true}, {"-1", true}}},
      {"empty answer", "\r", {{"", false}, {"-1", true}}},
  };
  for (const Case& c : cases) {
    InputFixture f;
    if (!c.typed.empty()) f.line.type(c.typed, 5000);
    for (const auto& [text, timedOut] : c.answers) {
      f.ask(10, 30);
      EXPECT_EQ(f.d.st.inputText, text) << c.name;
      EXPECT_EQ(f.d.st.inputTimedOut, timedOut) << c.name;
    }
    // A question answered after one that timed out is not reported as timed out.
    f.line.type("7\r", f.clock.monotonicMs() + 1000);
    f.ask(10, 30);
    EXPECT_EQ(f.d.st.inputText, "7") << c.name;
    EXPECT_FALSE(f.d.st.inputTimedOut) << c.name;
  }
}

TEST(InputEngine, NegativeTimeoutCountsAsItsAbsoluteValueAndDropsWrappedLines) {
  InputFixture f;
  // These are 81 characters without Enter, more than a row holds, so the a's already sit in a
  // completed line when the time runs out. That line must not be joined in front of the -1.
  f.line.type(std::string(70, 'a') + " bcdefghijk");
  f.ask(0, -20);
  EXPECT_EQ(f.d.st.inputText, "-1");
  EXPECT_EQ(f.seconds(), 21);
}

// The start is ten seconds before midnight and the time-out is noticed 61 seconds on, at 00:00:51
// of the next day. A deadline kept as a second of the day would break here, as that count falls
// back to 0.
TEST(InputEngine, QuestionTimeoutRunsAcrossMidnight) {
  InputFixture f({2026, 12, 22, 23, 59, 50, 0});
  f.ask(10, 60);
  EXPECT_EQ(f.d.st.inputText, "-1");
  const base::LocalTime t = f.clock.now();
  EXPECT_EQ(t.day, 23);
  EXPECT_EQ(base::hhmmss(t), "00:00:51");
}

TEST(InputEngine, WakesJustAfterTheSecondChanges) {
  // Started 700 ms into a second: a 2-second time-out is due at the start of the third second.
  InputFixture f({2026, 12, 22, 12, 0, 0, 700});
  f.ask(10, 2);
  EXPECT_EQ(f.d.st.inputText, "-1");
  // Seconds change at 300, 1300 and 2300 ms on this clock. Sleeping in whole seconds from the
  // start would notice the time-out at 3000 instead.
  EXPECT_EQ(f.clock.monotonicMs(), 2300);
}

// Two minutes left still let the caller go on; the first change of the minute takes that to one,
// below the limit, and the call ends at second 60 without waiting for a key.
TEST(InputEngine, TimeLeftBelowTwoEndsTheCallAtTheNextPass) {
  InputFixture f;
  f.d.caller.timeLimit = 2;  // the refresh at 12:01:00 leaves one minute
  dropfiles::refreshTimes(f.d.caller, door::minuteOfDay(f.d));
  ASSERT_EQ(f.d.caller.timeLeft, 2);
  EXPECT_EQ(f.askUntilEnd(), 0);
  EXPECT_EQ(f.seconds(), 60);
  const size_t text = f.line.sent.find("Sorry, but your time has expired!");
  ASSERT_NE(text, std::string::npos) << escaped(f.line.sent);
  EXPECT_NE(f.line.sent.find('\a', text), std::string::npos);
  EXPECT_GT(f.line.sent.find("Thank you for using "), text);
}

// The start is 12:00:01. A 27-second question times out after 28 seconds, at 12:00:29, just short
// of the mark, and the planted 50 stays; one second more reaches 12:00:30 and the redraw
// recomputes the time left.
TEST(InputEngine, StatusRowsAreRefreshedOnTheClocksThirtySecondMarks) {
  struct Case {
    int32_t timeout;
    int16_t timeLeft;  // after the question
  } cases[] = {{27, 50}, {28, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeout);
    InputFixture f({2026, 12, 22, 12, 0, 1, 0});
    f.d.caller.timeLeft = 50;  // only a redraw puts back the real 60
    f.ask(10, c.timeout);
    EXPECT_EQ(f.d.caller.timeLeft, c.timeLeft);
  }
}

// The caller's asterisk is dropped on a fossil line while the sysop's stays. The keys are spaced
// half a second apart so that the order in the answer is fixed: the caller's letters, the sysop's
// asterisk, Enter.
TEST(InputEngine, FossilLineDropsTheCallersAsterisk) {
  for (bool fossil : {true, false}) {
    SCOPED_TRACE(fossil);
    InputFixture f;
    f.d.st.useFossil = fossil;
    f.line.type("a*b");
    f.keyboard.press("*", 500);
    f.line.type("\r", 1000);
    f.ask();
    EXPECT_EQ(f.d.st.inputText, fossil ? "ab*" : "a*b*") << "the sysop's * always counts";
  }
}

TEST(InputEngine, BackspaceAndLineEndsAsTerminalProgramsSendThem) {
  // Three questions of ten seconds each; "-1" shows that nothing was left over for the next one.
  struct Case {
    const char* name;
    // The CR NUL row gives its length, 8, because a string built from the literal alone would stop
    // at the first NUL.
    std::vector<std::pair<std::string, int64_t>> bytes;  // what arrives, and when (ms)
    std::vector<std::string> answers;
    std::string echo;  // what the caller sees, without ANSI
  } cases[] = {
      {"BS", {{"abc\b\bd\r", 0}}, {"ad", "-1", "-1"}, "abc\b \b\b \bd\r\n"},
      {"DEL",
       {{"abc\x7f\x7f"
         "d\r",
         0}},
       {"ad", "-1", "-1"},
       "abc\b \b\b \bd\r\n"},
      {"CR", {{"ab\rcd\r", 0}}, {"ab", "cd", "-1"}, "ab\r\ncd\r\n"},
      {"CR LF", {{"ab\r\ncd\r\n", 0}}, {"ab", "cd", "-1"}, "ab\r\ncd\r\n"},
      {"CR NUL", {{std::string("ab\r\0cd\r\0", 8), 0}}, {"ab", "cd", "-1"}, "ab\r\ncd\r\n"},
      {"LF", {{"ab\ncd\n", 0}}, {"ab", "cd", "-1"}, "ab\r\ncd\r\n"},
      {"LF CR", {{"ab\n\rcd\n\r", 0}}, {"ab", "cd", "-1"}, "ab\r\ncd\r\n"},
      {"CR LF split across two questions",
       {{"ab\r", 0}, {"\ncd\r\n", 1000}},
       {"ab", "cd", "-1"},
       "ab\r\ncd\r\n"},
      {"two Enters are two empty answers", {{"\r\r", 0}}, {"", "", "-1"}, "\r\n\r\n"},
      {"two LF Enters", {{"\n\n", 0}}, {"", "", "-1"}, "\r\n\r\n"},
      {"two CR LF Enters", {{"\r\n\r\n", 0}}, {"", "", "-1"}, "\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputFixture f;
    f.plainCaller();
    for (const auto& [bytes, atMs] : c.bytes) f.line.type(bytes, atMs);
    std::vector<std::string> answers;
    // The second half of a line end must be swallowed even when the first half already ended a
    // question. If the LF after ab CR counted as another Enter, the second answer would be empty
    // instead of cd.
    for (int i = 0; i < 3; ++i) {
      f.ask(0, 10);
      answers.push_back(f.d.st.inputText);
    }
    EXPECT_EQ(answers, c.answers);
    EXPECT_EQ(escaped(f.line.sent), escaped(c.echo));
  }
}

TEST(InputEngine, EveryEscapeSequenceInTheTableIsOneKeyAndNoneOfItIsTyped) {
  for (const door::CallerKeySequence& key : door::callerKeySequences()) {
    SCOPED_TRACE(std::string(key.key) + " " + escaped(std::string(key.bytes)));
    InputFixture f;
    f.plainCaller();
    f.line.type("ab" + std::string(key.bytes) + "c\r");
    f.ask(0, 10);
    // A sequence mapped to backspace erases the b before it; the others leave ab and c untouched.
    const bool backspace = key.action == door::SequenceAction::kBackspace;
    EXPECT_EQ(f.d.st.inputText, backspace ? "ac" : "abc");
    EXPECT_EQ(escaped(f.line.sent), escaped(backspace ? "ab\b \bc\r\n" : "abc\r\n"));
  }
}

// A question that takes arrows: each arrow, in either form, ends it with the arrow's xterm
// sequence as the answer and nothing of it echoed; every other sequence is still nothing.
TEST(InputEngine, AQuestionThatTakesArrowsIsAnsweredByOne) {
  for (const door::CallerKeySequence& key : door::callerKeySequences()) {
    SCOPED_TRACE(std::string(key.key) + " " + escaped(std::string(key.bytes)));
    InputFixture f;
    f.plainCaller();
    f.line.type(std::string(key.bytes) + "c\r");
    door::readInput(f.d, {.maxLength = 1, .timeoutSeconds = 10, .echo = false, .cursorKeys = true});
    if (key.cursorKey == 0) {
      EXPECT_EQ(f.d.st.inputText, "c");
      continue;
    }
    EXPECT_EQ(escaped(f.d.st.inputText),
              escaped(std::string(door::cursorKeyAnswer(key.cursorKey))));
    // The answer is longer than the maxLength of 1, which limits typed characters and not an
    // arrow's answer. It has the ESC [ form even if the arrow came in the other one.
    EXPECT_EQ(f.d.st.inputText.substr(0, 2), "\x1b[");
    EXPECT_EQ(f.line.sent, "");
  }
}

// What follows an ESC is judged by its delay: the D that comes 100 ms after ESC [ completes the
// sequence and erases the b, while [D a full second after ESC is plain typing. A sequence that is
// complete but unknown, or too long, is dropped up to its final byte, so the c after it is kept.
TEST(InputEngine, EscapeSequencesOutsideTheTableBrokenOffOrAfterALoneEscape) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, int64_t>> bytes;  // what arrives, and when (ms)
    std::string answer;
  } cases[] = {
      {"a lone ESC is dropped", {{"ab\x1b", 0}, {"c\r", 2000}}, "abc"},
      {"a lone ESC before a letter",
       {{"ab\x1b"
         "c\r",
         0}},
       "abc"},
      {"ESC ESC and a sequence",
       {{"ab\x1b\x1b[D"
         "c\r",
         0}},
       "ac"},
      {"[ long after a lone ESC is typed", {{"ab\x1b", 0}, {"[D\r", 1000}}, "ab[D"},
      {"a sequence that stops half-way", {{"ab\x1b[", 0}, {"5x\r", 1000}}, "ab5x"},
      {"bytes of one sequence in two reads", {{"ab\x1b[", 0}, {"D\r", 100}}, "a"},
      {"modified keys are ignored",
       {{"ab\x1b[1;5C\x1b[1;2D\x1bO2P"
         "c\r",
         0}},
       "abc"},
      {"an unknown final byte is ignored",
       {{"ab\x1b[?25h"
         "c\r",
         0}},
       "abc"},
      {"Enter breaks a sequence off", {{"ab\x1b[1\r", 0}}, "ab"},
      {"a sequence too long is swallowed whole",
       {{"ab\x1b[" + std::string(40, '1') + "~c\r", 0}},
       "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputFixture f;
    f.plainCaller();
    for (const auto& [bytes, atMs] : c.bytes) f.line.type(bytes, atMs);
    f.ask(0, 10);
    EXPECT_EQ(f.d.st.inputText, c.answer);
  }
}

TEST(InputEngine, EscapeOutsideAChatChangesNothing) {
  InputFixture f;
  f.line.type("ab");
  f.keyboard.pressCode(door::kKeyEscape, 1000);
  // The literal is split because c is a hex digit: written together, \x1bc would be read as one
  // escape.
  f.line.type(
      "\x1b"
      "c\r",
      2000);
  f.ask();
  EXPECT_EQ(f.d.st.inputText, "abc");
}

// Escape replaces the h and i with its own byte as the answer. The Enter due at 2000 ms is still
// unread afterwards, which shows that the question returned before it.
TEST(InputEngine, SysopsEscapeEndsAChatAtOnceWithoutANewLine) {
  InputFixture f;
  f.d.st.chatActive = true;
  f.keyboard.press("h");
  f.keyboard.press("i");
  f.keyboard.pressCode(door::kKeyEscape, 1000);
  f.line.type("\r", 2000);
  f.ask();
  EXPECT_EQ(f.d.st.inputText, "\x1b");
  EXPECT_EQ(f.line.sent.find("\r\n"), std::string::npos) << escaped(f.line.sent);
  EXPECT_EQ(f.line.unreadBytes(), 1u);
}

TEST(InputEngine, SysopsKeysReachTheSysopControls) {
  InputFixture f;
  const int16_t before = f.d.caller.timeLeft;
  f.keyboard.pressCode(door::kKeyDown);  // takes 5 minutes from the caller
  f.line.type("\r", 1000);
  f.ask();
  EXPECT_EQ(f.d.caller.timeLeft, before - 5);
}

TEST(InputEngine, SilenceRefreshesOnlyAReopenableLineAndNeverALocalCall) {
  struct Case {
    const char* name;
    bool reopenable;
    bool local;
    int64_t enterAt;  // ms
    int refreshes;
  } cases[] = {
      {"answered before the window", true, false, 49000, 0},
      // One refresh at 50 s; its 2-second wait brings the answer in.
      {"answered in the window", true, false, 51000, 1},
      // Each pass inside 50-55 s refreshes again: at 50, 52 and 54 s.
      {"a whole window of silence", true, false, 60000, 3},
      {"both windows", true, false, 120000, 6},
      {"a stdio line", false, false, 120000, 0},
      {"a local call", true, true, 120000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputFixture f;
    serial::FakeLine tty(f.clock, c.reopenable);
    useLine(f, tty);
    if (c.local) f.localCall();
    // With the time-out at 240, two minutes of silence cannot end the call before the Enter comes.
    f.d.st.keyboardTimeout = 240;
    // The caller's control characters bring passes inside the windows without ending the silence.
    tty.type("\x01", 51500);
    tty.type("\x01", 112500);
    if (c.local) {
      f.keyboard.press("\r", c.enterAt);
    } else {
      tty.type("\r", c.enterAt);
    }
    f.ask();
    EXPECT_EQ(f.d.st.inputText, "");
    std::vector<std::string> expected;
    for (int i = 0; i < c.refreshes; ++i) {
      expected.push_back("close");
      expected.push_back("open");
    }
    EXPECT_EQ(tty.events, expected);
    EXPECT_TRUE(tty.isOpen());
    EXPECT_TRUE(tty.watchingCarrier()) << "armed again after a refresh";
    EXPECT_EQ(tty.lastOpenPort, 1);
  }
}

TEST(InputEngine, RefreshWithABadFossilAnswerEndsTheCall) {
  InputFixture f;
  serial::FakeLine tty(f.clock, true);
  useLine(f, tty);
  f.d.st.useFossil = true;
  // Set after useLine has opened the line, so it is the reopening during the silence that gets the
  // bad answer.
  tty.badFossil(true);
  EXPECT_EQ(f.askUntilEnd(), door::kFailureExitCode);
  EXPECT_NE(tty.sent.find("Fossil driver not initialized!"), std::string::npos);
}

TEST(InputEngine, CarrierMissingAfterARefreshEndsTheCallWithoutAFarewell) {
  InputFixture f;
  serial::FakeLine tty(f.clock, true);
  useLine(f, tty);
  // The refresh closes the port at 50 and waits 2 seconds, so a carrier dropped at 51 is first
  // seen missing at 52, once the port is open again.
  tty.dropCarrierAt(51000);  // while the port is closed
  EXPECT_EQ(f.askUntilEnd(), 0);
  EXPECT_EQ(f.seconds(), 52);
  EXPECT_EQ(tty.sent.find("Thank you"), std::string::npos);
  EXPECT_EQ(f.consoleRow(10), std::string(19, ' ') + "Carrier lost ... Loading Harbor Light BBS");
}

// No pause follows the loss: the call ends in the second the carrier drops. Row 1 is blank
// afterwards in both runs, but the notice appears just when the local display is on.
TEST(InputEngine, CarrierLostWhileWaitingClearsTheLocalScreenAndEndsTheCall) {
  for (bool localDisplay : {true, false}) {
    SCOPED_TRACE(localDisplay);
    InputFixture f;
    f.d.caller.localDisplay = localDisplay;
    f.line.type("abc");
    f.line.dropCarrierAt(7000);
    EXPECT_EQ(f.askUntilEnd(), 0);
    EXPECT_EQ(f.seconds(), 7);
    EXPECT_EQ(f.line.sent.find("Thank you"), std::string::npos);
    EXPECT_EQ(f.consoleRow(1), "");
    const std::string notice = std::string(19, ' ') + "Carrier lost ... Loading Harbor Light BBS";
    EXPECT_EQ(f.consoleRow(10), localDisplay ? notice : "");
    if (localDisplay) {
      EXPECT_EQ(f.d.console.at(10, 20).attr, 12);
      // The notice starts at column 20 after 19 blanks; its second part, 17 characters on at
      // column 37, has its own colour.
      EXPECT_EQ(f.d.console.at(10, 37).attr, 11);
    }
  }
}

TEST(InputEngine, CarrierLostBeforeStartUpTurnsTheCallLocal) {
  InputFixture f;
  // Before the door has started, a lost carrier does not end the call: the line is closed and the
  // question goes on with the local keyboard, which gives ok here.
  f.d.st.doorStarted = false;
  f.line.dropCarrierAt(0);
  f.keyboard.press("o", 1000);
  f.keyboard.press("k", 2000);
  f.keyboard.press("\r", 3000);
  f.ask();
  EXPECT_EQ(f.d.st.inputText, "ok");
  EXPECT_TRUE(f.d.st.carrierLost);
  EXPECT_TRUE(f.d.caller.localMode);
  EXPECT_FALSE(f.line.isOpen());
  EXPECT_EQ(f.line.sent, "");
}

TEST(InputEngine, IdleWaitWakesOnlyWhenSomethingIsDue) {
  InputFixture f;
  f.line.type("\r", 60000);
  f.ask();
  // The virtual clock adds up the sleeps: together they must last exactly until the Enter at 60
  // seconds, and waking every second would take 60 of them where 6 are allowed.
  EXPECT_EQ(f.clock.waitedMs(), 60000);
  EXPECT_LE(f.clock.waits(), 6) << "an idle door sleeps until something is due";
}

// 1 is the caller's line and 2 the keyboard; 0 and 3 both clear the two. Each side holds input
// beforehand, so a case with one side also shows that the other is left alone.
TEST(InputEngine, FlushInputDiscardsTheChosenSide) {
  struct Case {
    int16_t which;
    bool lineEmptied;
    bool keyboardEmptied;
  } cases[] = {{1, true, false}, {2, false, true}, {0, true, true}, {3, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.which);
    InputFixture f;
    f.line.type("abc");
    f.keyboard.press("x");
    door::flushInput(f.d, c.which);
    EXPECT_EQ(f.line.unreadBytes() == 0, c.lineEmptied);
    EXPECT_EQ(f.keyboard.poll().empty(), c.keyboardEmptied);
  }
}

}  // namespace
