// The pyte terminal for tests: the bytes go through files, the screen comes back on a pipe.
#include "tests/support/pyte_screen.h"

#include <cstdio>
#include <sstream>

#include "tests/support/temp_dir.h"

namespace testing_support {

namespace {

// argv: utf8 (0 or 1), then path, columns, rows for each batch. Prints the cursor, then the rows.
constexpr const char* kScript = R"(import sys
import pyte
args = sys.argv[1:]
utf8 = args[0] == "1"
screen = None
for i in range(1, len(args), 3):
    path, columns, rows = args[i], int(args[i + 1]), int(args[i + 2])
    if screen is None:
        screen = pyte.Screen(columns, rows)
        stream = pyte.ByteStream(screen)
        if not utf8:
            stream.select_other_charset("@")
    elif (screen.columns, screen.lines) != (columns, rows):
        screen.resize(rows, columns)
    with open(path, "rb") as f:
        stream.feed(f.read())
print(screen.cursor.y + 1, screen.cursor.x + 1)
for line in screen.display:
    print(line)
)";

}  // namespace

// All batches go to one interpreter run, so the same screen, with its cursor and modes, lives
// through them in order. Script and batches are files in `dir`, which is destroyed only on return,
// after the child has been waited for. On failure `error` is set and the rows stay empty.
TerminalScreen feedTerminal(const std::vector<TerminalFeed>& feeds, bool utf8) {
  TerminalScreen screen;
  TempDir dir;
  dir.write("screen.py", kScript);
  // A pipe gives Python no terminal to take an encoding from, so it is fixed here; otherwise
  // printing a row with line-drawing characters could fail under a plain C locale.
  std::string command =
      "PYTHONIOENCODING=utf-8 /usr/bin/python3 " + dir.file("screen.py") + (utf8 ? " 1" : " 0");
  for (size_t i = 0; i < feeds.size(); ++i) {
    const std::string name = "feed" + std::to_string(i);
    dir.write(name, feeds[i].bytes);
    // The script steps through its arguments in threes, so each batch must add exactly path,
    // columns and rows, in that order: the first at the default size adds "feed0" with its
    // directory, then 80 and 24.
    command += " " + dir.file(name) + " " + std::to_string(feeds[i].columns) + " " +
               std::to_string(feeds[i].rows);
  }
  // Joins standard error to the pipe, so a Python traceback ends up in `out` and from there in
  // `error`.
  command += " 2>&1";
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) {
    screen.error = "could not run /usr/bin/python3";
    return screen;
  }
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int status = ::pclose(p);
  if (status != 0) {
    screen.error = "pyte failed (install python3-pyte for /usr/bin/python3): " + out;
    return screen;
  }
  std::istringstream lines(out);
  std::string line;
  std::getline(lines, line);
  // The script's first line is the cursor, already counted from 1: "3 11" gives row 3, column 11.
  // It must be taken off before the loop, or it would become a screen row.
  std::istringstream(line) >> screen.cursorRow >> screen.cursorColumn;
  while (std::getline(lines, line)) screen.rows.push_back(line);
  return screen;
}

TerminalScreen feedTerminal(const std::string& bytes, int columns, int rows, bool utf8) {
  return feedTerminal({{.bytes = bytes, .columns = columns, .rows = rows}}, utf8);
}

}  // namespace testing_support
