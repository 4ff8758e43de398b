// The lines the calendar writes to the BBS's activity log, each with its 6 leading blanks and
// without a line end. Numbers are plain-printed: a blank in front and one behind (" 7 ").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/clock.h"

namespace app::logs {

// 6 blanks and 65 times character 247.
std::string separatorLine();
// "> -=≡ Tidewell Calendar v2.2 ≡=-"
std::string doorBannerLine(std::string_view programTitle, std::string_view programVersion);
// "> NAME [ 5 ] entered Door at  7:30 PM"
std::string enteredLine(std::string_view userName, int32_t userRecordNumber,
                        const base::LocalTime& now);
// "$ Last Check Date: #####    Today's Date: #####" with the two date serials as whole numbers.
std::string lastCheckLine(double lastCheckDate, double today);
std::string maintenanceLine();
// "$ Removed N temporary file(s) left by interrupted calls."
std::string leftoversRemovedLine(int count);
// "! Daily maintenance failed (error N); the next call will try again."
std::string maintenanceFailedLine(int errorNumber);
// "# Deleted Record #" + position, blanks to column 35, "[ " + name without trailing blanks + " ]"
std::string deletedRecordLine(int32_t position, std::string_view eventName);
std::string inactivityLine();
// The lines of the commands on events; `eventName` is the stored 30-character field.
std::string addedLine(std::string_view eventName, int32_t recordNumber);
std::string editedLine(std::string_view eventName, int32_t recordNumber);
std::string killedLine(std::string_view eventName, int32_t recordNumber);
std::string searchLine(std::string_view searchText);
std::string foundLine(std::string_view eventName, int32_t recordNumber);
std::string viewedLine(std::string_view eventName, int32_t recordNumber);
std::string downloadedLine(std::string_view eventsListFile, std::string_view protocol);
std::string localDownloadLine();
std::string copiedLine(std::string_view eventsListFile, std::string_view destination);
std::string unableToLocateLine(std::string_view eventsListFile);
std::string uploadedLine(std::string_view fileName);
// A transfer that did not run or whose program reported failure, with the reason for the sysop:
// "! Download failed: EVENTS.TXT via ZModem (sz ended with exit status 128)".
std::string downloadFailedLine(std::string_view eventsListFile, std::string_view protocol,
                               std::string_view why);
// "! Upload failed : AD.ANS via ZModem (rz could not be started: ...)"
std::string uploadFailedLine(std::string_view fileName, std::string_view protocol,
                             std::string_view why);

}  // namespace app::logs
