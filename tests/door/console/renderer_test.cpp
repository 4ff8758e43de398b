// Tests of the console's terminal sink: the CP437 table, the pure grid diff and the renderer on
// a pipe, checked by replaying the bytes into a small independent terminal model.
#include "door/console/renderer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "door/output/output.h"
#include "door/status_rows.h"
#include "serial/charset/cp437.h"
#include "serial/signals.h"
#include "tests/support/door_fixture.h"
#include "tests/support/pyte_screen.h"

namespace door {
namespace {

// A minimal terminal: CUP, SGR (0, 5, 30-37, 90-97, 40-47), ED 2, DECTCEM and UTF-8 text, with
// code points mapped back to CP437 through an inverse of the table.
struct TerminalModel {
  ScreenCells cells{};
  int row = 1, col = 1;
  // The pen has the same layout as a cell's attribute, so drawn cells compare directly with the
  // console's.
  uint8_t pen = 0x07;
  bool visible = true;
  int bells = 0;
  std::map<char32_t, uint8_t> back;

  TerminalModel() {
    // Byte 0 is left out because the table shows it as a space; with it included, a blank would
    // map back to 0 instead of 32. The one-to-one test below covers the remaining 255 bytes.
    for (int b = 255; b >= 1; --b)
      back[serial::cp437ToUnicode(static_cast<uint8_t>(b))] = static_cast<uint8_t>(b);
  }

