// The feed import of 1 000, 10 000 and 30 000 VEVENTs, the first time and again with nothing
// changed, beside libical's own icalparser_parse_string of the same text (the floor: the ratio
// to it is the figure that counts).
#include <benchmark/benchmark.h>
#include <libical/ical.h>
#include <ctime>
#include <string>

#include "app/events/events_file.h"
#include "app/import/feed_import.h"
#include "app/import/ics_feed.h"
#include "base/dates.h"
#include "bench/scratch_dir.h"

namespace {

using namespace app;

using bench_support::Scratch;

// Today's local date through dateSerial. std::tm counts years from 1900 and months from 0, so
// March 2026 arrives as 126 and 2 and is passed on as 2026 and 3.
double today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return base::dateSerial(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// A feed of `n` single events over the coming months, as a town's calendar writes them.
std::string feedOf(int n, double day) {
  std::string t =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//EN\r\nX-WR-CALNAME:Bench town\r\n";
  for (int i = 0; i < n; ++i) {
    // Dates start a week ahead and wrap after 300 days: events 0 and 300 both fall on day + 7,
    // event 299 on day + 306.
    const base::CivilDate d = base::civilDate(day + 7 + i % 300);
    char date[16];
    std::snprintf(date, sizeof date, "%04d%02d%02d", d.year, d.month, d.day);
    // The UID depends on the index alone, so no two events of a feed share one. The comma in the
    // location is escaped, as iCalendar text requires.
    t += "BEGIN:VEVENT\r\nUID:event-" + std::to_string(i) + "@bench.example\r\nDTSTAMP:" + date +
         "T000000Z\r\nDTSTART:" + date + "T190000\r\nDTEND:" + date +
         "T210000\r\nSUMMARY:Meeting number " + std::to_string(i) +
         "\r\nLOCATION:Town hall\\, room " + std::to_string(i % 12) +
         "\r\nDESCRIPTION:Bring a dish to share with everyone. All are welcome.\r\n"
         "URL:https://bench.example/events/" +
         std::to_string(i) + "\r\nEND:VEVENT\r\n";
  }
  return t + "END:VCALENDAR\r\n";
}

void BM_LibicalParse(benchmark::State& state) {
  const std::string text = feedOf(static_cast<int>(state.range(0)), today());
  for (auto _ : state) {
    icalcomponent* c = icalparser_parse_string(text.c_str());
    benchmark::DoNotOptimize(c);
    // Freed inside the timed loop, so the floor includes releasing the parsed tree.
    icalcomponent_free(c);
  }
}

// Parsing is part of each import's time, which keeps it comparable with BM_LibicalParse.
int importOnce(const events::EventsPaths& paths, const std::string& text, double day) {
  const importing::FeedReading feed = importing::readFeed(text, {.today = day});
  const importing::ImportResult r =
      importing::importFeed(paths, feed, {.today = day, .feedName = "Bench town", .seed = 7});
  return r.added + r.unchanged;
}

void BM_FirstImport(benchmark::State& state) {
  // Taken once, so the feed's dates and the import's idea of today agree even if midnight passes
  // during the run.
  const double day = today();
  const std::string text = feedOf(static_cast<int>(state.range(0)), day);
  for (auto _ : state) {
    state.PauseTiming();
    {
      // A new directory each iteration, or later rounds would meet the events of the first.
      Scratch s;
      const events::EventsPaths paths = events::eventsPaths(s.path);
      state.ResumeTiming();
      benchmark::DoNotOptimize(importOnce(paths, text, day));
      // Paused before the block ends, so the destruction of `s` is not timed.
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}

void BM_ReImport(benchmark::State& state) {
  const double day = today();
  const std::string text = feedOf(static_cast<int>(state.range(0)), day);
  Scratch s;
  const events::EventsPaths paths = events::eventsPaths(s.path);
  // Untimed: it stores the events that each timed import then meets again.
  importOnce(paths, text, day);
  for (auto _ : state) benchmark::DoNotOptimize(importOnce(paths, text, day));
}

BENCHMARK(BM_LibicalParse)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstImport)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReImport)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace
