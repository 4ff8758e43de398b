// The smaller drop files: DORINFOx.DEF, SFDOORS.DAT, USERINFO.DAT, GTUSER.BBS and TRIBBS.SYS,
// their readers and (all but GTUSER.BBS) their writers.
#include "dropfiles/otherdrops.h"

#include "base/convert.h"
#include "base/dates.h"
#include "base/error.h"
#include "dropfiles/drop_text.h"
#include "dropfiles/fields.h"
#include "dropfiles/line_table.h"

namespace dropfiles {

namespace {

// The number of lines each format's table covers. The static_asserts below tie these to the row
// counts, so a row added to a table needs its constant changed too.
constexpr size_t kDorinfoLines = 13;
constexpr size_t kSfdoorsLines = 33;
constexpr size_t kUserinfoLines = 19;
constexpr size_t kTribbsLines = 18;
// The lines up to the last of the name, the security level and the time left.
constexpr size_t kDorinfoNeeded = 12;
constexpr size_t kSfdoorsNeeded = 11;
constexpr size_t kUserinfoNeeded = 8;  // the security level comes from DOOR.SYS
constexpr size_t kTribbsNeeded = 7;

bool isTrueText(const std::string& s) {
  return base::toUpper(s) == "TRUE";
}

// Sets the login time as text and as minute of the day from the same clock reading, so the two
// forms agree.
void setLoginNow(Caller& c, const base::LocalTime& now) {
  c.loginTime = base::hhmm(now);
  c.loginMinute = base::minuteOfDay(now);
}

// Security level of a GTUSER.BBS class character.
int32_t levelOfClass(char cls) {
  // The three ranges join without overlap: 'z' to 'a' give 1 to 26, 'Z' to 'A' give 27 to 52, and
  // '9' to '0' give 53 to 62. For example 'a' is 97, and 123 - 97 = 26. Every other character
  // gives 63.
  if (cls >= 'a' && cls <= 'z') return 123 - cls;
  if (cls >= 'A' && cls <= 'Z') return 117 - cls;
  if (cls >= '0' && cls <= '9') return 110 - cls;
  return 63;
}

using C = Caller;

// Line 4: the port, written COM0 for a local call.
void readDorinfoPort(Caller& c, const std::string& line) {
  // Only the text is kept here. readDorinfoDef takes the port number out of it once all rows are
  // read, and the text itself goes back to the file for a remote call.
  c.comPortText = line;
}

std::string writeDorinfoPort(const Caller& c) {
  // localMode decides, not the text read: "COM16" is outside the ports readDorinfoDef accepts, so
  // that call becomes local and its line is written as COM0.
  return c.localMode ? "COM0" : c.comPortText;
}

constexpr LineRow kDorinfoRows[] = {
    {1, &C::dropBbsName, Convert::TrimmedOut},
    {2, &C::dorinfoSysopFirstName},
    {3, &C::dorinfoSysopLastName},
    {4, {}, Convert::Own, nullptr, readDorinfoPort, writeDorinfoPort},
    {5, &C::baudLineText},  // the connect speed up to its first blank
    {6, &C::recordLockingText},
    {7, &C::firstName},
    {8, &C::lastName},
    {9, &C::city},
    {10, &C::graphicsText},
    {11, &C::securityLevel, Convert::Decimal},
    {12, &C::timeLimit, Convert::Decimal, &C::timeLeft},
    {13, &C::dorinfoLine13Text},
};
// This compares the number of rows, not the line numbers in them; it proves the table complete
// only while the lines run from 1 without gaps or repeats.
static_assert(std::size(kDorinfoRows) == kDorinfoLines);

constexpr LineRow kSfdoorsRows[] = {
    {1, &C::userRecordNumber, Convert::Number},
    {2, &C::userName},
    {3, &C::password},
    {4, &C::firstName},
    {5, &C::connectSpeed, Convert::LocalAsZero},  // any text of value 0 is a local call
    {6, &C::comPort, Convert::Number},
    {7, &C::timeLimit, Convert::Number, &C::timeLeft},
    {8, &C::sfdoorsLine8Text},
    {9, &C::sfdoorsLine9Text},
    {10, &C::ansiText},
    {11, &C::securityLevel, Convert::Number},
    {12, &C::uploads, Convert::Number},
    {13, &C::downloads, Convert::Number},
    {14, &C::minutesAllowedText},
    {15, &C::loginSeconds, Convert::Number},
    {16, &C::sfdoorsLine16Text},
    {17, &C::sfdoorsLine17Text},
    {18, &C::sfdoorsLine18Text},
    {19, &C::sfdoorsLine19Text},
    {20, &C::sfdoorsLine20Text},
    {21, &C::errorCorrecting, Convert::TrueFlag},
    {22, &C::sfdoorsLine22Text},
    {23, &C::sfdoorsLine23Text},
    {24, &C::nodeNumber, Convert::Number},
    {25, &C::sfdoorsLine25Text},
    {26, &C::filesDownloadedTodayText},
    {27, &C::dailyDownloadLimitKText},
    {28, &C::dailyDownloadKText},
    {29, &C::uploadKText},
    {30, &C::downloadKText},
    {31, &C::homePhone},
    {32, &C::city},
    {33, &C::sfdoorsLine33Text},
};
static_assert(std::size(kSfdoorsRows) == kSfdoorsLines);

constexpr LineRow kUserinfoRows[] = {
    {1, &C::userName},
    {2, &C::connectSpeed},
    {3, &C::userInfoLine3Text},
    {4, &C::ansiNgText},
    {5, &C::errorCorrecting, Convert::YesFlag},
    {6, &C::loginTimeText},  // the logon time in its first five characters
    {7, &C::userInfoLine7Text},
    {8, &C::timeLimit, Convert::Number, &C::timeLeft},
    {9, &C::userInfoLine9Text},
    {10, &C::userInfoConferenceText},
    {11, &C::userInfoLine11Text},
    {12, &C::userInfoLine12Text},
    {13, &C::userInfoLine13Text},
    {14, &C::userInfoLine14Text},
    {15, &C::alias},
    {16, &C::logoffFlag},  // "Y" once the caller said goodbye
    {17, &C::userInfoLine17Text},
    {18, &C::userInfoLine18Text},
    {19, &C::newFilesScanDate, Convert::TrimmedOut},
};
static_assert(std::size(kUserinfoRows) == kUserinfoLines);

// Line 14: the port speed, "0" for the connect speed.
void readTribbsPortSpeed(Caller& c, const std::string& line) {
  c.portSpeed = line == "0" ? c.connectSpeed : line;
}

std::string writeTribbsPortSpeed(const Caller& c) {
  // Only "LOCAL" turns back into "0". A port speed copied from a connect speed of "2400" is
  // written as "2400".
  return c.portSpeed == "LOCAL" ? "0" : c.portSpeed;
}

// Read as the file has its lines, blanks and all.
constexpr LineRow kTribbsRows[] = {
    {1, &C::userRecordNumber, Convert::Number},
    {2, &C::userName},
    {3, &C::password},
    {4, &C::securityLevel, Convert::Number},
    {5, &C::expertMode, Convert::TrimmedIn},
    {6, &C::ansi, Convert::YesFlag},
    {7, &C::timeLimit, Convert::Number, &C::timeLeft},
    {8, &C::homePhone},
    {9, &C::city},
    {10, &C::birthDate},
    {11, &C::nodeNumber, Convert::Number},
    {12, &C::comPort, Convert::Number},
    {13, &C::connectSpeed, Convert::LocalAsZero},
    {14, {}, Convert::Own, nullptr, readTribbsPortSpeed, writeTribbsPortSpeed},
    {15, &C::rtsCtsText},
    {16, &C::errorCorrecting, Convert::YesFlag},
    {17, &C::dropBbsName},
    {18, &C::sysopName, Convert::TrimmedIn},  // the sysop's first and last name
};
static_assert(std::size(kTribbsRows) == kTribbsLines);

}  // namespace

int16_t dorinfoNode(std::string_view dropFilePath) {
  // The last 12 characters of the path are taken as the name, and its eighth is the node: in
  // "DORINFO1.DEF" that is "1". A path too short to have one gives empty text, not an error.
  const std::string digit = midOf(rightOf(dropFilePath, 12), 8, 1);
  const char ch = digit.empty() ? ' ' : digit[0];
  // Letters carry on after the digits: 'A' is node 10, 'B' is 11 and 'Z' is 35, in either case.
  if (ch >= 'A' && ch <= 'Z') return static_cast<int16_t>(ch - 'A' + 10);
  if (ch >= 'a' && ch <= 'z') return static_cast<int16_t>(ch - 'a' + 10);
  const int16_t node = base::number16(digit);
  // A "0", or a character that is no digit or letter, gives node 1.
  return node < 1 ? 1 : node;
}

void readDorinfoDef(Caller& c, std::string_view bytes, const ReadContext& ctx) {
  c.dropFileKind = kDorinfoDef;
  const DropText t = splitDropText(bytes, "DORINFOx.DEF");
  requireCaller(t, "DORINFOx.DEF", kDorinfoNeeded, 7);
  keepShape(c, t, kDorinfoLines);
  readLines(c, t, kDorinfoRows);

  // "2400 BAUD" gives a connect speed of "2400". A line without a blank leaves connectSpeed as it
  // was, while baudLineText keeps the whole line for writing back.
  if (auto blank = c.baudLineText.find(' '); blank != std::string::npos)
    c.connectSpeed = c.baudLineText.substr(0, blank);
  // Any text other than "0" turns color on, an empty line included.
  c.color = c.graphicsText != "0";
  c.userName = c.firstName + " " + c.lastName;
  // Dropping the three letters of "COM2" leaves "2". "COM0" gives 0, which the range test below
  // treats as a local call.
  c.comPort = base::number16(dropLeft(c.comPortText, 3));
  // A port outside 1 to 15 means a local call, and a local caller also gets the sysop's privilege.
  // The speed is replaced too, so the text from the baud line does not survive.
  if (c.comPort < 1 || c.comPort > 15) {
    c.localMode = true;
    c.comPort = 0;
    c.sysopPrivilege = true;
    c.connectSpeed = "LOCAL";
  } else {
    c.localMode = false;
  }
  c.nodeNumber = dorinfoNode(c.dropFilePath);
  c.localDisplay = true;
  // This has to follow the port test, so that a local call gets "LOCAL" as its port speed as well.
  c.portSpeed = c.connectSpeed;
  setLoginNow(c, ctx.now);
  c.timesOn = 1;
  // No row of the table supplies a last call date, so a fixed one is set.
  c.lastCallDate = "01-01-80";
}

void readSfdoorsDat(Caller& c, std::string_view bytes, const ReadContext& ctx) {
  c.dropFileKind = kSfdoorsDat;
  const DropText t = splitDropText(bytes, "SFDOORS.DAT");
  requireCaller(t, "SFDOORS.DAT", kSfdoorsNeeded, 2);
  keepShape(c, t, kSfdoorsLines);
  c.localDisplay = true;
  c.lastCallDate = dateMmDdYy(ctx.now);
  setLoginNow(c, ctx.now);
  c.timesOn = 1;
  readLines(c, t, kSfdoorsRows);

  if (base::numberOf(c.connectSpeed) == 0) c.connectSpeed = "LOCAL";
  // This only switches the flags on: any other text leaves ansi and color as they were.
  if (isTrueText(c.ansiText)) {
    c.ansi = true;
    c.color = true;
  }
  c.loginTime =
      std::to_string(c.loginSeconds / 3600) + ":" + std::to_string(c.loginSeconds % 3600 / 60);
}

// Runs over a record already filled from DOOR.SYS: fields with a row in the table are replaced,
// the others keep what that file gave.
void readUserinfoDat(Caller& c, std::string_view bytes, const ReadContext&) {
  c.dropFileKind = kUserinfoDat;
  const DropText t = splitDropText(bytes, "USERINFO.DAT");
  requireCaller(t, "USERINFO.DAT", kUserinfoNeeded, 1);
  keepShape(c, t, kUserinfoLines);
  readLines(c, t, kUserinfoRows);

  // Five characters hold "18:05"; a shorter time such as "9:05" brings the blank after it along,
  // which the trim removes. The login minute comes from this text and not from the clock.
  c.loginTime = base::trim(leftOf(c.loginTimeText, 5));
  c.loginMinute = base::minuteOfText(c.loginTime);
}

// Takes up to two lines, the port and then the node, starting at `next`, and moves `next` past
// each line it uses. Where a line is missing or its number is below 1, the value is 1. From "2"
// and "0" come port 2 and node 1.
void readGtuserLines(const std::vector<std::string>& lines, size_t& next, Caller& c) {
  c.comPort = 1;
  c.nodeNumber = 1;
  if (next < lines.size()) {
    int16_t port = base::number16(lines[next++]);
    c.comPort = port < 1 ? 1 : port;
  }
  if (next < lines.size()) {
    int16_t node = base::number16(lines[next++]);
    c.nodeNumber = node < 1 ? 1 : node;
  }
}

void readGtuserBbs(Caller& c, std::string_view bytes, const ReadContext& ctx) {
  c.dropFileKind = kGtuserBbs;
  const DropText t = splitDropText(bytes, "GTUSER.BBS");
  requireCaller(t, "GTUSER.BBS", 1, 1);
  const std::string text = lineAt(t, 1);

  // The blanks that separate the fields; the seventh is searched from two characters after
  // the sixth.
  size_t blank[9];
  size_t from = 0;
  // Nine blanks must be found. Each search starts one character after the last blank, so two
  // blanks in a row enclose an empty field. After the sixth it starts two characters on, so a
  // blank in the first place of the date field belongs to the date.
  for (int k = 0; k < 9; ++k) {
    blank[k] = text.find(' ', from);
    if (blank[k] == std::string::npos)
      throw base::DoorError(base::kIllegalFunctionCall, "GTUSER.BBS has too few fields");
    from = blank[k] + (k == 5 ? 2 : 1);
  }
  // Field `k` runs from blank k - 1 up to blank k, so `k` must be 1 to 8. The slice starts with
  // its separating blank, which the trim removes.
  auto field = [&](int k) {
    return base::trim(text.substr(blank[k - 1], blank[k] - blank[k - 1]));
  };

  // The class is the first character of the line. The text cannot be empty here, since the loop
  // above has found nine blanks in it.
  c.securityLevel = levelOfClass(text[0]);
  c.firstName = field(1);
  c.lastName = field(2);
  // A last name of a lone semicolon is replaced by one blank before userName is put together
  // below.
  if (c.lastName == ";") c.lastName = " ";
  const std::string rates = field(4);
  // "19200,2400" gives port speed 19200 and connect speed 2400. Without a comma the whole text is
  // the connect speed and portSpeed stays as it was.
  if (auto comma = rates.find(','); comma != std::string::npos) {
    c.portSpeed = rates.substr(0, comma);
    c.connectSpeed = rates.substr(comma + 1);
  } else {
    c.connectSpeed = rates;
  }
  // Looks through the whole rates text, so "LOCAL" on either side of the comma makes the call
  // local and overrides the connect speed set above.
  if (rates.find("LOCAL") != std::string::npos) {
    c.connectSpeed = "LOCAL";
    c.localMode = true;
  }
  if (field(5) == "ANSI") c.color = true;
  c.lastCallDate = field(6);
  // The blanks around SY keep longer words that contain these letters from granting the privilege.
  if (text.find(" SY ") != std::string::npos) c.sysopPrivilege = true;
  // The logon time is the last five characters of the line, whatever number of fields comes before
  // it.
  c.loginTime = rightOf(text, 5);
  c.loginMinute = base::minuteOfText(c.loginTime);

  c.userName = c.firstName + " " + c.lastName;
  // A logon before midnight and a door after it: the minutes wrap, as every elapsed time does.
  int elapsed = base::minuteOfDay(ctx.now) - c.loginMinute;
  // A logon at 23:50 is minute 1430 and a start at 00:10 is minute 10: the difference of -1420
  // becomes 20 minutes.
  if (elapsed < 0) elapsed += 1440;
  const int16_t left = base::number16(field(7));
  const int16_t limit = base::number16(field(8));
  // The smaller of fields 7 and 8 counts, less the minutes since logon: with 60 and 45 and 20
  // minutes gone, the limit is 25.
  c.timeLimit = limit < left ? limit : left;
  c.timeLimit = base::toInt16(static_cast<double>(c.timeLimit) - elapsed);
  c.localDisplay = true;
}

void readTribbsSys(Caller& c, std::string_view bytes, const ReadContext& ctx) {
  c.dropFileKind = kTribbsSys;
  const DropText t = splitDropText(bytes, "TRIBBS.SYS");
  requireCaller(t, "TRIBBS.SYS", kTribbsNeeded, 2);
  keepShape(c, t, kTribbsLines);
  // The lines are read untrimmed, so the rows that must not keep outer blanks ask for
  // Convert::TrimmedIn themselves.
  readLines(c, t, kTribbsRows, LineText::AsRead);

  // User record 1 is taken as the sysop. The flag is assigned either way, so a value set earlier
  // does not remain.
  c.sysopPrivilege = c.userRecordNumber == 1;
  if (auto blank = c.userName.find(' '); blank != std::string::npos)
    c.firstName = c.userName.substr(0, blank);
  // The split is at the first blank: "FIRST MIDDLE LAST" gives "FIRST" and "MIDDLE LAST". A name
  // without a blank leaves both parts as they were.
  if (auto blank = c.sysopName.find(' '); blank != std::string::npos) {
    c.sysopFirstName = c.sysopName.substr(0, blank);
    c.sysopLastName = c.sysopName.substr(blank + 1);
  }

  c.localDisplay = true;
  setLoginNow(c, ctx.now);
  c.timesOn = 1;
  c.lastCallDate = "01-01-80";
}

std::string writeDorinfoDef(const Caller& c) {
  return joinDropText(c, writeLines(c, kDorinfoRows), c.dorinfoLine13Text.empty() ? 12 : 13);
}

std::string writeSfdoorsDat(const Caller& c) {
  return joinDropText(c, writeLines(c, kSfdoorsRows), c.sfdoorsLine33Text.empty() ? 32 : 33);
}

std::string writeUserinfoDat(Caller& c) {
  if (c.loggingOff) c.logoffFlag = "Y";
  return joinDropText(c, writeLines(c, kUserinfoRows), kUserinfoLines);
}

std::string writeTribbsSys(const Caller& c) {
  return joinDropText(c, writeLines(c, kTribbsRows), kTribbsLines);
}

}  // namespace dropfiles
