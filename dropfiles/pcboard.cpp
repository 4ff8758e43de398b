// The PCBoard files: PCBOARD.SYS, PCBOARD.DAT, the user file, USERS.SYS and the caller log;
// one field table per record, driving both the readers of kinds 1 and 2 and their writer.
#include "dropfiles/pcboard.h"

#include <span>

#include "base/convert.h"
#include "base/dates.h"
#include "base/error.h"
#include "base/files.h"
#include "dropfiles/caller_field.h"
#include "dropfiles/fields.h"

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
  Text,           // read without leading and trailing blanks; written left-justified, padded
  Raw,            // read as the bytes are; written as Text
  RawTrimmedOut,  // read as the bytes are; written as Text without its blanks
  Cleaned,        // zero bytes read as blanks, then as Text; written as Text
  Byte,           // one unsigned byte; a value outside 0 to 255 is written clamped
  Int16,          // two bytes, little-endian, signed; clamped the same way
  Int32,          // four bytes, the same way
  MinusOne,       // a flag as the text "-1" (true) or " 0"
  Kilobytes,      // an Int16 count of kilobytes, held as bytes
  NumberText,     // the number its text starts with; written as that text
  Own,            // the row's own `take` and `put`
};

// Which kinds read a row: both, or only kind 1 (which takes the field from this record, not from
// USERS.SYS).
enum class Reads { BothKinds, KindOne };
// When a row is written back: always, only while the caller is not logging off (the record then
// starts blank), the same for kind 1 only, or never.
enum class Writes { Always, Online, OnlineKindOne, NotWritten };

struct RecordRow {
  size_t offset;
  size_t size;
  CallerField field;
  Bytes bytes;
  Reads reads = Reads::BothKinds;
  Writes writes = Writes::Always;
  // The number written back in place of the field read, when that is another.
  int16_t Caller::*writtenFrom = nullptr;
  void (*take)(Caller&, std::string_view rec) = nullptr;
  void (*put)(const Caller&, std::string& rec) = nullptr;
};

int64_t numberOf(const Caller& c, const RecordRow& row) {
  return row.writtenFrom ? c.*row.writtenFrom : numberIn(c, row.field);
}

void takeRow(Caller& c, std::string_view rec, const RecordRow& row) {
  switch (row.bytes) {
    case Bytes::Text:
      return setText(c, row.field, textAt(rec, row.offset, row.size));
    case Bytes::Raw:
    case Bytes::RawTrimmedOut:
      return setText(c, row.field, getBytes(rec, row.offset, row.size));
    case Bytes::Cleaned:
      return setText(c, row.field, cleanedAt(rec, row.offset, row.size));
    case Bytes::Byte:
      return setNumber(c, row.field, getByte(rec, row.offset));
    case Bytes::Int16:
      return setNumber(c, row.field, getInt16(rec, row.offset));
    case Bytes::Int32:
      return setNumber(c, row.field, getInt32(rec, row.offset));
    case Bytes::MinusOne:
      return setFlag(c, row.field, minusOneAt(rec, row.offset));
    case Bytes::Kilobytes:
      return setNumber(c, row.field, static_cast<int32_t>(getInt16(rec, row.offset)) * 1024);
    case Bytes::NumberText:
      return setNumber(c, row.field, base::number16(getBytes(rec, row.offset, row.size)));
    case Bytes::Own:
      return row.take(c, rec);
  }
}

