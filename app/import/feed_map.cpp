// The feed map's lines: fields separated by tabs, tabs, line ends and backslashes escaped.
#include "app/import/feed_map.h"

#include <cstdio>

#include "app/events/event_owner.h"
#include "app/import/feed_text.h"
#include "base/convert.h"
#include "base/files.h"

namespace app::importing {

namespace {

// The first line. Version 1 maps have no key field: their entries are known by the poster name.
constexpr std::string_view kHeader = "TIDEWELL FEED MAP 2";
constexpr std::string_view kHeaderOne = "TIDEWELL FEED MAP 1";

// The output holds no raw tab, CR or LF, so split and the line reader can't mistake field content
// for a separator. Bytes from 0x80 up pass unchanged, which keeps UTF-8 and CP437 text intact.
std::string escaped(std::string_view s) {
  std::string out;
  // The byte must be unsigned: as a signed char, 0x82 would be negative and count as a control
  // below.
  for (unsigned char c : s) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c < 0x20 || c == 0x7f) {
      // Four characters and the terminating null: a tab becomes \x09.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Reverses escaped. A backslash that starts neither a doubled backslash nor \x with two more
// characters gives nullopt.
std::optional<std::string> unescaped(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
    } else if (i + 1 < s.size() && s[i + 1] == '\\') {
      out += '\\';
      ++i;
    } else if (i + 3 < s.size() && s[i + 1] == 'x') {
      // Throws when no hex digit can be read; entryOf catches that and drops the line.
      const int v = std::stoi(std::string(s.substr(i + 2, 2)), nullptr, 16);
      out += static_cast<char>(v);
      i += 3;
    } else {
      return std::nullopt;
    }
  }
  return out;
}

// Empty fields are kept, including one after a last tab, so an entry without a URL still counts
// its full number of fields.
std::vector<std::string> split(std::string_view line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    fields.emplace_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

// A line of a version 2 map, or of a version 1 map (`keyed` false: no key field).
std::optional<FeedEntry> entryOf(std::string_view line, bool keyed) {
  std::vector<std::string> f = split(line);
  // An empty key in front turns the seven fields of version 1 into the eight of version 2, so the
  // positions below serve both. importFeed matches such an entry by its poster name.
  if (!keyed) f.insert(f.begin(), std::string());
  if (f.size() != 8) return std::nullopt;
  FeedEntry e;
  try {
    std::optional<std::string> texts[6];
    // Where the escaped texts stand in the line; fields 4 and 5, the record number and the date,
    // are parsed as numbers instead.
    const size_t at[6] = {0, 1, 2, 3, 6, 7};
    for (size_t i = 0; i < 6; ++i) {
      texts[i] = unescaped(f[at[i]]);
      if (!texts[i]) return std::nullopt;
    }
    e.key = *texts[0];
    e.feed = *texts[1];
    e.uid = *texts[2];
    e.occurrence = *texts[3];
    e.recordNumber = static_cast<int16_t>(std::stoi(f[4]));
    e.datePosted = std::stod(f[5]);
    e.adFileName = *texts[4];
    e.url = *texts[5];
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return e;
}

}  // namespace

std::string feedMapPath(const events::EventsPaths& paths) {
  return paths.usersDirectory + "\\TIDWEL.FED";
}

std::vector<FeedEntry> feedMapEntries(std::string_view text) {
  std::vector<FeedEntry> entries;
  const std::vector<std::string> lines = base::files::splitLines(text);
  if (lines.empty()) return entries;
  // Any first line other than the version 1 header is read as version 2; the line itself never
  // becomes an entry.
  const bool keyed = lines[0] != kHeaderOne;
  entries.reserve(lines.size() - 1);
  for (size_t i = 1; i < lines.size(); ++i)
    if (std::optional<FeedEntry> e = entryOf(lines[i], keyed)) entries.push_back(std::move(*e));
  return entries;
}

std::vector<FeedEntry> readFeedMap(const events::EventsPaths& paths) {
  const std::string path = feedMapPath(paths);
  if (!base::files::exists(path)) return {};
  return feedMapEntries(base::files::readAll(path));
}

// Always writes the version 2 header, so a version 1 map differs from its new text and importFeed,
// which compares the two, rewrites it.
std::string feedMapText(const std::vector<FeedEntry>& entries) {
  std::string text(kHeader);
  text += "\r\n";
  for (const FeedEntry& e : entries) {
    char date[32];
    // Seventeen significant digits bring a double back exactly, and namesRecord compares the date
    // with ==; fewer digits could cut an entry off from its record.
    std::snprintf(date, sizeof date, "%.17g", e.datePosted);
    text += escaped(e.key) + "\t" + escaped(e.feed) + "\t" + escaped(e.uid) + "\t" +
            escaped(e.occurrence) + "\t" + std::to_string(e.recordNumber) + "\t" + date + "\t" +
            escaped(e.adFileName) + "\t" + escaped(e.url) + "\r\n";
  }
  return text;
}

void writeFeedMap(const events::EventsPaths& paths, const std::vector<FeedEntry>& entries) {
  base::files::writeAll(feedMapPath(paths), feedMapText(entries));
}

// Cuts spaces only. The view points into the caller's text and must not outlive it.
std::string_view withoutTrailingBlanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The date and name test must agree with identityKey in the importer, whose index looks records up
// by the same two values before asking here. Number 0 matches any record number, and -12 matches
// record 12.
bool namesRecord(const FeedEntry& entry, const events::EventRecord& r) {
  return r.datePosted == entry.datePosted &&
         withoutTrailingBlanks(r.adFileName) == withoutTrailingBlanks(entry.adFileName) &&
         (entry.recordNumber == 0 || entry.recordNumber == r.recordNumber ||
          entry.recordNumber == -r.recordNumber);
}

// Reads and parses the whole map on each call, and returns the first entry that names the record.
std::optional<FeedEntry> feedOrigin(const events::EventsPaths& paths,
                                    const events::EventRecord& r) {
  for (FeedEntry& e : readFeedMap(paths))
    if (namesRecord(e, r)) return std::move(e);
  return std::nullopt;
}

bool mayChangeEvent(const events::EventsPaths& paths, const dropfiles::Caller& caller,
                    const events::EventRecord& r) {
  if (!events::mayChangeEvent(caller, r)) return false;
  // The map is read only for a caller who passed the owner check and has no sysop privilege.
  return caller.sysopPrivilege || !feedOrigin(paths, r).has_value();
}

std::string originText(const FeedEntry& entry) {
  std::string text = "the " + base::trimRight(entry.feed) + " calendar";
  // The feed name is stored as CP437 already; only the URL needs converting.
  const std::string url = cp437Of(entry.url);
  if (!url.empty()) text += ", " + url;
  return text;
}

}  // namespace app::importing