  // The cursor, pen and cells carry over between calls, so a diff can be fed on top of a full
  // draw. A sequence has to be complete within one call. A failing ASSERT leaves this function but
  // not the test that called it.
  void feed(const std::string& s) {
    // The table swaps the red and blue bits: ANSI 1 is PC 4, 3 is 6, and the reverse.
    static constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    size_t i = 0;
    while (i < s.size()) {
      const auto c = static_cast<unsigned char>(s[i]);
      if (c == 0x1b) {
        ASSERT_LT(i + 1, s.size());
        ASSERT_EQ(s[i + 1], '[');
        size_t j = i + 2;
        bool priv = false;
        if (s[j] == '?') {
          priv = true;
          ++j;
        }
        // One 0 is there from the start, so a sequence without numbers reads as parameter 0. "3;5"
        // grows from 0 to 3, then 3,0 and at last 3,5.
        std::vector<int> ps(1, 0);
        while (j < s.size() && (isdigit(static_cast<unsigned char>(s[j])) || s[j] == ';')) {
          if (s[j] == ';')
            ps.push_back(0);
          else
            ps.back() = ps.back() * 10 + (s[j] - '0');
          ++j;
        }
        // At the end of the string s[j] reads as NUL, so a sequence cut short leaves the digit
        // loop and fails here.
        ASSERT_LT(j, s.size());
        const char f = s[j];
        if (priv) {
          ASSERT_EQ(ps[0], 25);
          visible = f == 'h';
        } else if (f == 'H') {
          // A bare ESC [ H leaves the row at 0, so a position with numbers has to follow before
          // text is drawn, or the grid check below fails.
          row = ps[0];
          col = ps.size() > 1 ? ps[1] : 1;
        } else if (f == 'J') {
          cells.fill(Cell{' ', 0x07});
        } else if (f == 'm') {
          // The pen is taken apart, changed parameter by parameter and put together again. 0;91;40
          // resets, then sets the foreground to 8 + 4, giving 0x0C. Brightness comes from 90-97,
          // so 30-37 turns it off.
          int fg = pen & 0x0F, bg = (pen >> 4) & 7;
          bool blink = pen & 0x80;
          for (int p : ps) {
            if (p == 0)
              fg = 7, bg = 0, blink = false;
            else if (p == 5)
              blink = true;
            else if (p >= 30 && p <= 37)
              fg = kAnsiToPc[p - 30];
            else if (p >= 90 && p <= 97)
              fg = 8 + kAnsiToPc[p - 90];
            else if (p >= 40 && p <= 47)
              bg = kAnsiToPc[p - 40];
            else
              ADD_FAILURE() << "unexpected SGR " << p;
          }
          pen = static_cast<uint8_t>((blink ? 0x80 : 0) | (bg << 4) | fg);
        } else {
          ADD_FAILURE() << "unexpected final " << f;
        }
        i = j + 1;
        continue;
      }
      if (c == '\a') {
        ++bells;
        ++i;
        continue;
      }
      char32_t cp = c;
      int extra = 0;
      // The first byte tells how many follow: two from 0xE0 up, one from 0xC0 up. E2 95 94 becomes
      // 2, then 0x95, then 0x2554.
      if (c >= 0xE0)
        cp = c & 0x0F, extra = 2;
      else if (c >= 0xC0)
        cp = c & 0x1F, extra = 1;
      for (int k = 1; k <= extra; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
      i += 1 + extra;
      ASSERT_TRUE(back.count(cp)) << "code point " << static_cast<int>(cp);
      // The model does not wrap. After column 80 the column is 81, so the renderer has to send a
      // new position for the next row or fail here.
      ASSERT_TRUE(row >= 1 && row <= kConsoleRows && col >= 1 && col <= kConsoleCols)
          << "text drawn off the grid at " << row << "," << col;
      cells[static_cast<size_t>((row - 1) * kConsoleCols + col - 1)] = Cell{back[cp], pen};
      ++col;
    }
  }
};

void paintSample(Console& c) {
  c.write(
      "\x1b[1;33;44m\xC9\xCD\xCD\xBB Tidewell \x1b[0;31;47m\xB0\xB1\xB2\xDB\x1b[5;32;40m blink");
  // "corner" fills columns 75 to 80 and "!" wraps, which scrolls the text rows. The word ends on
  // row 22 and "!" at the start of row 23.
  c.write("\x1b[23;75H\x1b[1;36;45mcorner!");  // wraps at the bottom and scrolls
  // Byte 1 is a picture in CP437 but a control code to a terminal, so it has to go out as its
  // Unicode character.
  c.put(25, 80, Cell{0x01, 0x4F});
  c.put(24, 1, Cell{0xE0, 0x70});
}

TEST(RendererTest, Cp437TableIsOneToOneAboveNul) {
  EXPECT_EQ(serial::cp437ToUnicode('A'), U'A');
  EXPECT_EQ(serial::cp437ToUnicode(0xC9), U'\u2554');
  EXPECT_EQ(serial::cp437ToUnicode(0xDB), U'\u2588');
  EXPECT_EQ(serial::cp437ToUnicode(0xB0), U'\u2591');
  EXPECT_EQ(serial::cp437ToUnicode(0x01), U'\u263A');
  EXPECT_EQ(serial::cp437ToUnicode(0x7F), U'\u2302');
  EXPECT_EQ(serial::cp437ToUnicode(0xE1), U'\u00DF');
  EXPECT_EQ(serial::cp437ToUnicode(0x00), U' ');
  std::set<char32_t> seen;
  // TerminalModel turns code points back into bytes, which works only if no two bytes share one.
  // The range check keeps out the control codes below 0x20, 0x7F and 0x80 to 0x9F.
  for (int b = 1; b < 256; ++b) {
    const char32_t u = serial::cp437ToUnicode(static_cast<uint8_t>(b));
    EXPECT_TRUE(seen.insert(u).second) << b;
    EXPECT_TRUE(u >= 0x20 && u != 0x7F && (u < 0x80 || u >= 0xA0))
        << b;  // nothing a terminal acts on
  }
}

TEST(RendererTest, AFullDrawReproducesTheGridAndTheCursor) {
  Console c;
  paintSample(c);
  c.write("\x1b[7;12H\x1b[?25l");
  TerminalModel t;
  // A null previous grid means that nothing is known about the terminal, so the whole grid is
  // drawn. The cursor is placed after the cells, which is why it can be checked at 7,12.
  t.feed(renderDiff(nullptr, c));
  EXPECT_TRUE(t.cells == c.cells());
  EXPECT_EQ(t.row, 7);
  EXPECT_EQ(t.col, 12);
  EXPECT_FALSE(t.visible);
}

TEST(RendererTest, ADiffDrawsOnlyTheChangedCells) {
  Console c;
  paintSample(c);
  // The sample leaves blink on. Without this reset it would carry into Z, and the expected bytes
  // would need a 5.
  c.write("\x1b[0m");
  // This is a copy, so the writes that follow change the console but not the state to compare
  // with.
  const ScreenCells before = c.cells();
  c.write("\x1b[3;5H\x1b[1;31;40mZ");
  // One changed cell costs a position, a full pen starting with 0, the character, and the cursor's
  // final place and visibility. Bright red is sent as 91, not as bold.
  EXPECT_EQ(renderDiff(&before, c), "\x1b[3;5H\x1b[0;91;40mZ\x1b[3;6H\x1b[?25h");

  // Neighbouring cells share one move and one pen; a new row needs a new move.
  const ScreenCells before2 = c.cells();
  // a and b fill columns 79 and 80; c and d wrap to row 5 in another colour, so they need both a
  // new position and a new pen.
  c.write("\x1b[4;79Hab\x1b[0;34mcd");
  EXPECT_EQ(renderDiff(&before2, c),
            "\x1b[4;79H\x1b[0;91;40mab\x1b[5;1H\x1b[0;34;40mcd\x1b[5;3H\x1b[?25h");

  TerminalModel t;
  t.feed(renderDiff(nullptr, c));
  const ScreenCells before3 = c.cells();
  // Erasing the line changes only the colour of its blank cells, so the diff has to compare
  // attributes as well as characters.
  c.write("\x1b[0;35;43m\x1b[10;1H\x1b[K\x1b[12;40Hmiddle\x1b[5;33;41m\xDB");
  c.put(25, 1, Cell{'s', 0xF0});
  t.feed(renderDiff(&before3, c));
  EXPECT_TRUE(t.cells == c.cells());
  EXPECT_EQ(renderDiff(&before3, c).find("\x1b[11;"), std::string::npos);  // row 11 unchanged
}

class PipeTerminal : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::pipe(fds_), 0);
    // The write end stays open, so a blocking read would wait for good once the pipe is empty.
    // This way the read fails and drain() returns what it has.
    ASSERT_EQ(::fcntl(fds_[0], F_SETFL, O_NONBLOCK), 0);
  }
  void TearDown() override {
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  std::string drain() {
    std::string out;
    char buf[4096];
    for (;;) {
      const ssize_t n = ::read(fds_[0], buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
    }
    return out;
  }
  int fds_[2] = {-1, -1};
};

TEST_F(PipeTerminal, RendersOnceClearsFirstAndSkipsIdlePasses) {
  Console c;
  paintSample(c);
  auto r = makeTerminalRenderer(fds_[1]);
  r->render(c);
  const std::string first = drain();
  // What was on the terminal before is unknown, so the first frame resets the pen and clears the
  // screen before drawing.
  EXPECT_TRUE(first.starts_with("\x1b[0m\x1b[H\x1b[2J"));
  TerminalModel t;
  t.feed(first);
  EXPECT_TRUE(t.cells == c.cells());

  r->render(c);
  EXPECT_EQ(drain(), "");

  c.write("\x1b[2;2Hx\a\a");
  r->render(c);
  const std::string second = drain();
  // One changed cell and two bells stay far below a full frame, which shows that the renderer kept
  // the grid it drew last.
  EXPECT_LT(second.size(), 60u);
  t.feed(second);
  EXPECT_TRUE(t.cells == c.cells());
  EXPECT_EQ(t.bells, 2);

  r->invalidate();
  r->render(c);
  // After invalidate() the grid is drawn in full: 25 × 80 cells make 2000 characters, each at
  // least one byte.
  EXPECT_GT(drain().size(), 2000u);

  r->finish();
  const std::string last = drain();
  EXPECT_NE(last.find("\x1b[0m"), std::string::npos);
  EXPECT_NE(last.find("\x1b[?25h"), std::string::npos);
  // The cursor goes to the last row and then to a new line, so later output starts below the
  // drawing.
  EXPECT_NE(last.find("\x1b[25;1H\r\n"), std::string::npos);
}

TEST_F(PipeTerminal, FinishWithoutAnyDrawLeavesTheTerminalAlone) {
  auto r = makeTerminalRenderer(fds_[1]);
  // Without a frame drawn there is nothing to restore, and the codes would disturb a terminal the
  // renderer had not touched.
  r->finish();
  EXPECT_EQ(drain(), "");
}

}  // namespace
}  // namespace door

