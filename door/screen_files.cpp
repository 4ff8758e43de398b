// Screen files and pause prompts: the two prompts on the caller's row 23, text screen files in
// 21-line pages and raw pictures sent in blocks (which may use all 25 console rows).
#include "door/screen_files.h"

#include <string>
#include <vector>

#include "base/convert.h"
#include "base/files.h"
#include "door/console/attribute.h"
#include "door/error_trap.h"
#include "door/line/caller_line.h"
#include "door/output/output.h"
#include "door/read_input.h"

namespace door {

namespace {

constexpr size_t kPageLines = 21;
constexpr size_t kSendBlock = 256;  // what a picture sends between looks for a key
// A screen file beyond this is shown only up to here.
constexpr size_t kMaxScreenFileBytes = 1 << 20;

void fileNotFound(Door& d) {
  newLines(d, 1);
  showText(d, "File not found!", {.fg = 12, .beep = true, .newLine = true, .centre = true});
  delaySeconds(d, 2);
}

// A screen file is a regular file, reached through a link only when the link stays in its
// folder; a FIFO, a device or a folder in its place is not found.
bool screenFileThere(const std::string& path) {
  return base::files::regularFileSize(path) >= 0;
}

// The file's bytes, at most kMaxScreenFileBytes of them, under the screen-file trap.
std::string readScreenFile(Door& d, const std::string& path) {
  return trapErrors(
      d,
      [&] {
        d.st.location = kLocScreenFile;
        return base::files::readUpTo(path, 0, kMaxScreenFileBytes);
      },
      true);
}

// True when a line moves the cursor without a count, which only an ANSI animation does.
bool movesCursor(const std::string& line) {
  const std::string upper = base::toUpper(line);
  for (const char* motion : {"\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D", "\x1b[S"})
    if (upper.find(motion) != std::string::npos) return true;
  return false;
}

int16_t clampRow(size_t row) {
  return static_cast<int16_t>(row > kTextRows ? kTextRows : row);
}

void showAnimation(Door& d, const std::vector<std::string>& lines) {
  size_t size = 0;
  for (const std::string& line : lines) size += line.size();
  std::string text;
  text.reserve(size);
  for (const std::string& line : lines) text += line;
  writeBothScreens(d, text, std::string_view("\0", 1), "\r\n");
  d.st.cursorRow = clampRow(lines.size());
}

void showLines(Door& d, const std::vector<std::string>& lines) {
  size_t shown = 0;
  for (const std::string& line : lines) {
    if (d.caller.localDisplay) d.console.setAttr(kWhiteOnBlack);
    writeBothScreens(d, line, std::string_view("\0\r\n", 3), "\r\n");
    d.st.cursorRow = clampRow(static_cast<size_t>(d.st.cursorRow) + 1);
    d.st.cursorColumn = 1;
    if (++shown % kPageLines == 0) {
      pauseOrExitPrompt(d);
      if (base::toUpper(d.st.inputText) == "E") return;
      clearScreen(d, kBlackScreen);
    }
  }
}

// A key that stops a picture: the caller's Q, X or blank, or any key of the sysop's.
bool keyStopsPicture(Door& d) {
  if (!d.caller.localMode && callerByteWaiting(d)) {
    const char key = static_cast<char>(d.platform.line->readChar());
    if (key == 'Q' || key == 'q' || key == 'X' || key == 'x' || key == ' ') return true;
  }
  return !d.platform.keyboard->poll().empty();
}

}  // namespace

void showTextFile(Door& d, std::string_view pathText, int16_t pauseAtEnd) {
  const std::string path = base::trim(pathText);
  // The screen is cleared either way: what is drawn next expects it empty.
  clearScreen(d, kBlackScreen);
  if (!screenFileThere(path)) {
    fileNotFound(d);
    return;
  }
  const std::vector<std::string> lines = base::files::splitLines(readScreenFile(d, path));
  bool animation = false;
  for (const std::string& line : lines) {
    if (movesCursor(line)) {
      animation = true;
      break;
    }
  }
  if (animation) {
    showAnimation(d, lines);
  } else {
    showLines(d, lines);
  }
  if (pauseAtEnd == 1) pausePrompt(d);
}

void sendFile(Door& d, std::string_view pathText, int16_t pauseAtEnd, int16_t uninterruptible) {
  const std::string path = base::trim(pathText);
  if (!screenFileThere(path)) {
    fileNotFound(d);
    return;
  }
  const std::string bytes = readScreenFile(d, path);
  d.console.setFullScreen(true);
  // Block by block, each sent whole, so that a key is looked for every kSendBlock bytes on every
  // line: one that takes everything at once (a socket) as on one that takes a little.
  const std::string_view rest = bytes;
  for (size_t at = 0; at < rest.size(); at += kSendBlock) {
    if (uninterruptible == 0 && keyStopsPicture(d)) break;
    const std::string_view block = rest.substr(at, kSendBlock);
    for (size_t sent = 0; sent < block.size();) sent += writeBothScreensAsTaken(d, block.substr(sent));
  }
  d.console.setFullScreen(false);
  if (pauseAtEnd == 1) pausePrompt(d);
}

}  // namespace door
