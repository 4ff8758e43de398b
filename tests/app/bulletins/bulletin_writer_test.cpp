// The bulletins of every BBS kind against golden files, the empty calendar, and the sort.
#include "app/bulletins/bulletin_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <utility>

#include "app/bulletins/bulletin_text.h"
#include "app/bulletins/start_date_sort.h"
#include "base/convert.h"
#include "base/files.h"
#include "tests/app/calendar_fixtures.h"
#include "tests/support/rng.h"

namespace {

using namespace app;
using bulletins::BulletinSettings;
using calendar_testing::event;
using calendar_testing::ProgramDir;

// The golden form of a file: one line per CR LF-ended line, "$" marking its end; bytes outside
// printable ASCII, "%", "$" and "{" written as %XX, a run of four or more of one such byte as
// %XX{count}. A last line without CR LF shows as "%%NO-CRLF".
std::string goldenForm(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  size_t i = 0;
  while (i < bytes.size()) {
    size_t end = bytes.find("\r\n", i);
    const bool whole = end != std::string::npos;
    if (!whole) end = bytes.size();
    for (size_t j = i; j < end;) {
      const auto c = static_cast<unsigned char>(bytes[j]);
      size_t run = 1;
      if (c < 0x20 || c >= 0x7f || c == '%' || c == '$' || c == '{') {
        while (j + run < end && bytes[j + run] == bytes[j]) ++run;
        if (run < 4) run = 1;
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 15];
        if (run >= 4) out += "{" + std::to_string(run) + "}";
      } else {
        out += static_cast<char>(c);
      }
      j += run;
    }
    out += whole ? "$\n" : "%%NO-CRLF\n";
    i = whole ? end + 2 : end;
  }
  return out;
}

