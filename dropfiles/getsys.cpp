// The choice of drop-file reader by the end of the drop file's path, and the reader dispatch.
#include "dropfiles/getsys.h"

#include "base/convert.h"
#include "dropfiles/fields.h"

namespace dropfiles {

namespace {

bool endsWith(std::string_view s, std::string_view tail) {
  // The length is tested first, since the unsigned subtraction would wrap for a path shorter than
  // the name.
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

DropFileKind chooseKind(std::string_view dropFilePath) {
  // Trailing blanks would defeat the tests on the path's end, and the names below are in capitals,
  // so the path is trimmed and raised once for all of them.
  const std::string path = base::toUpper(base::trim(dropFilePath));
  if (endsWith(path, "PCBOARD.SYS")) return kPcboardSys;
  if (endsWith(path, "USERS.SYS")) return kUsersSys;
  if (endsWith(path, "DOOR.SYS")) return kDoorSys;
  if (endsWith(path, "CALLINFO.BBS")) return kCallinfoBbs;
  // The node character varies, so the end cannot be compared whole. Twelve characters are the
  // length of "DORINFO1.DEF", which keeps a directory named DORINFO further up the path from
  // matching.
  if (rightOf(path, 12).find("DORINFO") != std::string::npos) return kDorinfoDef;
  if (endsWith(path, "SFDOORS.DAT")) return kSfdoorsDat;
  if (endsWith(path, "USERINFO.DAT")) return kUserinfoDat;
  if (endsWith(path, "GTUSER.BBS")) return kGtuserBbs;
  if (endsWith(path, "TRIBBS.SYS")) return kTribbsSys;
  return kNone;
}

// Each kind goes to its own reader, which gets the record and the context. kNone reads nothing and
// leaves the record as it was.
void readDropFile(DropFileKind kind, Caller& c, const ReadContext& ctx) {
  switch (kind) {
    case kPcboardSys:
      readPcboardSys(c, ctx);
      break;
    case kUsersSys:
      readUsersSys(c, ctx);
      break;
    case kDoorSys:
      readDoorSys(c, ctx);
      break;
    case kCallinfoBbs:
      readCallinfoBbs(c, ctx);
      break;
    case kDorinfoDef:
      readDorinfoDef(c, ctx);
      break;
    case kSfdoorsDat:
      readSfdoorsDat(c, ctx);
      break;
    case kUserinfoDat:
      readUserinfoDat(c, ctx);
      break;
    case kGtuserBbs:
      readGtuserBbs(c, ctx);
      break;
    case kTribbsSys:
      readTribbsSys(c, ctx);
      break;
    case kNone:
      break;
  }
}

}  // namespace dropfiles
