// Reading the calendar's configuration items and deriving the RIP bulletin's path.
#include "app/configuration/configuration_items.h"

#include <cstdlib>

#include "base/convert.h"
#include "base/error.h"
#include "base/files.h"
#include "door/call/startup.h"
#include "door/screen/reverse_search.h"
#include "dropfiles/formats.h"

namespace app {

namespace {

// The configuration is a short text file; this bounds what a wrong path can pull in.
constexpr size_t kMaxConfigLines = 10000;

// Indexed by item number less one, so the order must match the numbers that readCalendarItems
// passes to take; a name out of place would put the wrong label in the error messages.
const char* const kItemNames[] = {
    "the reserved item", "accessSecurityLevel",  "editSecurityLevel",
    "ripOption",         "ansiBulletinFile",     "asciiBulletinFile",
    "bbsType",           "activityLogDirectory", "eventsListOption",
    "eventsListFile",    "eventsListHeaderFile", "asciiBulletinFirstLine",
    "bulletinLastLine",  "monthGridOption",      "weekStartOption",
};

// The items after the thirteen, which a file may leave out.
constexpr size_t kFirstOptionalItem = 14;

// What a local run takes for an item its file lacks; the README lists them.
const char* const kItemDefaults[] = {
    "0",
    "0",
    "0",
    "NONE",
    "EVENTS.ANS",
    "EVENTS.ASC",
    "OTHER",
    ".",
    "N",
    "EVENTS.TXT",
    "EVTHEAD.TXT",
    "Coming events",
    "Post your own events with Tidewell Calendar!",
};

std::string itemLabel(size_t number) {
  return "configuration item " + std::to_string(number) + " (" + std::string(itemName(number)) +
         ")";
}

// True when the text is a decimal number: a sign, digits with an optional fraction, and an
// optional exponent, nothing else.
bool isDecimalNumber(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  // Digits on both sides of the point are counted together, so "5." and ".5" pass while "", "+"
  // and "." do not.
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exponent = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++exponent;
    // An exponent letter needs at least one digit after it: "1e" and "1e+" are refused.
    if (exponent == 0) return false;
  }
  // Anything left over refuses the text, so "10 5" and "0x1F" are not numbers here.
  return i == s.size();
}

int32_t levelItem(const ConfigItem& item, size_t number) {
  std::string text = base::trim(item.text);
  // strtod knows only "e" as the decimal exponent letter, so "1D2" becomes "1e2" and reads as 100.
  for (char& c : text)
    if (c == 'd' || c == 'D') c = 'e';
  const std::string where = " on line " + std::to_string(item.lineNumber);
  // Checked before strtod, which would take "inf", "nan" and hexadecimal, and would quietly read 0
  // from a text that is no number.
  if (!isDecimalNumber(text))
    throw base::DoorError(base::kOverflow,
                          itemLabel(number) + where + " is not a number: \"" + item.text + "\"");
  try {
    return base::toInt32(std::strtod(text.c_str(), nullptr));
  } catch (const base::DoorError&) {
    // Thrown anew so that the message names the item, its line and the text as it stood in the
    // file.
    throw base::DoorError(base::kOverflow,
                          itemLabel(number) + where + " is out of range: \"" + item.text + "\"");
  }
}

}  // namespace

// A line always gives at least one item, empty for a blank line, and a comma at the end adds an
// empty one. For example, 10, "a,b" x, gives three items: 10, then a,b and then an empty text.
std::vector<std::string> itemsOfLine(std::string_view line) {
  std::vector<std::string> items;
  size_t i = 0;
  for (;;) {
    while (i < line.size() && line[i] == ' ') ++i;
    std::string item;
    if (i < line.size() && line[i] == '"') {
      size_t close = line.find('"', i + 1);
      // A quote that is never closed takes the rest of the line, commas included.
      if (close == std::string_view::npos) close = line.size();
      item = std::string(line.substr(i + 1, close - i - 1));
      // The search for the next comma starts at the closing quote, so commas inside the quotes do
      // not split the item and text after them is passed over.
      i = close;
    } else {
      size_t comma = line.find(',', i);
      if (comma == std::string_view::npos) comma = line.size();
      item = base::trimRight(line.substr(i, comma - i));
      i = comma;
    }
    items.push_back(std::move(item));
    size_t comma = line.find(',', i);
    if (comma == std::string_view::npos) return items;
    i = comma + 1;
  }
}

std::string_view itemName(size_t number) {
  constexpr size_t count = sizeof kItemNames / sizeof kItemNames[0];
  return number >= 1 && number <= count ? kItemNames[number - 1] : "";
}

// A blank line counts as one empty item and so moves the items after it along by one; items
// sharing a line carry the same line number.
std::vector<ConfigItem> itemsOfLines(const std::vector<std::string>& lines,
                                     size_t firstLineNumber) {
  std::vector<ConfigItem> items;
  for (size_t n = 0; n < lines.size(); ++n)
    for (std::string& text : itemsOfLine(lines[n]))
      items.push_back({std::move(text), firstLineNumber + n});
  return items;
}

