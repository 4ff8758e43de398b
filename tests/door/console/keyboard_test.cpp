// The local keyboard: terminal bytes (recorded from an xterm and the Linux console) decoded to
// PC key codes, the escape time, and the terminal keyboard on a pseudo-terminal.
#include "door/console/key_decoder.h"
#include "door/console/keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <vector>

#include "tests/support/serial_pty.h"

namespace {

using door::KeyDecoder;
using testing_support::SerialPty;
using testing_support::waitReadable;

// Every complete key the decoder gives now, as codes; `partial` tells how it stopped.
std::vector<int> drain(KeyDecoder& d, bool* partial = nullptr) {
  std::vector<int> codes;
  std::string key;
  KeyDecoder::Result r;
  while ((r = d.next(key)) == KeyDecoder::Result::Complete) codes.push_back(door::keyCode(key));
  // The loop ends on Partial or on having nothing left. Here r holds the result that ended it, so
  // a caller can tell an unfinished sequence from an empty decoder.
  if (partial) *partial = r == KeyDecoder::Result::Partial;
  return codes;
}

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::vector<int> codes;
};

// The table is built once and used by both the whole and the split test, so a case added here has
// to give the same keys in either form.
const std::vector<DecodeCase>& decodeCases() {
  using namespace door;
  // In "\r\r\n\n" the first CR is one Enter, the CR LF pair the second and the last LF the third.
  // The case with a NUL passes its length, since a plain literal would end at the NUL.
  static const std::vector<DecodeCase> cases = {
      {"xterm arrows", "\x1b[A\x1b[B\x1b[D\x1b[C", {kKeyUp, kKeyDown, kKeyLeft, kKeyRight}},
      {"xterm application arrows",
       "\x1bOA\x1bOB\x1bOD\x1bOC",
       {kKeyUp, kKeyDown, kKeyLeft, kKeyRight}},
      {"Home in four spellings",
       "\x1b[H\x1b[1~\x1bOH\x1b[7~",
       {kKeyHome, kKeyHome, kKeyHome, kKeyHome}},
      {"xterm F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {kKeyF1, kKeyF2, kKeyF3, kKeyF4}},
      {"vt220 F1-F4", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {kKeyF1, kKeyF2, kKeyF3, kKeyF4}},
      {"xterm F5-F10",
       "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
       {kKeyF5, kKeyF6, kKeyF7, kKeyF8, kKeyF9, kKeyF10}},
      {"Linux console F1-F5",
       "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
       {kKeyF1, kKeyF2, kKeyF3, kKeyF4, kKeyF5}},
      {"Alt-N and Alt-X, either case",
       "\x1bn\x1bN\x1bx\x1bX",
       {kKeyAltN, kKeyAltN, kKeyAltX, kKeyAltX}},
      {"Backspace as 127 or 8", "\x7f\x08", {kKeyBackspace, kKeyBackspace}},
      {"Enter as CR, LF, CR LF", "\r|\n|\r\n|", {13, '|', 13, '|', 13, '|'}},
      {"two CRs and two LFs are two Enters each", "\r\r\n\n", {13, 13, 13}},
      {"printable, control and 8-bit bytes as themselves",
       "a Z~\x03\xe9\xff",
       {'a', ' ', 'Z', '~', 3, 0xe9, 0xff}},
      {"unknown sequences dropped",
       "\x1b[6~a\x1b[1;5Ab\x1bOxc\x1b[[Zd\x1bqe",
       {'a', 'b', 'c', 'd', 'e'}},
      {"a sequence broken off by a control byte", "\x1b[1\r", {13}},
      {"Escape before another ESC or Enter",
       "\x1b\x1b[A\x1b\r",
       {kKeyEscape, kKeyUp, kKeyEscape, 13}},
      {"a NUL alone is no key", std::string("x\0y", 3), {'x', 'y'}},
      {"an over-long sequence goes to its final byte",
       "\x1b[" + std::string(40, '1') + ";" + std::string(40, '2') + "Aq",
       {'q'}},
  };
  return cases;
}

TEST(KeyDecoder, RecordedSequencesGiveTheirKeyCodes) {
  for (const DecodeCase& c : decodeCases()) {
    SCOPED_TRACE(c.name);
    KeyDecoder d;
    d.feed(c.bytes);
    // Starting from true shows that drain() really set the flag to false.
    bool partial = true;
    EXPECT_EQ(drain(d, &partial), c.codes);
    EXPECT_FALSE(partial);
    EXPECT_FALSE(d.pending());
  }
}

// A CR at the end of the input gives Enter at once, with nothing pending. When the bytes come
// singly, the decoder therefore has to remember that CR and drop an LF arriving in a later feed.
TEST(KeyDecoder, SequencesSplitAcrossFeedsGiveTheSameKeys) {
  for (const DecodeCase& c : decodeCases()) {
    SCOPED_TRACE(c.name);
    KeyDecoder d;
    std::vector<int> codes;
    for (char b : c.bytes) {
      // The view has an explicit length of 1, so a NUL byte is fed like the others.
      d.feed(std::string_view(&b, 1));
      std::vector<int> got = drain(d);
      codes.insert(codes.end(), got.begin(), got.end());
    }
    EXPECT_EQ(codes, c.codes);
  }
}

TEST(KeyDecoder, PartialSequencesWaitForMoreOrTheEscapeTime) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<int> afterExpiry;
  };
  // After expiry the ESC counts as the Escape key and the bytes behind it as ordinary keys: ESC [
  // 1 5 gives four keys. In the last case a and b were already taken by the first drain, so Escape
  // alone is left.
  for (const Case& c : {Case{"lone ESC", "\x1b", {door::kKeyEscape}},
                        Case{"ESC [", "\x1b[", {door::kKeyEscape, '['}},
                        Case{"ESC O", "\x1bO", {door::kKeyEscape, 'O'}},
                        Case{"ESC [ 1 5", "\x1b[15", {door::kKeyEscape, '[', '1', '5'}},
                        Case{"keys, then ESC", "ab\x1b", {door::kKeyEscape}}}) {
    SCOPED_TRACE(c.name);
    KeyDecoder d;
    d.feed(c.bytes);
    bool partial = false;
    drain(d, &partial);
    EXPECT_TRUE(partial);
    EXPECT_TRUE(d.pending());
    // The decoder is told that the time has run out; no clock takes part here. The keyboard tests
    // further down cover the timing.
    d.expire();
    EXPECT_EQ(drain(d, &partial), c.afterExpiry);
    EXPECT_FALSE(partial);
  }
}

