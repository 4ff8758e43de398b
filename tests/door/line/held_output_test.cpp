// The caller's output held back: what is sent under a hold goes out in one write when the last
// hold ends, and a question or a send of parts lets it go first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/line/caller_line.h"
#include "door/read_input.h"
#include "tests/support/door_fixture.h"

namespace {

using testing_support::DoorFixture;

TEST(HeldOutput, SendsUnderAHoldGoOutInOneWriteWhenTheLastHoldEnds) {
  DoorFixture f;
  {
    door::HeldOutput outer(f.d);
    door::sendToCaller(f.d, "one ");
    {
      door::HeldOutput inner(f.d);
      door::sendToCaller(f.d, "two ");
    }
    EXPECT_TRUE(f.line.sends.empty());  // the outer hold still keeps them
    door::sendToCaller(f.d, "three");
  }
  EXPECT_EQ(f.line.sends, std::vector<std::string>{"one two three"});
  door::sendToCaller(f.d, "after");
  EXPECT_EQ(f.line.sends.back(), "after");
}

// Nothing held ever waits behind the caller's answer or behind a send of parts.
TEST(HeldOutput, AQuestionOrASendOfPartsLetsWhatIsHeldGoFirst) {
  struct Case {
    const char* name;
    void (*then)(DoorFixture&);
    std::string second;
  } const cases[] = {
      {"a question",
       [](DoorFixture& f) {
         f.line.type("y\r");
         door::readInput(f.d, {.maxLength = 1, .timeoutSeconds = 10, .echo = false});
       },
       ""},
      {"a send of parts", [](DoorFixture& f) { door::sendSomeToCaller(f.d, "part"); }, "part"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DoorFixture f;
    door::HeldOutput held(f.d);
    door::sendToCaller(f.d, "page");
    c.then(f);
    ASSERT_FALSE(f.line.sends.empty());
    EXPECT_EQ(f.line.sends[0], "page");
    if (!c.second.empty()) {
      ASSERT_EQ(f.line.sends.size(), 2u);
      EXPECT_EQ(f.line.sends[1], c.second);
    }
  }
}

}  // namespace
