// Looking the caller up in SYSOP.CL, line by line, in fixed blocks.
#include "app/configuration/sysop_list.h"

#include <cstdint>
#include <string>

#include "base/convert.h"
#include "base/files.h"

namespace app {

namespace {

constexpr size_t kBlock = 64 * 1024;

}  // namespace

bool listsSysop(std::string_view listPath, std::string_view userName) {
  const std::string wanted = base::toUpper(userName);
  if (wanted.empty()) return false;  // a blank line never names a caller
  std::string line;      // the current line's start, at most one byte longer than the name
  bool afterCr = false;  // the last byte was a CR, so an LF right after it ends nothing
  auto lineMatches = [&] { return base::toUpper(line) == wanted; };
  for (int64_t offset = 0;; offset += static_cast<int64_t>(kBlock)) {
    const std::string block = base::files::readUpTo(listPath, offset, kBlock);
    for (char c : block) {
      if (c == '\n' && afterCr) {
        afterCr = false;
        continue;
      }
      afterCr = c == '\r';
      if (c == '\r' || c == '\n') {
        if (lineMatches()) return true;
        line.clear();
      } else if (line.size() <= wanted.size()) {
        line += c;
      }
    }
    if (block.size() < kBlock) break;
  }
  return lineMatches();
}

}  // namespace app
