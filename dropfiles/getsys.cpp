// The drop-file readers (placeholder until they land).
#include "dropfiles/getsys.h"

namespace dropfiles {
DropFileKind chooseKind(std::string_view) { return kNone; }
void readPcboardSys(Caller&, const ReadContext&) {}
void readUsersSys(Caller&, const ReadContext&) {}
void readDoorSys(Caller&, const ReadContext&) {}
void readCallinfoBbs(Caller&, const ReadContext&) {}
void readDorinfoDef(Caller&, const ReadContext&) {}
void readSfdoorsDat(Caller&, const ReadContext&) {}
void readUserinfoDat(Caller&, const ReadContext&) {}
void readGtuserBbs(Caller&, const ReadContext&) {}
void readTribbsSys(Caller&, const ReadContext&) {}
void readDropFile(DropFileKind, Caller&, const ReadContext&) {}
}  // namespace dropfiles
