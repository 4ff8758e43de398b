// The caller record's time refresh, its two invariants and the local-mode values.
#include "dropfiles/caller.h"

#include <gtest/gtest.h>

namespace {

// Clock values are minutes since midnight, and a negative difference gains 1440: 10 - 1430 = -1420
// becomes 20 minutes used. Time left counts from the door's start, not from the logon: 60 - 15 =
// 45.
TEST(TimeRefresh, MinutesAcrossMidnightAndTimeLeft) {
  struct Case {
    // adjustment is subtracted from the time left, so a negative value gives time: 30 - 5 + 10 =
    // 35. A large positive one, as in 10 - 1 - 500, ends at 0.
    int16_t login, doorStart, now, limit, adjustment;
    int16_t used, inDoor, left;
  } cases[] = {
      {23 * 60 + 50, 23 * 60 + 55, 10, 60, 0, 20, 15, 45},  // logged on 23:50, now 00:10
      {600, 600, 605, 30, -10, 5, 5, 35},                   // the sysop gave 10 minutes
      {600, 600, 700, 30, 0, 100, 100, 0},                  // never below 0
      {600, 600, 601, 10, 500, 1, 1, 0},
      {0, 1439, 0, 5, 0, 0, 1, 4},
  };
  for (const auto& c : cases) {
    dropfiles::Caller caller;
    caller.loginMinute = c.login;
    caller.doorStartMinute = c.doorStart;
    caller.timeLimit = c.limit;
    caller.timeAdjustment = c.adjustment;
    dropfiles::refreshTimes(caller, c.now);
    EXPECT_EQ(caller.minutesUsed, c.used) << c.now;
    EXPECT_EQ(caller.minutesInDoor, c.inDoor) << c.now;
    EXPECT_EQ(caller.timeLeft, c.left) << c.now;
  }
}

// localMode is derived from connectSpeed and overwritten in both directions, so setting the flag
// alone does not last. firstName is filled from userName only while it is empty; "JACK" stays
// although the full name begins with "JOHN".
TEST(Invariants, LocalModeFollowsConnectSpeedAndFirstNameFromFullName) {
  dropfiles::Caller c;
  c.userName = "MARY ANN SMITH";
  c.connectSpeed = "LOCAL";
  c.localMode = false;
  dropfiles::applyInvariants(c);
  EXPECT_TRUE(c.localMode);
  EXPECT_EQ(c.firstName, "MARY");

  dropfiles::Caller remote;
  remote.connectSpeed = "Local";  // compared exactly
  remote.localMode = true;
  remote.userName = "CHER";
  remote.firstName = "";
  dropfiles::applyInvariants(remote);
  EXPECT_FALSE(remote.localMode);
  EXPECT_EQ(remote.firstName, "CHER");  // a one-word name is the first name

  dropfiles::Caller kept;
  kept.userName = "JOHN Q PUBLIC";
  kept.firstName = "JACK";
  dropfiles::applyInvariants(kept);
  EXPECT_EQ(kept.firstName, "JACK");
}

TEST(LocalValues, SysopAtTheConsole) {
  dropfiles::Caller c;
  // 09:07 gives 9 * 60 + 7 = 547 as the logon minute, and 5 March 2026 becomes "030526", month,
  // day and year in two digits each without separators.
  dropfiles::setLocalValues(c, {2026, 3, 5, 9, 7, 0, 0});
  EXPECT_EQ(c.userName, "SysOp");
  EXPECT_EQ(c.firstName, "SysOp");
  EXPECT_EQ(c.timeLimit, 999);
  EXPECT_EQ(c.loginTime, "09:07");
  EXPECT_EQ(c.loginMinute, 547);
  EXPECT_EQ(c.lastCallDate, "030526");
  EXPECT_EQ(c.connectSpeed, "LOCAL");
  EXPECT_TRUE(c.ansi && c.color && c.localMode && c.localDisplay && c.sysopPrivilege);
  EXPECT_EQ(c.dropFileKind, dropfiles::kNone);
}

}  // namespace
