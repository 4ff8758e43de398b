// DOOR32.SYS: the table of its 11 lines and their checks, the BBS packages' ways of counting
// the time left, and its reader (the file is not written back).
#include "dropfiles/door32sys.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/convert.h"
#include "base/error.h"
#include "dropfiles/caller_field.h"
#include "dropfiles/drop_text.h"

namespace dropfiles {

namespace {

constexpr size_t kDoor32Lines = 11;
// Of a package that does not say which it writes, a time-left line above a whole day is taken
// as a count of seconds.
constexpr int64_t kMostMinutesLeft = 1440;

// What a package writes on line 9.
enum class TimeLeftIn {
  Minutes,
  Seconds,
  Guessed,  // minutes, or seconds above a whole day
};

// What follows a package's name on line 4.
enum class Follows {
  Version,   // nothing, or a blank and a version number
  Anything,  // whatever it is
};

// A package that names itself on line 4 (compared without regard to case), and its line 9.
struct PackageHabit {
  std::string_view starts;
  Follows follows;
  TimeLeftIn timeLeft;
};

// In the order they are tried. A package that writes its board's name on line 4 (ENiGMA 1/2 does)
// cannot be told apart, and is guessed.
constexpr PackageHabit kPackageHabits[] = {
    // WWIV's 5.0 builds of 2004 to 2015 ("WWIV v5.00") wrote minutes until September 2014 and
    // seconds after.
    {"WWIV v", Follows::Anything, TimeLeftIn::Guessed},
    {"WWIV", Follows::Version, TimeLeftIn::Seconds},  // "WWIV 5.9.0.3759": 60 times the minutes
    {"Synchronet BBS for ", Follows::Anything, TimeLeftIn::Minutes},  // "... Linux  Version 3.21b"
    {"Mystic", Follows::Version, TimeLeftIn::Minutes},                // "Mystic 1.12 A48"
};

bool isDigit(char ch) {
  return ch >= '0' && ch <= '9';
}

// How the package that wrote `bbsLine` (line 4, trimmed) counts the time left.
TimeLeftIn timeLeftOf(const std::string& bbsLine) {
  const std::string line = base::toUpper(bbsLine);
  for (const PackageHabit& habit : kPackageHabits) {
    const std::string starts = base::toUpper(habit.starts);
    if (line.compare(0, starts.size(), starts) != 0) continue;
    const std::string rest = line.substr(starts.size());
    if (habit.follows == Follows::Anything || rest.empty() ||
        (rest.size() > 1 && rest[0] == ' ' && isDigit(rest[1])))
      return habit.timeLeft;
  }
  return TimeLeftIn::Guessed;
}

// The minutes of line 9's `value`, as the package named on line 4 counts it.
int64_t minutesLeft(int64_t value, const std::string& bbsLine) {
  switch (timeLeftOf(bbsLine)) {
    case TimeLeftIn::Minutes:
      return value;
    case TimeLeftIn::Seconds:
      return value / 60;
    case TimeLeftIn::Guessed:
      break;
  }
  return value > kMostMinutesLeft ? value / 60 : value;
}

// How a line is checked and kept.
enum class Door32Convert {
  Text,        // kept as is
  Name,        // kept as is; a blank one refuses the file
  Number,      // a whole decimal number within the row's bounds
  NumberText,  // checked as Number, kept as its text
  TimeLeft,    // checked as Number; minutes or seconds, as the package on line 4 writes it
  AtLeastOne,  // checked as Number; true from 1 up
};

// A line of the file: what it holds (for the messages that name it), its field and its check.
struct Door32Row {
  size_t line;
  const char* meaning;
  CallerField field;
  Door32Convert convert;
  int64_t low = 0;
  int64_t high = INT16_MAX;
};

using C = Caller;
using enum Door32Convert;
constexpr Door32Row kDoor32Rows[] = {
    {1, "the comm type", &C::commType, Number, 0, 2},
    {2, "the comm handle", &C::commHandle, Number, INT32_MIN, INT32_MAX},
    {3, "the baud rate", &C::connectSpeed, NumberText, 0, INT32_MAX},
    {4, "the BBS name", &C::dropBbsName, Text},
    {5, "the user record number", &C::userRecordNumber, Number},
    {6, "the real name", &C::userName, Name},
    {7, "the alias", &C::alias, Text},
    {8, "the security level", &C::securityLevel, Number, 0, INT32_MAX},
    {9, "the time left", &C::timeLimit, TimeLeft, 0, INT64_MAX / 2},
    {10, "the emulation", &C::ansi, AtLeastOne},
    {11, "the node", &C::nodeNumber, Number},
};
static_assert(std::size(kDoor32Rows) == kDoor32Lines);

std::string lineName(size_t n) {
  return "DOOR32.SYS line " + std::to_string(n) + " (" + kDoor32Rows[n - 1].meaning + ")";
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

void readRow(Caller& c, const DropText& t, const Door32Row& row) {
  const size_t n = row.line;
  const std::string text = lineAt(t, n);
  switch (row.convert) {
    case Name:
      if (text.empty())
        throw base::DoorError(base::kInputPastEnd,
                              lineName(n) + " is blank: refused, and left as it is");
      [[fallthrough]];
    case Text:
      return setText(c, row.field, text);
    case Number:
      return setNumber(c, row.field, numberAt(t, n, row.low, row.high));
    case NumberText:
      numberAt(t, n, row.low, row.high);
      return setText(c, row.field, text);
    case TimeLeft: {
      const int64_t minutes = minutesLeft(numberAt(t, n, row.low, row.high), lineAt(t, 4));
      if (minutes > INT16_MAX) refuse(base::kOverflow, n, text, "a number out of range");
      return setNumber(c, row.field, minutes);
    }
    case AtLeastOne:
      return setFlag(c, row.field, numberAt(t, n, row.low, row.high) >= 1);
  }
}

}  // namespace

void readDoor32Sys(Caller& c, std::string_view bytes, const ReadContext& ctx) {
  c.dropFileKind = kDoor32Sys;
  const DropText t = splitDropText(bytes, "DOOR32.SYS");
  if (t.lines.size() < kDoor32Lines)
    throw base::DoorError(base::kInputPastEnd, "DOOR32.SYS has " + std::to_string(t.lines.size()) +
                                                   " lines: " + lineName(t.lines.size() + 1) +
                                                   " is missing: refused, and left as it is");

  for (const Door32Row& row : kDoor32Rows) readRow(c, t, row);

  // Comm type 0 is what packages write for a caller on the door's standard input and output as
  // well as for a call at the console, so it never makes the call local: a local call would
  // hand the caller the sysop's keys, a shell among them.
  c.portSpeed = c.connectSpeed;
  c.comPort = c.commType == 1 ? 1 : 0;  // a telnet caller has no serial port
  c.sysopPrivilege = c.userRecordNumber == 1;
  c.color = c.ansi;
  // The file gives no logon time and no display setting: the call starts now, mirrored.
  c.loginTime = base::hhmm(ctx.now);
  c.loginMinute = base::minuteOfDay(ctx.now);
  c.localDisplay = true;
}

}  // namespace dropfiles
