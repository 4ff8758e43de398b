// The calendar as one HTML5 page for the BBS's web server: the coming months as grids with each
// event in its days, then the list of events with every field a caller can view.
#pragma once

#include <string>
#include <string_view>

#include "app/events/events_file.h"

namespace app::exporting {

struct HtmlOptions {
  double today = 0;          // date serial: the first month shown, and what has expired
  std::string bbsName{};     // CP437
  std::string icsLink{};     // where the page links the iCalendar file; empty: no link
  bool mondayFirst = false;  // the grids' weeks start on Monday, else Sunday
};

// The most months shown as grids, this month first; later events are in the list alone.
inline constexpr int kHtmlMonths = 12;

struct HtmlCounts {
  int events = 0;   // events in the list
  int leftOut = 0;  // live records left out because their dates are not calendar dates
};

// Appends CP437 text as HTML text in UTF-8: trailing blanks dropped, control bytes left out,
// and & < > " ' as character references, so no record's words become markup.
void appendHtmlText(std::string& out, std::string_view cp437);

// Replaces the file at `targetPath` (DOS-style or host path) with the page of the events that are
// neither killed nor expired, written beside it a block at a time and renamed over it. The grids
// are laid out from the records' days alone; the records are read a block at a time, so the
// memory held does not grow with the text of the calendar. Failures throw base::DoorError.
HtmlCounts writeHtmlCalendar(const events::EventsPaths& paths, const std::string& targetPath,
                             const HtmlOptions& options);

}  // namespace app::exporting