TEST(KeyDecoder, MoreBytesCompleteAPartialAndExpiryLeavesLaterBytesAlone) {
  KeyDecoder d;
  d.feed("\x1b[");
  EXPECT_TRUE(drain(d).empty());
  d.feed("B");
  EXPECT_EQ(drain(d), std::vector<int>{door::kKeyDown});

  // An expiry covers only what was there: a new ESC after it waits its own escape time.
  d.feed("\x1b");
  // The order matters: the expiry comes before z, so the first ESC is already a key. Otherwise ESC
  // z would be dropped as an unknown sequence. The second ESC arrives after the expiry and must
  // still be partial.
  d.expire();
  d.feed("z\x1b");
  bool partial = false;
  EXPECT_EQ(drain(d, &partial), (std::vector<int>{door::kKeyEscape, 'z'}));
  EXPECT_TRUE(partial);
}

TEST(KeyDecoder, HoldsABoundedNumberOfBytes) {
  KeyDecoder d;
  // One feed holds 500 bytes more than the limit. The surplus is dropped, and the kept bytes still
  // decode to one key each.
  d.feed(std::string(KeyDecoder::kMaxBuffered + 500, 'k'));
  EXPECT_EQ(drain(d).size(), KeyDecoder::kMaxBuffered);
}

TEST(KeyCode, FirstByteAndScanCode) {
  EXPECT_EQ(door::keyCode(""), 0);
  EXPECT_EQ(door::keyCode("A"), 65);
  // An extended key is a NUL followed by a scan code. The length 2 is needed, as the literal alone
  // would make an empty string, whose code is 0.
  EXPECT_EQ(door::keyCode(std::string("\0H", 2)), door::kKeyUp);
  EXPECT_EQ(door::keyCode(std::string("\0D", 2)), door::kKeyF10);
  // The byte has to be read as unsigned; as a signed char it would give a negative code.
  EXPECT_EQ(door::keyCode("\xe9"), 0xe9);
}

termios modeOf(int fd) {
  termios t{};
  ::tcgetattr(fd, &t);
  return t;
}

// Polls the keyboard until a key comes or the descriptor stays quiet.
std::string nextKey(door::Keyboard& kb) {
  // Polling comes before waiting, because a key may already be decoded. An empty poll can also
  // mean that half a sequence was read, so the loop goes round again, at most 20 times.
  for (int i = 0; i < 20; ++i) {
    std::string k = kb.poll();
    if (!k.empty()) return k;
    if (!waitReadable(kb.waitFd(), 2000)) break;
  }
  return {};
}

TEST(TerminalKeyboard, RawWhileActiveAndGivenBackBySuspendAndDestructor) {
  SerialPty pty;
  base::FakeClock clock;
  termios before = modeOf(pty.slave);
  // The terminal has to start in line mode, or the later checks for raw mode would prove nothing.
  ASSERT_NE(before.c_lflag & ICANON, 0u);
  auto kb = door::makeTerminalKeyboard(pty.slave, clock);
  EXPECT_TRUE(kb->isTerminal());
  // With ISIG off, Ctrl-C arrives as byte 3 instead of raising a signal.
  EXPECT_EQ(modeOf(pty.slave).c_lflag & (ICANON | ECHO | ISIG), 0u);
  kb->suspend();
  EXPECT_EQ(modeOf(pty.slave).c_lflag, before.c_lflag);
  kb->resume();
  EXPECT_EQ(modeOf(pty.slave).c_lflag & (ICANON | ECHO), 0u);
  // The keyboard is active again at this point, so the restored mode checked next is the work of
  // the destructor and not of the earlier suspend().
  kb.reset();
  EXPECT_EQ(modeOf(pty.slave).c_lflag, before.c_lflag);
  EXPECT_EQ(modeOf(pty.slave).c_iflag, before.c_iflag);
}

