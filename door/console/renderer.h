// Sinks for the local console: a terminal renderer drawing the grid in UTF-8 with 16-colour SGR,
// only the cells that changed, on a terminal of any size, and a renderer that draws nowhere.
#pragma once

#include <memory>
#include <string>

#include "door/console/console.h"

namespace door {

class Renderer {
 public:
  virtual ~Renderer() = default;
  // Brings the terminal up to date with the grid.
  virtual void render(const Console& console) = 0;
  // Forgets what the terminal shows, so the next render redraws every cell.
  virtual void invalidate() {}
  // Puts the terminal back as it was (cursor shown, colours reset, screen left as drawn).
  virtual void finish() {}
  // The terminal may have a new size: the next render measures it and redraws everything.
  virtual void resized() {}
};

class NullRenderer : public Renderer {
 public:
  void render(const Console&) override {}
};

// The size of the terminal the console is drawn on.
struct TerminalSize {
  int rows = kConsoleRows;
  int columns = kConsoleCols;
};

// Where the console's rows stand on a terminal of `size`: the status rows 24-25 on its last two
// rows, the text rows above them from row 1 (the top ones left out when there is no room), the
// columns from 1 (those past the terminal's width left out). 0 when a row is not shown.
int terminalRowOf(int consoleRow, TerminalSize size);

// The UTF-8 text a grid update produces, from `previous` (nullptr: everything) to `next`, for a
// terminal of `size`; pure, so it can be tested and benchmarked without a terminal.
std::string renderDiff(const ScreenCells* previous, const Console& next, TerminalSize size = {});

// What the terminal renderer sends for a whole frame: the terminal blanked, then every cell.
std::string renderFrame(const Console& console, TerminalSize size);

struct TerminalRendererOptions {
  // Measure the terminal before every frame drawn: for a terminal whose resizes never reach
  // the door as a signal (one that is not the door's controlling terminal).
  bool measureEachFrame = false;
};

// Draws on the terminal at descriptor `fd` (not owned), measured when made and after resized().
std::unique_ptr<Renderer> makeTerminalRenderer(int fd, TerminalRendererOptions options = {});

}  // namespace door
