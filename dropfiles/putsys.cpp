// The writer dispatch: the drop file written back by the writer of the caller's drop-file kind.
#include "dropfiles/putsys.h"

namespace dropfiles {

bool writeDropFile(Caller& c, const WriteContext& ctx) {
  switch (c.dropFileKind) {
    case kPcboardSys:
    case kUsersSys:
      writePcboard(c, ctx);
      return true;
    case kDoorSys:
      writeDoorSys(c);
      return true;
    case kCallinfoBbs:
      writeCallinfoBbs(c);
      return true;
    case 5:
    case kGtuserBbs:
      return true;
    case kDorinfoDef:
      writeDorinfoDef(c);
      return true;
    case kSfdoorsDat:
      writeSfdoorsDat(c);
      return true;
    case kUserinfoDat:
      writeUserinfoDat(c);
      return true;
    case kTribbsSys:
      writeTribbsSys(c);
      return true;
    default:
      return false;
  }
}

}  // namespace dropfiles
