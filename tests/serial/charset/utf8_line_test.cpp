// The UTF-8 line over a scripted line: forms out, characters in, a transfer's bytes unchanged.
#include "serial/charset/utf8_line.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "serial/fake_line.h"

namespace {

// Puts a UTF-8 line over a scripted wire: what a test types on the wire is read back through the
// line as CP437, and what the line sends is compared as UTF-8 in wire.sent. The constructor opens
// the line, so each test starts ready to read and send. The wire is built on the clock and the
// line on the wire, so the members must keep this order.
struct Utf8Fixture {
  base::FakeClock clock;
  serial::FakeLine wire{clock};
  std::unique_ptr<serial::Line> line = serial::speakUtf8Over(wire);
  Utf8Fixture() {
    int16_t status = 0;
    line->open(1, status, false);
  }
  // Every byte the door can read now.
  std::string readAll() {
    std::string keys;
    while (line->charsWaiting()) keys += static_cast<char>(line->readChar());
    return keys;
  }
};

TEST(Utf8Line, CharactersTypedComeInAsCp437AndTheDoorsBytesGoOutAsUtf8) {
  struct Case {
    const char* name;
    std::string typed;
    std::string read;
  } cases[] = {
      {"ASCII unchanged", "Tide\r", "Tide\r"},
      {"accented letters", "caf\u00E9 \u00C7a",
       "caf\x82 \x80"
       "a"},
      {"a box corner", "\u2554", "\xC9"},
      {"no CP437 character: dropped", "a\u20ACb", "ab"},
      {"overlong: dropped", "a\xC1\xA9z", "az"},
      {"broken off by ASCII: that byte counts", "\xC3x", "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Utf8Fixture f;
    f.wire.type(c.typed);
    EXPECT_EQ(f.readAll(), c.read);
  }
  Utf8Fixture f;
  f.line->send("a\xC9\xCD\xBB\x82");
  EXPECT_EQ(f.wire.sent, "a\u2554\u2550\u2557\u00E9");
}

TEST(Utf8Line, ACharacterInTwoReadsIsReadOnceWhole) {
  Utf8Fixture f;
  // U+2554 is E2 95 94 in UTF-8: two bytes are there at once, the third comes with "!" after 50
  // ms, and until then nothing may be read.
  f.wire.type("\xE2\x95", 0);
  f.wire.type("\x94!", 50);
  EXPECT_EQ(f.readAll(), "");
  f.clock.advanceMs(50);
  EXPECT_EQ(f.readAll(), "\xC9!");
}

TEST(Utf8Line, ATransfersBytesPassUnchangedBothWays) {
  Utf8Fixture f;
  f.line->beginTransfer();
  f.wire.type("\xC3\xA9\xFF");
  f.line->send("\x82\xFF");
  EXPECT_EQ(f.readAll(), "\xC3\xA9\xFF");
  EXPECT_EQ(f.wire.sent, "\x82\xFF");
  f.line->endTransfer();
  f.line->send("\x82");
  EXPECT_EQ(f.wire.sent, "\x82\xFF\u00E9");
}

TEST(Utf8Line, APartialSendNeverCutsAForm) {
  Utf8Fixture f;
  f.wire.takeAtMost(3);  // "a" and two of the box corner's three bytes
  // The count is in the door's bytes, not the wire's: "a" and \xC9 make 2 although four bytes went
  // out, one more than the wire's limit, to finish the corner.
  EXPECT_EQ(f.line->sendSome("a\xC9z"), 2u);
  EXPECT_EQ(f.wire.sent, "a\u2554");
}

TEST(Utf8Line, IsKnownByWhatMadeIt) {
  Utf8Fixture f;
  EXPECT_TRUE(serial::speaksUtf8(*f.line));
  EXPECT_FALSE(serial::speaksUtf8(f.wire));
}

}  // namespace