std::string golden(const std::string& name) {
  std::ifstream in(std::string(TIDEWELL_SOURCE_DIR) + "/tests/app/bulletins/golden/" + name,
                   std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Compares a written file with its golden file; TIDEWELL_GOLDEN_OUT names a folder that gets
// the actual forms, for reviewing a change.
void expectGolden(const std::string& file, const std::string& name) {
  const std::string actual = goldenForm(base::files::readAll(file));
  if (const char* out = std::getenv("TIDEWELL_GOLDEN_OUT")) {
    std::ofstream(std::string(out) + "/" + name, std::ios::binary) << actual;
  }
  EXPECT_EQ(actual, golden(name)) << name;
}

// Three events: a one-day event with no time and an ad, one at 7:30 PM whose ad file is empty,
// and one of three days from 30 December across the new year, whose ad file is missing.
struct Calendar {
  ProgramDir p;
  Calendar() {
    events::EventRecord fieldDay = event("Ham Radio Field Day", 1997, 1, 11);
    fieldDay.location = "Hilltop Park, north lot";
    fieldDay.contactName = "Pat Ames";
    fieldDay.contactPhone = "(555) 014-2000";
    fieldDay.description =
        "Operators on the air all day from the hilltop. Bring a folding chair, a warm coat and "
        "your call sign; beginners are welcome to try the radios under supervision.";
    fieldDay.adFileName = "QWERTYUI";
    events::EventRecord concert = event("Winter Concert", 1996, 12, 21, 1, 19, 30);
    concert.location = "Town Hall";
    concert.contactName = "Lee Brandt";
    concert.contactPhone = "555-0199";
    concert.description = "The harbour choir sings carols.";
    concert.adFileName = "ASDFGHJK";
    events::EventRecord retreat = event("New Year Retreat", 1996, 12, 30, 3, 10, 0);
    retreat.location = "Lake Lodge";
    retreat.contactName = "Kim Osei";
    retreat.contactPhone = "555-0123";
    retreat.adFileName = "ZXCVBNMQ";
    for (events::EventRecord* r : {&fieldDay, &concert, &retreat})
      events::appendRecord(p.paths, *r);
    p.dir.write("AFILES/qwertyui", "\x1b[1;31mFIELD DAY\x1b[0m\r\n");
    p.dir.write("AFILES/ASDFGHJK", "");
    p.dir.write("HEADER.TXT", "Coming events on the harbour\r\nAll times are local\r\n");
  }
  BulletinSettings settings(const std::string& bbsType) const {
    BulletinSettings s;
    s.bbsName = "Harbour Lights BBS";
    s.bbsType = bbsType;
    s.ansiBulletinFile = p.dir.path() + "\\BLT5.ANS";
    s.asciiBulletinFile = p.dir.path() + "\\BLT5.ASC";
    s.eventsList = true;
    s.eventsListFile = p.dir.path() + "\\EVENTS.TXT";
    s.eventsListHeaderFile = p.dir.path() + "\\HEADER.TXT";
    s.asciiBulletinFirstLine = "Bulletin 5: the community calendar";
    s.bulletinLastLine = "End of bulletin 5";
    s.rip = true;
    s.ripBulletinFile = p.dir.path() + "\\BLT5.RIP";
    s.workDirectory = p.dir.path();
    return s;
  }
  void write(const BulletinSettings& s) {
    bulletins::writeBulletins(p.paths, s, {.today = base::dateSerial(1996, 12, 20)});
  }
};

TEST(Bulletins, WildcatLayoutAndTheEventsList) {
  Calendar c;
  int announced = 0;
  bulletins::writeBulletins(
      c.p.paths, c.settings("wc"),
      {.today = base::dateSerial(1996, 12, 20), .announce = [&] { ++announced; }});
  EXPECT_EQ(announced, 1);
  expectGolden(c.p.file("BLT5.ANS"), "wildcat.txt");
  expectGolden(c.p.file("EVENTS.TXT"), "events_list.txt");
  EXPECT_FALSE(std::filesystem::exists(c.p.file("BLT5.ASC")));
  // The empty ad file fails the presence test, which leaves it as it is.
  EXPECT_EQ(c.p.dir.read("AFILES/ASDFGHJK"), "");
  EXPECT_TRUE(std::filesystem::exists(c.p.file("AFILES/qwertyui")));
}

TEST(Bulletins, PCBoardLayoutWritesNoPlainBulletin) {
  Calendar c;
  BulletinSettings s = c.settings("PCB");
  s.rip = false;
  c.write(s);
  expectGolden(c.p.file("BLT5.ANS"), "pcboard.txt");
  EXPECT_FALSE(std::filesystem::exists(c.p.file("BLT5.ASC")));
  EXPECT_FALSE(std::filesystem::exists(c.p.file("BLT5.RIP")));
}

TEST(Bulletins, OtherBbsGetsTheAnsiAndPlainPairAndTheRipBulletin) {
  Calendar c;
  c.write(c.settings("Synchronet"));
  expectGolden(c.p.file("BLT5.ANS"), "ansi.txt");
  expectGolden(c.p.file("BLT5.ASC"), "plain.txt");
  expectGolden(c.p.file("BLT5.RIP"), "rip.txt");
  // Nothing but the bulletins is written beside them.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(c.p.dir.path()))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"AFILES", "BLT5.ANS", "BLT5.ASC", "BLT5.RIP",
                                             "EVENTS.TXT", "HEADER.TXT", "USERS"}));
}

TEST(Bulletins, EveryKindHoldsTheCallersWordsAsTyped) {
  for (const char* bbsType : {"WC", "PCB", "Synchronet"}) {
    Calendar c;
    events::EventRecord r = event("Rock {and} Roll", 1997, 1, 2);
    r.location = "Dock ~7~";
    r.contactName = "Sam `Q` Lee";
    r.description = "Bring ^two^ chairs|and| a @lamp@.";
    events::appendRecord(c.p.paths, r);
    c.write(c.settings(bbsType));
    std::vector<std::string> files = {"BLT5.ANS", "EVENTS.TXT"};
    if (std::string(bbsType) == "Synchronet") files.insert(files.end(), {"BLT5.ASC", "BLT5.RIP"});
    for (const std::string& name : files) {
      const std::string text = base::files::readAll(c.p.file(name));
      for (const char* typed : {"Rock {and} Roll", "Dock ~7~", "Sam `Q` Lee", "^two^ chairs|and|"})
        EXPECT_NE(text.find(typed), std::string::npos) << bbsType << " " << name << ": " << typed;
    }
  }
}

