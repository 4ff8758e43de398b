// Texts of the activity-log lines.
#include "app/logs/activity_lines.h"

#include <algorithm>
#include <cmath>

#include "base/convert.h"
#include "base/dates.h"

namespace app::logs {

namespace {

// Builds the text of the activity-log lines and writes nothing itself: the result goes to
// writeLine, which adds the line end. Most functions put their text behind the shared six-blank
// indent through indented, while lastCheckLine carries the blanks inside its picture. Numbers
// enter plain-printed with their own blanks, trimmed or bare, and the spacing in the literals is
// matched to the form used.
const std::string kIndent(6, ' ');

std::string indented(std::string_view text) {
  return kIndent + std::string(text);
}

// The blanks come with the number: n(5) is " 5 ", so "[" and "]" around it give "[ 5 ]".
std::string n(int64_t v) {
  return base::plainNumber(v);
}

// A date serial as the whole number a 5-digit picture shows (rounded; not-a-number as 0).
int64_t wholeDays(double serial) {
  // Infinities end here too, so the clamp below sees just finite values.
  if (!std::isfinite(serial)) return 0;
  // The clamp keeps the value far inside int64_t, whose limit is about 9.2e18, so a damaged date
  // cannot overflow the conversion.
  return base::roundedHalfAway(std::min(std::max(serial, -1e15), 1e15));
}

}  // namespace

std::string separatorLine() {
  return indented(std::string(65, '\xF7'));
}

std::string doorBannerLine(std::string_view programTitle, std::string_view programVersion) {
  // Nothing is put between title and version, so the version must bring its own leading blank, as
  // " v2.2" does.
  return indented("> -=\xF0 " + std::string(programTitle) + std::string(programVersion) +
                  " \xF0=-");
}

std::string enteredLine(std::string_view userName, int32_t userRecordNumber,
                        const base::LocalTime& now) {
  // The picture's leading blank follows the one after "at", which gives the two blanks in "at
  // 7:30 PM".
  return indented("> " + std::string(userName) + " [" + n(userRecordNumber) + "] entered Door at " +
                  base::formatDate(base::nowSerial(now), " h:mm AM/PM"));
}

std::string lastCheckLine(double lastCheckDate, double today) {
  return base::usingPicture("      $ Last Check Date: #####    Today's Date: #####",
                            {wholeDays(lastCheckDate), wholeDays(today)});
}

std::string maintenanceLine() {
  return indented("$ Daily maintenance performed.");
}

std::string leftoversRemovedLine(int count) {
  return indented("$ Removed " + std::to_string(count) +
                  " temporary file(s) left by interrupted calls.");
}

std::string maintenanceFailedLine(int errorNumber) {
  return indented("! Daily maintenance failed (error " + std::to_string(errorNumber) +
                  "); the next call will try again.");
}

std::string deletedRecordLine(int32_t position, std::string_view eventName) {
  std::string out = indented("# Deleted Record #" + base::trimmedNumber(position));
  // Indent and "# Deleted Record #" take 24 characters, so a position of up to 10 digits fits
  // before the bracket in column 35.
  if (out.size() < 34) out.resize(34, ' ');
  return out + "[ " + base::trimRight(eventName) + " ]";
}

std::string inactivityLine() {
  return indented("+ Logged off for inactivity.");
}

std::string addedLine(std::string_view eventName, int32_t recordNumber) {
  // The name keeps its trailing blanks, so with 30-character fields "Record" starts in the same
  // column on each such line.
  return indented("* Added : " + std::string(eventName) + "       Record : " + n(recordNumber));
}

std::string editedLine(std::string_view eventName, int32_t recordNumber) {
  return indented("> Edited: " + std::string(eventName) + "     Record : " + n(recordNumber));
}

std::string killedLine(std::string_view eventName, int32_t recordNumber) {
  return indented("# Deleted : " + std::string(eventName) + "   Record #" + n(recordNumber));
}

std::string searchLine(std::string_view searchText) {
  return indented("> Search : [ " + base::toUpper(searchText) + " ]");
}

std::string foundLine(std::string_view eventName, int32_t recordNumber) {
  return indented("! Found: " + std::string(eventName) + "     Record #" + n(recordNumber));
}

std::string viewedLine(std::string_view eventName, int32_t recordNumber) {
  // n adds its blank to the one after "#", so record 7 reads "Record #  7 ".
  return indented("> Viewed: " + std::string(eventName) + "     Record # " + n(recordNumber));
}

std::string downloadedLine(std::string_view eventsListFile, std::string_view protocol) {
  return indented("* Downloaded: " + std::string(eventsListFile) + " via " + std::string(protocol));
}

std::string localDownloadLine() {
  return indented("* Local Download");
}

std::string copiedLine(std::string_view eventsListFile, std::string_view destination) {
  return indented("* Copied " + base::toUpper(eventsListFile) + " to " +
                  base::toUpper(destination));
}

std::string unableToLocateLine(std::string_view eventsListFile) {
  return indented("! Unable to locate " + std::string(eventsListFile));
}

std::string uploadedLine(std::string_view fileName) {
  return indented("# Uploaded : " + base::toUpper(fileName));
}

std::string downloadFailedLine(std::string_view eventsListFile, std::string_view protocol,
                               std::string_view why) {
  // The file name is written as passed, whereas uploadFailedLine puts its name in capitals.
  return indented("! Download failed: " + std::string(eventsListFile) + " via " +
                  std::string(protocol) + " (" + std::string(why) + ")");
}

std::string uploadFailedLine(std::string_view fileName, std::string_view protocol,
                             std::string_view why) {
  return indented("! Upload failed : " + base::toUpper(fileName) + " via " + std::string(protocol) +
                  " (" + std::string(why) + ")");
}

}  // namespace app::logs
