// Drop-file fixtures: the text drop files, the PCBoard record builder and the scratch setup.
#include "tests/support/dropfiles_fixtures.h"

namespace testing_support {

// Builds drop files in memory, as lists of text lines or as fixed-layout binary records, and reads
// values back out of them for checking. Text fixtures become file content through crlfLines, and
// splitCrlf reverses that. Record setters overwrite bytes at given offsets and return the record
// so that calls can be chained; numbers are stored low byte first, as the reading helpers expect.
// installPcboard writes a matching set of files into a scratch directory.
std::string crlfLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

std::vector<std::string> splitCrlf(const std::string& data) {
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < data.size()) {
    size_t end = data.find("\r\n", i);
    if (end == std::string::npos) {
      lines.push_back(data.substr(i));
      // The extra entry makes a missing final line end visible in a comparison: "a\r\nb" gives
      // "a", "b" and the marker. Data that ends in CR LF gains no empty last line, and empty data
      // gives no lines.
      lines.push_back("<no CR LF>");
      break;
    }
    lines.push_back(data.substr(i, end - i));
    i = end + 2;
  }
  return lines;
}

dropfiles::ReadContext readContext(base::LocalTime now, std::map<std::string, std::string> env,
                                   std::vector<std::string>* notes) {
  return {now,
          [env](std::string_view name) {
            auto it = env.find(std::string(name));
            return it == env.end() ? std::string() : it->second;
          },
          [notes](std::string_view note) {
            // Only the pointer is kept, so the caller's list must outlive the context. A null
            // pointer discards the notes.
            if (notes) notes->emplace_back(note);
          }};
}

dropfiles::WriteContext writeContext(base::LocalTime now) {
  return {now, "Tidewell Calendar"};
}

Record& Record::text(size_t offset, size_t size, std::string_view s) {
  // The text is cut or padded with blanks to exactly the field size, so the replacement never
  // shifts later offsets. "AB" in a field of five becomes "AB" and three blanks.
  std::string field(s.substr(0, size));
  field.resize(size, ' ');
  bytes.replace(offset, size, field);
  return *this;
}

Record& Record::raw(size_t offset, std::string_view s) {
  // Nothing is padded, so bytes after the text keep their earlier content. The text must fit
  // inside the record, because running past the end would lengthen it.
  bytes.replace(offset, s.size(), s);
  return *this;
}

Record& Record::i16(size_t offset, int32_t v) {
  // The wide parameter lets values above 32767 be stored as their low 16 bits. 840 is 0x0348 and
  // is written as 48 03.
  bytes[offset] = static_cast<char>(v & 0xFF);
  bytes[offset + 1] = static_cast<char>((v >> 8) & 0xFF);
  return *this;
}

Record& Record::i32(size_t offset, int64_t v) {
  // 102400 is 0x00019000 and is written as 00 90 01 00.
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return *this;
}

Record& Record::byte(size_t offset, int v) {
  bytes[offset] = static_cast<char>(v);
  return *this;
}

uint16_t uint16At(const std::string& rec, size_t offset) {
  // Going through uint8_t stops a byte of 0x80 or more from being sign-extended over the other
  // half. An offset beyond the record throws, because at() checks it.
  return static_cast<uint16_t>(static_cast<uint8_t>(rec.at(offset)) |
                               static_cast<uint8_t>(rec.at(offset + 1)) << 8);
}

int16_t int16At(const std::string& rec, size_t offset) {
  return static_cast<int16_t>(uint16At(rec, offset));
}

int32_t int32At(const std::string& rec, size_t offset) {
  // Collecting in an unsigned value lets the top byte reach bit 31 without signed overflow; the
  // sign appears only in the final conversion.
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v |= static_cast<uint32_t>(static_cast<uint8_t>(rec.at(offset + i))) << (8 * i);
  return static_cast<int32_t>(v);
}

Record pcboardSysFixture() {
  Record r(128);
  // Bytes that no setter touches get a predictable mix of zeros and letters, so an unwanted change
  // to them can be noticed: offset 7 holds 0 and offset 8 holds 'i'.
  for (size_t i = 0; i < r.bytes.size(); ++i)
    r.bytes[i] = static_cast<char>(i % 7 == 0 ? 0 : 'a' + i % 26);
  r.raw(0, "-1").raw(2, " 0").raw(4, "-1").raw(6, " 0").raw(8, " ").raw(9, "-1").raw(11, "Y").raw(
      12, "A");
  r.text(13, 5, "38400")
      .text(18, 5, "14400")
      .i16(23, 2)
      .text(25, 15, "JOHN")
      .text(40, 12, "SECRET");
  // 14 * 60 is 840 minutes, the same time as the text "14:00" at offset 56. Change the two
  // together.
  r.i16(52, 14 * 60).i16(54, 5).raw(56, "14:00").i16(61, 60).i16(63, 20).byte(65, 2);
  r.raw(80, ".FR ").text(84, 25, "JOHN Q PUBLIC").i16(109, 45).byte(111, 3).raw(125, "1");
  return r;
}

