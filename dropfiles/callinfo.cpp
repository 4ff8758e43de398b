// CALLINFO.BBS: the 36-line reader with its connect-rate codes, and its writer.
#include "base/convert.h"
#include "base/dates.h"
#include "dropfiles/drop_text.h"
#include "dropfiles/fields.h"
#include "dropfiles/readers.h"
#include "dropfiles/writers.h"

namespace dropfiles {

namespace {

constexpr size_t kCallinfoLines = 36;
// Lines 31 to 36 are an optional tail: written back only as far as the file had them.
constexpr size_t kCallinfoRequiredLines = 30;
// The lines up to the time left (name 1, security level 4, minutes left 5).
constexpr size_t kCallinfoNeeded = 5;

struct RateCode {
  const char* code;
  const char* speed;
};

constexpr RateCode kRateCodes[] = {
    {"0", "2400"}, {"1", "300"}, {"2", "1200"}, {"3", "9600"}, {"4", "19200"}, {"5", "LOCAL"},
};

std::string speedOfCode(const std::string& code) {
  for (const RateCode& r : kRateCodes)
    if (code == r.code) return r.speed;
  return code;
}

std::string codeOfSpeed(const std::string& speed) {
  for (const RateCode& r : kRateCodes)
    if (speed == r.speed) return r.code;
  return speed;
}

void goLocal(Caller& c) {
  c.connectSpeed = "LOCAL";
  c.localMode = true;
}

}  // namespace

void readCallinfoBbs(Caller& c, std::string_view bytes, const ReadContext&) {
  c.dropFileKind = kCallinfoBbs;
  const DropText t = splitDropText(bytes, "CALLINFO.BBS");
  requireCaller(t, "CALLINFO.BBS", kCallinfoNeeded, 1);
  keepShape(c, t, kCallinfoLines);
  auto line = [&](size_t n) { return lineAt(t, n); };

  c.userName = line(1);
  c.connectSpeed = speedOfCode(line(2));
  if (c.connectSpeed == "LOCAL") c.localMode = true;
  c.city = line(3);
  c.securityLevel = base::number32(line(4));
  c.timeLimit = base::number16(line(5));
  c.graphicsText = line(6);
  c.color = c.graphicsText == "COLOR";
  c.password = line(7);
  c.userRecordNumber = base::number16(line(8));
  c.sysopPrivilege = c.userRecordNumber == 1;
  c.minutesUsed = base::number16(line(9));
  c.callInfoLine10Text = line(10);
  c.loginTimeText = line(11);
  c.loginTime = base::trim(leftOf(line(11), 5));
  c.loginMinute = base::minuteOfText(c.loginTime);
  c.conferencesText = line(12);
  c.filesDownloadedTodayText = line(13);
  c.dailyDownloadLimitKText = line(14);
  c.dailyDownloadKText = line(15);
  c.callInfoLine16Text = line(16);
  c.homePhone = line(17);
  c.lastCallText = line(18);
  c.lastCallDate = leftOf(line(18), 8);
  for (char& ch : c.lastCallDate)
    if (ch == '/') ch = '-';
  c.expertMode = line(19);
  c.defaultProtocol = line(20);
  c.newFilesScanDate = line(21);
  c.timesOn = base::number16(line(22));
  c.pageLength = base::number16(line(23));
  c.callInfoLine24Text = line(24);
  c.uploads = base::number32(line(25));
  c.downloads = base::number32(line(26));
  c.callInfoLine27Text = line(27);
  c.connectionTypeText = line(28);
  if (base::toUpper(c.connectionTypeText) == "LOCAL") goLocal(c);
  c.comPortText = line(29);
  c.comPort = base::number16(dropLeft(c.comPortText, 3));
  if (c.comPort > 15) {
    c.comPort = 0;
    goLocal(c);
  }
  c.birthDate = line(30);

  c.nodeNumber = 1;
  if (!line(31).empty()) c.portSpeed = line(31);
  if (!line(32).empty()) c.callInfoLine32Text = line(32);
  if (!line(33).empty()) {
    c.connectText = line(33);
    if (c.connectText.find("MNP") != std::string::npos) c.errorCorrecting = true;
  }
  if (!line(34).empty()) c.callInfoLine34Text = line(34);
  if (!line(35).empty()) {
    c.nodeNumber = base::number16(line(35));
    if (c.nodeNumber <= 0) c.nodeNumber = 1;
  }
  if (!line(36).empty()) c.callInfoLine36Text = line(36);
  c.localDisplay = true;
}

std::string writeCallinfoBbs(const Caller& c) {
  using base::trimmedNumber;
  const std::vector<std::string> l = {
      c.userName,
      codeOfSpeed(c.connectSpeed),
      c.city,
      trimmedNumber(c.securityLevel),
      trimmedNumber(c.timeLeft),
      c.graphicsText,
      c.password,
      trimmedNumber(c.userRecordNumber),
      trimmedNumber(c.minutesUsed),
      c.callInfoLine10Text,
      c.loginTimeText,
      c.conferencesText,
      c.filesDownloadedTodayText,
      c.dailyDownloadLimitKText,
      c.dailyDownloadKText,
      c.callInfoLine16Text,
      c.homePhone,
      c.lastCallText,
      c.expertMode,
      c.defaultProtocol,
      c.newFilesScanDate,
      trimmedNumber(c.timesOn),
      trimmedNumber(c.pageLength),
      c.callInfoLine24Text,
      trimmedNumber(c.uploads),
      trimmedNumber(c.downloads),
      c.callInfoLine27Text,
      c.connectionTypeText,
      c.comPortText,
      c.birthDate,
      c.portSpeed,
      c.callInfoLine32Text,
      c.connectText,
      c.callInfoLine34Text,
      trimmedNumber(c.nodeNumber),
      c.callInfoLine36Text,
  };
  const size_t read = static_cast<size_t>(c.linesRead);
  return joinDropText(c, l, read < kCallinfoRequiredLines ? kCallinfoRequiredLines : read);
}

}  // namespace dropfiles