TEST(TerminalKeyboard, DecodesKeysTypedOnTheTerminal) {
  SerialPty pty;
  base::FakeClock clock;
  auto kb = door::makeTerminalKeyboard(pty.slave, clock);
  EXPECT_EQ(kb->poll(), "");
  pty.type("\x1b[Aab\x7f\r");
  EXPECT_EQ(door::keyCode(nextKey(*kb)), door::kKeyUp);
  EXPECT_EQ(nextKey(*kb), "a");
  // Keys already read but not yet taken keep the wait descriptor ready.
  EXPECT_TRUE(waitReadable(kb->waitFd(), 0));
  EXPECT_EQ(nextKey(*kb), "b");
  // The terminal sent 127 for Backspace, and the keyboard gives it out as byte 8.
  EXPECT_EQ(nextKey(*kb), "\b");
  EXPECT_EQ(nextKey(*kb), "\r");
  EXPECT_EQ(kb->poll(), "");
}

TEST(TerminalKeyboard, LoneEscapeIsDeliveredWhenTheEscapeTimeRunsOut) {
  SerialPty pty;
  base::FakeClock clock;
  // Starting at 1000 shows that the ready time is counted from the clock's present time: 1000 plus
  // an escape time of 50 gives 1050.
  clock.advanceMs(1000);
  auto kb = door::makeTerminalKeyboard(pty.slave, clock);
  pty.type("\x1b");
  ASSERT_TRUE(waitReadable(kb->waitFd()));
  EXPECT_EQ(kb->poll(), "");
  ASSERT_TRUE(kb->nextReadyMs().has_value());
  EXPECT_EQ(*kb->nextReadyMs(), 1050);

  // The input loop's wait on the clock wakes at the escape time, not at its own deadline.
  base::Waitable* sources[] = {kb.get()};
  // There is no deadline of its own here, so the fake clock can move on only to the time the
  // keyboard reports through nextReadyMs().
  clock.waitFor(base::kNoDeadline, sources);
  EXPECT_EQ(clock.monotonicMs(), 1050);
  EXPECT_EQ(kb->poll(), "\x1b");
  EXPECT_EQ(kb->nextReadyMs(), std::nullopt);
  EXPECT_EQ(kb->poll(), "");
}

TEST(TerminalKeyboard, SequenceCompletedWithinTheEscapeTimeIsOneKey) {
  SerialPty pty;
  base::FakeClock clock;
  auto kb = door::makeTerminalKeyboard(pty.slave, clock);
  pty.type("\x1b");
  ASSERT_TRUE(waitReadable(kb->waitFd()));
  EXPECT_EQ(kb->poll(), "");
  // 30 is within the escape time of 50, so the ESC is still waiting when the rest arrives, and
  // both parts make F10 instead of Escape and four characters.
  clock.advanceMs(30);
  pty.type("[21~");
  EXPECT_EQ(door::keyCode(nextKey(*kb)), door::kKeyF10);
}

TEST(TerminalKeyboard, FlushDiscardsWaitingKeys) {
  SerialPty pty;
  base::FakeClock clock;
  auto kb = door::makeTerminalKeyboard(pty.slave, clock);
  pty.type("xyz\x1b");
  // No line end is typed, so the bytes become readable only because the keyboard has put the
  // terminal into raw mode.
  ASSERT_TRUE(waitReadable(pty.slave));
  EXPECT_EQ(nextKey(*kb), "x");
  // Both y and z and the unfinished ESC have to go. An ESC left behind would still have a ready
  // time, which the check on nextReadyMs() rules out.
  kb->flush();
  EXPECT_EQ(kb->poll(), "");
  EXPECT_EQ(kb->nextReadyMs(), std::nullopt);
}

TEST(TerminalKeyboard, ClosedInputStopsBeingWaitedOn) {
  int p[2];
  ASSERT_EQ(::pipe2(p, O_CLOEXEC), 0);
  base::FakeClock clock;
  auto kb = door::makeTerminalKeyboard(p[0], clock);
  EXPECT_FALSE(kb->isTerminal());
  // The key is written before the other end closes, so it has to be delivered before the end of
  // input takes effect.
  ASSERT_EQ(::write(p[1], "k", 1), 1);
  ::close(p[1]);
  EXPECT_EQ(nextKey(*kb), "k");
  EXPECT_EQ(kb->poll(), "");
  EXPECT_EQ(kb->waitFd(), -1);  // an ended input would otherwise wake every wait at once
  // The keyboard goes first, while its descriptor is still open.
  kb.reset();
  ::close(p[0]);
}

}  // namespace
