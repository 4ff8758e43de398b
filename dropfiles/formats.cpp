// The drop-file format table, the choice of format by the drop file's name, and the reading and
// writing of the files themselves: every reader and writer gets and gives bytes through here.
#include "dropfiles/formats.h"

#include "base/convert.h"
#include "base/error.h"
#include "base/files.h"
#include "dropfiles/callinfo.h"
#include "dropfiles/door32sys.h"
#include "dropfiles/doorsys.h"
#include "dropfiles/drop_text.h"
#include "dropfiles/fields.h"
#include "dropfiles/otherdrops.h"
#include "dropfiles/pcboard.h"

namespace dropfiles {

namespace {

// A text kind's writer as one replacement of the drop file.
template <std::string (*writer)(const Caller&)>
std::vector<FilePatch> replaceWith(Caller& c, const WriteContext&) {
  return {{c.dropFilePath, FilePatch::How::Replace, 0, writer(c)}};
}

std::vector<FilePatch> replaceUserinfo(Caller& c, const WriteContext&) {
  return {{c.dropFilePath, FilePatch::How::Replace, 0, writeUserinfoDat(c)}};
}

// In the order the names are tried.
constexpr DropFileFormat kFormats[] = {
    {kPcboardSys, "PCBOARD.SYS", kLocationPcboard, nullptr, writePcboard, 62},
    {kUsersSys, "USERS.SYS", kLocationPcboard, nullptr, writePcboard, 62},
    {kDoorSys, "DOOR.SYS", kLocationDoorSys, readDoorSys, replaceWith<writeDoorSys>, 62},
    // Not written back: the BBS does not read it again.
    {kDoor32Sys, "DOOR32.SYS", kLocationDoor32, readDoor32Sys, nullptr, 62},
    {kCallinfoBbs, "CALLINFO.BBS", kLocationCallinfo, readCallinfoBbs,
     replaceWith<writeCallinfoBbs>, 1},
    {kDorinfoDef, "DORINFO", kLocationDorinfo, readDorinfoDef, replaceWith<writeDorinfoDef>, 62},
    {kSfdoorsDat, "SFDOORS.DAT", kLocationSfdoors, readSfdoorsDat, replaceWith<writeSfdoorsDat>,
     62},
    {kUserinfoDat, "USERINFO.DAT", kLocationUserinfo, nullptr, replaceUserinfo, 1},
    {kGtuserBbs, "GTUSER.BBS", kLocationGtuser, readGtuserBbs, nullptr, 62},
    {kTribbsSys, "TRIBBS.SYS", kLocationTribbs, readTribbsSys, replaceWith<writeTribbsSys>, 62},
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

// The whole of a text drop file; a missing one stops the door at `location`, and one larger
// than the bound is refused rather than read in part.
std::string readTextFile(const std::string& path, int location) {
  if (!base::files::exists(path))
    throw ReaderStop{ReaderStop::Kind::MissingFile, base::kFileNotFound, location};
  std::string bytes = base::files::readUpTo(path, 0, kMaxTextFileBytes + 1);
  if (bytes.size() > kMaxTextFileBytes)
    throw base::DoorError(base::kLineBufferOverflow,
                          path + " is larger than the " + std::to_string(kMaxTextFileBytes) +
                              " bytes a drop file may have: refused, and left as it is");
  return bytes;
}

// USERINFO.DAT: the DOOR.SYS of its directory first, then USERINFO.DAT over it.
void readUserinfoFiles(Caller& c, const ReadContext& ctx) {
  const std::string doorSys = dropRight(c.dropFilePath, 12) + "DOOR.SYS";
  readDoorSys(c, readTextFile(doorSys, kLocationDoorSys), ctx);
  c.dropFileKind = kUserinfoDat;
  readUserinfoDat(c, readTextFile(c.dropFilePath, kLocationUserinfo), ctx);
}

// PCBOARD.SYS, PCBOARD.DAT, the user file and (kind 2) USERS.SYS, each at its record.
void readPcboardFiles(DropFileKind kind, Caller& c, const ReadContext& ctx) {
  c.dropFileKind = kind;
  const std::string sys = pcboardSysPath(c);
  if (kind == kPcboardSys && !base::files::exists(sys))
    throw ReaderStop{ReaderStop::Kind::MissingFile, base::kFileNotFound, kLocationPcboard};
  // A missing PCBOARD.SYS beside USERS.SYS is refused like a short one, and never made.
  if (kind == kUsersSys && (!base::files::exists(sys) ||
                            base::files::size(sys) < static_cast<int64_t>(kPcboardSysBytes)))
    throw ReaderStop{ReaderStop::Kind::ShortPcboardSys};
  takePcboardSys(c, base::files::readAt(sys, 0, kPcboardSysBytes));

  const std::string dat = pcboardDatPath(c, ctx);
  const bool datFound = base::files::exists(dat);
  if (datFound) takePcboardDat(c, base::files::readUpTo(dat, 0, kMaxTextFileBytes));
  if (!c.usersFilePath.empty() && base::files::exists(c.usersFilePath)) {
    takeUserRecord(c, base::files::readAt(c.usersFilePath, userRecordOffset(c), kUserRecordBytes));
  } else if (ctx.tellSysop) {
    // Some BBSes write PCBOARD.SYS alone: the call goes on with what it holds.
    ctx.tellSysop("the PCBoard user file was not found (" +
                  (datFound ? "PCBOARD.DAT " + dat + " names \"" + c.usersFilePath + "\""
                            : "no PCBOARD.DAT at " + dat) +
                  "); going on with what PCBOARD.SYS holds");
  }
  if (kind == kUsersSys)
    takeUsersSys(c, base::files::readUpTo(c.dropFilePath, 0, kUsersSysLongBytes));
}

void applyPatch(const FilePatch& p) {
  switch (p.how) {
    case FilePatch::How::Replace:
      base::files::writeAll(p.path, p.bytes);
      return;
    case FilePatch::How::At:
      base::files::writeAt(p.path, p.offset, p.bytes);
      return;
    case FilePatch::How::AppendRecord: {
      base::files::LockedFile file(p.path, base::files::LockedFile::Mode::Exclusive);
      file.writeAt(file.size() / p.offset * p.offset, p.bytes);
      return;
    }
  }
}

}  // namespace

const DropFileFormat* formatOf(int16_t kind) {
  for (const DropFileFormat& f : kFormats)
    if (f.kind == kind) return &f;
  return nullptr;
}

std::span<const DropFileFormat> allFormats() {
  return kFormats;
}

DropFileKind chooseKind(std::string_view dropFilePath) {
  const std::string path = base::toUpper(base::trim(dropFilePath));
  for (const DropFileFormat& f : kFormats)
    if (chosenBy(f, path)) return f.kind;
  return kNone;
}

void readDropFile(DropFileKind kind, Caller& c, const ReadContext& ctx) {
  const DropFileFormat* f = formatOf(kind);
  if (!f) return;
  if (kind == kPcboardSys || kind == kUsersSys) return readPcboardFiles(kind, c, ctx);
  if (kind == kUserinfoDat) return readUserinfoFiles(c, ctx);
  if (!f->read) return;
  c.dropFileKind = kind;
  f->read(c, readTextFile(c.dropFilePath, f->location), ctx);
}

bool writeDropFile(Caller& c, const WriteContext& ctx) {
  const DropFileFormat* f = formatOf(c.dropFileKind);
  if (!f) return false;
  if (f->write)
    for (const FilePatch& p : f->write(c, ctx)) applyPatch(p);
  return true;
}

}  // namespace dropfiles
