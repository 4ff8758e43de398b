// The status rows and help rows, painted straight into the console's rows 24-25 (nothing reaches
// the caller).
#include "door/status_rows.h"

#include <string>

#include "base/convert.h"
#include "door/console/attribute.h"

namespace door {

namespace {

constexpr int kTopRow = 24;
constexpr int kBottomRow = 25;

// These are the arrow glyphs' positions in code page 437, stored in cells as character codes;
// taken as a control code, 27 would be Escape.
constexpr char kArrowUp = 24;
constexpr char kArrowDown = 25;
constexpr char kArrowRight = 26;
constexpr char kArrowLeft = 27;

// Writes a text into the grid from (row, column) in one attribute; cells past column 80 are lost.
void paint(Door& d, int row, int column, std::string_view text, uint8_t attr) {
  for (size_t i = 0; i < text.size(); ++i)
    d.console.put(row, column + static_cast<int>(i), Cell{static_cast<uint8_t>(text[i]), attr});
}

// Full screen, cursor hidden, both rows blank in the bar colour.
void beginRows(Door& d) {
  d.console.setFullScreen(true);
  d.console.setCursorVisible(false);
  // The items paint only their own cells, so without this blanking a shorter text would leave the
  // end of the previous one, or of the help rows, behind it.
  const std::string blanks(kConsoleCols, ' ');
  paint(d, kTopRow, 1, blanks, kBarAttr);
  paint(d, kBottomRow, 1, blanks, kBarAttr);
}

// Back to the scrolling rows 1-23, white on black, the cursor shown at the tracked position.
void endRows(Door& d) {
  d.console.setFullScreen(false);
  d.console.setAttr(kWhiteOnBlack);
  // Painting never changes the tracked position in `d.st`, so the caller's output carries on where
  // it stood.
  d.console.moveTo(d.st.cursorRow, d.st.cursorColumn);
  d.console.setCursorVisible(true);
}

void paintNode(Door& d) {
  std::string node = base::trimmedNumber(d.caller.nodeNumber);
  // A one-digit node gets a trailing blank so that the node colour covers columns 1 and 2.
  if (node.size() < 2) node.resize(2, ' ');
  paint(d, kTopRow, 1, node, kNodeAttr);
}

// A minute count right-aligned to end at column 73: 3 places, 4 from column 70 above 999.
void paintMinutes(Door& d, int row, int16_t minutes) {
  if (minutes > 999) {
    paint(d, row, 70, base::usingPicture("####", {int64_t{minutes}}), kBarAttr);
  } else {
    paint(d, row, 71, base::usingPicture("###", {int64_t{minutes}}), kBarAttr);
  }
}

// Picks the picture by size so that it has no more places than the number has digits: 1234 takes
// "#,###". Five digits are enough for an int16_t.
std::string timesOnText(int16_t timesOn) {
  if (timesOn >= 10000) return base::formatNumber(timesOn, "##,###");
  if (timesOn >= 1000) return base::formatNumber(timesOn, "#,###");
  if (timesOn >= 100) return base::formatNumber(timesOn, "###");
  if (timesOn >= 10) return base::formatNumber(timesOn, "##");
  return base::plainNumber(timesOn);
}

void paintStatusItems(Door& d) {
  const dropfiles::Caller& c = d.caller;
  paintNode(d);
  // A drop file without a field leaves out its brackets rather than showing them empty.
  std::string speed = c.connectSpeed;
  if (c.errorCorrecting && !c.localMode) speed += "E";
  const std::string who = (speed.empty() ? "" : "(" + speed + ") ") + c.userName;
  paint(d, kTopRow, 3, who, kBarAttr);
  const std::string title = d.st.programTitle + d.st.programVersion;
  int titleColumn = (79 - static_cast<int>(title.size())) / 2;
  // The last column the caller's text fills. With 40 characters it is 42, so a 19-character title
  // centred at column 30 would overlap and moves to 45, leaving two blanks between them.
  const int whoEnd = 3 + static_cast<int>(who.size()) - 1;
  if (whoEnd >= titleColumn) titleColumn = whoEnd + 3;
  if (titleColumn < 1) titleColumn = 1;
  paint(d, kTopRow, titleColumn, title, kBarAttr);
  // Painted after the title, so the fixed columns on the right win when a long title runs into
  // them.
  paintMinutes(d, kTopRow, c.minutesUsed);
  if (dropfiles::isPcboard(d.caller)) paint(d, kTopRow, 74, c.sysopNext, kBlinkBarAttr);
  paint(d, kTopRow, 75, c.loginTime, kBarAttr);

  paint(d, kBottomRow, 1, c.ansi ? "G" : "A", kBarAttr);
  // An eight-character date makes 12 cells here, columns 3 to 14, right up to the next item.
  if (!c.lastCallDate.empty()) paint(d, kBottomRow, 3, "(" + c.lastCallDate + ")  ", kBarAttr);
  paint(d, kBottomRow, 15, "Sec(0)=" + base::trimmedNumber(c.securityLevel), kBarAttr);
  const std::string counts = "Times On=" + timesOnText(c.timesOn) +
                             "  Up:Dn=" + base::trimmedNumber(c.uploads) + ":" +
                             base::trimmedNumber(c.downloads);
  paint(d, kBottomRow, 27, counts, kBarAttr);
  paint(d, kBottomRow, 60, "HOME=Help", kBarAttr);
  paintMinutes(d, kBottomRow, c.timeLeft);
  paint(d, kBottomRow, 75, base::hhmm(now(d)), kBarAttr);
}

void paintHelpItems(Door& d) {
  const dropfiles::Caller& c = d.caller;
  paintNode(d);
  std::string keys;
  if (dropfiles::isPcboard(d.caller)) {
    // The std::string comes first because adding a char to a bare literal would move a pointer
    // instead of joining text.
    keys = std::string("ALT-N = NEXT   ALT-X = DOS    ") + kArrowUp + " = Time+   " + kArrowDown +
           " = Time-   " + kArrowRight + " = Level+   " + kArrowLeft + " = Level-";
  } else {
    keys = std::string(" ") + kArrowUp + " = Add Time     " + kArrowDown + " = Subtract Time     " +
           kArrowRight + " = Add Level     " + kArrowLeft + " = Subtract Level ";
  }
  paint(d, kTopRow, 3, keys, kBarAttr);
  std::string fkeys =
      "  F3=Print[ ]  F4=Page[ ]  F5=Shell  F7=Alarm[ ]  F8=Dump  F9=Display  F10=Chat";
  // The indexes count from 0 and point at the blanks between the brackets, so they must change
  // with any edit to the text before them.
  fkeys[11] = c.printerOn ? 'Y' : 'N';
  fkeys[23] = c.pageBell ? 'Y' : 'N';
  fkeys[46] = c.callerAlarm ? 'Y' : 'N';
  paint(d, kBottomRow, 1, fkeys, kBarAttr);
}

}  // namespace

void showHelpRows(Door& d) {
  d.st.helpLineShown = true;
  // With the display off, `switchLocalDisplay` keeps the console full screen with the cursor
  // hidden, which `endRows` would undo. The flag is already set, so the next toggle still takes
  // the other branch.
  if (!d.caller.localDisplay) return;
  beginRows(d);
  paintHelpItems(d);
  endRows(d);
}

void redrawStatusRows(Door& d) {
  // Comes before the display check so that the time fields stay current even when nothing is
  // drawn.
  dropfiles::refreshTimes(d.caller, minuteOfDay(d));
  if (!d.caller.localDisplay) return;
  d.st.helpLineShown = false;
  beginRows(d);
  paintStatusItems(d);
  endRows(d);
}

void toggleHelpLine(Door& d) {
  if (!d.st.helpLineShown) {
    showHelpRows(d);
  } else {
    // `redrawStatusRows` clears the flag only with the display on, so it is cleared here for the
    // other case.
    d.st.helpLineShown = false;
    if (d.caller.localDisplay) redrawStatusRows(d);
  }
}

}  // namespace door
