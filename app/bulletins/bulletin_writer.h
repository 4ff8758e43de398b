// Writing the bulletins: reads the events, sorts them, and replaces each bulletin file whole
// (written beside it and renamed over it, so a caller reading it sees the old or the new one).
#pragma once

#include <functional>
#include <string>

#include "app/events/events_file.h"

namespace app::bulletins {

// The calendar's settings the writer reads.
struct BulletinSettings {
  std::string programTitle = "Tidewell Calendar";
  std::string programVersion = " v2.2";
  std::string bbsName{};
  std::string bbsType{};  // "WC", "PCB" (any case) or another BBS
  std::string ansiBulletinFile{};
  std::string asciiBulletinFile{};  // other BBS kinds only
  bool eventsList = false;
  std::string eventsListFile{};
  std::string eventsListHeaderFile{};
  std::string asciiBulletinFirstLine{};
  std::string bulletinLastLine{};
  bool rip = false;
  std::string ripBulletinFile{};
  std::string workDirectory = ".";  // where the HI2LO.SRT marker is looked for
};

struct WriteOptions {
  double today = 0;  // date serial of the "Listings Current" line
  // Called once the events are sorted and before the first file is written (the stand-by
  // message on the caller's screen).
  std::function<void()> announce{};
};

// Rewrites every bulletin of the settings from the events file. With no events the colour
// bulletin (and, for other BBS kinds, the plain one) is deleted and nothing else is written.
void writeBulletins(const events::EventsPaths& paths, const BulletinSettings& settings,
                    const WriteOptions& options);

}  // namespace app::bulletins