std::string_view defaultItem(size_t number) {
  constexpr size_t count = sizeof kItemDefaults / sizeof kItemDefaults[0];
  return number >= 1 && number <= count ? kItemDefaults[number - 1] : "";
}

// Items are taken strictly in sequence through the cursor `next`. The number given to take only
// picks the label and the default, so the order of the calls decides which text lands in which
// setting.
ItemsReading readCalendarItems(const std::vector<std::string>& lines, size_t firstLineNumber,
                               const ItemsReadingOptions& o) {
  std::vector<ConfigItem> items = itemsOfLines(lines, firstLineNumber);
  size_t next = 0;
  ItemsReading r;
  // The reference points into `items`, which a later take may grow and reallocate; use or copy the
  // item before taking another.
  auto take = [&](size_t number) -> const ConfigItem& {
    if (next >= items.size() && o.defaultsForMissing) {
      // Only the first default is recorded; with defaults on, each item after it is missing too.
      if (r.firstDefaulted == 0) r.firstDefaulted = number;
      items.push_back({std::string(defaultItem(number)), 0});
    }
    if (next >= items.size()) {
      const size_t line = firstLineNumber + lines.size();
      throw base::DoorError(base::kInputPastEnd,
                            itemLabel(number) +
                                " is missing: the configuration file ends before line " +
                                std::to_string(line));
    }
    return items[next++];
  };

  CalendarSettings& s = r.settings;
  auto level = [&](size_t number) -> int32_t {
    const ConfigItem& item = take(number);
    if (!o.levelProblems) return levelItem(item, number);
    try {
      return levelItem(item, number);
    } catch (const base::DoorError& e) {
      o.levelProblems->push_back(e.what());
      return 0;
    }
  };
  // The reserved item's value is dropped, but it must be taken to bring the cursor to item 2.
  take(1);
  s.accessSecurityLevel = level(2);
  s.editSecurityLevel = level(3);
  s.ripOption = take(4).text;
  s.ansiBulletinFile = take(5).text;
  s.asciiBulletinFile = take(6).text;
  s.bbsType = take(7).text;
  s.activityLogDirectory = take(8).text;
  s.eventsListOption = take(9).text;
  s.eventsListFile = take(10).text;
  s.eventsListHeaderFile = take(11).text;
  const std::string kind = base::toUpper(s.bbsType);
  if (kind != "WC" && kind != "PCB") {
    s.asciiBulletinFirstLine = take(12).text;
    s.bulletinLastLine = take(13).text;
  }
  // The cursor is set to item 14 whether or not 12 and 13 were read, which for "WC" and "PCB"
  // steps over those two. Defaults fill the list to 13 at most, so they never reach this branch.
  if (items.size() >= kFirstOptionalItem) {
    next = kFirstOptionalItem - 1;
    s.monthGridOption = take(14).text;
    if (next < items.size()) s.weekStartOption = take(15).text;
  }
  // With 16 items this is 1. A "PCB" file of 12 items also gives 1, since its twelfth is left
  // unread.
  r.extraItems = items.size() - next;
  return r;
}

// The whole trimmed text must be "Y", so "yes" does not offer the grid; weeksStartOnMonday looks
// at the first letter alone.
bool monthGridOffered(const CalendarSettings& s) {
  return base::toUpper(base::trim(s.monthGridOption)) == "Y";
}

bool weeksStartOnMonday(const CalendarSettings& s) {
  const std::string start = base::toUpper(base::trim(s.weekStartOption));
  return !start.empty() && start[0] == 'M';
}

LocalConfiguration readLocalConfiguration(std::string_view configPath) {
  if (!base::files::exists(configPath))
    throw base::DoorError(base::kFileNotFound,
                          "the configuration file " + std::string(configPath) + " is missing");
  std::vector<std::string> lines = base::files::readLines(configPath, kMaxConfigLines);
  LocalConfiguration c;
  if (lines.size() >= 2) c.bbsName = base::trim(lines[1]);
  size_t skip = 4;
  if (!lines.empty() &&
      dropfiles::chooseKind(base::toUpper(base::trim(lines[0]))) == dropfiles::kGtuserBbs)
    skip = 6;
  // Keeps the start of the copy inside a short file: with three lines `skip` is 3, and no calendar
  // lines are left.
  if (skip > lines.size()) skip = lines.size();
  c.firstLineNumber = skip + 1;
  c.calendarLines.assign(lines.begin() + static_cast<std::ptrdiff_t>(skip), lines.end());
  return c;
}

// The position found counts from 1 and is 0 without a ".", so it serves as a length that includes
// the dot: "EVENTS.ANS" gives 7, hence "EVENTS." and then "EVENTS.RIP".
std::string ripBulletinPath(std::string_view ansiBulletinFile) {
  const int dot = door::reverseSearch(ansiBulletinFile, ".");
  return std::string(ansiBulletinFile.substr(0, static_cast<size_t>(dot))) + "RIP";
}

}  // namespace app
