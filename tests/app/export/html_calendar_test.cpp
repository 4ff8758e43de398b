// The calendar's web page: record texts escaped, the grids' cells and the events in their days,
// what is left out (killed, expired, ads), and the page as headless Chromium loads it.
#include "app/export/html_calendar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "app/events/events_file.h"
#include "app/month/month_days.h"
#include "base/clock.h"
#include "base/dates.h"
#include "base/files.h"
#include "tests/app/calendar_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using app::exporting::appendHtmlText;
using testing_support::TempDir;

std::string htmlText(std::string_view cp437) {
  std::string out;
  appendHtmlText(out, cp437);
  return out;
}

TEST(HtmlText, EscapesMarkupDropsControlBytesAndSpeaksUtf8) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"\"><img onerror=alert(1) src=x>", "&quot;&gt;&lt;img onerror=alert(1) src=x&gt;"},
      {"Tom & Jerry's   ", "Tom &amp; Jerry&#39;s"},
      {"Caf\x82 \xB0\xC9\xCD\xBB", "Caf\u00E9 \u2591\u2554\u2550\u2557"},
      {"bell\x07 esc\x1b[31m tab\t del\x7F", "bell esc[31m tab del"},
      {"     ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(htmlText(c.in), c.out) << c.in;
}

// A program directory with events a few days and weeks from today.
struct PageFixture {
  TempDir dir;
  app::events::EventsPaths paths;
  double today = base::todaySerial(base::SystemClock().now());
  PageFixture() {
    for (const char* folder : {"USERS", "AFILES"})
      std::filesystem::create_directories(dir.file(folder));
    paths = app::events::eventsPaths(dir.path());
  }
  // An event `from` days after today, lasting `days`.
  app::events::EventRecord& add(const std::string& name, int from, int days = 1) {
    const base::CivilDate c = base::civilDate(today + from);
    records.push_back(calendar_testing::event(name, c.year, c.month, c.day, days, 19, 30));
    return records.back();
  }
  std::string write(const app::exporting::HtmlOptions& o) {
    for (app::events::EventRecord& r : records) app::events::appendRecord(paths, r);
    records.clear();
    app::exporting::writeHtmlCalendar(paths, dir.file("EVENTS.HTM"), o);
    return dir.read("EVENTS.HTM");
  }
  std::vector<app::events::EventRecord> records;
};

const char* const kHostile[] = {"<script>alert(1)</script>", "\"><img onerror=alert(1) src=x>"};

// The calendar of the page tests: each name on the days it should be shown in.
std::map<std::string, std::vector<int>> addCalendar(PageFixture& f) {
  f.add(kHostile[0], 3);
  f.add(kHostile[1], 10, 3);
  f.add("Twentieth one", 20);
  f.add("Twentieth two", 20).location = "Caf\x82 on the pier";
  f.add("Killed meanwhile", 5).deletedFlag = app::events::kKilled;
  f.add("Long past", -10, 2);
  f.add("With an ad", 30).adFileName = "SECRETAD";
  base::files::writeAll(f.dir.file("AFILES/SECRETAD"), "\x1b[31mAN AD\x1b[0m");
  return {{"&lt;script&gt;alert(1)&lt;/script&gt;", {3}},
          {"&quot;&gt;&lt;img onerror=alert(1) src=x&gt;", {10, 11, 12}},
          {"Twentieth one", {20}},
          {"Twentieth two", {20}},
          {"With an ad", {30}}};
}

std::string isoDay(double serial) {
  const base::CivilDate c = base::civilDate(serial);
  return std::to_string(c.year) + "-" + base::twoDigits(c.month) + "-" + base::twoDigits(c.day);
}

// The text of each day's cell by its ISO date, from the page's own bytes or a DOM dump.
std::map<std::string, std::string> dayCells(const std::string& html) {
  std::map<std::string, std::string> cells;
  const std::regex cell("<td class=\"day[^\"]*\"[^>]*data-day=\"([0-9-]+)\"[^>]*>(.*?)</td>");
  for (std::sregex_iterator it(html.begin(), html.end(), cell), end; it != end; ++it)
    cells[(*it)[1]] += (*it)[2];
  return cells;
}

// Checks what every form of the page must hold: a cell for each day of each month shown, each
// event in its days and no other, the list, and nothing that runs.
void checkPage(const std::string& html, const PageFixture& f,
               const std::map<std::string, std::vector<int>>& shown) {
  // Every tag: no script element and no handler attribute.
  const std::regex tag("<[a-zA-Z][^>]*>");
  for (std::sregex_iterator it(html.begin(), html.end(), tag), end; it != end; ++it) {
    const std::string t = it->str();
    EXPECT_EQ(t.rfind("<script", 0), std::string::npos) << t;
    EXPECT_FALSE(std::regex_search(t, std::regex("\\son[a-z]+\\s*=", std::regex::icase))) << t;
  }
  // The months from today's to the one of the last event, each cell once.
  const std::map<std::string, std::string> cells = dayCells(html);
  const base::CivilDate now = base::civilDate(f.today);
  const base::CivilDate last = base::civilDate(f.today + 30);
  size_t days = 0;
  for (app::month::YearMonth m{now.year, now.month};; m = app::month::monthAfter(m)) {
    const int length = app::month::monthDays(m, false, {}).days;
    days += static_cast<size_t>(length);
    for (int d = 1; d <= length; ++d)
      EXPECT_EQ(cells.count(isoDay(base::dateSerial(m.year, m.month, d))), 1u)
          << m.year << "-" << m.month << "-" << d;
    if (m == app::month::YearMonth{last.year, last.month}) break;
  }
  EXPECT_EQ(cells.size(), days);
  for (const auto& [name, on] : shown)
    for (const auto& [day, text] : cells) {
      bool expected = false;
      for (int from : on) expected = expected || isoDay(f.today + from) == day;
      EXPECT_EQ(text.find(name) != std::string::npos, expected) << name << " on " << day;
    }
  // The list holds each shown event once, in an ordered list.
  const size_t list = html.find("<ol class=\"events\">");
  ASSERT_NE(list, std::string::npos);
  for (const auto& [name, on] : shown) {
    const size_t at = html.find("<h3>" + name + "</h3>", list);
    EXPECT_NE(at, std::string::npos) << name;
    EXPECT_EQ(html.find("<h3>" + name + "</h3>", at + 1), std::string::npos) << name;
  }
  for (const char* absent : {"Killed meanwhile", "Long past", "SECRETAD", "AN AD"})
    EXPECT_EQ(html.find(absent), std::string::npos) << absent;
}

