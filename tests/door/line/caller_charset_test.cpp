// A caller's character set: the UTF-8 forms of CP437, typed UTF-8 taken back as CP437, the
// probe after the ANSI detection, and the door speaking to a UTF-8 caller.
#include "door/line/caller_charset.h"

#include <gtest/gtest.h>

#include "door/output/output.h"
#include "door/read_input.h"
#include "serial/charset/utf8_caller.h"
#include "serial/charset/utf8_line.h"
#include "tests/support/door_fixture.h"

namespace {

using testing_support::DoorFixture;
using testing_support::escaped;

// Each CP437 string is translated whole and its length is also worked out byte by byte, because
// the two must agree. The three box bytes give 3 + 3 + 3 = 9 bytes of UTF-8, while "caf\x82" gives
// 1 + 1 + 1 + 2 = 5.
TEST(Utf8Caller, HighBytesGoOutAsTheirCp437CharactersAndTheRestUnchanged) {
  struct Case {
    std::string cp437;
    std::string utf8;
  } cases[] = {
      {"A\x1b[1;37;40m\r\n\a", "A\x1b[1;37;40m\r\n\a"},  // text, escapes and controls untouched
      {"\xC9\xCD\xBB", "\u2554\u2550\u2557"},            // box corners and bar
      {"\xDB\xB1", "\u2588\u2592"},                      // blocks
      {"caf\x82", "caf\u00E9"},
      {"\xFF", "\u00A0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(escaped(c.cp437));
    EXPECT_EQ(escaped(serial::utf8ForCaller(c.cp437)), escaped(c.utf8));
    size_t length = 0;
    for (unsigned char b : c.cp437) length += serial::utf8FormLength(b);
    EXPECT_EQ(length, c.utf8.size());
  }
}

// A character that is refused yields no key and must not swallow the one after it. In the
// broken-off case the lead byte C3 waits for a continuation, gets "a" instead, and "a" still comes
// out as a key of its own.
TEST(Utf8Caller, TypedUtf8IsTheCp437CharacterItNamesOrRefused) {
  struct Case {
    const char* name;
    std::string typed;
    std::string keys;  // the CP437 bytes that come out
  } cases[] = {
      {"ASCII", "Ab1\r", "Ab1\r"},
      {"accented letters", "\u00E9\u00F1\u00C7", "\x82\xA4\x80"},
      {"a block and a fraction", "\u2588\u00BD", "\xDB\xAB"},
      {"no CP437 character",
       "a\u20AC"
       "b",
       "ab"},
      {"a control code's glyph", "\u263A", ""},
      {"outside the plane", "\U0001F600x", "x"},
      {"overlong forms of / and e acute", "\xC0\xAF\xE0\x80\xAF\xE0\x83\xA9\xF0\x80\x83\xA9z", "z"},
      {"a surrogate", "\xED\xA0\x80y", "y"},
      {"a lone continuation", "\x80\xBFq", "q"},
      {"broken off by a new character",
       "\xC3"
       "a\xE2\x96"
       "\u00E9",
       "a\x82"},
      {"bytes no UTF-8 has",
       "\xF5\xFE\xFF"
       "k",
       "k"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The decoder holds an unfinished sequence between calls, so each case needs a fresh one.
    serial::Utf8KeyDecoder decoder;
    std::string keys;
    // A negative result means there is no key for this byte, either because the sequence is still
    // incomplete or because it was refused. Zero and above is a CP437 byte to keep.
    for (unsigned char b : c.typed)
      if (const int key = serial::takeUtf8Key(decoder, b); key >= 0) keys += static_cast<char>(key);
    EXPECT_EQ(escaped(keys), escaped(c.keys));
  }
}

// The probe at the door's cursor (row 3, column 5), erased, and the cursor put back.
const std::string kProbe = "\x1b[3;5H\xC3\xA9\x1b[6n\x1b[3;5H  \x1b[3;5H";

// The probe prints the two bytes C3 A9 at column 5. A UTF-8 terminal draws one character and
// reports column 6, a CP437 terminal draws two and reports column 7. Each of the two attempts
// waits 2000 ms, so an answer at 2500 belongs to the second and silence ends at 4000.
TEST(CharsetProbe, TheColumnsTheProbeMovedDecideAndTheAnswerEndsTheWait) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, int64_t>> answers;  // bytes and when they arrive
    bool utf8;
    int64_t endsAtMs;
    size_t probes;
  } cases[] = {
      {"one column: UTF-8", {{"\x1b[3;6R", 40}}, true, 40, 1},
      {"two columns: CP437", {{"\x1b[3;7R", 40}}, false, 40, 1},
      {"noise first", {{"xy\x1b[3;6R", 10}}, true, 10, 1},
      {"the answer in pieces", {{"\x1b[3", 10}, {";6R", 30}}, true, 30, 1},
      {"never moved", {{"\x1b[3;5R", 10}}, false, 10, 1},
      {"too late for the first attempt", {{"\x1b[3;6R", 2500}}, true, 2500, 2},
      {"no answer", {}, false, 4000, 2},
      {"no answer but junk", {{"\x1b[3;xR", 10}}, false, 4000, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DoorFixture f;
    // The reported column is judged against where the door's cursor stood, so the position has to
    // be set before the probe. The 3;5 here is also what kProbe spells out.
    f.d.st.cursorRow = 3;
    f.d.st.cursorColumn = 5;
    for (const auto& [bytes, atMs] : c.answers) f.line.type(bytes, atMs);
    door::detectCharset(f.d);
    EXPECT_EQ(serial::speaksUtf8(*f.d.platform.line), c.utf8);
    EXPECT_EQ(f.clock.monotonicMs(), c.endsAtMs);
    ASSERT_EQ(f.line.sends.size(), c.probes);
    // A repeated attempt sends the very same bytes as the first.
    for (const std::string& sent : f.line.sends) EXPECT_EQ(escaped(sent), escaped(kProbe));
  }
}

// A forced setting needs no ANSI, but a local call stays CP437 even when UTF-8 is forced.
TEST(CharsetProbe, TheSettingForcesEitherAndOnlyAnAnsiCallerOnALineIsProbed) {
  struct Case {
    const char* name;
    const char* setting;
    bool ansi;
    bool local;
    bool utf8;
  } cases[] = {
      {"forced UTF-8", "utf8", false, false, true},
      {"forced UTF-8, any case", "UTF-8", true, false, true},
      {"forced CP437", "cp437", true, false, false},
      {"no ANSI", "auto", false, false, false},
      {"local", "utf8", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DoorFixture f;
    f.d.settings.charset = c.setting;
    f.d.caller.ansi = c.ansi;
    if (c.local) f.localCall();
    // The answer is queued in every case, so a probe sent by mistake would find UTF-8 and turn the
    // "no ANSI" case true.
    f.line.type("\x1b[1;2R");  // what a UTF-8 terminal would answer
    door::detectCharset(f.d);
    EXPECT_EQ(serial::speaksUtf8(*f.d.platform.line), c.utf8);
    EXPECT_EQ(f.line.sent, "");
  }
}

// The setting is rejected before the first byte goes to the caller.
TEST(CharsetProbe, AnUnknownSettingIsTrapped) {
  DoorFixture f;
  f.d.settings.charset = "latin1";
  EXPECT_THROW(door::detectCharset(f.d), door::EndProgram);
  EXPECT_EQ(f.line.sent, "");
}

// One call to showText feeds both sinks, and the translation must touch only the caller's copy.
// The console row is compared as CP437 bytes in both rounds.
TEST(Utf8CallerAtTheDoor, BoxCharactersGoOutAsUtf8WhileTheConsoleKeepsCp437) {
  for (bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8 terminal" : "CP437 terminal");
    DoorFixture f;
    door::speakUtf8ToCaller(f.d, utf8);
    showText(f.d, "\xC9\xCD\xBB", {.fg = 7, .row = 2, .column = 1});
    const std::string expected = utf8 ? "\u2554\u2550\u2557" : "\xC9\xCD\xBB";
    EXPECT_NE(f.line.sent.find(expected), std::string::npos) << escaped(f.line.sent);
    EXPECT_EQ(f.consoleRow(2), "\xC9\xCD\xBB");
  }
}

// The two bytes of the typed letter become one stored byte, 82, and go back to the caller as two.
// The refused euro sign does not end the input, so the "!" after it is still stored.
TEST(Utf8CallerAtTheDoor, AnAccentedLetterTypedIsStoredAsCp437AndEchoedAsUtf8) {
  DoorFixture f;
  door::speakUtf8ToCaller(f.d);
  f.d.st.highAsciiAllowed = true;
  f.line.type("caf\u00E9\u20AC!\r");
  readInput(f.d, {.maxLength = 20});
  EXPECT_EQ(escaped(f.d.st.inputText), escaped("caf\x82!"));  // the euro sign is refused
  EXPECT_NE(f.line.sent.find("\u00E9"), std::string::npos) << escaped(f.line.sent);
  // A raw 82 would mean an untranslated echo. The euro sign is E2 82 AC in UTF-8, so this also
  // shows that it was not echoed.
  EXPECT_EQ(f.line.sent.find('\x82'), std::string::npos);
}

// The result counts CP437 bytes of the text, not bytes on the wire. Here 2 stands for "a" and the
// corner, which are 1 + 3 = 4 bytes sent, and "z" is left for the caller of the function to send
// again.
TEST(Utf8CallerAtTheDoor, APartialSendNeverSplitsACharacter) {
  DoorFixture f;
  door::speakUtf8ToCaller(f.d);
  // With the local display off the line is the only sink, so the count depends on the line alone.
  f.d.caller.localDisplay = false;
  f.line.takeAtMost(2);  // "a" and the first byte of the box corner's three
  EXPECT_EQ(door::writeBothScreensAsTaken(f.d, "a\xC9z"), 2u);
  EXPECT_EQ(escaped(f.line.sent), escaped("a\u2554"));
}

}  // namespace
