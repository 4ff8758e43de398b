// The web page's command (--export-html) and the options a call or the command writes it with.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/configuration/configuration_items.h"
#include "app/export/html_calendar.h"

namespace app::exporting {

// Where the page links the iCalendar file of the TIDEWELL_ICS setting: its name alone, for the
// two files served from one folder; empty when the setting is empty.
std::string icsLinkOf(std::string_view icsFile);

// The page's options on `today`: the BBS name, the link to `icsFile` (TIDEWELL_ICS, empty for
// none) and the week start of the calendar's settings.
HtmlOptions htmlOptionsOf(double today, std::string_view bbsName, std::string_view icsFile,
                          const CalendarSettings& settings);

// tidewell --export-html TIDWEL.CFG FILE: the page of the events of the program directory (the
// current directory), with the configuration's BBS name and week start and a link to the
// TIDEWELL_ICS file when that is set. Returns the exit code.
int runExportHtml(const std::vector<std::string>& arguments, std::string& out, std::string& err);

}  // namespace app::exporting
