// The PCBoard files: PCBOARD.SYS, PCBOARD.DAT, the user file, USERS.SYS and the caller log;
// the record readers of kinds 1 and 2 and their writer's byte ranges.
#include "dropfiles/pcboard.h"

#include <span>

#include "base/convert.h"
#include "base/dates.h"
#include "base/error.h"
#include "base/files.h"
#include "dropfiles/fields.h"
#include "dropfiles/line_table.h"

namespace dropfiles {

namespace {

constexpr int16_t kUsersSysLongVersion = 1500;
constexpr size_t kPcboardDatLines = 78;

// The bytes of a field taken as text: leading and trailing blanks removed.
std::string textAt(std::string_view rec, size_t offset, size_t size) {
  return base::trim(getBytes(rec, offset, size));
}

// A USERS.SYS text field: zero bytes turned into blanks, then trimmed.
std::string cleanedAt(std::string_view rec, size_t offset, size_t size) {
  std::string s = getBytes(rec, offset, size);
  for (char& ch : s)
    if (ch == '\0') ch = ' ';
  return base::trim(s);
}

bool minusOneAt(std::string_view rec, size_t offset) {
  return getBytes(rec, offset, 2) == "-1";
}

std::string flagText(bool flag) {
  return base::decimalText(flag ? -1 : 0);
}

// How a record field's bytes become its field of the caller record, and the field its bytes.
enum class Bytes {
  Text,   // read without leading and trailing blanks; written left-justified, blank-padded
  Raw,    // read as the bytes are; written as Text
  Byte,   // one unsigned byte; a value outside 0 to 255 is written clamped
  Int16,  // two bytes, little-endian, signed; clamped the same way
  Own,    // the row's own `take` and `put`
};

// Which kinds read a row: both, or only kind 1, which takes the field from this record and not
// from USERS.SYS.
enum class Reads { BothKinds, KindOne };

struct RecordRow {
  size_t offset;
  size_t size;
  LineField field;
  Bytes bytes;
  Reads reads = Reads::BothKinds;
  bool writtenBack = true;  // for both kinds
  void (*take)(Caller&, std::string_view rec) = nullptr;
  void (*put)(const Caller&, std::string& rec) = nullptr;
};

void setNumber(Caller& c, const LineField& field, int64_t value) {
  if (auto* small = std::get_if<int16_t Caller::*>(&field))
    c.** small = static_cast<int16_t>(value);
  if (auto* large = std::get_if<int32_t Caller::*>(&field))
    c.** large = static_cast<int32_t>(value);
}

int64_t numberOf(const Caller& c, const LineField& field) {
  if (auto* small = std::get_if<int16_t Caller::*>(&field)) return c.**small;
  if (auto* large = std::get_if<int32_t Caller::*>(&field)) return c.**large;
  return 0;
}

std::string textOf(const Caller& c, const LineField& field) {
  auto* text = std::get_if<std::string Caller::*>(&field);
  return text ? c.**text : std::string();
}

void takeRow(Caller& c, std::string_view rec, const RecordRow& row) {
  auto* text = std::get_if<std::string Caller::*>(&row.field);
  switch (row.bytes) {
    case Bytes::Text:
      if (text) c.** text = textAt(rec, row.offset, row.size);
      return;
    case Bytes::Raw:
      if (text) c.** text = getBytes(rec, row.offset, row.size);
      return;
    case Bytes::Byte:
      return setNumber(c, row.field, getByte(rec, row.offset));
    case Bytes::Int16:
      return setNumber(c, row.field, getInt16(rec, row.offset));
    case Bytes::Own:
      return row.take(c, rec);
  }
}

void putRow(const Caller& c, std::string& rec, const RecordRow& row) {
  switch (row.bytes) {
    case Bytes::Text:
    case Bytes::Raw:
      return putText(rec, row.offset, row.size, textOf(c, row.field));
    case Bytes::Byte:
      return putByte(rec, row.offset, numberOf(c, row.field));
    case Bytes::Int16:
      return putInt16(rec, row.offset, numberOf(c, row.field));
    case Bytes::Own:
      return row.put(c, rec);
  }
}

// Takes the rows a record's kind reads, in the rows' order.
void takeRecord(Caller& c, std::string_view rec, std::span<const RecordRow> rows) {
  const bool kind1 = c.dropFileKind == kPcboardSys;
  for (const RecordRow& row : rows)
    if (row.reads == Reads::BothKinds || kind1) takeRow(c, rec, row);
}

// Puts every row that is written back into the record, in the rows' order.
void putRecord(const Caller& c, std::string& rec, std::span<const RecordRow> rows) {
  for (const RecordRow& row : rows)
    if (row.writtenBack) putRow(c, rec, row);
}

// The user file's date of the last call, YYMMDD, held as MM-DD-YY.
void takeLastCallDate(Caller& c, std::string_view rec) {
  const std::string lastOn = textAt(rec, 87, 6);
  c.lastCallDate = midOf(lastOn, 3, 2) + "-" + rightOf(lastOn, 2) + "-" + leftOf(lastOn, 2);
}

// A date that is not MM-DD-YY (the user file held no date) keeps the bytes it had.
void putLastCallDate(const Caller& c, std::string& rec) {
  const std::string& d = c.lastCallDate;
  if (d.size() == 8 && d[2] == '-' && d[5] == '-')
    putText(rec, 87, 6, rightOf(d, 2) + leftOf(d, 2) + midOf(d, 4, 2));
}

using C = Caller;
using enum Bytes;
using enum Reads;

// The caller's record in the PCBoard user file. Kind 2 reads only its dates (USERS.SYS has the
// rest) and writes every row back.
constexpr RecordRow kUserRecordRows[] = {
    // Offset, size, field, conversion, the kinds that read it (and the minutes used today are
    // read but never written back).
    {25, 24, &C::city, Text, KindOne},
    {61, 13, &C::dataPhone, Text, KindOne},
    {74, 13, &C::homePhone, Text, KindOne},
    {87, 6, {}, Own, BothKinds, true, takeLastCallDate, putLastCallDate},
    {98, 1, &C::expertMode, Raw, KindOne},
    {99, 1, &C::defaultProtocol, Raw, KindOne},
    {101, 6, &C::newFilesScanDate, Raw},
    {107, 1, &C::securityLevel, Byte, KindOne},
    {108, 2, &C::timesOn, Int16, KindOne},
    {110, 1, &C::pageLength, Byte, KindOne},
    {111, 2, &C::uploads, Int16, KindOne},
    {113, 2, &C::downloads, Int16, KindOne},
    {123, 30, &C::comment, Raw, KindOne},
    {183, 2, &C::minutesUsedToday, Int16, KindOne, false},
    {185, 6, &C::expirationDate, Raw},
};

// The fields of PCBOARD.SYS both kinds read; kind 1 also takes the password, the minutes used,
// the language extension and the full name.
void takePcboardSysRecord(Caller& c, std::string_view rec) {
  c.pcboardSysRecord = std::string(rec);
  const bool kind1 = c.dropFileKind == kPcboardSys;
  c.localDisplay = minusOneAt(rec, 0);
  c.printerOn = minusOneAt(rec, 2);
  c.pageBell = minusOneAt(rec, 4);
  c.callerAlarm = minusOneAt(rec, 6);
  c.sysopNext = textAt(rec, 8, 1);
  c.errorCorrecting = minusOneAt(rec, 9);
  const bool graphics = getBytes(rec, 11, 1) == "Y";
  c.graphicsText = graphics ? "Y" : "N";
  c.color = graphics;
  c.nodeChatStatus = getBytes(rec, 12, 1);
  c.portSpeed = textAt(rec, 13, 5);
  c.connectSpeed = base::toUpper(textAt(rec, 18, 5));
  c.userRecordNumber = getInt16(rec, 23);
  c.sysopPrivilege = c.userRecordNumber == 1;
  c.firstName = textAt(rec, 25, 15);
  if (kind1) c.password = textAt(rec, 40, 12);
  c.loginMinute = getInt16(rec, 52);
  if (kind1) c.minutesUsed = getInt16(rec, 54);
  c.loginTime = getBytes(rec, 56, 5);
  c.timeAllowed = getInt16(rec, 61);
  c.downloadBytesAllowed = static_cast<int32_t>(getInt16(rec, 63)) * 1024;
  c.conferenceText = getBytes(rec, 65, 1);
  if (kind1) c.languageExtension = getBytes(rec, 80, 4);
  if (kind1) c.userName = textAt(rec, 84, 25);
  c.timeLimit = getInt16(rec, 109);
  c.nodeNumber = getByte(rec, 111);
  c.comPort = base::number16(getBytes(rec, 125, 1));
}

}  // namespace

void takeUserRecord(Caller& c, std::string_view rec) {
  c.pcboardUserRecord = std::string(rec);
  c.userFileFound = true;
  takeRecord(c, rec, kUserRecordRows);
}

void takeUsersSys(Caller& c, std::string_view bytes) {
  if (bytes.size() < kUsersSysShortBytes)
    throw base::DoorError(base::kInputPastEnd, "USERS.SYS holds " + std::to_string(bytes.size()) +
                                                   " bytes, fewer than its record's " +
                                                   std::to_string(kUsersSysShortBytes));
  c.usersSysVersion = getInt16(bytes, 0);
  // A header of a newer version over the short record (some BBSes write that): the record is
  // read, and written back, as long as it is; the fields it lacks stay empty.
  const bool longRecord =
      c.usersSysVersion >= kUsersSysLongVersion && bytes.size() >= kUsersSysLongBytes;
  const std::string_view rec =
      bytes.substr(0, longRecord ? kUsersSysLongBytes : kUsersSysShortBytes);
  c.usersSysRecord = std::string(rec);
  c.userName = cleanedAt(rec, 40, 26);
  c.city = cleanedAt(rec, 66, 25);
  c.password = cleanedAt(rec, 91, 13);
  c.dataPhone = cleanedAt(rec, 104, 14);
  c.homePhone = cleanedAt(rec, 118, 14);
  c.expertMode = getByte(rec, 140) == 1 ? "Y" : "N";
  c.defaultProtocol = getBytes(rec, 141, 1);
  c.securityLevel = getInt16(rec, 145);
  c.timesOn = getInt16(rec, 147);
  c.pageLength = getByte(rec, 149);
  c.uploads = getInt16(rec, 150);
  c.downloads = getInt16(rec, 152);
  c.dailyDownloadBytes = getInt32(rec, 154);
  c.comment = cleanedAt(rec, 158, 31);
  c.minutesUsedToday = getInt16(rec, 220);
  c.lastConference = getInt16(rec, 226);
  c.totalDownloadBytes = getInt32(rec, 228);
  c.totalUploadBytes = getInt32(rec, 232);
  c.deleteFlag = getByte(rec, 236);
  c.messagesRead = getInt32(rec, 250);
  c.messagesLeft = getInt32(rec, 254);
  if (longRecord) c.alias = getBytes(rec, 258, 1) != "0" ? cleanedAt(rec, 259, 26) : std::string();
  if (c.usersSysVersion >= kUsersSysLongVersion && !longRecord) c.alias.clear();
}

namespace {

// The user record with the caller's values put back.
FilePatch userRecordPatch(const Caller& c) {
  std::string rec = c.pcboardUserRecord;
  rec.resize(kUserRecordBytes, ' ');
  putRecord(c, rec, kUserRecordRows);
  return {c.usersFilePath, FilePatch::How::At, userRecordOffset(c), rec};
}

FilePatch pcboardSysPatch(const Caller& c) {
  std::string rec;
  if (c.loggingOff) {
    rec.assign(kPcboardSysBytes, ' ');
  } else {
    rec = c.pcboardSysRecord;
    rec.resize(kPcboardSysBytes, ' ');
  }
  putText(rec, 0, 2, flagText(c.localDisplay));
  putText(rec, 2, 2, flagText(c.printerOn));
  putText(rec, 4, 2, flagText(c.pageBell));
  putText(rec, 6, 2, flagText(c.callerAlarm));
  putText(rec, 8, 1, c.sysopNext);
  if (!c.loggingOff) {
    putText(rec, 11, 1, c.graphicsText);
    putText(rec, 12, 1, c.nodeChatStatus);
    putInt16(rec, 54, c.minutesUsed);
    putInt16(rec, 63, c.downloadBytesAllowed / 1024);
    if (c.dropFileKind == kPcboardSys) putText(rec, 80, 4, base::trim(c.languageExtension));
    putInt16(rec, 109, c.timeLeft);
  }
  return {pcboardSysPath(c), FilePatch::How::At, 0, rec};
}

FilePatch usersSysPatch(const Caller& c, const WriteContext& ctx) {
  const bool longRecord =
      c.usersSysVersion >= kUsersSysLongVersion && c.usersSysRecord.size() >= kUsersSysLongBytes;
  std::string rec = c.usersSysRecord;
  rec.resize(longRecord ? kUsersSysLongBytes : kUsersSysShortBytes, ' ');
  putByte(rec, 39, 1);
  if (c.loggingOff)
    putUint16(rec, 132, base::pcboardDayNumber(ctx.now.year, ctx.now.month, ctx.now.day));
  putText(rec, 134, 6, base::hhmm(ctx.now) + " ");
  putText(rec, 141, 1, c.defaultProtocol);
  putInt16(rec, 145, c.securityLevel);
  putByte(rec, 149, c.pageLength);
  putInt16(rec, 150, c.uploads);
  putInt16(rec, 152, c.downloads);
  putInt32(rec, 154, c.dailyDownloadBytes);
  putInt16(rec, 220,
           int64_t{c.timeAdjustment} + c.minutesUsedToday + (c.loggingOff ? c.minutesUsed : 0));
  // The expiration date comes from the PCBoard user file; without one, USERS.SYS keeps its own
  // (a zero would read back as "never expires").
  if (c.userFileFound) {
    const std::string& e = c.expirationDate;
    const int year = 1900 + static_cast<int>(base::numberOf(leftOf(e, 2)));
    const int month = static_cast<int>(base::numberOf(midOf(e, 3, 2)));
    const int day = static_cast<int>(base::numberOf(midOf(e, 5, 2)));
    putUint16(rec, 222, base::pcboardDayNumber(year, month, day));
  }
  putInt16(rec, 226, c.lastConference);
  putInt32(rec, 228, c.totalDownloadBytes);
  putInt32(rec, 232, c.totalUploadBytes);
  putByte(rec, 236, c.deleteFlag);
  putInt32(rec, 250, c.messagesRead);
  putInt32(rec, 254, c.messagesLeft);
  if (longRecord) putText(rec, 259, 26, c.alias);
  return {c.dropFilePath, FilePatch::How::At, 0, rec};
}

void appendCallerLog(std::vector<FilePatch>& patches, const Caller& c, const WriteContext& ctx) {
  const std::string path =
      c.callerLogPath + (c.nodeNumber > 0 ? base::trimmedNumber(c.nodeNumber) : std::string());
  const std::string node = base::trimmedNumber(c.nodeNumber);
  const std::string entries[] = {
      "      Logged off from (" + ctx.programTitle + ")",
      "      Minutes Used:" + base::decimalText(c.minutesUsed),
      dateMmDdYy(ctx.now) + " (" + base::hhmm(ctx.now) + ") (" + node + ")" + " " +
          base::trim(c.userName) + " Off Normally",
      std::string(62, '*'),
  };
  for (const std::string& entry : entries) {
    std::string record = entry.substr(0, 62);
    record.resize(62, ' ');
    record += "\r\n";
    patches.push_back({path, FilePatch::How::AppendRecord, kCallerLogRecord, record});
  }
}

}  // namespace

std::string pcboardSysPath(const Caller& c) {
  if (c.dropFileKind == kPcboardSys) return c.dropFilePath;
  return dropRight(c.dropFilePath, 9) + "PCBOARD.SYS";
}

std::string pcboardDatPath(const Caller& c, const ReadContext& ctx) {
  const std::string fromEnv = ctx.getenv ? ctx.getenv("PCBDAT") : std::string();
  if (!fromEnv.empty()) return fromEnv;
  if (c.dropFileKind == kPcboardSys) return dropRight(base::trim(c.dropFilePath), 3) + "DAT";
  return dropRight(c.dropFilePath, 9) + "PCBOARD.DAT";
}

int64_t userRecordOffset(const Caller& c) {
  if (c.userRecordNumber <= 0)
    throw base::DoorError(base::kBadRecordNumber,
                          "user record number " + std::to_string(c.userRecordNumber));
  return static_cast<int64_t>(c.userRecordNumber - 1) * kUserRecordBytes;
}

void takePcboardSys(Caller& c, std::string_view record) {
  takePcboardSysRecord(c, record);
  if (c.connectSpeed.empty()) throw ReaderStop{ReaderStop::Kind::BlankConnectSpeed};
}

void takePcboardDat(Caller& c, std::string_view bytes) {
  std::vector<std::string> l = base::files::splitLines(bytes, kPcboardDatLines);
  l.resize(kPcboardDatLines);
  for (std::string& line : l) line = base::trim(line);
  c.usersFilePath = l[28];
  c.callerLogPath = l[29];
  // A blank sysop flag would become "X" when line 78 is -1; the flag is held trimmed, so it
  // never is a single blank and stays as read.
  if (c.sysopNext == " " && base::numberOf(l[77]) == -1) c.sysopNext = "X";
}

std::vector<FilePatch> writePcboard(Caller& c, const WriteContext& ctx) {
  std::vector<FilePatch> patches;
  // Without a user file (some BBSes keep none) nothing is written to files that do not exist.
  if (c.userFileFound) patches.push_back(userRecordPatch(c));
  const bool kind1 = c.dropFileKind == kPcboardSys;
  patches.push_back(pcboardSysPatch(c));
  if (c.loggingOff && (kind1 || !c.localMode) && !c.callerLogPath.empty())
    appendCallerLog(patches, c, ctx);
  if (!kind1) patches.push_back(usersSysPatch(c, ctx));
  return patches;
}

}  // namespace dropfiles
