// The PCBoard kinds (PCBOARD.SYS, and USERS.SYS with it): where their files are, the readers of
// each file's bytes in the order they are read, and the writer's new bytes per file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dropfiles/caller.h"
#include "dropfiles/readers.h"
#include "dropfiles/writers.h"

namespace dropfiles {

inline constexpr size_t kPcboardSysBytes = 128;
inline constexpr size_t kUserRecordBytes = 400;
inline constexpr size_t kUsersSysShortBytes = 258;
inline constexpr size_t kUsersSysLongBytes = 285;
inline constexpr int64_t kCallerLogRecord = 64;

// PCBOARD.SYS: the drop file itself for kind 1, the one beside USERS.SYS for kind 2 (the kind
// is set first).
std::string pcboardSysPath(const Caller& c);
// PCBOARD.DAT: the PCBDAT variable when set, else beside the drop file.
std::string pcboardDatPath(const Caller& c, const ReadContext& ctx);
// The byte offset of the caller's record in the user file; throws 63 for a number below 1.
int64_t userRecordOffset(const Caller& c);

// The PCBOARD.SYS record (kind 1 also takes the password, minutes used, language and name).
// Throws ReaderStop BlankConnectSpeed when the connect speed is blank.
void takePcboardSys(Caller& c, std::string_view record);
// PCBOARD.DAT's bytes: the user file's path, the caller log's and line 78.
void takePcboardDat(Caller& c, std::string_view bytes);
// The caller's user-file record; kind 1 takes every field, kind 2 only the three dates.
void takeUserRecord(Caller& c, std::string_view record);
// USERS.SYS's bytes (up to the long record's length): fewer than the short record throws 62.
void takeUsersSys(Caller& c, std::string_view bytes);

// Kinds 1 and 2: the user record, PCBOARD.SYS, on Goodbye the caller log, and USERS.SYS for
// kind 2, in the order they are written.
std::vector<FilePatch> writePcboard(Caller& c, const WriteContext& ctx);

}  // namespace dropfiles