void putRow(const Caller& c, std::string& rec, const RecordRow& row) {
  switch (row.bytes) {
    case Bytes::Text:
    case Bytes::Raw:
    case Bytes::Cleaned:
      return putText(rec, row.offset, row.size, textIn(c, row.field));
    case Bytes::RawTrimmedOut:
      return putText(rec, row.offset, row.size, base::trim(textIn(c, row.field)));
    case Bytes::Byte:
      return putByte(rec, row.offset, numberOf(c, row));
    case Bytes::Int16:
      return putInt16(rec, row.offset, numberOf(c, row));
    case Bytes::Int32:
      return putInt32(rec, row.offset, numberOf(c, row));
    case Bytes::MinusOne:
      return putText(rec, row.offset, row.size, flagText(flagIn(c, row.field)));
    case Bytes::Kilobytes:
      return putInt16(rec, row.offset, numberOf(c, row) / 1024);
    case Bytes::NumberText:
      return putText(rec, row.offset, row.size, base::trimmedNumber(numberOf(c, row)));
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

// Puts the rows written back at this point of the call into the record, in the rows' order.
void putRecord(const Caller& c, std::string& rec, std::span<const RecordRow> rows) {
  const bool kind1 = c.dropFileKind == kPcboardSys;
  for (const RecordRow& row : rows) {
    const bool now = row.writes == Writes::Always ||
                     (row.writes == Writes::Online && !c.loggingOff) ||
                     (row.writes == Writes::OnlineKindOne && !c.loggingOff && kind1);
    if (now) putRow(c, rec, row);
  }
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
using enum Writes;

// The caller's record in the PCBoard user file. Kind 2 reads only its dates (USERS.SYS has the
// rest) and writes every row back.
constexpr RecordRow kUserRecordRows[] = {
    {25, 24, &C::city, Text, KindOne},
    {61, 13, &C::dataPhone, Text, KindOne},
    {74, 13, &C::homePhone, Text, KindOne},
    {87, 6, {}, Own, BothKinds, Always, nullptr, takeLastCallDate, putLastCallDate},
    {98, 1, &C::expertMode, Raw, KindOne},
    {99, 1, &C::defaultProtocol, Raw, KindOne},
    {101, 6, &C::newFilesScanDate, Raw},
    {107, 1, &C::securityLevel, Byte, KindOne},
    {108, 2, &C::timesOn, Int16, KindOne},
    {110, 1, &C::pageLength, Byte, KindOne},
    {111, 2, &C::uploads, Int16, KindOne},
    {113, 2, &C::downloads, Int16, KindOne},
    {123, 30, &C::comment, Raw, KindOne},
    {183, 2, &C::minutesUsedToday, Int16, KindOne, NotWritten},
    {185, 6, &C::expirationDate, Raw},
};

// PCBOARD.SYS. On Goodbye the record is written from blanks, with only the rows written always.
constexpr RecordRow kPcboardSysRows[] = {
    {0, 2, &C::localDisplay, MinusOne},
    {2, 2, &C::printerOn, MinusOne},
    {4, 2, &C::pageBell, MinusOne},
    {6, 2, &C::callerAlarm, MinusOne},
    {8, 1, &C::sysopNext, Text},
    {9, 2, &C::errorCorrecting, MinusOne, BothKinds, NotWritten},
    {11, 1, &C::graphicsText, Raw, BothKinds, Online},  // "Y" for graphics, else "N"
    {12, 1, &C::nodeChatStatus, Raw, BothKinds, Online},
    {13, 5, &C::portSpeed, Text, BothKinds, NotWritten},
    {18, 5, &C::connectSpeed, Text, BothKinds, NotWritten},  // held in capitals
    {23, 2, &C::userRecordNumber, Int16, BothKinds, NotWritten},
    {25, 15, &C::firstName, Text, BothKinds, NotWritten},
    {40, 12, &C::password, Text, KindOne, NotWritten},
    {52, 2, &C::loginMinute, Int16, BothKinds, NotWritten},
    {54, 2, &C::minutesUsed, Int16, KindOne, Online},
    {56, 5, &C::loginTime, Raw, BothKinds, NotWritten},
    {61, 2, &C::timeAllowed, Int16, BothKinds, NotWritten},
    {63, 2, &C::downloadBytesAllowed, Kilobytes, BothKinds, Online},
    {65, 1, &C::conferenceText, Raw, BothKinds, NotWritten},
    {80, 4, &C::languageExtension, RawTrimmedOut, KindOne, OnlineKindOne},
    {84, 25, &C::userName, Text, KindOne, NotWritten},
    {109, 2, &C::timeLimit, Int16, BothKinds, Online, &C::timeLeft},
    {111, 1, &C::nodeNumber, Byte, BothKinds, NotWritten},
    {125, 1, &C::comPort, NumberText, BothKinds, NotWritten},
};

// USERS.SYS's expert flag: the byte 1 for expert.
void takeUsersSysExpert(Caller& c, std::string_view rec) {
  c.expertMode = getByte(rec, 140) == 1 ? "Y" : "N";
}

// USERS.SYS's minutes used today, written back with the time adjustment and, on Goodbye, this
// call's minutes.
void takeMinutesToday(Caller& c, std::string_view rec) {
  c.minutesUsedToday = getInt16(rec, 220);
}

void putMinutesToday(const Caller& c, std::string& rec) {
  putInt16(rec, 220,
           int64_t{c.timeAdjustment} + c.minutesUsedToday + (c.loggingOff ? c.minutesUsed : 0));
}

// The USERS.SYS record both lengths share (the long one adds the alias).
constexpr RecordRow kUsersSysRows[] = {
    {40, 26, &C::userName, Cleaned, BothKinds, NotWritten},
    {66, 25, &C::city, Cleaned, BothKinds, NotWritten},
    {91, 13, &C::password, Cleaned, BothKinds, NotWritten},
    {104, 14, &C::dataPhone, Cleaned, BothKinds, NotWritten},
    {118, 14, &C::homePhone, Cleaned, BothKinds, NotWritten},
    {140, 1, {}, Own, BothKinds, NotWritten, nullptr, takeUsersSysExpert},
    {141, 1, &C::defaultProtocol, Raw},
    {145, 2, &C::securityLevel, Int16},
    {147, 2, &C::timesOn, Int16, BothKinds, NotWritten},
    {149, 1, &C::pageLength, Byte},
    {150, 2, &C::uploads, Int16},
    {152, 2, &C::downloads, Int16},
    {154, 4, &C::dailyDownloadBytes, Int32},
    {158, 31, &C::comment, Cleaned, BothKinds, NotWritten},
    {220, 2, {}, Own, BothKinds, Always, nullptr, takeMinutesToday, putMinutesToday},
    {226, 2, &C::lastConference, Int16},
    {228, 4, &C::totalDownloadBytes, Int32},
    {232, 4, &C::totalUploadBytes, Int32},
    {236, 1, &C::deleteFlag, Byte},
    {250, 4, &C::messagesRead, Int32},
    {254, 4, &C::messagesLeft, Int32},
};

// The fields of PCBOARD.SYS both kinds read; kind 1 also takes the password, the minutes used,
// the language extension and the full name.
void takePcboardSysRecord(Caller& c, std::string_view rec) {
  c.pcboardSysRecord = std::string(rec);
  takeRecord(c, rec, kPcboardSysRows);
  const bool graphics = c.graphicsText == "Y";
  c.graphicsText = graphics ? "Y" : "N";
  c.color = graphics;
  c.connectSpeed = base::toUpper(c.connectSpeed);
  c.sysopPrivilege = c.userRecordNumber == 1;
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
  takeRecord(c, rec, kUsersSysRows);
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
  putRecord(c, rec, kPcboardSysRows);
  return {pcboardSysPath(c), FilePatch::How::At, 0, rec};
}

// A user file's YYMMDD as a date of the 1900s; false for anything else (blanks, zeros, a
// 31 April), which names no day.
bool yymmddDate(const std::string& text, base::CivilDate& date) {
  if (text.size() != 6) return false;
  for (char ch : text)
    if (ch < '0' || ch > '9') return false;
  const base::CivilDate read{1900 + std::stoi(text.substr(0, 2)), std::stoi(text.substr(2, 2)),
                             std::stoi(text.substr(4, 2))};
  const base::CivilDate carried = base::civilDate(base::dateSerial(read.year, read.month, read.day));
  if (carried.year != read.year || carried.month != read.month || carried.day != read.day)
    return false;
  date = read;
  return true;
}

FilePatch usersSysPatch(const Caller& c, const WriteContext& ctx) {
  const bool longRecord =
      c.usersSysVersion >= kUsersSysLongVersion && c.usersSysRecord.size() >= kUsersSysLongBytes;
  std::string rec = c.usersSysRecord;
  rec.resize(longRecord ? kUsersSysLongBytes : kUsersSysShortBytes, ' ');
  putRecord(c, rec, kUsersSysRows);
  putByte(rec, 39, 1);
  if (c.loggingOff)
    putUint16(rec, 132, base::pcboardDayNumber(ctx.now.year, ctx.now.month, ctx.now.day));
  putText(rec, 134, 6, base::hhmm(ctx.now) + " ");
  // The expiration date comes from the PCBoard user file; without one there, or without a user
  // file, USERS.SYS keeps its own (a zero would read back as "never expires").
  if (base::CivilDate e; c.userFileFound && yymmddDate(c.expirationDate, e))
    putUint16(rec, 222, base::pcboardDayNumber(e.year, e.month, e.day));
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