Record userRecordFixture() {
  Record r(400);
  // This filler uses capitals and a zero in every fifth byte, so it differs from the pattern in
  // the PCBoard system record.
  for (size_t i = 0; i < r.bytes.size(); ++i)
    r.bytes[i] = static_cast<char>(i % 5 == 0 ? 0 : 'A' + i % 26);
  r.text(0, 25, "JOHN Q PUBLIC").text(25, 24, "SPRINGFIELD").text(61, 13, "217-555-3434");
  r.text(74, 13, "217-555-1212").raw(87, "941221").raw(98, "Y").raw(99, "Z").raw(101, "941220");
  r.byte(107, 110).i16(108, 42).byte(110, 23).i16(111, 12).i16(113, 34);
  r.text(123, 30, "A COMMENT").i16(183, 15).raw(185, "991231");
  return r;
}

Record usersSysFixture(int version) {
  // The version decides the length: 1500 and above gives 285 bytes, anything lower 258.
  const bool longRecord = version >= 1500;
  Record r(longRecord ? 285 : 258, '\0');
  for (size_t i = 2; i < 39; ++i) r.bytes[i] = static_cast<char>('h' + i % 9);
  r.i16(0, version).byte(39, 0);
  // These strings are written without padding onto zero bytes, so the name at 40 is followed by
  // NULs up to the next field at 66.
  r.raw(40, "JOHN Q PUBLIC").raw(66, "SPRINGFIELD").raw(91, "SECRET");
  r.raw(104, "217-555-3434").raw(118, "217-555-1212");
  // 35000 does not fit a signed 16-bit value. Its bytes B8 88 read back as 35000 through uint16At
  // but as -30536 through int16At.
  r.i16(132, 35000).raw(134, "13:15 ").byte(140, 1).raw(141, "Z").raw(142, "xyz");
  r.i16(145, 110).i16(147, 42).byte(149, 23).i16(150, 12).i16(152, 34).i32(154, 102400);
  r.raw(158, "A COMMENT").raw(189, "other data here");
  r.i16(220, 15).i16(222, 36524).raw(224, "oo").i16(226, 4).i32(228, 7000000).i32(232, 3000000);
  r.byte(236, 0).raw(237, "more data").i32(250, 321).i32(254, 17);
  // These offsets lie past the end of the short form, where writing them would make the record
  // longer.
  if (longRecord) r.raw(258, "1").raw(259, "JQP");
  return r;
}

PcboardSetup installPcboard(const TempDir& dir, const std::string& pcboardSys,
                            const std::string& userRecord, const std::string& usersSys) {
  PcboardSetup s;
  s.pcboardSys = dir.file("PCBOARD.SYS");
  s.pcboardDat = dir.file("PCBOARD.DAT");
  s.usersFile = dir.file("USERS");
  s.callerLog = dir.file("CALLER");
  dir.write("PCBOARD.SYS", pcboardSys);
  std::vector<std::string> dat(80);
  for (size_t i = 0; i < dat.size(); ++i) dat[i] = "setting " + std::to_string(i + 1);
  // Indexes count from zero, so this is the 29th line of the file and the caller log is the 30th.
  // Both must hold the real scratch paths for the files to be found through PCBOARD.DAT.
  dat[28] = s.usersFile;
  dat[29] = s.callerLog;
  dat[77] = "-1";
  dir.write("PCBOARD.DAT", crlfLines(dat));
  Record other(400, 'x');
  // The user's record is placed second, at offset 400, between two filler records. A write at the
  // wrong record position changes the 'w' or 'x' bytes, and the saved copy gives the comparison.
  s.userFileBefore = Record(400, 'w').bytes + userRecord + other.bytes;
  dir.write("USERS", s.userFileBefore);
  // Empty content means that no USERS.SYS is created and its path stays unset in the result.
  if (!usersSys.empty()) {
    s.usersSys = dir.file("USERS.SYS");
    dir.write("USERS.SYS", usersSys);
  }
  return s;
}

