// DOOR.SYS: the 52-line reader and its writer.
#include "base/convert.h"
#include "base/dates.h"
#include "dropfiles/drop_text.h"
#include "dropfiles/fields.h"
#include "dropfiles/readers.h"
#include "dropfiles/writers.h"

namespace dropfiles {

namespace {

constexpr size_t kDoorSysLines = 52;
// The lines up to the time left (name 10, security level 15, minutes left 19).
constexpr size_t kDoorSysNeeded = 19;

bool flagOf(const std::string& line) {
  return line == "Y";
}

// The separator of a MM?DD?YY date, '-' when it has none it could be.
char dateSeparatorOf(const std::string& date) {
  if (date.size() > 2 && (date[2] == '/' || date[2] == '-' || date[2] == '.')) return date[2];
  return '-';
}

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
  auto line = [&](size_t n) { return lineAt(t, n); };

  c.comPortText = base::toUpper(line(1)) == "LOCAL" ? "COM0:" : line(1);
  c.doorSysSpeedText = line(2);
  c.connectSpeed = line(2);
  c.comPort = base::number16(dropLeft(c.comPortText, 3));
  if (c.comPort < 1 || c.comPort > 15) {
    c.comPort = 0;
    c.localMode = true;
    c.connectSpeed = "LOCAL";
    c.doorSysSpeedText = "LOCAL";
  }

  c.dataBitsText = line(3);
  c.nodeNumber = base::number16(line(4));
  c.portSpeed = line(5);
  c.localDisplay = flagOf(line(6));
  c.printerOn = flagOf(line(7));
  c.pageBell = flagOf(line(8));
  c.callerAlarm = flagOf(line(9));
  c.userName = line(10);
  c.city = line(11);
  c.homePhone = line(12);
  c.dataPhone = line(13);
  c.password = line(14);
  c.securityLevel = base::number32(line(15));
  c.timesOn = base::number16(line(16));
  c.lastCallDate = leftOf(line(17), 2) + "-" + midOf(line(17), 4, 2) + "-" + rightOf(line(17), 2);
  c.doorSysDateSeparator = dateSeparatorOf(line(17));
  c.secondsLeftText = line(18);
  c.timeLimit = base::number16(line(19));
  c.graphicsText = base::toUpper(line(20));
  c.color = c.graphicsText == "GR" || c.graphicsText == "RIP";
  c.pageLength = base::number16(line(21));
  c.expertMode = line(22);
  c.conferencesText = line(23);
  c.conferenceText = line(24);
  c.expirationDate = line(25);
  c.userRecordNumber = base::number16(line(26));
  c.sysopPrivilege = c.userRecordNumber == 1;
  c.defaultProtocol = line(27);
  c.uploads = base::number32(line(28));
  c.downloads = base::number32(line(29));
  c.dailyDownloadKText = line(30);
  c.dailyDownloadLimitKText = line(31);
  c.birthDate = line(32);
  c.mainDirectory = line(33);
  c.genDirectory = line(34);
  c.doorSysSysopName = line(35);
  c.alias = line(36);
  c.eventTime = line(37);
  c.errorCorrecting = flagOf(line(38));
  c.ansiNgText = line(39);
  c.recordLockingText = line(40);
  c.defaultColorText = line(41);
  c.timeCreditsText = line(42);
  c.newFilesScanDate = line(43);
  c.loginTime = line(44);
  c.lastCallTime = line(45);
  c.dailyFileLimitText = line(46);
  c.filesDownloadedTodayText = line(47);
  c.uploadKText = line(48);
  c.downloadKText = line(49);
  c.comment = line(50);
  c.doorsOpenedText = line(51);
  c.doorSysMessagesLeftText = line(52);

  if (c.loginTime.empty()) c.loginTime = base::hhmm(ctx.now);
  c.loginMinute = logonMinuteNear(c.loginTime, base::minuteOfDay(ctx.now));
}

std::string writeDoorSys(const Caller& c) {
  using base::trimmedNumber;
  // The date goes back with the separator the BBS wrote it with.
  std::string lastCallDate = c.lastCallDate;
  for (size_t at : {size_t{2}, size_t{5}})
    if (at < lastCallDate.size() && lastCallDate[at] == '-')
      lastCallDate[at] = c.doorSysDateSeparator;
  const std::vector<std::string> l = {
      c.comPortText,
      c.doorSysSpeedText,
      c.dataBitsText,
      trimmedNumber(c.nodeNumber),
      c.portSpeed,
      yesNo(c.localDisplay),
      yesNo(c.printerOn),
      yesNo(c.pageBell),
      yesNo(c.callerAlarm),
      c.userName,
      c.city,
      c.homePhone,
      c.dataPhone,
      c.password,
      trimmedNumber(c.securityLevel),
      trimmedNumber(c.timesOn),
      lastCallDate,
      c.secondsLeftText,
      trimmedNumber(c.timeLeft),
      c.graphicsText,
      trimmedNumber(c.pageLength),
      c.expertMode,
      c.conferencesText,
      base::trimLeft(c.conferenceText),
      c.expirationDate,
      trimmedNumber(c.userRecordNumber),
      c.defaultProtocol,
      trimmedNumber(c.uploads),
      trimmedNumber(c.downloads),
      c.dailyDownloadKText,
      c.dailyDownloadLimitKText,
      c.birthDate,
      c.mainDirectory,
      c.genDirectory,
      c.doorSysSysopName,
      c.alias,
      c.eventTime,
      yesNo(c.errorCorrecting),
      c.ansiNgText,
      c.recordLockingText,
      c.defaultColorText,
      c.timeCreditsText,
      c.newFilesScanDate,
      c.loginTime,
      c.lastCallTime,
      c.dailyFileLimitText,
      c.filesDownloadedTodayText,
      c.uploadKText,
      c.downloadKText,
      c.comment,
      c.doorsOpenedText,
      c.doorSysMessagesLeftText,
  };
  // Line 33 only with a main directory; lines 34 to 52 only with both directories.
  const size_t count = c.mainDirectory.empty() ? 32 : c.genDirectory.empty() ? 33 : 52;
  return joinDropText(c, l, count);
}

}  // namespace dropfiles
