// Text drop files as bytes: line splitting with its bounds, the short-file refusal and the
// shape-keeping join.
#include "dropfiles/drop_text.h"

#include "base/convert.h"
#include "base/error.h"

namespace dropfiles {

namespace {

// The values index the seen array in splitDropText.
enum Ending { kCrLf, kLf, kCr };

}  // namespace

DropText splitDropText(std::string_view bytes, std::string_view fileName) {
  DropText t;
  bool seen[3] = {false, false, false};
  size_t i = 0;
  // A closing line ending adds no empty line after it: "a" with one ending is one line, with two
  // it is two. Empty input gives no lines.
  while (i < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", i);
    if (end == std::string_view::npos) end = bytes.size();
    // The ending is not counted, and the test comes before the copy: 4096 bytes pass, 4097 refuse
    // the file.
    if (end - i > kMaxLineBytes)
      throw base::DoorError(base::kLineBufferOverflow, std::string(fileName) +
                                                           " has a line of more than " +
                                                           std::to_string(kMaxLineBytes) +
                                                           " bytes: refused, and left as it is");
    t.lines.emplace_back(bytes.substr(i, end - i));
    if (end == bytes.size()) break;
    // CR LF must be taken as one ending, or each such line would be followed by a false blank one
    // and shift all later line numbers. The bound check covers a CR as the last byte.
    if (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') {
      seen[kCrLf] = true;
      ++end;
    } else {
      seen[bytes[end] == '\n' ? kLf : kCr] = true;
    }
    i = end + 1;
  }
  const int kinds = seen[kCrLf] + seen[kLf] + seen[kCr];
  t.ending = kinds == 1 && seen[kLf] ? "\n" : kinds == 1 && seen[kCr] ? "\r" : "\r\n";
  return t;
}

std::string lineAt(const DropText& t, size_t n) {
  return base::trim(rawLineAt(t, n));
}

std::string rawLineAt(const DropText& t, size_t n) {
  // Testing n against 1 first keeps n - 1 from wrapping round when n is 0.
  return n >= 1 && n <= t.lines.size() ? t.lines[n - 1] : std::string();
}

void requireCaller(const DropText& t, std::string_view fileName, size_t needed, size_t nameLine) {
  if (t.lines.size() >= needed && !lineAt(t, nameLine).empty()) return;
  throw base::DoorError(
      base::kInputPastEnd,
      std::string(fileName) + " is empty or cut short (" + std::to_string(t.lines.size()) +
          " lines; the name, security level and time left need " + std::to_string(needed) +
          (lineAt(t, nameLine).empty() ? ", and a name" : "") + "): refused, and left as it is");
}

void keepShape(Caller& c, const DropText& t, size_t known) {
  c.lineEnding = t.ending;
  c.linesRead = static_cast<int32_t>(t.lines.size());
  // The start is capped at the line count so the iterator can't pass the end: with 36 known, 40
  // lines keep the last 4 and 20 lines keep none.
  c.linesPastKnown.assign(t.lines.begin() + static_cast<std::ptrdiff_t>(
                                                t.lines.size() > known ? known : t.lines.size()),
                          t.lines.end());
}

std::string joinDropText(const Caller& c, const std::vector<std::string>& lines, size_t count) {
  // The count shortens the output only when no extra lines were kept; cutting known lines ahead of
  // them would move the extras up to the wrong line numbers.
  const size_t written = c.linesPastKnown.empty() && count < lines.size() ? count : lines.size();
  std::string out;
  for (size_t i = 0; i < written; ++i) out += lines[i] + c.lineEnding;
  if (written == lines.size())
    for (const std::string& l : c.linesPastKnown) out += l + c.lineEnding;
  return out;
}

}  // namespace dropfiles
