// DOOR.SYS: the 52-line reader and its writer.
#include "dropfiles/doorsys.h"

#include <algorithm>

#include "base/convert.h"
#include "base/dates.h"
#include "dropfiles/drop_text.h"
#include "dropfiles/fields.h"
#include "dropfiles/line_table.h"

namespace dropfiles {

namespace {

constexpr size_t kDoorSysLines = 52;
// The lines up to the time left (name 10, security level 15, minutes left 19).
constexpr size_t kDoorSysNeeded = 19;

// The separator of a MM?DD?YY date, '-' when it has none it could be.
char dateSeparatorOf(const std::string& date) {
  if (date.size() > 2 && (date[2] == '/' || date[2] == '-' || date[2] == '.')) return date[2];
  return '-';
}

// The date of the last call, read as MM-DD-YY with the separator it had kept beside it, and
// written back with that separator.
void readLastCallDate(Caller& c, const std::string& line) {
  c.lastCallDate = leftOf(line, 2) + "-" + midOf(line, 4, 2) + "-" + rightOf(line, 2);
  c.doorSysDateSeparator = dateSeparatorOf(line);
}

std::string writeLastCallDate(const Caller& c) {
  std::string date = c.lastCallDate;
  for (size_t at : {size_t{2}, size_t{5}})
    if (at < date.size() && date[at] == '-') date[at] = c.doorSysDateSeparator;
  return date;
}

using C = Caller;
constexpr LineRow kDoorSysRows[] = {
    {1, &C::comPortText},  // "LOCAL" becomes COM0:
    {2, &C::doorSysSpeedText},
    {3, &C::dataBitsText},
    {4, &C::nodeNumber, Convert::Number},
    {5, &C::portSpeed},
    {6, &C::localDisplay, Convert::YesFlag},
    {7, &C::printerOn, Convert::YesFlag},
    {8, &C::pageBell, Convert::YesFlag},
    {9, &C::callerAlarm, Convert::YesFlag},
    {10, &C::userName},
    {11, &C::city},
    {12, &C::homePhone},
    {13, &C::dataPhone},
    {14, &C::password},
    {15, &C::securityLevel, Convert::Number},
    {16, &C::timesOn, Convert::Number},
    {17, {}, Convert::Own, nullptr, readLastCallDate, writeLastCallDate},
    {18, &C::secondsLeftText},
    {19, &C::timeLimit, Convert::Number, &C::timeLeft},
    {20, &C::graphicsText, Convert::UpperIn},
    {21, &C::pageLength, Convert::Number},
    {22, &C::expertMode},
    {23, &C::conferencesText},
    {24, &C::conferenceText, Convert::TrimmedOut},
    {25, &C::expirationDate},
    {26, &C::userRecordNumber, Convert::Number},
    {27, &C::defaultProtocol},
    {28, &C::uploads, Convert::Number},
    {29, &C::downloads, Convert::Number},
    {30, &C::dailyDownloadKText},
    {31, &C::dailyDownloadLimitKText},
    {32, &C::birthDate},
    {33, &C::mainDirectory},
    {34, &C::genDirectory},
    {35, &C::doorSysSysopName},
    {36, &C::alias},
    {37, &C::eventTime},
    {38, &C::errorCorrecting, Convert::YesFlag},
    {39, &C::ansiNgText},
    {40, &C::recordLockingText},
    {41, &C::defaultColorText},
    {42, &C::timeCreditsText},
    {43, &C::newFilesScanDate},
    {44, &C::loginTime},  // blank: the time the door reads the file
    {45, &C::lastCallTime},
    {46, &C::dailyFileLimitText},
    {47, &C::filesDownloadedTodayText},
    {48, &C::uploadKText},
    {49, &C::downloadKText},
    {50, &C::comment},
    {51, &C::doorsOpenedText},
    {52, &C::doorSysMessagesLeftText},
};
static_assert(std::size(kDoorSysRows) == kDoorSysLines);

}  // namespace

int16_t logonMinuteNear(std::string_view hhmm, int16_t nowMinute) {
  // Some packages write these lines on a 12-hour clock without AM or PM: of the time read as
  // written and the same time 12 hours away, the one that passed last is the logon.
  const int16_t asWritten = base::minuteOfText(hhmm);
  if (asWritten < 0 || asWritten >= 1440 || nowMinute < 0 || nowMinute >= 1440) return asWritten;
  const int16_t other = static_cast<int16_t>((asWritten + 720) % 1440);
  auto ago = [&](int16_t minute) { return (nowMinute - minute + 1440) % 1440; };
  return ago(other) < ago(asWritten) ? other : asWritten;
}

void readDoorSys(Caller& c, std::string_view bytes, const ReadContext& ctx) {
  c.dropFileKind = kDoorSys;
  const DropText t = splitDropText(bytes, "DOOR.SYS");
  requireCaller(t, "DOOR.SYS", kDoorSysNeeded, 10);
  keepShape(c, t, kDoorSysLines);
  readLines(c, t, kDoorSysRows);

  if (base::toUpper(c.comPortText) == "LOCAL") c.comPortText = "COM0:";
  c.connectSpeed = c.doorSysSpeedText;
  c.comPort = base::number16(dropLeft(c.comPortText, 3));
  if (c.comPort < 1 || c.comPort > 15) {
    c.comPort = 0;
    c.localMode = true;
    c.connectSpeed = "LOCAL";
    c.doorSysSpeedText = "LOCAL";
  }
  c.color = c.graphicsText == "GR" || c.graphicsText == "RIP";
  c.sysopPrivilege = c.userRecordNumber == 1;
  if (c.loginTime.empty()) c.loginTime = base::hhmm(ctx.now);
  c.loginMinute = logonMinuteNear(c.loginTime, base::minuteOfDay(ctx.now));
}

std::string writeDoorSys(const Caller& c) {
  // At least 32 lines; line 33 with a main directory, lines 34 to 52 with both directories; and
  // never fewer than the file had, so a blank line 33 loses nothing after it.
  const size_t byDirectories = c.mainDirectory.empty() ? 32 : c.genDirectory.empty() ? 33 : 52;
  const size_t read = c.linesRead > 0 ? static_cast<size_t>(c.linesRead) : 0;
  const size_t count = std::max(byDirectories, std::min(read, kDoorSysLines));
  return joinDropText(c, writeLines(c, kDoorSysRows), count);
}

}  // namespace dropfiles
