// UTF-8 to CP437 with the nearest character where CP437 has none.
#include "app/import/feed_text.h"

#include <utility>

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
// Both tables are indexed by the code point less the start of its range, with no bounds check, so
// a lost or added letter would shift all that follow. For example, U+0160 takes index 0x60, an S.
static_assert(kLatin1Letters.size() == 0x40);
static_assert(kLatinExtendedLetters.size() == 0x80);

// The next character of `text` from `i` (advanced past it); -1 for a byte that does not begin a
// whole, shortest-form character.
char32_t nextCharacter(std::string_view text, size_t& i) {
  // The first byte is consumed whatever follows, so callers' loops always move on.
  const auto b = static_cast<unsigned char>(text[i++]);
  if (b < 0x80) return b;
  int more = 0;
  char32_t cp = 0;
  char32_t least = 0;
  // The lead byte gives the number of continuation bytes, its own payload bits and the least code
  // point that needs this length.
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
    // The byte that breaks a sequence is not consumed and is read next as a start of its own: E2
    // 41 gives -1, then the letter A.
    if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
      return static_cast<char32_t>(-1);
    // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 0xE9.
    cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  }
  // Refuses overlong forms (C0 AF would give 0x2F, below 0x80), surrogates and values past the end
  // of Unicode.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return static_cast<char32_t>(-1);
  return cp;
}

}  // namespace

// Never returns an empty string, which inCharset relies on when it looks at the first byte. The
// result can be longer than one character.
std::string cp437Nearest(char32_t cp) {
  // Controls become blanks, so a tab or line end in a feed's text can't reach the stored field.
  if (cp < 0x20 || cp == 0x7F) return " ";
  if (cp < 0x80) return std::string(1, static_cast<char>(cp));
  // CP437's own character comes first; the plain letters and the substitutes below serve only what
  // it lacks.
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

// Looks for a charset name anywhere in the locale name, in any case: en_US.utf8 gives utf8, while
// C or an empty name falls back to ascii.
Charset charsetOfLocale(std::string_view localeName) {
  const std::string name = base::toUpper(localeName);
  const auto holds = [&](std::string_view part) { return name.find(part) != std::string::npos; };
  if (holds("UTF-8") || holds("UTF8")) return Charset::utf8;
  if (holds("437")) return Charset::cp437;
  if (holds("8859-1") || holds("88591") || holds("LATIN1") || holds("LATIN-1"))
    return Charset::latin1;
  return Charset::ascii;
}

std::string inCharset(std::string_view utf8, Charset charset) {
  // UTF-8 is passed on as it is, without decoding, so malformed bytes are not replaced here as
  // they are for the other charsets.
  if (charset == Charset::utf8) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const char32_t cp = nextCharacter(utf8, i);
    if (cp == static_cast<char32_t>(-1)) {
      // Bytes below 0x80 are copied as they are, so line ends survive here, unlike in cp437Of.
      // Latin-1 bytes from A0 to FF equal their code points.
      out += '?';
    } else if (cp < 0x80 || (charset == Charset::latin1 && cp >= 0xA0 && cp <= 0xFF)) {
      out += static_cast<char>(cp);
    } else {
      std::string near = cp437Nearest(cp);
      // CP437's own letters with accents are no nearer in ASCII or Latin-1 than the plain one.
      if (charset != Charset::cp437 && static_cast<unsigned char>(near[0]) >= 0x80) {
        // For ASCII, U+00E9 comes back from cp437Nearest as byte 0x82 and is replaced by a plain
        // e. A bullet has no letter in either table and becomes a question mark.
        if (cp >= 0xC0 && cp <= 0xFF)
          near = std::string(1, kLatin1Letters[cp - 0xC0]);
        else if (cp >= 0x100 && cp <= 0x17F)
          near = std::string(1, kLatinExtendedLetters[cp - 0x100]);
        else
          near = "?";
      }
      out += near;
    }
  }
  return out;
}

// Works byte for byte, so the length stays the same. Where CP437 has no accented capital the plain
// one stands in: 0x83 becomes A.
std::string cp437Upper(std::string_view cp437) {
  // CP437's small letters with an accent, each beside its capital.
  static constexpr std::pair<unsigned char, unsigned char> kCapitals[] = {
      {0x81, 0x9A}, {0x82, 0x90}, {0x83, 'A'}, {0x84, 0x8E}, {0x85, 'A'}, {0x86, 0x8F},
      {0x87, 0x80}, {0x88, 'E'},  {0x89, 'E'}, {0x8A, 'E'},  {0x8B, 'I'}, {0x8C, 'I'},
      {0x8D, 'I'},  {0x91, 0x92}, {0x93, 'O'}, {0x94, 0x99}, {0x95, 'O'}, {0x96, 'U'},
      {0x97, 'U'},  {0x98, 'Y'},  {0xA0, 'A'}, {0xA1, 'I'},  {0xA2, 'O'}, {0xA3, 'U'},
      {0xA4, 0xA5}};
  std::string out(cp437);
  for (char& c : out) {
    // The comparisons use the original byte, so a letter already replaced is not mapped a second
    // time.
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z') c = static_cast<char>(b - 'a' + 'A');
    for (const auto& [small, capital] : kCapitals)
      if (b == small) c = static_cast<char>(capital);
  }
  return out;
}

// Poster names are built from this text, and olderPoster compares it with names stored in older
// maps, so a changed substitute could leave those entries unmatched.
std::string cp437Of(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const char32_t cp = nextCharacter(utf8, i);
    out += cp == static_cast<char32_t>(-1) ? std::string("?") : cp437Nearest(cp);
  }
  // Trimming comes after conversion, so a line end at the edge of the text, by now a blank, goes
  // too.
  return base::trim(out);
}

}  // namespace app::importing
