// Wrapping descriptions into lines, and replace-all.
#include "app/events/text_helpers.h"

#include <gtest/gtest.h>

namespace {

using app::events::replaceAll;
using app::events::wrapDescription;
using app::events::WrappedLines;

// Words of three to eight letters, 320 characters in all.
std::string longText() {
  // The twelve words with a blank after each take 68 characters, so the text repeats every 68. At
  // width 70 a full line is one round without its last blank, which gives the 67 in the expected
  // lines.
  static const char* const kWords[] = {"bring", "a",  "friend", "and",  "your",     "favourite",
                                       "dish",  "to", "share",  "with", "everyone", "there"};
  std::string t;
  for (size_t i = 0; t.size() < 320; ++i) {
    if (!t.empty()) t += ' ';
    t += kWords[i % 12];
  }
  // The loop can overshoot, so the text is cut to 320. Four rounds take 272 characters, and the
  // 48th of the fifth is a blank; it becomes x, because a blank at the end would be trimmed and
  // joined() could not give the text back.
  t.resize(320);
  if (t.back() == ' ') t.back() = 'x';
  return t;
}

// The lines up to the first empty one, joined by single blanks.
std::string joined(const WrappedLines& lines) {
  std::string out;
  for (const std::string& l : lines) {
    if (l.empty()) break;
    if (!out.empty()) out += ' ';
    out += l;
  }
  return out;
}

TEST(WrapDescription, Cases) {
  const std::string text = longText();
  const std::string word80(80, 'w');
  struct Case {
    std::string name, text;
    size_t width;
    WrappedLines lines;
  } cases[] = {
      {"two words", "  Potluck supper  ", 70, {"Potluck supper", "", "", "", ""}},
      {"320 at 70",
       text,
       70,
       {text.substr(0, 67), text.substr(68, 67), text.substr(136, 67), text.substr(204, 67),
        text.substr(272)}},
      {"320 at 75",
       text,
       75,
       {text.substr(0, 73), text.substr(74, 69), text.substr(144, 74), text.substr(219, 71),
        text.substr(291)}},
      {"80-letter word", word80, 70, {word80.substr(0, 70), word80.substr(70), "", "", ""}},
      {"word after a short one",
       "Go " + word80,
       70,
       {"Go", word80.substr(0, 69), word80.substr(69), "", ""}},
      {"empty", "", 70, {"", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    const WrappedLines got = wrapDescription(c.text, c.width);
    EXPECT_EQ(got, c.lines) << c.name;
    for (const std::string& l : got) {
      EXPECT_LE(l.size(), c.width) << c.name;
      // An empty line is let through first: find_first_not_of would return npos and substr would
      // throw. Any other line must not begin with a blank.
      EXPECT_EQ(l, l.empty() ? l : l.substr(l.find_first_not_of(' '))) << c.name;
    }
  }
  // Nothing is lost or mixed: the lines give back the text.
  EXPECT_EQ(joined(wrapDescription(text, 70)), text);
  EXPECT_EQ(joined(wrapDescription(text, 75)), text);
}

TEST(WrapDescription, LongRunsOfBlanksAndLettersEndWithinFiveLines) {
  // 351 characters in all. The 150 blanks fill no line of their own, and the cut leaves 199 of the
  // letters b: 70, 70 and 59.
  const std::string text = "a" + std::string(150, ' ') + std::string(200, 'b');
  const WrappedLines got = wrapDescription(text, 70);
  EXPECT_EQ(got[0], "a");
  EXPECT_EQ(got[1], std::string(70, 'b'));
  EXPECT_EQ(got[2], std::string(70, 'b'));
  EXPECT_EQ(got[3], std::string(59, 'b'));  // the text is cut at 350 characters
}

TEST(ReplaceAll, Cases) {
  struct Case {
    const char* text;
    const char* find;
    const char* with;
    const char* out;
  } cases[] = {
      {"Say \"hi\" to \"all\"", "\"", "'", "Say 'hi' to 'all'"},
      {"no quotes here", "\"", "'", "no quotes here"},
      {"aaaa", "aa", "a", "a"},          // scanned again from the start
      {"a\"b", "\"", "\"\"", "a\"\"b"},  // would never end: replaced once
      {"text", "", "x", "text"},
  };
  // "aaaa" shrinks to aaa, aa and then a, as each result is searched again. An empty search text
  // changes nothing.
  for (const Case& c : cases) EXPECT_EQ(replaceAll(c.text, c.find, c.with), c.out) << c.text;
}

}  // namespace
