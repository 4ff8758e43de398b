// Description wrapping and replace-all.
#include "app/events/text_helpers.h"

#include "base/convert.h"

namespace app::events {

WrappedLines wrapDescription(std::string_view text, size_t width) {
  WrappedLines lines;
  if (width == 0) return lines;
  // The trailing trim after the cut keeps a blank at the cut from ever ending a later chunk.
  const std::string cut = base::trimRight(base::trim(text).substr(0, 350));
  const std::string_view t = cut;
  // `start` is 1-based, as the line positions below: chunk L > 1 begins at character `start`.
  size_t start = 0;
  size_t l = 0;
  while (l < lines.size()) {
    ++l;
    const size_t begin = l == 1 ? 0 : start - 1;
    if (begin >= t.size()) break;
    const std::string_view chunk = l == 1 ? t.substr(0, width) : t.substr(begin);
    std::string& line = lines[l - 1];
    if (chunk.back() == ' ') {
      line = base::trim(chunk);
      start = width + 1;
      continue;
    }
    if (chunk.size() < width) {
      line = base::trim(chunk);
      break;
    }
    // The last blank within the width that has text before it.
    const size_t firstText = chunk.find_first_not_of(' ');
    size_t k = width;
    while (k > 0 && !(chunk[k - 1] == ' ' && firstText < k - 1)) --k;
    if (k > 0) {
      line = base::trim(chunk.substr(0, k));
      start += k;
      continue;
    }
    // No place to break: cut the word at the width and carry the rest.
    line = base::trim(chunk.substr(0, width));
    if (line.empty()) {
      // Only blanks within the width: skip them and fill this line again.
      start = begin + firstText + 1;
      --l;
      continue;
    }
    start = begin + width + 1;
  }
  return lines;
}

std::string replaceAll(std::string_view text, std::string_view find, std::string_view with) {
  std::string out(text);
  if (find.empty()) return out;
  if (with.find(find) != std::string_view::npos) {
    std::string once;
    size_t at = 0;
    for (size_t hit; (hit = out.find(find, at)) != std::string::npos; at = hit + find.size())
      once.append(out, at, hit - at).append(with);
    return once.append(out, at, std::string::npos);
  }
  for (size_t hit; (hit = out.find(find)) != std::string::npos;)
    out.replace(hit, find.size(), with);
  return out;
}

std::string fieldText(std::string_view text, size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

}  // namespace app::events
