// The colour markup: marker pairs in a text turned into ANSI colour codes, and the plain form
// with the markers removed. Pure: text in, bytes out.
#include "door/output/markup.h"

#include <vector>

namespace door {

namespace {

// A colour's code in the tables: foreground 0-15, background 0-7.
std::string_view foregroundCode(int k) {
  return escape_codes::kForegrounds[static_cast<size_t>(k)];
}
std::string_view backgroundCode(int k) {
  return escape_codes::kBackgrounds[static_cast<size_t>(k)];
}
constexpr size_t kLongestColorCode =
    escape_codes::kForegroundSize + escape_codes::kBackgroundSize;  // ESC [1;37;40m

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

}  // namespace

std::pair<int, int> shownColours(int foreground, int background) {
  return {foreground >= 0 && foreground <= 15 ? foreground : 15,
          background >= 0 && background <= 7 ? background : 0};
}

std::pair<std::string, std::string> ansiColorCodes(bool color, int16_t foreground,
                                                   int16_t background) {
  const ColorCodeParts code = colorCodeParts(color, foreground, background);
  return {std::string(code.foreground), std::string(code.background)};
}

ColorCodeParts colorCodeParts(bool color, int foreground, int background) {
  if (!color) return {foregroundCode(15), backgroundCode(0)};
  const auto [fg, bg] = shownColours(foreground, background);
  return {foregroundCode(fg), backgroundCode(bg)};
}

std::string colorCode(bool color, int foreground, int background) {
  std::string code;
  appendColorCode(code, color, foreground, background);
  return code;
}

void appendColorCode(std::string& out, bool color, int foreground, int background) {
  const ColorCodeParts code = colorCodeParts(color, foreground, background);
  out.append(code.foreground).append(code.background);
}

MarkupForms translateMarkup(std::string_view text, const MarkupOptions& o) {
  const int16_t foreground = o.fg;
  const int16_t background = o.bg;
  const bool color = o.color;
  const bool blink = o.blink;
  MarkupForms f;
  f.ansi.reserve(kLongestColorCode + text.size());
  appendColorCode(f.ansi, color, foreground, background);
  f.ansi.append(text);
  if (blink) applyBlink(f.ansi, color, foreground, background);
  f.plain = text;
  if (!o.markup) return f;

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
    if (blink) applyBlink(tail, color, foreground, background);
    std::string rebuilt = a.substr(0, prefixEnd);
    rebuilt.reserve(prefixEnd + inner.size() + tail.size() + 2 * ansiReset().size());
    rebuilt.append(ansiReset()).append(inner).append(ansiReset()).append(tail);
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

}  // namespace door
