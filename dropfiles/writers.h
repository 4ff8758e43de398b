// The drop-file writers: the caller record written back into the file its reader read.
#pragma once

#include <string>

#include "base/clock.h"
#include "dropfiles/caller.h"

namespace dropfiles {

struct WriteContext {
  base::LocalTime now;
  std::string programTitle;  // named in the PCBoard caller log's first entry
};

void writePcboard(Caller& c, const WriteContext& ctx);  // kinds 1 and 2
void writeDoorSys(const Caller& c);                     // kind 3
void writeCallinfoBbs(const Caller& c);                 // kind 4
void writeDorinfoDef(const Caller& c);                  // kind 6
void writeSfdoorsDat(const Caller& c);                  // kind 7
void writeUserinfoDat(Caller& c);                       // kind 8 (logoffFlag "Y" on Goodbye)
void writeTribbsSys(const Caller& c);                   // kind 10

}  // namespace dropfiles
