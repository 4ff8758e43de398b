// The built door and a caller's terminal that speaks UTF-8 (its answer to the probe says the
// cursor moved one column) or CP437 (two columns), end to end on a pseudo-terminal.
#include <gtest/gtest.h>

#include "app/events/event_record.h"
#include "base/convert.h"
#include "tests/app/calendar_node.h"
#include "tests/support/pty_session.h"

namespace {

using calendar_testing::CalendarNode;
using calendar_testing::reachMenu;
using testing_support::PtySession;

using calendar_testing::kDoorSys;

// True when `bytes` is well-formed UTF-8.
bool isUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    const size_t length = b < 0x80                 ? 1
                          : b >= 0xC2 && b <= 0xDF ? 2
                          : b >= 0xE0 && b <= 0xEF ? 3
                                                   : 0;
    if (length == 0 || i + length > bytes.size()) return false;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

TEST(CharsetEndToEnd, AUtf8TerminalSeesUtf8AndTypesAnAccentedLetterStoredAsCp437) {
  struct Case {
    const char* name;
    const char* probeAnswer;  // the probe is shown at row 1, column 1
    bool utf8;
  } cases[] = {{"UTF-8 terminal", "\x1b[1;2R", true}, {"CP437 terminal", "\x1b[1;3R", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CalendarNode node;
    node.dir.write("DOOR.SYS", kDoorSys);
    PtySession door({TIDEWELL_BINARY, "TIDWEL.CFG"}, node.dir.path());
    door.answerQueriesWith({"\x1b[25;80R", c.probeAnswer});
    ASSERT_TRUE(reachMenu(door)) << door.output();
    door.send("a");
    ASSERT_TRUE(door.waitFor("Event Name :"));
    door.send(std::string(c.utf8 ? "Caf\u00E9" : "Caf\x82") + "\r\r\r12\r24\r" +
              std::to_string(calendar_testing::comingYear()) + "\r1\r18\r30\r" +
              "Dock\rLanterns\r\rn");
    ASSERT_TRUE(door.waitFor("Selection", 20000, 2)) << door.output();
    door.send("q");
    EXPECT_EQ(door.waitExit(), 0);

    const std::string& out = door.output();
    const size_t probe = out.find("\xC3\xA9\x1b[6n");
    ASSERT_NE(probe, std::string::npos);
    const std::string afterProbe = out.substr(probe + 2);
    EXPECT_EQ(isUtf8(afterProbe), c.utf8);
    // The box drawing around the menu, as its UTF-8 form or as the CP437 byte.
    EXPECT_NE(afterProbe.find(c.utf8 ? "\u2500\u2500\u2556" : "\xC4\xC4\xB7"), std::string::npos);
    const app::events::EventRecord got =
        app::events::decodeRecord(node.dir.read("USERS/TIDWEL.DAT"));
    EXPECT_EQ(base::trim(got.eventName), "Caf\x82");
  }
}

}  // namespace
