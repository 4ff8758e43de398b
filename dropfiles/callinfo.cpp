// CALLINFO.BBS: the 36-line reader with its connect-rate codes, and its writer.
#include "dropfiles/callinfo.h"

#include "base/convert.h"
#include "base/dates.h"
#include "dropfiles/drop_text.h"
#include "dropfiles/fields.h"
#include "dropfiles/line_table.h"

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

// Searched in both directions. No code or speed appears twice, so a listed code comes back
// unchanged after a read and a write.
constexpr RateCode kRateCodes[] = {
    {"0", "2400"}, {"1", "300"}, {"2", "1200"}, {"3", "9600"}, {"4", "19200"}, {"5", "LOCAL"},
};

std::string speedOfCode(const std::string& code) {
  for (const RateCode& r : kRateCodes)
    if (code == r.code) return r.speed;
  // An unlisted code is kept as the speed itself, and codeOfSpeed passes it through the same way:
  // "7" is read as "7" and written as "7".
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

// Line 2: the connect rate as its code.
void readRateCode(Caller& c, const std::string& line) {
  c.connectSpeed = speedOfCode(line);
}

std::string writeRateCode(const Caller& c) {
  return codeOfSpeed(c.connectSpeed);
}

using C = Caller;
constexpr LineRow kCallinfoRows[] = {
    {1, &C::userName},
    {2, {}, Convert::Own, nullptr, readRateCode, writeRateCode},
    {3, &C::city},
    {4, &C::securityLevel, Convert::Number},
    {5, &C::timeLimit, Convert::Number, &C::timeLeft},
    {6, &C::graphicsText},
    {7, &C::password},
    {8, &C::userRecordNumber, Convert::Number},
    {9, &C::minutesUsed, Convert::Number},
    {10, &C::callInfoLine10Text},
    {11, &C::loginTimeText},
    {12, &C::conferencesText},
    {13, &C::filesDownloadedTodayText},
    {14, &C::dailyDownloadLimitKText},
    {15, &C::dailyDownloadKText},
    {16, &C::callInfoLine16Text},
    {17, &C::homePhone},
    {18, &C::lastCallText},
    {19, &C::expertMode},
    {20, &C::defaultProtocol},
    {21, &C::newFilesScanDate},
    {22, &C::timesOn, Convert::Number},
    {23, &C::pageLength, Convert::Number},
    {24, &C::callInfoLine24Text},
    {25, &C::uploads, Convert::Number},
    {26, &C::downloads, Convert::Number},
    {27, &C::callInfoLine27Text},
    {28, &C::connectionTypeText},
    {29, &C::comPortText},
    {30, &C::birthDate},
    // The optional tail: a blank or missing line leaves its field as it was.
    {31, &C::portSpeed, Convert::TextIfAny},
    {32, &C::callInfoLine32Text, Convert::TextIfAny},
    {33, &C::connectText, Convert::TextIfAny},
    {34, &C::callInfoLine34Text, Convert::TextIfAny},
    {35, &C::nodeNumber, Convert::Number},  // 1 when blank, missing or not above 0
    {36, &C::callInfoLine36Text, Convert::TextIfAny},
};
// Ties the table to the line count given to keepShape; with a row missing, a line would be neither
// read into a field nor kept as an extra one.
static_assert(std::size(kCallinfoRows) == kCallinfoLines);

}  // namespace

void readCallinfoBbs(Caller& c, std::string_view bytes, const ReadContext&) {
  c.dropFileKind = kCallinfoBbs;
  const DropText t = splitDropText(bytes, "CALLINFO.BBS");
  // Runs before the rows are read, so a refused file has changed nothing in the record but
  // dropFileKind.
  requireCaller(t, "CALLINFO.BBS", kCallinfoNeeded, 1);
  keepShape(c, t, kCallinfoLines);
  // Everything below derives from the fields these rows fill, so it has to come after them.
  readLines(c, t, kCallinfoRows);

  if (c.connectSpeed == "LOCAL") c.localMode = true;
  c.color = c.graphicsText == "COLOR";
  c.sysopPrivilege = c.userRecordNumber == 1;
  c.loginTime = base::trim(leftOf(c.loginTimeText, 5));
  c.loginMinute = base::minuteOfText(c.loginTime);
  c.lastCallDate = leftOf(c.lastCallText, 8);
  for (char& ch : c.lastCallDate)
    if (ch == '/') ch = '-';
  if (base::toUpper(c.connectionTypeText) == "LOCAL") goLocal(c);
  // Skips a three-character prefix such as COM to reach the port number.
  c.comPort = base::number16(dropLeft(c.comPortText, 3));
  if (c.comPort > 15) {
    c.comPort = 0;
    goLocal(c);
  }
  if (c.connectText.find("MNP") != std::string::npos) c.errorCorrecting = true;
  if (c.nodeNumber <= 0) c.nodeNumber = 1;
  c.localDisplay = true;
}

std::string writeCallinfoBbs(const Caller& c) {
  const size_t read = static_cast<size_t>(c.linesRead);
  // A file of 33 lines gets 33 back and one of 28 is filled up to 30. Above 36, joinDropText
  // writes the whole table and then the kept extra lines.
  return joinDropText(c, writeLines(c, kCallinfoRows),
                      read < kCallinfoRequiredLines ? kCallinfoRequiredLines : read);
}

}  // namespace dropfiles
