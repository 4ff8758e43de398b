// The telnet line over a scripted line: the opening offers, what the client's bytes give the
// door, the replies, the door's bytes on the wire, broken clients, and a terminal left alone.
#include "serial/telnet/telnet_line.h"

#include <gtest/gtest.h>

#include "serial/descriptor_line.h"
#include "serial/fake_line.h"
#include "tests/support/serial_pty.h"

namespace {

using namespace std::string_literals;

const std::string kOffers = "\xFF\xFB\x01\xFF\xFB\x03";  // WILL ECHO, WILL SUPPRESS-GO-AHEAD

struct Telnet {
  base::FakeClock clock;
  serial::FakeLine* wire;  // the client's side, owned by `line`
  std::unique_ptr<serial::Line> line;
  explicit Telnet(bool reopenable = false) {
    auto fake = std::make_unique<serial::FakeLine>(clock, reopenable);
    wire = fake.get();
    line = serial::speakTelnet(std::move(fake));
    open();
  }
  void open() {
    int16_t status = 0;
    ASSERT_TRUE(line->open(1, status, false));
  }
  // Every byte the door can read now, as the input loop reads them.
  std::string readAll() {
    std::string out;
    while (line->charsWaiting()) out += static_cast<char>(line->readChar());
    return out;
  }
};

TEST(TelnetLine, OffersCharacterModeWithTheDoorsEchoOnceAcrossReopens) {
  Telnet t(true);
  EXPECT_TRUE(serial::speaksTelnet(*t.line));
  EXPECT_EQ(t.wire->sent, kOffers);
  t.line->close();
  t.open();
  EXPECT_EQ(t.wire->sent, kOffers);
}

TEST(TelnetLine, ClientBytesReachTheDoorAsTheCallersDataOnly) {
  struct Case {
    const char* name;
    std::vector<std::string> arrivals;  // one per read, in order
    std::string data;
  } cases[] = {
      {"plain keys", {"ab"}, "ab"},
      {"the expected answers", {"\xFF\xFD\x01\xFF\xFD\x03x"}, "x"},
      {"window size", {"\xFF\xFB\x1F\xFF\xFA\x1F\x00\x50\x00\x18\xFF\xF0y"s}, "y"},
      {"terminal type", {"\xFF\xFA\x18\x00VT100\xFF\xF0z"s}, "z"},
      {"byte 255 doubled",
       {"a\xFF\xFF"
        "b"},
       "a\xFF"
       "b"},
      {"commands", {"\xFF\xF1\xFF\xF6\xFF\xF4\xFF\xF3q"}, "q"},
      {"CR NUL is one CR",
       {"1\r\0"
        "2"s},
       "1\r2"},
      {"CR LF kept for the door to fold", {"1\r\n2"}, "1\r\n2"},
      {"CR and NUL in two reads",
       {"1\r",
        "\0"
        "2"s},
       "1\r2"},
      {"a command cut between reads",
       {"a\xFF", "\xFD",
        "\x18"
        "b"},
       "ab"},
      {"a subnegotiation cut between reads",
       {"\xFF\xFA\x18", "\x00xterm\xFF"s,
        "\xF0"
        "c"},
       "c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Telnet t;
    std::string data;
    for (const std::string& bytes : c.arrivals) {
      t.wire->type(bytes);
      data += t.readAll();
    }
    EXPECT_EQ(data, c.data);
  }
}

TEST(TelnetLine, RefusesWhatItDoesNotSpeakAndAcceptsTheAnswersSilently) {
  Telnet t;
  t.wire->sent.clear();
  // DO ECHO, DO SGA: the answers to the offers; DO TTYPE, WILL NAWS: refused.
  t.wire->type("\xFF\xFD\x01\xFF\xFD\x03\xFF\xFD\x18\xFF\xFB\x1F");
  EXPECT_EQ(t.readAll(), "");
  EXPECT_EQ(t.wire->sent, "\xFF\xFC\x18\xFF\xFE\x1F");  // WONT TTYPE, DONT NAWS
}

TEST(TelnetLine, ByteTwoFiftyFiveGoesOutDoubledAndAPartialSendNeverSplitsIt) {
  Telnet t;
  t.wire->sent.clear();
  t.line->send(
      "a\xFF"
      "b");
  EXPECT_EQ(t.wire->sent,
            "a\xFF\xFF"
            "b");

  t.wire->sent.clear();
  t.wire->takeAtMost(2);  // takes "a" and the first half of the doubled 255
  EXPECT_EQ(t.line->sendSome("a\xFF"
                             "b"),
            2u);
  EXPECT_EQ(t.wire->sent, "a\xFF\xFF");
  EXPECT_EQ(t.line->sendSome("b"), 1u);
  EXPECT_EQ(t.wire->sent,
            "a\xFF\xFF"
            "b");
}

TEST(TelnetLine, BrokenClientsGiveNoKeysAndNoHang) {
  {
    SCOPED_TRACE("nothing but negotiation");
    Telnet t;
    std::string flood;
    for (int i = 0; i < 2000; ++i) flood += "\xFF\xF1\xFF\xFD\x01";
    t.wire->type(flood + "k");
    std::string data;
    for (int pass = 0; pass < 100 && data.empty(); ++pass) data += t.readAll();
    EXPECT_EQ(data, "k");
  }
  {
    SCOPED_TRACE("a subnegotiation without end, then its end");
    Telnet t;
    t.wire->type("\xFF\xFA\x18" + std::string(40000, 'x'));
    std::string data;
    for (int pass = 0; pass < 100; ++pass) data += t.readAll();
    EXPECT_EQ(data.size(), 0u);
    t.wire->type(
        "\xFF\xF0"
        "k");
    EXPECT_EQ(t.readAll(), "k");
  }
  {
    SCOPED_TRACE("gone in the middle of a command");
    Telnet t;
    t.line->watchCarrier();
    t.wire->type("a\xFF\xFA");
    EXPECT_EQ(t.readAll(), "a");
    t.wire->dropCarrierAt(0);
    EXPECT_EQ(t.readAll(), "");
    EXPECT_TRUE(t.line->carrierLost());
    EXPECT_TRUE(t.line->takeCarrierLoss());
  }
}

TEST(TelnetLine, PurgeDropsDataButKeepsItsPlaceInTheClientsStream) {
  Telnet t;
  t.wire->type("junk\xFF\xFA\x18");
  t.line->purgeInput();
  t.wire->type(
      "\x00xterm\xFF\xF0"
      "k"s);
  EXPECT_EQ(t.readAll(), "k");
}

const std::string kWillBinary = "\xFF\xFB\x00"s, kWontBinary = "\xFF\xFC\x00"s,
                  kDoBinary = "\xFF\xFD\x00"s, kDontBinary = "\xFF\xFE\x00"s;

TEST(TelnetLine, ATransferAsksForBinaryBothWaysAndGivesTheLineBackAsItWas) {
  struct Case {
    const char* name;
    std::string clientFirst;  // what the client asked for on its own before the transfer
    std::string asked;        // what the door asks for when the transfer begins
    std::string answers;      // the client's answers
    bool ready;
    std::string offAfter;  // what the door turns off afterwards
    std::string acks;      // the client's answers to that
  } cases[] = {
      {"client agrees", "", kWillBinary + kDoBinary, kDoBinary + kWillBinary, true,
       kWontBinary + kDontBinary, kDontBinary + kWontBinary},
      {"client refuses", "", kWillBinary + kDoBinary, kDontBinary + kWontBinary, false, "", ""},
      {"client never answers", "", kWillBinary + kDoBinary, "", false, "", ""},
      {"client asked for both before", kDoBinary + kWillBinary, "", "", true, "", ""},
      {"client asked to send binary before", kWillBinary, kWillBinary, kDoBinary, true, kWontBinary,
       kDontBinary},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Telnet t;
    t.wire->type(c.clientFirst);
    EXPECT_EQ(t.readAll(), "");
    t.wire->sent.clear();
    t.line->beginTransfer();
    EXPECT_EQ(t.wire->sent, c.asked);
    t.wire->sent.clear();
    t.wire->type(c.answers + "\r\0z"s);  // the client's transfer program starts at once
    EXPECT_EQ(t.line->transferReady(), c.ready);
    EXPECT_EQ(t.wire->sent, "");  // answers to the door's own asking are not answered again
    // The data that came with the answers is kept: a NUL after CR is data from a binary client.
    EXPECT_EQ(t.readAll(), c.ready ? "\r\0z"s : "\rz"s);
    t.line->send("\r\n\r\xFF");
    EXPECT_EQ(t.wire->sent, c.ready ? "\r\n\r\xFF\xFF"s : "\r\0\n\r\0\xFF\xFF"s);
    t.wire->sent.clear();
    t.line->endTransfer();
    EXPECT_EQ(t.wire->sent, c.offAfter);
    t.wire->sent.clear();
    t.wire->type(c.acks);
    EXPECT_EQ(t.readAll(), "");
    t.line->send("\r");
    EXPECT_EQ(t.wire->sent, "\r");  // plain CR again: the door's own output is as before
    EXPECT_EQ(t.wire->sent.find('\xFF'), std::string::npos);
  }
}

TEST(TelnetLine, ATerminalCarriesItsBytesUnchanged) {
  testing_support::SerialPty pty;
  auto line = serial::speakTelnet(serial::makeStdioLine(pty.slave, pty.slave));
  int16_t status = 0;
  ASSERT_TRUE(line->open(1, status, false));
  EXPECT_FALSE(serial::speaksTelnet(*line));
  line->send(
      "a\xFF"
      "b");
  EXPECT_EQ(pty.readMaster(3),
            "a\xFF"
            "b");  // no offers before it, no doubling
  pty.type("\xFF\xFD\x01");
  ASSERT_TRUE(testing_support::waitReadable(line->waitFd()));
  std::string data;
  while (line->charsWaiting()) data += static_cast<char>(line->readChar());
  EXPECT_EQ(data, "\xFF\xFD\x01");
  line->close();
}

}  // namespace