namespace door {
namespace {

using testing_support::feedTerminal;

// A call's console: a numbered line on each text row and the status rows of a DOOR.SYS caller.
struct NumberedCall {
  testing_support::DoorFixture f;
  NumberedCall() {
    f.d.caller.userName = "Ada Lovelace";
    f.d.st.programTitle = "Tidewell Calendar";
    f.d.st.programVersion = " v2.2";
    for (int row = 1; row <= kTextRows; ++row)
      showText(f.d, "text row " + std::to_string(row), {.fg = 7, .row = static_cast<int16_t>(row)});
    redrawStatusRows(f.d);
  }
  // Console row `row` as a terminal `columns` wide shows it.
  std::string asShown(int row, int columns) const {
    std::string text = f.consoleRow(row);
    // A wider terminal shows blanks to the right of the text, a narrower one its left part.
    text.resize(static_cast<size_t>(columns), ' ');
    return text;
  }
};

// The console's rows 1-25 (0: blank) that each row of a terminal should show.
std::vector<int> expectedRows(int terminalRows) {
  std::vector<int> rows(static_cast<size_t>(terminalRows), 0);
  // Two rows are kept for the status, and the text rows nearest the bottom are shown. With 24 rows
  // that is 22, starting at console row 2; with 10 rows it is 8, rows 16 to 23. With 43 rows all
  // 23 fit, and terminal rows 24 to 41 stay blank.
  const int textShown = std::min(kTextRows, terminalRows - 2);
  for (int i = 0; i < textShown; ++i) rows[static_cast<size_t>(i)] = kTextRows - textShown + 1 + i;
  rows[static_cast<size_t>(terminalRows - 2)] = 24;
  rows[static_cast<size_t>(terminalRows - 1)] = 25;
  return rows;
}

void expectShows(const testing_support::TerminalScreen& screen, const NumberedCall& call,
                 int columns, int rows) {
  ASSERT_EQ(screen.error, "");
  // The loop below indexes the screen by row, so a wrong row count has to stop here.
  ASSERT_EQ(screen.rows.size(), static_cast<size_t>(rows));
  const std::vector<int> expected = expectedRows(rows);
  for (int t = 1; t <= rows; ++t) {
    const int consoleRow = expected[static_cast<size_t>(t - 1)];
    const std::string want = consoleRow == 0 ? std::string(static_cast<size_t>(columns), ' ')
                                             : call.asShown(consoleRow, columns);
    EXPECT_EQ(screen.rows[static_cast<size_t>(t - 1)], want) << "terminal row " << t;
  }
}

TEST(RendererTest, EachTerminalSizeShowsTheStatusRowsOnItsLastTwoRows) {
  struct Case {
    int columns, rows;
  } cases[] = {{80, 24}, {80, 25}, {132, 43}, {60, 10}};
  NumberedCall call;
  // The status row must really hold the name, or comparing blank rows would pass without showing
  // anything.
  ASSERT_NE(call.f.consoleRow(24).find("Ada Lovelace"), std::string::npos);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
    const TerminalSize size{.rows = c.rows, .columns = c.columns};
    const auto screen = feedTerminal(renderFrame(call.f.d.console, size), c.columns, c.rows, true);
    expectShows(screen, call, c.columns, c.rows);
    // The cursor is where the console has it, moved with its row.
    const std::vector<int> expected = expectedRows(c.rows);
    const auto at = std::find(expected.begin(), expected.end(), call.f.d.console.row());
    // On a small terminal the cursor's console row may be out of view, and then its place is not
    // checked.
    if (at != expected.end()) {
      EXPECT_EQ(screen.cursorRow, at - expected.begin() + 1);
    }
  }
}

// A pseudo-terminal whose window size the test sets; the renderer draws on its slave side.
class SizedTerminal : public testing::Test {
 protected:
  void SetUp() override {
    struct winsize ws {};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, &ws), 0);
    // Raw mode turns off output processing on the slave, so the master reads the bytes as the
    // renderer wrote them, without line feeds turned into CR LF.
    struct termios t {};
    ASSERT_EQ(::tcgetattr(slave_, &t), 0);
    ::cfmakeraw(&t);
    ASSERT_EQ(::tcsetattr(slave_, TCSANOW, &t), 0);
    ASSERT_EQ(::fcntl(master_, F_SETFL, O_NONBLOCK), 0);
  }
  void TearDown() override {
    ::close(master_);
    ::close(slave_);
  }
  void setSize(int columns, int rows) {
    struct winsize ws {};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(columns);
    // This changes the size but brings the test no signal, as the pseudo-terminal is not its
    // controlling terminal. A test that needs SIGWINCH raises it itself.
    ASSERT_EQ(::ioctl(master_, TIOCSWINSZ, &ws), 0);
  }
  std::string drain() {
    std::string out;
    char buf[4096];
    for (;;) {
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
    }
    return out;
  }
  static bool signalPipeReadable() {
    struct pollfd p {
      serial::signalWaitable().waitFd(), POLLIN, 0
    };
    // A timeout of 0 makes this a look at the present state, without waiting.
    return ::poll(&p, 1, 0) == 1;
  }
  int master_ = -1;
  int slave_ = -1;
};

