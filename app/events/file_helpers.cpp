// The presence test, the wildcard lookup and the block copy over the file layer.
#include "app/events/file_helpers.h"

#include <cctype>

#include "base/files.h"

namespace app::events {

namespace {

char folded(char c) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// DOS-style match of one name: "?" one character, "*" any run; letter case ignored.
bool wildcardMatch(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || folded(pattern[p]) == folded(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool fileIsPresent(std::string_view path) {
  return base::files::regularFileSize(path) > 0;
}

bool directoryHas(std::string_view pattern) {
  const size_t cut = pattern.find_last_of("\\/");
  const std::string_view dir =
      cut == std::string_view::npos ? std::string_view{} : pattern.substr(0, cut + 1);
  std::string_view name = cut == std::string_view::npos ? pattern : pattern.substr(cut + 1);
  if (name.size() >= 2 && name[1] == ':' && cut == std::string_view::npos) name.remove_prefix(2);
  const bool anyName = name == "*.*";
  for (const base::files::DirectoryEntry& entry : base::files::listDirectory(dir)) {
    if (anyName || wildcardMatch(name, entry.name)) return true;
  }
  return false;
}

void copyFile(std::string_view source, std::string_view destination) {
  constexpr size_t kBlock = 4096;
  const int64_t length = base::files::size(source);
  if (length == 0) base::files::writeAt(destination, 0, "");  // the destination is still opened
  for (int64_t at = 0; at < length;) {
    std::string block = base::files::readUpTo(source, at, kBlock);
    if (block.empty()) break;  // the source shrank while it was copied
    base::files::writeAt(destination, at, block);
    at += static_cast<int64_t>(block.size());
  }
}

}  // namespace app::events
