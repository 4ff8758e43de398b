// The screen save, the local backspace and the keyboard flush (console rows 1-25).
#include "door/screen/local_screen.h"

namespace door {

ScreenCells saveScreen(const Door& d) {
  return d.console.cells();
}

std::pair<int, int> backspaceLocally(Door& d, char put) {
  int row = d.console.row();
  int col = d.console.col();
  if (col > 1) {
    --col;
  } else if (row > 1) {
    --row;
    col = kConsoleCols;
  }
  d.console.moveTo(row, col);
  d.console.write(std::string_view(&put, 1));
  return {row, col};
}

void flushKeyboard(Door& d) {
  d.platform.keyboard->flush();
}

}  // namespace door
