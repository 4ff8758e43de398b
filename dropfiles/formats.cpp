// The drop-file format table, the choice of format by the drop file's name and the reader and
// writer dispatch.
#include "dropfiles/formats.h"

#include "base/convert.h"
#include "dropfiles/fields.h"

namespace dropfiles {

namespace {

// Writers that keep nothing of the call adapted to the table's one writer shape.
void writeDoorSysRow(Caller& c, const WriteContext&) {
  writeDoorSys(c);
}
void writeCallinfoRow(Caller& c, const WriteContext&) {
  writeCallinfoBbs(c);
}
void writeDorinfoRow(Caller& c, const WriteContext&) {
  writeDorinfoDef(c);
}
void writeSfdoorsRow(Caller& c, const WriteContext&) {
  writeSfdoorsDat(c);
}
void writeUserinfoRow(Caller& c, const WriteContext&) {
  writeUserinfoDat(c);
}
void writeTribbsRow(Caller& c, const WriteContext&) {
  writeTribbsSys(c);
}

// In the order the names are tried.
constexpr DropFileFormat kFormats[] = {
    {kPcboardSys, "PCBOARD.SYS", kLocationPcboard, readPcboardSys, writePcboard, 62},
    {kUsersSys, "USERS.SYS", kLocationPcboard, readUsersSys, writePcboard, 62},
    {kDoorSys, "DOOR.SYS", kLocationDoorSys, readDoorSys, writeDoorSysRow, 62},
    {kCallinfoBbs, "CALLINFO.BBS", kLocationCallinfo, readCallinfoBbs, writeCallinfoRow, 1},
    {kDorinfoDef, "DORINFO", kLocationDorinfo, readDorinfoDef, writeDorinfoRow, 62},
    {kSfdoorsDat, "SFDOORS.DAT", kLocationSfdoors, readSfdoorsDat, writeSfdoorsRow, 62},
    {kUserinfoDat, "USERINFO.DAT", kLocationUserinfo, readUserinfoDat, writeUserinfoRow, 1},
    {kGtuserBbs, "GTUSER.BBS", kLocationGtuser, readGtuserBbs, nullptr, 62},
    {kTribbsSys, "TRIBBS.SYS", kLocationTribbs, readTribbsSys, writeTribbsRow, 62},
    // Never assigned by a reader; written back, it writes nothing.
    {kReservedKind, "", 0, nullptr, nullptr, 62},
};

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

bool chosenBy(const DropFileFormat& f, const std::string& path) {
  if (f.name.empty()) return false;
  if (f.kind == kDorinfoDef) return rightOf(path, 12).find(f.name) != std::string::npos;
  return endsWith(path, f.name);
}

}  // namespace

const DropFileFormat* formatOf(int16_t kind) {
  for (const DropFileFormat& f : kFormats)
    if (f.kind == kind) return &f;
  return nullptr;
}

DropFileKind chooseKind(std::string_view dropFilePath) {
  const std::string path = base::toUpper(base::trim(dropFilePath));
  for (const DropFileFormat& f : kFormats)
    if (chosenBy(f, path)) return f.kind;
  return kNone;
}

void readDropFile(DropFileKind kind, Caller& c, const ReadContext& ctx) {
  if (const DropFileFormat* f = formatOf(kind); f && f->read) f->read(c, ctx);
}

bool writeDropFile(Caller& c, const WriteContext& ctx) {
  const DropFileFormat* f = formatOf(c.dropFileKind);
  if (!f) return false;
  if (f->write) f->write(c, ctx);
  return true;
}

}  // namespace dropfiles
