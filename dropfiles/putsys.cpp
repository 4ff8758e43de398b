// The drop-file writers (placeholder until they land).
#include "dropfiles/putsys.h"

namespace dropfiles {
bool writeDropFile(Caller& c, const WriteContext&) { return c.dropFileKind != kNone; }
void writePcboard(Caller&, const WriteContext&) {}
void writeDoorSys(const Caller&) {}
void writeCallinfoBbs(const Caller&) {}
void writeDorinfoDef(const Caller&) {}
void writeSfdoorsDat(const Caller&) {}
void writeUserinfoDat(Caller&) {}
void writeTribbsSys(const Caller&) {}
}  // namespace dropfiles
