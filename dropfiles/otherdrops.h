// The smaller text formats: DORINFOx.DEF, SFDOORS.DAT, USERINFO.DAT, GTUSER.BBS and TRIBBS.SYS,
// their readers and writers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dropfiles/caller.h"
#include "dropfiles/readers.h"
#include "dropfiles/writers.h"

namespace dropfiles {

// Each reader sets dropFileKind first and fills the record from the file's bytes; it throws
// base::DoorError for a file it refuses (cut short, a line too long) and for any other failure
// (overflow 6, ...).
void readDorinfoDef(Caller& c, std::string_view bytes, const ReadContext& ctx);  // kind 6
void readSfdoorsDat(Caller& c, std::string_view bytes, const ReadContext& ctx);  // kind 7
// Kind 8: the DOOR.SYS beside it has been read into the record first.
void readUserinfoDat(Caller& c, std::string_view bytes, const ReadContext& ctx);
// GTUSER.BBS's port and node from the configuration lines at `next` (lines 5 and 6), each at
// least 1 and 1 when the line is missing; `next` moves past the lines taken.
void readGtuserLines(const std::vector<std::string>& lines, size_t& next, Caller& c);
// Kind 9: comPort and nodeNumber are preset from the configuration (readGtuserLines).
void readGtuserBbs(Caller& c, std::string_view bytes, const ReadContext& ctx);
void readTribbsSys(Caller& c, std::string_view bytes, const ReadContext& ctx);  // kind 10

// The new bytes of the files, in the shape they were read in.
std::string writeDorinfoDef(const Caller& c);  // kind 6
std::string writeSfdoorsDat(const Caller& c);  // kind 7
std::string writeUserinfoDat(Caller& c);       // kind 8 (logoffFlag "Y" on Goodbye)
std::string writeTribbsSys(const Caller& c);   // kind 10

// The node a DORINFOx.DEF name gives: its digit 1 to 9, or a letter A to Z in either case for
// nodes 10 to 35; 1 for anything else.
int16_t dorinfoNode(std::string_view dropFilePath);

}  // namespace dropfiles