TEST_F(SizedTerminal, AResizeSignalRedrawsTheWholeConsoleAtTheNewSize) {
  // The handler has to be in place before the raise, since SIGWINCH is ignored by default. Taking
  // a resize right after it clears one left over from an earlier test.
  serial::installSignalHandlers();
  serial::takeResize();
  NumberedCall call;
  call.f.d.platform.renderer.own(makeTerminalRenderer(slave_));
  drawConsole(call.f.d);
  // Each output is kept with the size it was drawn for, and the whole list is replayed at every
  // step. Remains of a frame at an earlier size would therefore show up.
  std::vector<testing_support::TerminalFeed> feeds = {{drain(), 80, 25}};

  struct Step {
    int columns, rows;
  } steps[] = {{80, 24}, {132, 43}, {80, 25}};
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.columns) + "x" + std::to_string(s.rows));
    setSize(s.columns, s.rows);
    // raise() returns after the handler has run, so the pipe can be checked at once.
    ASSERT_EQ(::raise(SIGWINCH), 0);
    EXPECT_TRUE(signalPipeReadable()) << "the signal wakes a waiting door";
    drawConsole(call.f.d);
    EXPECT_FALSE(signalPipeReadable()) << "and is taken, so the next wait does not spin";
    feeds.push_back({drain(), s.columns, s.rows});
    expectShows(feedTerminal(feeds, true), call, s.columns, s.rows);
  }
  drawConsole(call.f.d);
  EXPECT_EQ(drain(), "") << "nothing more to draw without a change";
}

TEST_F(SizedTerminal, AMirrorIsMeasuredBeforeEachFrameItDraws) {
  NumberedCall call;
  call.f.d.platform.renderer.own(makeTerminalRenderer(slave_, {.measureEachFrame = true}));
  drawConsole(call.f.d);
  std::vector<testing_support::TerminalFeed> feeds = {{drain(), 80, 25}};
  setSize(80, 24);  // no signal: the mirror's resizes reach only its own foreground process
  // An unchanged console would draw nothing, so a change is needed to bring about the frame before
  // which the size is measured.
  showText(call.f.d, "a change", {.fg = 7, .row = 5, .column = 40});
  drawConsole(call.f.d);
  feeds.push_back({drain(), 80, 24});
  expectShows(feedTerminal(feeds, true), call, 80, 24);
}

}  // namespace
}  // namespace door
