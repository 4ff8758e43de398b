// Sinks for the local console: a terminal renderer drawing the grid in UTF-8 with 16-colour SGR,
// only the cells that changed, and a renderer that draws nowhere.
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
};

class NullRenderer : public Renderer {
 public:
  void render(const Console&) override {}
};

// The UTF-8 text a grid update produces, from `previous` (nullptr: everything) to `next`;
// pure, so it can be tested and benchmarked without a terminal.
std::string renderDiff(const ScreenCells* previous, const Console& next);

// Draws on the terminal at descriptor `fd` (not owned).
std::unique_ptr<Renderer> makeTerminalRenderer(int fd);

}  // namespace door
