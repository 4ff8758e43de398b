// The caller record's time refresh, invariants and local-mode values.
#include "dropfiles/caller.h"

#include "base/convert.h"
#include "base/dates.h"

namespace dropfiles {

namespace {
int16_t clamp16(int32_t v) {
  // Values past either end saturate instead of wrapping: 40000 becomes 32767, where a bare cast
  // would turn it negative.
  return static_cast<int16_t>(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v);
}
}  // namespace

bool isPcboard(const Caller& c) {
  return c.dropFileKind == kPcboardSys || c.dropFileKind == kUsersSys;
}

void refreshTimes(Caller& c, int16_t now) {
  int32_t inDoor = now - c.doorStartMinute;
  // A start later than now means midnight has passed: start 1430 and now 10 give -1420, then 20
  // minutes.
  if (now < c.doorStartMinute) inDoor += 1440;
  c.minutesInDoor = clamp16(inDoor);
  int32_t used = now - c.loginMinute;
  if (used < 0) used += 1440;
  c.minutesUsed = clamp16(used);
  // Uses the minutesInDoor set just above, so the order matters: limit 60, adjustment 5 and 20
  // minutes in the door leave 35.
  int32_t left = static_cast<int32_t>(c.timeLimit) - c.timeAdjustment - c.minutesInDoor;
  c.timeLeft = left <= 0 ? 0 : clamp16(left);
}

void applyInvariants(Caller& c) {
  // A one-word name (the alias most BBSes pass) is the first name as a whole.
  if (c.firstName.empty()) c.firstName = c.userName.substr(0, c.userName.find(' '));
  // Assigns both ways, so a reader that wants a local call must set connectSpeed too; localMode
  // set alone is cleared here.
  c.localMode = c.connectSpeed == "LOCAL";
}

void setLocalValues(Caller& c, const base::LocalTime& now) {
  c.userName = "SysOp";
  c.firstName = "SysOp";
  c.timeLimit = 999;
  c.timesOn = 1;
  c.comPort = 1;
  c.sysopPrivilege = true;
  c.localMode = true;
  c.nodeNumber = 1;
  c.localDisplay = true;
  c.loginTime = base::hhmm(now);
  c.loginMinute = base::minuteOfDay(now);
  c.lastCallDate =
      base::twoDigits(now.month) + base::twoDigits(now.day) + base::twoDigits(now.year % 100);
  c.connectSpeed = "LOCAL";
  c.portSpeed = "LOCAL";
  c.ansi = true;
  c.color = true;
  c.dropFileKind = kNone;
}

}  // namespace dropfiles
