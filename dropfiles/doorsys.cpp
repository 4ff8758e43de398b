// DOOR.SYS: the 52-line reader and its writer.
#include "base/convert.h"
#include "base/dates.h"
#include "dropfiles/fields.h"
#include "dropfiles/readers.h"
#include "dropfiles/writers.h"

namespace dropfiles {

namespace {

constexpr size_t kDoorSysLines = 52;

bool flagOf(const std::string& line) {
  return line == "Y";
}

}  // namespace

void readDoorSys(Caller& c, const ReadContext& ctx) {
  c.dropFileKind = kDoorSys;
  requireDropFile(c.dropFilePath, kLocationDoorSys);
  const std::vector<std::string> l = readDropLines(c.dropFilePath, kDoorSysLines, true);
  auto line = [&](size_t n) -> const std::string& { return l[n - 1]; };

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

  c.dataBits = base::number16(line(3));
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
  c.dailyDownloadK = base::number32(line(30));
  c.dailyDownloadLimitK = base::number32(line(31));
  c.birthDate = line(32);
  c.mainDirectory = line(33);
  c.genDirectory = line(34);
  c.doorSysSysopName = line(35);
  c.alias = line(36);
  c.eventTime = line(37);
  c.errorCorrecting = flagOf(line(38));
  c.ansiNgText = line(39);
  c.recordLockingText = line(40);
  c.defaultColor = base::number16(line(41));
  c.timeCredits = base::number16(line(42));
  c.newFilesScanDate = line(43);
  c.loginTime = line(44);
  c.lastCallTime = line(45);
  c.dailyFileLimit = base::number32(line(46));
  c.filesDownloadedToday = base::number32(line(47));
  c.uploadK = base::number32(line(48));
  c.downloadK = base::number32(line(49));
  c.comment = line(50);
  c.doorsOpened = base::number16(line(51));
  c.messagesLeft = base::number32(line(52));

  if (c.loginTime.empty()) c.loginTime = base::hhmm(ctx.now);
  c.loginMinute = base::minuteOfText(c.loginTime);
}

void writeDoorSys(const Caller& c) {
  using base::trimmedNumber;
  std::vector<std::string> l = {
      c.comPortText,
      c.doorSysSpeedText,
      trimmedNumber(c.dataBits),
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
      c.lastCallDate,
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
      trimmedNumber(c.dailyDownloadK),
      trimmedNumber(c.dailyDownloadLimitK),
      c.birthDate,
  };
  if (!c.mainDirectory.empty()) l.push_back(c.mainDirectory);
  if (!c.mainDirectory.empty() && !c.genDirectory.empty()) {
    const std::vector<std::string> rest = {
        c.genDirectory,
        c.doorSysSysopName,
        c.alias,
        c.eventTime,
        yesNo(c.errorCorrecting),
        c.ansiNgText,
        c.recordLockingText,
        trimmedNumber(c.defaultColor),
        trimmedNumber(c.timeCredits),
        c.newFilesScanDate,
        c.loginTime,
        c.lastCallTime,
        trimmedNumber(c.dailyFileLimit),
        trimmedNumber(c.filesDownloadedToday),
        trimmedNumber(c.uploadK),
        trimmedNumber(c.downloadK),
        c.comment,
        trimmedNumber(c.doorsOpened),
        trimmedNumber(c.messagesLeft),
    };
    l.insert(l.end(), rest.begin(), rest.end());
  }
  writeDropLines(c.dropFilePath, l);
}

}  // namespace dropfiles
