// Drop-file fixtures for the reader and writer tests: full text drop files of every kind, a
// builder of the PCBoard binary records from their offset tables, and a scratch PCBoard setup.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "dropfiles/formats.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

// The moment the fixture calls take place: 15 January 1996, 14:30; the door started at 14:20.
inline constexpr base::LocalTime kFixtureNow{1996, 1, 15, 14, 30, 0, 0};
inline constexpr int16_t kFixtureDoorStart = 14 * 60 + 20;

// Lines joined with CR LF after each.
std::string crlfLines(const std::vector<std::string>& lines);
// A written text drop file split back into lines (CR LF after each is required; a missing
// final CR LF shows up as a last line "<no CR LF>").
std::vector<std::string> splitCrlf(const std::string& data);

// A reader context at `now` with the environment `env`; what it tells the sysop is added to
// `notes` when given.
dropfiles::ReadContext readContext(base::LocalTime now = kFixtureNow,
                                   std::map<std::string, std::string> env = {},
                                   std::vector<std::string>* notes = nullptr);
dropfiles::WriteContext writeContext(base::LocalTime now = kFixtureNow);

// A byte record built field by field from an offset table.
struct Record {
  std::string bytes;
  explicit Record(size_t size, char fill = ' ') : bytes(size, fill) {}
  // Blank-padded text (cut to the size).
  Record& text(size_t offset, size_t size, std::string_view s);
  // Bytes as given.
  Record& raw(size_t offset, std::string_view s);
  Record& i16(size_t offset, int32_t v);
  Record& i32(size_t offset, int64_t v);
  Record& byte(size_t offset, int v);
};

// Little-endian readers for the checks.
int16_t int16At(const std::string& rec, size_t offset);
uint16_t uint16At(const std::string& rec, size_t offset);
int32_t int32At(const std::string& rec, size_t offset);

// A PCBOARD.SYS of a remote caller on node 3 (user record 2, 45 minutes left, logged on
// 14:00); the bytes no field uses carry a pattern with zero bytes.
Record pcboardSysFixture();
// A 400-byte user-file record whose text matches usersSysFixture's.
Record userRecordFixture();
// USERS.SYS of the given version: 285 bytes from version 1500, else 258.
Record usersSysFixture(int version);

// A PCBoard setup in a scratch directory: PCBOARD.SYS, PCBOARD.DAT (line 29 the user file,
// line 30 the caller log), a user file of three records with the caller in record 2, and
// (when `usersSys` is not empty) USERS.SYS.
struct PcboardSetup {
  std::string pcboardSys, pcboardDat, usersFile, callerLog, usersSys;
  std::string userFileBefore;
};
PcboardSetup installPcboard(const TempDir& dir, const std::string& pcboardSys,
                            const std::string& userRecord, const std::string& usersSys = {});

// Full drop files of the text kinds, every line filled.
std::vector<std::string> doorSysFixture();
std::vector<std::string> callinfoFixture();
std::vector<std::string> dorinfoFixture();
std::vector<std::string> sfdoorsFixture();
std::vector<std::string> userinfoFixture();
std::vector<std::string> tribbsFixture();
// A GTUSER.BBS of JOHN PUBLIC, 45 minutes left of 60, logged on at `logonTime` (HH:MM).
std::string gtuserFixture(const std::string& logonTime = "14:00");

}  // namespace testing_support
