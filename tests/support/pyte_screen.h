// An independent terminal for tests: bytes fed to a pyte screen (Debian's python3-pyte, run by
// /usr/bin/python3), and the rows and cursor it ends with.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// One batch of bytes for the terminal, at a size: a size that differs from the batch before
// resizes the terminal first, as a window resized between two draws.
struct TerminalFeed {
  std::string bytes;
  int columns = 80;
  int rows = 24;
};

// What the terminal shows: each row as text (blanks kept to the full width), and the cursor.
struct TerminalScreen {
  std::vector<std::string> rows;
  int cursorRow = 0;  // 1-based
  int cursorColumn = 0;
  std::string error;  // set when pyte could not be run
};

// Feeds the batches in order. `utf8` decodes the bytes as UTF-8 (the local console's renderer);
// otherwise each byte is one character (what a caller's terminal gets).
TerminalScreen feedTerminal(const std::vector<TerminalFeed>& feeds, bool utf8 = false);

// Shorthand for one batch.
TerminalScreen feedTerminal(const std::string& bytes, int columns, int rows, bool utf8 = false);

}  // namespace testing_support