TEST(Bulletins, ManyEventsAreTheBlocksOfEveryEventInTheSortedOrder) {
  // More events than are decoded at once: each file is its head, every event's block in the
  // sort's order with the separators between them, and its tail, as rendered whole.
  Calendar c;
  for (int i = 0; i < 200; ++i) {
    events::EventRecord r =
        calendar_testing::event("Event " + std::to_string(i), 1997, 1 + i % 12, 1 + i * 7 % 28);
    events::appendRecord(c.p.paths, r);
  }
  const std::vector<events::EventRecord> records = events::readAllRecords(c.p.paths);
  const BulletinSettings s = c.settings("Synchronet");
  c.write(s);
  std::vector<bulletins::SortEntry> table;
  for (size_t i = 0; i < records.size(); ++i)
    table.push_back({static_cast<int32_t>(i + 1), records[i].startDate});
  bulletins::sortByStartDate(table, false);
  std::vector<bulletins::ListedEvent> ordered;
  for (const auto& e : table) {
    const events::EventRecord& r = records[static_cast<size_t>(e.position - 1)];
    ordered.push_back(
        bulletins::listEvent(r, base::toUpper(base::trim(r.adFileName)) == "QWERTYUI"));
  }
  bulletins::BulletinTexts texts;
  texts.programTitle = s.programTitle;
  texts.programVersion = s.programVersion;
  texts.bbsName = s.bbsName;
  texts.today = base::dateSerial(1996, 12, 20);
  texts.asciiFirstLine = s.asciiBulletinFirstLine;
  texts.lastLine = s.bulletinLastLine;
  const std::string ansi = bulletins::renderBulletin(bulletins::BulletinKind::Ansi, ordered, texts);
  EXPECT_TRUE(c.p.dir.read("BLT5.ANS") == ansi);
  EXPECT_TRUE(c.p.dir.read("BLT5.ASC") ==
              bulletins::renderBulletin(bulletins::BulletinKind::Plain, ordered, texts));
  EXPECT_TRUE(c.p.dir.read("BLT5.RIP") == bulletins::renderRipBulletin(s.bbsName, ansi));
}

TEST(Bulletins, AFileThatCannotBeWrittenStopsTheRunThereWithTheFilesBeforeItWritten) {
  // The plain bulletin's folder is missing: the events list and the ANSI bulletin before it
  // are written, the RIP bulletin after it is not, and the failure is told.
  Calendar c;
  BulletinSettings s = c.settings("Synchronet");
  s.asciiBulletinFile = c.p.dir.path() + "\\MISSING\\BLT5.ASC";
  EXPECT_EQ(calendar_testing::errorOf([&] { c.write(s); }), 76);
  expectGolden(c.p.file("BLT5.ANS"), "ansi.txt");
  EXPECT_TRUE(std::filesystem::exists(c.p.file("EVENTS.TXT")));
  EXPECT_FALSE(std::filesystem::exists(c.p.file("BLT5.RIP")));
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(c.p.dir.path()))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"AFILES", "BLT5.ANS", "EVENTS.TXT", "HEADER.TXT", "USERS"}));
}

TEST(Bulletins, HighToLowMarkerPutsTheLatestFirst) {
  Calendar c;
  c.p.dir.write("hi2lo.srt", "");
  BulletinSettings s = c.settings("");
  s.eventsList = false;
  s.rip = false;
  c.write(s);
  expectGolden(c.p.file("BLT5.ASC"), "plain_hi2lo.txt");
  EXPECT_FALSE(std::filesystem::exists(c.p.file("EVENTS.TXT")));
}

TEST(Bulletins, LongBbsNameIsNotCentred) {
  Calendar c;
  BulletinSettings s = c.settings("");
  s.bbsName = std::string(78, 'N');
  c.write(s);
  const auto lines = base::files::readLines(c.p.file("BLT5.ASC"));
  EXPECT_EQ(lines[2], "[ " + std::string(78, 'N') + " ]");
  EXPECT_EQ(bulletins::centred("  [ x ]  "), std::string(37, ' ') + "[ x ]");
}

