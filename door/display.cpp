// The output engine: show text with colour markup, new lines, clear screen, the ANSI colour
// codes and ANSI detection. Positions are the caller's rows 1-23, columns 1-80.
#include "door/display.h"

#include <algorithm>
#include <vector>

#include "door/errortrap.h"
#include "door/status.h"

namespace door {

namespace {

constexpr std::string_view kReset = "\x1b[0m";
constexpr int kLastRow = 23;
constexpr int kLastColumn = 80;

constexpr std::string_view kForegroundCodes[16] = {
    "[0;30;", "[0;34;", "[0;32;", "[0;36;", "[0;31;", "[0;35;", "[0;33;", "[0;37;",
    "[1;30;", "[1;34;", "[1;32;", "[1;36;", "[1;31;", "[1;35;", "[1;33;", "[1;37;"};
constexpr std::string_view kBackgroundCodes[8] = {"40m", "44m", "42m", "46m",
                                                  "41m", "45m", "43m", "47m"};

// The bright colour of a marker character, 0 when the character is not a marker.
int markerColor(char c) {
  switch (c) {
    case '@':
      return 11;
    case '^':
      return 12;
    case '|':
      return 13;
    case '{':
      return 14;
    case '}':
      return 15;
    case '~':
      return 9;
    case '`':
      return 10;
    default:
      return 0;
  }
}

bool isMarker(char c) {
  return markerColor(c) != 0;
}
bool isModifier(char c) {
  return c == '*' || c == '%';
}

std::string colorCode(bool color, int foreground, int background) {
  auto [fg, bg] =
      ansiColorCodes(color, static_cast<int16_t>(foreground), static_cast<int16_t>(background));
  return fg + bg;
}

// Makes a string that begins with the colour code for colour k blink: a dark colour's "0"
// becomes "5"; a bright colour keeps its code and gets a second, blinking copy in front of it.
void applyBlink(std::string& s, bool color, int k, int background) {
  if (k <= 7) {
    if (s.size() > 2) s[2] = '5';
    return;
  }
  s.insert(0, colorCode(color, k, background));
  if (s.size() > 12) s[12] = '5';
}

// Removes the first occurrence of `c` at or after `from`; returns where it was (npos: none).
size_t eraseFirst(std::string& s, char c, size_t from) {
  const size_t at = s.find(c, from);
  if (at != std::string::npos) s.erase(at, 1);
  return at;
}

void clampCursor(Door& d) {
  d.st.cursorRow = std::clamp<int16_t>(d.st.cursorRow, 1, kLastRow);
  d.st.cursorColumn = std::clamp<int16_t>(d.st.cursorColumn, 1, kLastColumn);
}

}  // namespace

std::pair<std::string, std::string> ansiColorCodes(bool color, int16_t foreground,
                                                   int16_t background) {
  if (!color) return {"\x1b[1;37;", "40m"};
  const int fg = foreground >= 0 && foreground <= 15 ? foreground : 15;
  const int bg = background >= 0 && background <= 7 ? background : 0;
  return {"\x1b" + std::string(kForegroundCodes[fg]), std::string(kBackgroundCodes[bg])};
}

std::pair<std::string, std::string> ansiColorCodes(Door& d, int16_t foreground,
                                                   int16_t background) {
  return ansiColorCodes(d.caller.color, foreground, background);
}

MarkupForms translateMarkup(std::string_view text, int16_t foreground, int16_t background,
                            int16_t blink, int16_t markup, bool color) {
  MarkupForms f;
  f.ansi = colorCode(color, foreground, background) + std::string(text);
  if (blink != 0) applyBlink(f.ansi, color, foreground, background);
  f.plain = std::string(text);
  if (markup == 0) return f;

  // The ANSI form, by repeated scanning; every pair found is remembered for the plain form.
  std::vector<char> pairs;
  std::string& a = f.ansi;
  for (size_t o = 0; o < a.size(); ++o) {
    const char m = a[o];
    if (!isMarker(m)) continue;
    const size_t c = a.find(m, o + 1);
    if (c == std::string::npos) continue;
    pairs.push_back(m);
    int k = markerColor(m);
    bool pairBlinks = false;
    size_t prefixEnd = o;
    if (o >= 2 && ((a[o - 2] == '%' && a[o - 1] == '*') || (a[o - 2] == '*' && a[o - 1] == '%'))) {
      prefixEnd = o - 2;
      k -= 8;
      pairBlinks = true;
    } else if (o >= 1 && a[o - 1] == '*') {
      prefixEnd = o - 1;
      k -= 8;
    } else if (o >= 1 && a[o - 1] == '%') {
      prefixEnd = o - 1;
      pairBlinks = true;
    }
    std::string inner = colorCode(color, k, background) + a.substr(o + 1, c - o - 1);
    if (pairBlinks) applyBlink(inner, color, k, background);
    std::string tail = colorCode(color, foreground, background) + a.substr(c + 1);
    if (blink != 0) applyBlink(tail, color, foreground, background);
    std::string rebuilt = a.substr(0, prefixEnd);
    rebuilt.reserve(prefixEnd + inner.size() + tail.size() + 2 * kReset.size());
    rebuilt.append(kReset).append(inner).append(kReset).append(tail);
    a = std::move(rebuilt);
    // The loop's increment resumes the scan one past the opening marker's old position, which
    // always falls inside the reset or colour code just inserted: the inner part is scanned too.
  }

  // The plain form: modifiers before a marker go with the marker, then each pair's marker
  // character is removed twice.
  std::string& p = f.plain;
  for (size_t i = 0; i < p.size(); ++i) {
    if (i + 2 < p.size() && isModifier(p[i]) && isModifier(p[i + 1]) && p[i] != p[i + 1] &&
        isMarker(p[i + 2]))
      p.erase(i, 3);
    if (i + 1 < p.size() && isModifier(p[i]) && isMarker(p[i + 1])) p.erase(i, 2);
  }
  for (char m : pairs) {
    const size_t at = eraseFirst(p, m, 0);
    if (at != std::string::npos) eraseFirst(p, m, at);
  }
  return f;
}

void showText(Door& d, std::string_view text, int16_t foreground, int16_t background, int16_t blink,
              int16_t beep, int16_t row, int16_t column, int16_t newLineAfter, int16_t centre,
              int16_t caseFold, int16_t markup) {
  trapErrors(d, [&] {
    d.st.location = kLocShowText;
    if (row != 0) d.st.cursorRow = row;
    if (column != 0) d.st.cursorColumn = column;

    std::string folded(text);
    if (caseFold == 1) {
      for (char& c : folded)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    } else if (caseFold == -1) {
      for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }

    MarkupForms forms =
        translateMarkup(folded, foreground, background, blink, markup, d.caller.color);
    clampCursor(d);
    const int plainLength = static_cast<int>(forms.plain.size());
    if (centre == 1 && plainLength <= kLastColumn) {
      const int spare = kLastColumn - plainLength;
      d.st.cursorColumn = static_cast<int16_t>(spare < 2 ? 1 : spare / 2);
    }

    std::string out;
    if (d.caller.ansi) {
      out =
          "\x1b[" + std::to_string(d.st.cursorRow) + ";" + std::to_string(d.st.cursorColumn) + "f";
      out += d.caller.color ? forms.ansi : forms.plain;
      out += kReset;
    } else {
      out = std::move(forms.plain);
    }

    if (d.caller.localDisplay) {
      d.console.moveTo(d.st.cursorRow, d.st.cursorColumn);
      // The caller's terminal was left reset by the previous output; the mirror starts there too,
      // not from the white of the last step (a blink code such as ESC [5;32;40m keeps boldness).
      if (d.caller.ansi) d.console.setAttr(0x07);
      d.console.write(out);
    }
    if (!d.caller.localMode) {
      if (beep != 0) out += '\a';
      if (!out.empty()) d.line->send(out);
    }
    d.st.cursorColumn =
        static_cast<int16_t>(std::min(kLastColumn, d.st.cursorColumn + plainLength));
    if (newLineAfter != 0) newLines(d, 1);
    d.console.setAttr(0x0F);
  });
}

void newLines(Door& d, int16_t count) {
  trapErrors(d, [&] {
    if (count < 1) return;
    d.st.location = kLocShowText;
    for (int i = 0; i < count; ++i) {
      if (!d.caller.localMode) d.line->send("\r\n");
      if (d.caller.localDisplay) d.console.newLine();
      ++d.st.cursorRow;
      if (d.st.cursorRow > kLastRow) {
        // The caller's terminal has a row below the text area: one more line end scrolls it.
        if (!d.caller.localMode) d.line->send("\r\n");
        d.st.cursorRow = kLastRow;
      }
    }
    d.st.cursorColumn = 1;
  });
}

void clearScreen(Door& d, int16_t background) {
  trapErrors(d, [&] {
    d.st.location = kLocShowText;
    int bg = background;
    if (bg >= 8 && bg <= 15)
      bg -= 8;
    else if (bg >= 16 && bg <= 23)
      bg -= 16;
    else if (bg >= 24 && bg <= 31)
      bg -= 24;
    else if (bg >= 32 || bg < 0)
      bg = 0;
    d.st.cursorRow = 1;
    d.st.cursorColumn = 1;
    const std::string clear = colorCode(d.caller.color, 15, bg) + "\x1b[2J";
    if (!d.caller.localMode) d.line->send(d.caller.ansi ? std::string_view(clear) : "\f");
    if (d.caller.localDisplay) {
      if (d.caller.ansi) {
        d.console.moveTo(1, 1);
        d.console.write(clear);
      } else {
        d.console.clear(static_cast<uint8_t>((bg << 4) | 0x0F));
      }
    }
    redrawStatusRows(d);
  });
}

void detectAnsi(Door& d) {
  trapErrors(d, [&] {
    d.st.location = kLocShowText;
    if (d.caller.localMode) {
      d.caller.ansi = true;
      return;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
      d.line->purgeInput();
      d.line->send("\x1b[6n");
      delaySeconds(d, 2);
      while (d.line->charsWaiting()) {
        if (d.line->readChar() == '[') {
          d.caller.ansi = true;
          d.line->purgeInput();
          return;
        }
      }
    }
  });
}

}  // namespace door
