// The smaller drop files: DORINFOx.DEF, SFDOORS.DAT, USERINFO.DAT, GTUSER.BBS and TRIBBS.SYS,
// their readers and (all but GTUSER.BBS) their writers.
#include "base/convert.h"
#include "base/dates.h"
#include "base/error.h"
#include "dropfiles/fields.h"
#include "dropfiles/readers.h"
#include "dropfiles/writers.h"

namespace dropfiles {

namespace {

constexpr size_t kDorinfoLines = 13;
constexpr size_t kSfdoorsLines = 33;
constexpr size_t kUserinfoLines = 19;
constexpr size_t kTribbsLines = 18;

bool isTrueText(const std::string& s) {
  return base::toUpper(s) == "TRUE";
}

void setLoginNow(Caller& c, const base::LocalTime& now) {
  c.loginTime = base::hhmm(now);
  c.loginMinute = base::minuteOfDay(now);
}

// Security level of a GTUSER.BBS class character.
int32_t levelOfClass(char cls) {
  if (cls >= 'a' && cls <= 'z') return 123 - cls;
  if (cls >= 'A' && cls <= 'Z') return 117 - cls;
  if (cls >= '0' && cls <= '9') return 110 - cls;
  return 63;
}

}  // namespace

void readDorinfoDef(Caller& c, const ReadContext& ctx) {
  c.dropFileKind = kDorinfoDef;
  requireDropFile(c.dropFilePath, kLocationDorinfo);
  const std::vector<std::string> l = readDropLines(c.dropFilePath, kDorinfoLines, true);
  auto line = [&](size_t n) -> const std::string& { return l[n - 1]; };

  c.dropBbsName = line(1);
  c.dorinfoSysopFirstName = line(2);
  c.dorinfoSysopLastName = line(3);
  c.comPortText = line(4);
  c.baudLineText = line(5);
  if (auto blank = c.baudLineText.find(' '); blank != std::string::npos)
    c.connectSpeed = c.baudLineText.substr(0, blank);
  c.recordLockingText = line(6);
  c.firstName = line(7);
  c.lastName = line(8);
  c.city = line(9);
  c.graphicsText = line(10);
  c.color = c.graphicsText != "0";
  c.securityLevel = base::number32(line(11));
  c.timeLimit = base::number16(line(12));
  c.dorinfoLine13Text = line(13);

  c.userName = c.firstName + " " + c.lastName;
  c.comPort = base::number16(dropLeft(c.comPortText, 3));
  if (c.comPort < 1 || c.comPort > 15) {
    c.localMode = true;
    c.comPort = 0;
    c.sysopPrivilege = true;
    c.connectSpeed = "LOCAL";
  } else {
    c.localMode = false;
  }
  c.nodeNumber = base::number16(midOf(rightOf(c.dropFilePath, 12), 8, 1));
  if (c.nodeNumber < 1) c.nodeNumber = 1;
  c.localDisplay = true;
  c.portSpeed = c.connectSpeed;
  setLoginNow(c, ctx.now);
  c.timesOn = 1;
  c.lastCallDate = "01-01-80";
}

void readSfdoorsDat(Caller& c, const ReadContext& ctx) {
  c.dropFileKind = kSfdoorsDat;
  requireDropFile(c.dropFilePath, kLocationSfdoors);
  c.localDisplay = true;
  c.lastCallDate = dateMmDdYy(ctx.now);
  setLoginNow(c, ctx.now);
  c.timesOn = 1;
  const std::vector<std::string> l = readDropLines(c.dropFilePath, kSfdoorsLines, true);
  auto line = [&](size_t n) -> const std::string& { return l[n - 1]; };

  c.userRecordNumber = base::number16(line(1));
  c.userName = line(2);
  c.password = line(3);
  c.firstName = line(4);
  c.connectSpeed = base::numberOf(line(5)) == 0 ? "LOCAL" : line(5);
  c.comPort = base::number16(line(6));
  c.timeLimit = base::number16(line(7));
  c.sfdoorsLine8Value = base::number32(line(8));
  c.sfdoorsLine9Text = line(9);
  c.ansiText = line(10);
  if (isTrueText(c.ansiText)) {
    c.ansi = true;
    c.color = true;
  }
  c.securityLevel = base::number32(line(11));
  c.uploads = base::number32(line(12));
  c.downloads = base::number32(line(13));
  c.timeAllowed = base::number16(line(14));
  c.loginSeconds = base::number32(line(15));
  c.sfdoorsLine16Value = base::number32(line(16));
  c.sfdoorsLine17Text = line(17);
  c.sfdoorsLine18Text = line(18);
  c.sfdoorsLine19Text = line(19);
  c.sfdoorsLine20Text = line(20);
  c.errorCorrecting = isTrueText(line(21));
  c.sfdoorsLine22Text = line(22);
  c.sfdoorsLine23Text = line(23);
  c.nodeNumber = base::number16(line(24));
  c.sfdoorsLine25Value = base::number32(line(25));
  c.filesDownloadedToday = base::number32(line(26));
  c.dailyDownloadLimitK = base::number32(line(27));
  c.dailyDownloadK = base::number32(line(28));
  c.uploadK = base::number32(line(29));
  c.downloadK = base::number32(line(30));
  c.homePhone = line(31);
  c.city = line(32);
  if (!line(33).empty()) c.dorinfoLine13Text = line(33);

  c.loginTime =
      std::to_string(c.loginSeconds / 3600) + ":" + std::to_string(c.loginSeconds % 3600 / 60);
}

void readUserinfoDat(Caller& c, const ReadContext& ctx) {
  const std::string userinfoPath = c.dropFilePath;
  c.dropFilePath = dropRight(userinfoPath, 12) + "DOOR.SYS";
  try {
    readDoorSys(c, ctx);
  } catch (...) {
    c.dropFilePath = userinfoPath;
    throw;
  }
  c.dropFilePath = userinfoPath;

  c.dropFileKind = kUserinfoDat;
  requireDropFile(c.dropFilePath, kLocationUserinfo);
  const std::vector<std::string> l = readDropLines(c.dropFilePath, kUserinfoLines, true);
  auto line = [&](size_t n) -> const std::string& { return l[n - 1]; };

  c.userName = line(1);
  c.connectSpeed = line(2);
  c.callInfoLine27Text = line(3);
  c.ansiNgText = line(4);
  c.errorCorrecting = line(5) == "Y";
  c.loginTimeText = line(6);
  c.loginTime = base::trim(leftOf(line(6), 5));
  c.loginMinute = base::minuteOfText(c.loginTime);
  c.callInfoLine10Text = line(7);
  c.timeLimit = base::number16(line(8));
  c.userInfoLine9Text = line(9);
  c.lastConference = base::number16(line(10));
  c.userInfoLine11Value = base::number16(line(11));
  c.userInfoLine12Text = line(12);
  c.userInfoLine13Value = base::number16(line(13));
  c.callInfoLine36Text = line(14);
  c.alias = line(15);
  c.logoffFlag = line(16);
  c.userInfoLine17Value = base::number32(line(17));
  c.userInfoLine18Value = base::number32(line(18));
  c.newFilesScanDate = line(19);
}

void readGtuserBbs(Caller& c, const ReadContext& ctx) {
  c.dropFileKind = kGtuserBbs;
  requireDropFile(c.dropFilePath, kLocationGtuser);
  const std::string text = readDropLines(c.dropFilePath, 1, true)[0];

  // The blanks that separate the fields; the seventh is searched from two characters after
  // the sixth.
  size_t blank[9];
  size_t from = 0;
  for (int k = 0; k < 9; ++k) {
    blank[k] = text.find(' ', from);
    if (blank[k] == std::string::npos)
      throw base::DoorError(base::kIllegalFunctionCall, "GTUSER.BBS has too few fields");
    from = blank[k] + (k == 5 ? 2 : 1);
  }
  auto field = [&](int k) {
    return base::trim(text.substr(blank[k - 1], blank[k] - blank[k - 1]));
  };

  c.securityLevel = levelOfClass(text[0]);
  c.firstName = field(1);
  c.lastName = field(2);
  if (c.lastName == ";") c.lastName = " ";
  const std::string rates = field(4);
  if (auto comma = rates.find(','); comma != std::string::npos) {
    c.portSpeed = rates.substr(0, comma);
    c.connectSpeed = rates.substr(comma + 1);
  } else {
    c.connectSpeed = rates;
  }
  if (rates.find("LOCAL") != std::string::npos) {
    c.connectSpeed = "LOCAL";
    c.localMode = true;
  }
  if (field(5) == "ANSI") c.color = true;
  c.lastCallDate = field(6);
  if (text.find(" SY ") != std::string::npos) c.sysopPrivilege = true;
  c.loginTime = rightOf(text, 5);
  c.loginMinute = base::minuteOfText(c.loginTime);

  c.userName = c.firstName + " " + c.lastName;
  const int elapsed = base::minuteOfDay(ctx.now) - c.loginMinute;
  const int16_t left = base::number16(field(7));
  const int16_t limit = base::number16(field(8));
  c.timeLimit = limit < left ? limit : left;
  c.timeLimit = base::toInt16(static_cast<double>(c.timeLimit) - elapsed);
  c.localDisplay = true;
}

void readTribbsSys(Caller& c, const ReadContext& ctx) {
  c.dropFileKind = kTribbsSys;
  requireDropFile(c.dropFilePath, kLocationTribbs);
  const std::vector<std::string> l = readDropLines(c.dropFilePath, kTribbsLines, false);
  auto line = [&](size_t n) -> const std::string& { return l[n - 1]; };

  c.userRecordNumber = base::number16(line(1));
  c.sysopPrivilege = c.userRecordNumber == 1;
  c.userName = line(2);
  if (auto blank = c.userName.find(' '); blank != std::string::npos)
    c.firstName = c.userName.substr(0, blank);
  c.password = line(3);
  c.securityLevel = base::number32(line(4));
  c.expertMode = base::trim(line(5));
  c.ansi = base::trim(line(6)) == "Y";
  c.timeLimit = base::number16(line(7));
  c.homePhone = line(8);
  c.city = line(9);
  c.birthDate = line(10);
  c.nodeNumber = base::number16(line(11));
  c.comPort = base::number16(line(12));
  c.connectSpeed = line(13) == "0" ? "LOCAL" : line(13);
  c.portSpeed = line(14) == "0" ? c.connectSpeed : line(14);
  c.rtsCtsText = line(15);
  c.errorCorrecting = base::trim(line(16)) == "Y";
  c.dropBbsName = line(17);
  c.sysopName = base::trim(line(18));
  if (auto blank = c.sysopName.find(' '); blank != std::string::npos) {
    c.sysopFirstName = c.sysopName.substr(0, blank);
    c.sysopLastName = c.sysopName.substr(blank + 1);
  }

  c.localDisplay = true;
  setLoginNow(c, ctx.now);
  c.timesOn = 1;
  c.lastCallDate = "01-01-80";
}

void writeDorinfoDef(const Caller& c) {
  std::vector<std::string> l = {
      base::trim(c.dropBbsName),
      c.dorinfoSysopFirstName,
      c.dorinfoSysopLastName,
      c.localMode ? "COM0" : c.comPortText,
      c.baudLineText,
      c.recordLockingText,
      c.firstName,
      c.lastName,
      c.city,
      c.graphicsText,
      base::decimalText(c.securityLevel),
      base::decimalText(c.timeLeft),
  };
  if (!c.dorinfoLine13Text.empty()) l.push_back(c.dorinfoLine13Text);
  writeDropLines(c.dropFilePath, l);
}

void writeSfdoorsDat(const Caller& c) {
  using base::trimmedNumber;
  std::vector<std::string> l = {
      trimmedNumber(c.userRecordNumber),
      c.userName,
      c.password,
      c.firstName,
      c.connectSpeed == "LOCAL" ? "0" : c.connectSpeed,
      trimmedNumber(c.comPort),
      trimmedNumber(c.timeLeft),
      trimmedNumber(c.sfdoorsLine8Value),
      c.sfdoorsLine9Text,
      c.ansiText,
      trimmedNumber(c.securityLevel),
      trimmedNumber(c.uploads),
      trimmedNumber(c.downloads),
      trimmedNumber(c.timeAllowed),
      trimmedNumber(c.loginSeconds),
      trimmedNumber(c.sfdoorsLine16Value),
      c.sfdoorsLine17Text,
      c.sfdoorsLine18Text,
      c.sfdoorsLine19Text,
      c.sfdoorsLine20Text,
      trueFalse(c.errorCorrecting),
      c.sfdoorsLine22Text,
      c.sfdoorsLine23Text,
      trimmedNumber(c.nodeNumber),
      trimmedNumber(c.sfdoorsLine25Value),
      trimmedNumber(c.filesDownloadedToday),
      trimmedNumber(c.dailyDownloadLimitK),
      trimmedNumber(c.dailyDownloadK),
      trimmedNumber(c.uploadK),
      trimmedNumber(c.downloadK),
      c.homePhone,
      c.city,
  };
  if (!c.dorinfoLine13Text.empty()) l.push_back(c.dorinfoLine13Text);
  writeDropLines(c.dropFilePath, l);
}

void writeUserinfoDat(Caller& c) {
  using base::trimmedNumber;
  if (c.loggingOff) c.logoffFlag = "Y";
  writeDropLines(c.dropFilePath, {
                                     c.userName,
                                     c.connectSpeed,
                                     c.callInfoLine27Text,
                                     c.ansiNgText,
                                     yesNo(c.errorCorrecting),
                                     c.loginTimeText,
                                     c.callInfoLine10Text,
                                     trimmedNumber(c.timeLeft),
                                     c.userInfoLine9Text,
                                     trimmedNumber(c.lastConference),
                                     trimmedNumber(c.userInfoLine11Value),
                                     c.userInfoLine12Text,
                                     trimmedNumber(c.userInfoLine13Value),
                                     c.callInfoLine36Text,
                                     c.alias,
                                     c.logoffFlag,
                                     trimmedNumber(c.userInfoLine17Value),
                                     trimmedNumber(c.userInfoLine18Value),
                                     base::trim(c.newFilesScanDate),
                                 });
}

void writeTribbsSys(const Caller& c) {
  using base::trimmedNumber;
  writeDropLines(c.dropFilePath, {
                                     trimmedNumber(c.userRecordNumber),
                                     c.userName,
                                     c.password,
                                     trimmedNumber(c.securityLevel),
                                     c.expertMode,
                                     yesNo(c.ansi),
                                     trimmedNumber(c.timeLeft),
                                     c.homePhone,
                                     c.city,
                                     c.birthDate,
                                     trimmedNumber(c.nodeNumber),
                                     trimmedNumber(c.comPort),
                                     c.connectSpeed == "LOCAL" ? "0" : c.connectSpeed,
                                     c.portSpeed == "LOCAL" ? "0" : c.portSpeed,
                                     c.rtsCtsText,
                                     yesNo(c.errorCorrecting),
                                     c.dropBbsName,
                                     c.sysopName,
                                 });
}

}  // namespace dropfiles
