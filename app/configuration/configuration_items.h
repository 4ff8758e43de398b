// The calendar's items of the configuration file: read as free-format items from the lines after
// the framework's, checked, and what is derived from them (the RIP bulletin's path).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The calendar's items of the configuration file, read after the framework's lines.
struct CalendarSettings {
  int32_t accessSecurityLevel = 0;  // lowest level that may use the calendar
  int32_t editSecurityLevel = 0;    // lowest level that may add, edit and kill
  std::string ripOption{};          // "RIP" in any case: also write the RIP bulletin
  std::string ansiBulletinFile{};
  std::string asciiBulletinFile{};  // other BBS kinds only
  std::string bbsType{};            // "WC", "PCB" (any case) or another BBS
  std::string activityLogDirectory{};
  std::string eventsListOption{};  // "Y" in any case: write the events list
  std::string eventsListFile{};
  std::string eventsListHeaderFile{};
  std::string asciiBulletinFirstLine{};  // other BBS kinds only
  std::string bulletinLastLine{};        // other BBS kinds only
  std::string monthGridOption{};         // item 14, optional: "Y" offers the month at a glance
  std::string weekStartOption{};         // item 15, optional: "M..." (any case) starts at Monday
};

// Item 14 is "Y" (any case, blanks around it dropped): the menu offers M, the month at a glance.
bool monthGridOffered(const CalendarSettings& s);
// Item 15 begins with "M" (any case): the month's weeks start on Monday, else on Sunday.
bool weeksStartOnMonday(const CalendarSettings& s);

// The items of one line: each ends at a comma or at the line's end, leading blanks are
// skipped and trailing ones dropped; a text in double quotes is taken up to its closing quote
// (commas inside it included), and what follows the quote up to the next comma is ignored.
std::vector<std::string> itemsOfLine(std::string_view line);

// One item with the line of the file it came from.
struct ConfigItem {
  std::string text;
  size_t lineNumber;
};

// The items of the lines in order; `firstLineNumber` is the number of the first line in the file.
std::vector<ConfigItem> itemsOfLines(const std::vector<std::string>& lines, size_t firstLineNumber);

// The name of calendar item `number` (1 to 15: "the reserved item", "accessSecurityLevel" ...);
// empty for any other number.
std::string_view itemName(size_t number);

// The calendar's settings with how many items followed the last one read.
struct ItemsReading {
  CalendarSettings settings{};
  size_t extraItems = 0;
  size_t firstDefaulted = 0;  // the first item that took its default (0: every item was read)
};

// The value a local run takes for calendar item `number` (1 to 13) that its file lacks.
std::string_view defaultItem(size_t number);

// How the items are read.
struct ItemsReadingOptions {
  // A security level that is not a number is not thrown: its message is added here and the
  // level read as 0.
  std::vector<std::string>* levelProblems = nullptr;
  // The items after the file's last take their defaults instead of stopping (a local run).
  bool defaultsForMissing = false;
};

// Reads items 1 to 11 from the lines, and 12 and 13 when `bbsType` is neither "WC" nor "PCB".
// The optional items 14 and 15 follow the thirteen (for "WC" and "PCB" too, whose 12 and 13
// then stand in their places, unread); a file that ends before them leaves them empty.
// A missing item, or a security level that is not a whole number in the 32-bit range, throws
// DoorError (62 or 6) whose text names the item and its line in the file; `firstLineNumber` is
// the number of the first of `lines` in the file.
ItemsReading readCalendarItems(const std::vector<std::string>& lines, size_t firstLineNumber,
                               const ItemsReadingOptions& o = {});

// What a local run takes from the configuration file, which the framework has not read.
struct LocalConfiguration {
  std::string bbsName;  // line 2, trimmed ("" when the file has none)
  // The lines after the framework's four (six when the drop file named is GTUSER.BBS, whose
  // port and node follow them), and the number of the first of them.
  std::vector<std::string> calendarLines;
  size_t firstLineNumber = 5;
};
LocalConfiguration readLocalConfiguration(std::string_view configPath);

// The RIP bulletin beside the colour bulletin: its path up to and including the last ".",
// then "RIP" (just "RIP" when there is no "." at all).
std::string ripBulletinPath(std::string_view ansiBulletinFile);

}  // namespace app