TEST(HtmlCalendar, GridsListEscapingAndWhatIsLeftOut) {
  PageFixture f;
  const std::map<std::string, std::vector<int>> shown = addCalendar(f);
  const std::string html =
      f.write({.today = f.today, .bbsName = "Harbor <Light> BBS", .icsLink = "EVENTS.ICS"});
  EXPECT_EQ(html.rfind("<!DOCTYPE html>\n", 0), 0u);
  EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(html.find("<h1>Harbor &lt;Light&gt; BBS</h1>"), std::string::npos);
  EXPECT_NE(html.find("<a href=\"EVENTS.ICS\""), std::string::npos);
  EXPECT_NE(html.find("Caf\u00E9 on the pier"), std::string::npos);
  EXPECT_EQ(html.find("<style>"), html.rfind("<style>"));  // one style sheet
  EXPECT_NE(html.find("<th scope=\"col\" abbr=\"Sunday\">Sun</th>"), std::string::npos);
  EXPECT_NE(html.find("aria-current=\"date\" data-day=\"" + isoDay(f.today) + "\""),
            std::string::npos);
  checkPage(html, f, shown);

  // No iCalendar file, weeks from Monday, no events at all.
  PageFixture empty;
  const std::string bare = empty.write({.today = empty.today, .mondayFirst = true});
  EXPECT_EQ(bare.find("<a href"), std::string::npos);
  EXPECT_NE(bare.find("<thead><tr><th scope=\"col\" abbr=\"Monday\">"), std::string::npos);
  EXPECT_NE(bare.find("There are no events listed"), std::string::npos);
  EXPECT_EQ(bare.find("class=\"month\""), bare.rfind("class=\"month\""));  // this month alone
}

// Chromium from Debian's package, run headless on a file; empty when it is not installed.
std::string chromium() {
  for (const char* path : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
    if (std::filesystem::exists(path)) return path;
  return "";
}

// Runs Chromium on the page with `what` ("--dump-dom", "--screenshot=..."); what it printed.
std::string runChromium(const std::string& browser, const TempDir& dir, const std::string& page,
                        const std::string& what, const std::string& size = "1280,800") {
  const std::string command = browser + " --headless --no-sandbox --disable-gpu --no-first-run" +
                              " --user-data-dir=" + dir.file("profile") + " --window-size=" + size +
                              " " + what + " file://" + page + " 2>/dev/null";
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

TEST(HtmlCalendar, ChromiumLoadsThePageAtBothSizes) {
  const std::string browser = chromium();
  if (browser.empty())
    GTEST_SKIP() << "chromium is not installed (tools/setup-deps.sh installs it)";
  PageFixture f;
  const std::map<std::string, std::vector<int>> shown = addCalendar(f);
  f.write({.today = f.today, .bbsName = "Harbor Light BBS", .icsLink = "EVENTS.ICS"});
  const std::string page = f.dir.file("EVENTS.HTM");
  const std::string dom = runChromium(browser, f.dir, page, "--dump-dom");
  ASSERT_NE(dom.find("</html>"), std::string::npos) << dom;
  // The browser writes text back with < > & as references and quotes as they are.
  std::map<std::string, std::vector<int>> asText;
  for (const auto& [name, on] : shown)
    asText[std::regex_replace(name, std::regex("&quot;"), "\"")] = on;
  checkPage(dom, f, asText);
  EXPECT_NE(dom.find("<h3>&lt;script&gt;alert(1)&lt;/script&gt;</h3>"), std::string::npos);
  EXPECT_NE(dom.find("<h3>\"&gt;&lt;img onerror=alert(1) src=x&gt;</h3>"), std::string::npos);
  // Each size drawn: a picture of the page (looked at by hand while the page changes).
  for (const char* size : {"1280,800", "390,844"}) {
    const std::string png = f.dir.file(std::string("page-") + size + ".png");
    runChromium(browser, f.dir, page, "--screenshot=" + png, size);
    ASSERT_TRUE(std::filesystem::exists(png)) << size;
    const std::string bytes = f.dir.read(std::string("page-") + size + ".png");
    EXPECT_EQ(bytes.substr(1, 3), "PNG") << size;
    EXPECT_GT(bytes.size(), 10000u) << size;
    if (const char* keep = std::getenv("TIDEWELL_KEEP_SCREENSHOTS"))
      std::filesystem::copy_file(png, std::string(keep) + "/page-" + size + ".png",
                                 std::filesystem::copy_options::overwrite_existing);
  }
}

}  // namespace
