// DOOR32.SYS: the 11-line reader (the file is not written back).
#include <cstdint>
#include <string>

#include "base/clock.h"
#include "base/convert.h"
#include "base/error.h"
#include "dropfiles/drop_text.h"
#include "dropfiles/readers.h"

namespace dropfiles {

namespace {

constexpr size_t kDoor32Lines = 11;
// A minutes-left line above a whole day is a count of seconds (some BBS packages write those).
constexpr int64_t kMostMinutesLeft = 1440;

// What each line holds, for the messages that name it.
constexpr const char* kLineMeaning[kDoor32Lines + 1] = {
    "",
    "the comm type",
    "the comm handle",
    "the baud rate",
    "the BBS name",
    "the user record number",
    "the real name",
    "the alias",
    "the security level",
    "the minutes left",
    "the emulation",
    "the node",
};

std::string lineName(size_t n) {
  return "DOOR32.SYS line " + std::to_string(n) + " (" + kLineMeaning[n] + ")";
}

[[noreturn]] void refuse(int number, size_t n, const std::string& text, const char* why) {
  throw base::DoorError(number, lineName(n) + " holds \"" + text.substr(0, 40) + "\", " + why +
                                    ": refused, and left as it is");
}

// The whole trimmed line `n` as a decimal number (an optional minus sign, then digits), at
// least `low` and at most `high`; anything else refuses the file, naming the line.
int64_t numberAt(const DropText& t, size_t n, int64_t low, int64_t high) {
  const std::string text = lineAt(t, n);
  const size_t digitsFrom = !text.empty() && text[0] == '-' ? 1 : 0;
  if (text.size() == digitsFrom) refuse(base::kTypeMismatch, n, text, "not a number");
  for (size_t i = digitsFrom; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') refuse(base::kTypeMismatch, n, text, "not a number");
  if (text.size() - digitsFrom > 18) refuse(base::kOverflow, n, text, "a number out of range");
  int64_t value = 0;
  for (size_t i = digitsFrom; i < text.size(); ++i) value = value * 10 + (text[i] - '0');
  if (digitsFrom) value = -value;
  if (value < 0 && low >= 0) refuse(base::kIllegalFunctionCall, n, text, "a negative number");
  if (value < low || value > high) refuse(base::kOverflow, n, text, "a number out of range");
  return value;
}

}  // namespace

void readDoor32Sys(Caller& c, std::string_view bytes, const ReadContext& ctx) {
  c.dropFileKind = kDoor32Sys;
  const DropText t = splitDropText(bytes, "DOOR32.SYS");
  if (t.lines.size() < kDoor32Lines)
    throw base::DoorError(base::kInputPastEnd, "DOOR32.SYS has " + std::to_string(t.lines.size()) +
                                                   " lines: " + lineName(t.lines.size() + 1) +
                                                   " is missing: refused, and left as it is");

  c.commType = static_cast<int16_t>(numberAt(t, 1, 0, 2));
  c.commHandle = static_cast<int32_t>(numberAt(t, 2, INT32_MIN, INT32_MAX));
  numberAt(t, 3, 0, INT32_MAX);
  const std::string baud = lineAt(t, 3);
  // Comm type 0 is what packages write for a caller on the door's standard input and output as
  // well as for a call at the console, so it never makes the call local: a local call would
  // hand the caller the sysop's keys, a shell among them.
  c.connectSpeed = baud;
  c.portSpeed = baud;
  c.comPort = c.commType == 1 ? 1 : 0;  // a telnet caller has no serial port
  c.dropBbsName = lineAt(t, 4);
  c.userRecordNumber = static_cast<int16_t>(numberAt(t, 5, 0, INT16_MAX));
  c.sysopPrivilege = c.userRecordNumber == 1;
  c.userName = lineAt(t, 6);
  if (c.userName.empty())
    throw base::DoorError(base::kInputPastEnd,
                          lineName(6) + " is blank: refused, and left as it is");
  c.alias = lineAt(t, 7);
  c.securityLevel = static_cast<int32_t>(numberAt(t, 8, 0, INT32_MAX));
  int64_t minutesLeft = numberAt(t, 9, 0, INT64_MAX / 2);
  if (minutesLeft > kMostMinutesLeft) minutesLeft /= 60;
  if (minutesLeft > INT16_MAX) refuse(base::kOverflow, 9, lineAt(t, 9), "a number out of range");
  c.timeLimit = static_cast<int16_t>(minutesLeft);
  const int64_t emulation = numberAt(t, 10, 0, INT16_MAX);
  c.ansi = emulation >= 1;
  c.color = emulation >= 1;
  c.nodeNumber = static_cast<int16_t>(numberAt(t, 11, 0, INT16_MAX));
  // The file gives no logon time and no display setting: the call starts now, mirrored.
  c.loginTime = base::hhmm(ctx.now);
  c.loginMinute = base::minuteOfDay(ctx.now);
  c.localDisplay = true;
}

}  // namespace dropfiles