TEST(Bulletins, EmptyCalendarDeletesTheBulletinsAndWritesNothingElse) {
  for (const char* kind : {"WC", "other"}) {
    ProgramDir p;
    p.dir.write("BLT5.ANS", "old");
    p.dir.write("BLT5.ASC", "old");
    p.dir.write("BLT5.RIP", "old rip");
    p.dir.write("EVENTS.TXT", "old list");
    p.dir.write("USERS/TIDWEL.DAT", std::string(300, 'x'));  // less than one record
    BulletinSettings s;
    s.bbsType = kind;
    s.ansiBulletinFile = p.file("BLT5.ANS");
    s.asciiBulletinFile = p.file("BLT5.ASC");
    s.eventsList = true;
    s.eventsListFile = p.file("EVENTS.TXT");
    s.rip = true;
    s.ripBulletinFile = p.file("BLT5.RIP");
    s.workDirectory = p.dir.path();
    bulletins::writeBulletins(p.paths, s, {.today = base::dateSerial(1996, 12, 20)});
    EXPECT_FALSE(std::filesystem::exists(p.file("BLT5.ANS"))) << kind;
    EXPECT_EQ(std::filesystem::exists(p.file("BLT5.ASC")), std::string(kind) == "WC") << kind;
    EXPECT_EQ(p.dir.read("BLT5.RIP"), "old rip");
    EXPECT_EQ(p.dir.read("EVENTS.TXT"), "old list");
  }
}

TEST(StartDateSort, EqualDatesFallWhereTheGapSortPutsThem) {
  struct Case {
    std::vector<double> dates;  // of positions 1, 2, ...
    bool descending;
    std::vector<int32_t> order;
  } cases[] = {
      // Gap 2 swaps positions 1 and 3 and so carries 1 past its equal 2: not a stable order.
      {{1, 1, 0, 5}, false, {3, 2, 1, 4}},
      {{1, 1, 0, 5}, true, {4, 1, 2, 3}},
      {{3, 1, 2}, false, {2, 3, 1}},
      {{7}, false, {1}},
      {{}, false, {}},
      {{2, 2, 2, 1, 1}, false, {5, 4, 1, 2, 3}},  // worked by hand, pass by pass
  };
  for (const Case& c : cases) {
    std::vector<bulletins::SortEntry> table;
    for (size_t i = 0; i < c.dates.size(); ++i)
      table.push_back({static_cast<int32_t>(i + 1), c.dates[i]});
    bulletins::sortByStartDate(table, c.descending);
    std::vector<int32_t> order;
    for (const auto& e : table) order.push_back(e.position);
    EXPECT_EQ(order, c.order) << c.dates.size() << (c.descending ? " descending" : "");
  }
}

// The exchange sort as first written: for each gap from N div 2 down by halves, passes that swap
// entries a gap apart while out of order, each up to where the last one swapped.
void exchangeSort(std::vector<bulletins::SortEntry>& table, bool descending) {
  const size_t n = table.size();
  for (size_t gap = n / 2; gap > 0; gap /= 2) {
    size_t limit = n - gap;
    size_t switched;
    do {
      switched = 0;
      for (size_t i = 1; i <= limit; ++i) {
        bulletins::SortEntry& a = table[i - 1];
        bulletins::SortEntry& b = table[i - 1 + gap];
        if (descending ? a.startDate < b.startDate : a.startDate > b.startDate) {
          std::swap(a, b);
          switched = i;
        }
      }
      limit = switched;
    } while (switched != 0);
  }
}

TEST(StartDateSort, GivesTheExchangeSortsOrderForAnyTable) {
  // Few distinct dates (many ties), dates that are not numbers, infinities and signed zeros,
  // short tables and long ones.
  const double odd[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity(), -0.0, 0.0};
  testing_support::Rng rng = testing_support::Rng::seeded(24);
  for (int trial = 0; trial < 3000; ++trial) {
    const size_t n = trial < 2990 ? rng.below(70) : 5000 + rng.below(3000);
    const size_t distinct = 1 + rng.below(trial % 2 ? 6 : 400);
    std::vector<bulletins::SortEntry> table;
    for (size_t i = 0; i < n; ++i) {
      const double date = rng.below(12) == 0 ? odd[rng.below(std::size(odd))]
                                             : 46000.0 + static_cast<double>(rng.below(distinct));
      table.push_back({static_cast<int32_t>(i + 1), date});
    }
    for (bool descending : {false, true}) {
      std::vector<bulletins::SortEntry> expected = table;
      exchangeSort(expected, descending);
      std::vector<bulletins::SortEntry> sorted = table;
      bulletins::sortByStartDate(sorted, descending);
      std::vector<int32_t> want, got;
      for (const auto& e : expected) want.push_back(e.position);
      for (const auto& e : sorted) got.push_back(e.position);
      ASSERT_EQ(got, want) << "trial " << trial << (descending ? " descending" : "");
    }
  }
}

}  // namespace