// Meaning depends on position, so adding or removing an entry shifts all that follow. The 18th and
// 19th entries give the same remaining time, 2700 seconds and 45 minutes, and must change
// together.
std::vector<std::string> doorSysFixture() {
  return {"COM2:",
          "14400",
          "8",
          "3",
          "38400",
          "Y",
          "N",
          "Y",
          "N",
          "JOHN Q PUBLIC",
          "SPRINGFIELD",
          "217-555-1212",
          "217-555-3434",
          "SECRET",
          "110",
          "42",
          "12/21/94",
          "2700",
          "45",
          "GR",
          "23",
          "N",
          "1,2,3",
          "2",
          "12/31/99",
          "7",
          "Z",
          "12",
          "34",
          "100",
          "2048",
          "01/02/70",
          "C:\\BBS\\MAIN",
          "C:\\BBS\\GEN",
          "SAM SYSOP",
          "JQP",
          "04:30",
          "Y",
          "Y",
          "N",
          "7",
          "0",
          "12/20/94",
          "14:00",
          "13:15",
          "99",
          "3",
          "512",
          "1024",
          "A COMMENT",
          "5",
          "17"};
}

// Each "kept" entry carries its own line number, so a lost or shifted line is easy to place when a
// comparison fails.
std::vector<std::string> callinfoFixture() {
  return {"JOHN Q PUBLIC",
          "4",
          "SPRINGFIELD",
          "110",
          "45",
          "COLOR",
          "SECRET",
          "7",
          "0",
          "kept 10",
          "14:00",
          "1,2",
          "3",
          "2048",
          "100",
          "77",
          "217-555-1212",
          "12/21/94 10:15",
          "N",
          "Z",
          "12/20/94",
          "42",
          "23",
          "kept 24",
          "12",
          "34",
          "kept 27",
          "REMOTE",
          "COM1",
          "01/02/70",
          "38400",
          "kept 32",
          "CONNECT 19200/ARQ/MNP",
          "kept 34",
          "3",
          "kept 36"};
}

// The name is split over two lines, the speed sits inside a longer setting, and the blanks before
// 110 and 45 are part of the data, so a reader has to cope with all three.
std::vector<std::string> dorinfoFixture() {
  return {"TIDEWELL BBS", "SAM", "SYSOP", "COM2", "19200 BAUD,N,8,1", "0", "JOHN", "PUBLIC",
          "SPRINGFIELD",  "1",   " 110",  " 45",  "kept 13"};
}

// Flags are spelled "TRUE" here, unlike the "Y" and "N" of the DOOR.SYS lines.
std::vector<std::string> sfdoorsFixture() {
  return {"7",
          "JOHN Q PUBLIC",
          "SECRET",
          "JOHN",
          "19200",
          "2",
          "45",
          "0",
          "kept 9",
          "TRUE",
          "110",
          "12",
          "34",
          "60",
          "50400",
          "5",
          "kept 17",
          "kept 18",
          "kept 19",
          "kept 20",
          "TRUE",
          "kept 22",
          "kept 23",
          "3",
          "9",
          "3",
          "2048",
          "100",
          "512",
          "1024",
          "217-555-1212",
          "SPRINGFIELD",
          "kept 33"};
}

std::vector<std::string> userinfoFixture() {
  return {"JOHN Q PUBLIC", "19200", "kept 3",  "Y",       "Y", "14:00",   "kept 7", "45",
          "kept 9",        "2",     "1",       "kept 12", "4", "kept 14", "JQP",    "N",
          "100",           "200",   "12/20/94"};
}

// The adjacent speeds 19200 and 38400 differ, so a reader that swaps them gives a visibly wrong
// result.
std::vector<std::string> tribbsFixture() {
  return {"7",
          "JOHN Q PUBLIC",
          "SECRET",
          "110",
          "N",
          "Y",
          "45",
          "217-555-1212",
          "SPRINGFIELD",
          "01/02/70",
          "3",
          "2",
          "19200",
          "38400",
          "Y",
          "Y",
          "TIDEWELL BBS",
          "SAM SYSOP"};
}

// This format is one line split by blanks, with two of them after ANSI. The logon time is inserted
// unchanged, and the line end is already included, so the result must not go through crlfLines.
std::string gtuserFixture(const std::string& logonTime) {
  return "B JOHN PUBLIC X 38400,14400 ANSI  12-21-94 60 45 SY " + logonTime + "\r\n";
}

}  // namespace testing_support
