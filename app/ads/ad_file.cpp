// An event's ANSI ad file in the ads directory.
#include "app/ads/ad_file.h"

#include "app/events/file_helpers.h"
#include "base/convert.h"
#include "base/files.h"

namespace app::events {

// Links an event record to its ad on disk, checking the name before any path is built, so that the
// presence test, which deletes empty files, stays inside the ads directory.
bool plainAdName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // Unsigned, so bytes from 0x80 up are not taken for control characters.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f || c == '\\' || c == '/' || c == ':') return false;
  return true;
}

bool adFilePresent(const EventsPaths& paths, const EventRecord& r) {
  if (!plainAdName(base::trim(r.adFileName))) return false;
  return fileIsPresent(adFilePath(paths, r));
}

std::unordered_set<std::string> adDirectoryNames(const EventsPaths& paths) {
  std::unordered_set<std::string> names;
  for (const base::files::DirectoryEntry& e : base::files::listDirectory(paths.adsDirectory))
    if (e.regularFile) names.insert(base::toUpper(e.name));
  return names;
}

}  // namespace app::events
