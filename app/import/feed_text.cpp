// UTF-8 to CP437 with the nearest character where CP437 has none.
#include "app/import/feed_text.h"

#include "base/convert.h"
#include "serial/charset/cp437.h"

namespace app::importing {

namespace {

// The plain letters of U+00C0 to U+00FF and of U+0100 to U+017F, for those CP437 lacks.
constexpr std::string_view kLatin1Letters =
    "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";
constexpr std::string_view kLatinExtendedLetters =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlLlLlNnNnNnnNnOoOoOoOoRrRrRrSsSs"
    "SsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
static_assert(kLatin1Letters.size() == 0x40);
static_assert(kLatinExtendedLetters.size() == 0x80);

// The next character of `text` from `i` (advanced past it); -1 for a byte that does not begin a
// whole, shortest-form character.
char32_t nextCharacter(std::string_view text, size_t& i) {
  const auto b = static_cast<unsigned char>(text[i++]);
  if (b < 0x80) return b;
  int more = 0;
  char32_t cp = 0;
  char32_t least = 0;
  if ((b & 0xE0) == 0xC0) {
    more = 1, cp = b & 0x1F, least = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    more = 2, cp = b & 0x0F, least = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    more = 3, cp = b & 0x07, least = 0x10000;
  } else {
    return static_cast<char32_t>(-1);
  }
  for (int k = 0; k < more; ++k) {
    if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
      return static_cast<char32_t>(-1);
    cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return static_cast<char32_t>(-1);
  return cp;
}

}  // namespace

std::string cp437Nearest(char32_t cp) {
  if (cp < 0x20 || cp == 0x7F) return " ";
  if (cp < 0x80) return std::string(1, static_cast<char>(cp));
  const int high = serial::cp437HighByteOf(cp);
  if (high >= 0) return std::string(1, static_cast<char>(high));
  if (cp >= 0xC0 && cp <= 0xFF) return std::string(1, kLatin1Letters[cp - 0xC0]);
  if (cp >= 0x100 && cp <= 0x17F) return std::string(1, kLatinExtendedLetters[cp - 0x100]);
  switch (cp) {
    case 0xA0:    // no-break space
    case 0x2002:  // en, em, thin spaces ...
    case 0x2003:
    case 0x2009:
    case 0x202F:
      return " ";
    case 0xAD:  // soft hyphen
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2015:
    case 0x2212:
      return "-";
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x201B:
    case 0x2032:
      return "'";
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x201F:
    case 0x2033:
      return "\"";
    case 0x2026:
      return "...";
    case 0x2022:
      return std::string(1, static_cast<char>(0xF9));  // the middle dot
    case 0x20AC:
      return "EUR";
    case 0xA9:
      return "(c)";
    case 0xAE:
      return "(R)";
    case 0x2122:
      return "TM";
    default:
      return "?";
  }
}

std::string cp437Of(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const char32_t cp = nextCharacter(utf8, i);
    out += cp == static_cast<char32_t>(-1) ? std::string("?") : cp437Nearest(cp);
  }
  return base::trim(out);
}

}  // namespace app::importing
