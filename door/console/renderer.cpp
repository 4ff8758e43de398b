// The console's terminal sink: draws the 25-row grid on a real terminal in UTF-8 with 16-colour
// SGR, only the cells that changed since the last pass.
#include "door/console/renderer.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "door/console/attribute.h"
#include "door/console/cp437.h"

namespace door {

namespace {

void appendMove(std::string& out, int row, int col) {
  out += "\x1b[";
  out += std::to_string(row);
  out += ';';
  out += std::to_string(col);
  out += 'H';
}

// The full pen for an attribute: bright foregrounds as 90-97, blink as 5.
void appendPen(std::string& out, uint8_t attr) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  out += "\x1b[0;";
  if (attr & 0x80) out += "5;";
  out += std::to_string((fg & 8 ? 90 : 30) + kAnsiPcColour[fg & 7]);
  out += ';';
  out += std::to_string(40 + kAnsiPcColour[bg]);
  out += 'm';
}

// Writes everything, riding out interrupted calls and a full terminal buffer for a bounded time.
bool writeAll(int fd, std::string_view bytes) {
  constexpr int kMaxStalls = 50;  // 50 x 100 ms: a terminal that takes nothing for 5 s is gone
  int stalls = 0;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      stalls = 0;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && ++stalls <= kMaxStalls) {
      struct pollfd p {
        fd, POLLOUT, 0
      };
      ::poll(&p, 1, 100);
      continue;
    }
    return false;
  }
  return true;
}

class TerminalRenderer final : public Renderer {
 public:
  explicit TerminalRenderer(int fd) : fd_(fd) {}

  void render(const Console& console) override {
    if (drawn_ && console.generation() == generation_) return;
    std::string out;
    if (!drawn_) out = "\x1b[0m\x1b[H\x1b[2J";
    out += renderDiff(drawn_ ? &last_ : nullptr, console);
    const int rung = console.bells() - bells_;
    if (rung > 0) out.append(static_cast<size_t>(std::min(rung, 3)), '\a');
    bells_ = console.bells();
    last_ = console.cells();
    generation_ = console.generation();
    // After a failed write the terminal's contents are unknown: redraw everything next time.
    drawn_ = writeAll(fd_, out);
    everDrawn_ = everDrawn_ || drawn_;
  }

  void invalidate() override { drawn_ = false; }

  void finish() override {
    if (!everDrawn_) return;
    writeAll(fd_, "\x1b[0m\x1b[?25h\x1b[25;1H\r\n");
    drawn_ = false;
  }

 private:
  int fd_;
  bool drawn_ = false;
  bool everDrawn_ = false;
  ScreenCells last_{};
  uint64_t generation_ = 0;
  int bells_ = 0;
};

}  // namespace

std::string renderDiff(const ScreenCells* previous, const Console& next) {
  std::string out;
  const ScreenCells& cells = next.cells();
  int pen = -1;
  int atRow = -1;
  int atCol = -1;
  for (int row = 1; row <= kConsoleRows; ++row) {
    for (int col = 1; col <= kConsoleCols; ++col) {
      const size_t i = static_cast<size_t>((row - 1) * kConsoleCols + (col - 1));
      const Cell cell = cells[i];
      if (previous && (*previous)[i] == cell) continue;
      if (row != atRow || col != atCol) appendMove(out, row, col);
      if (cell.attr != pen) {
        appendPen(out, cell.attr);
        pen = cell.attr;
      }
      appendUtf8(out, cp437ToUnicode(cell.ch));
      atRow = row;
      atCol = col + 1;
      if (col == kConsoleCols) atRow = -1;  // the terminal may wrap or not: position again
    }
  }
  appendMove(out, next.row(), next.col());
  out += next.cursorVisible() ? "\x1b[?25h" : "\x1b[?25l";
  return out;
}

std::unique_ptr<Renderer> makeTerminalRenderer(int fd) {
  return std::make_unique<TerminalRenderer>(fd);
}

}  // namespace door
