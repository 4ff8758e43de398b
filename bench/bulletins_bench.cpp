// The bulletin writer, the iCalendar export, the web page, the listing's sort, first page and
// next page, the month grid's counts and an append under the events lock, for calendars of 500,
// 10 000 and 100 000 events. The bulletins and the export are each shown beside their floor on
// the same calendar (the web page beside the bulletins): a page-cache read of the events file and a
// write and fsync of as many bytes as they wrote; their counter peak_rss_MB is the process's
// peak resident size during one run (the peak is reset before it), with the calendar's own
// bytes freed first.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/ads/ad_file.h"
#include "app/bulletins/bulletin_writer.h"
#include "app/bulletins/start_date_sort.h"
#include "app/events/event_record.h"
#include "app/events/events_file.h"
#include "app/export/html_calendar.h"
#include "app/export/icalendar_export.h"
#include "app/listing/event_listing.h"
#include "app/month/month_days.h"
#include "base/convert.h"
#include "base/files.h"
#include "bench/scratch_dir.h"

namespace {

using namespace app;

using bench_support::Scratch;

// Events over about two years, so many share a start date; every tenth has an ad file.
std::string calendarOf(size_t n, const std::string& adsDirectory) {
  std::mt19937 rng(7);
  std::string file;
  file.reserve(n * events::kRecordSize);
  for (size_t i = 0; i < n; ++i) {
    events::EventRecord r;
    r.recordNumber = static_cast<int16_t>(i + 1);
    r.postedBy = "SAM SYSOP";
    r.eventName = "Event number " + std::to_string(i + 1);
    r.contactName = "Sam Sysop";
    r.startDate = 46000 + static_cast<double>(rng() % 730);
    r.startTime = rng() % 2 ? 0 : (rng() % 1440) / 1440.0;
    r.endDate = r.startDate + 1 + rng() % 3;
    r.location = "Club house";
    r.description =
        std::string("Bring a dish to share with everyone. ") + std::string(rng() % 250, 'x');
    r.adFileName = "AD" + std::to_string(100000 + i).substr(0, 6);
    r.contactPhone = "555-0100";
    if (i % 10 == 0) base::files::writeAll(adsDirectory + "/" + base::trim(r.adFileName), "ad");
    file += events::encodeRecord(r);
  }
  return file;
}

// A program directory holding a calendar of `n` events, the events file written and the
// calendar's bytes freed.
struct CalendarDir {
  Scratch s;
  events::EventsPaths paths = events::eventsPaths(s.path);
  explicit CalendarDir(size_t n) {
    base::files::writeAll(s.path + "/USERS/TIDWEL.DAT", calendarOf(n, s.path + "/AFILES"));
    ::malloc_trim(0);
  }
};

bulletins::BulletinSettings bulletinSettings(const std::string& dir) {
  bulletins::BulletinSettings settings;
  settings.bbsName = "Harbour Lights BBS";
  settings.bbsType = "other";
  settings.ansiBulletinFile = dir + "/BLT5.ANS";
  settings.asciiBulletinFile = dir + "/BLT5.ASC";
  settings.eventsList = true;
  settings.eventsListFile = dir + "/EVENTS.TXT";
  settings.rip = true;
  settings.ripBulletinFile = dir + "/BLT5.RIP";
  settings.workDirectory = dir;
  return settings;
}

const std::vector<std::string> kBulletinFiles = {"BLT5.ANS", "BLT5.ASC", "EVENTS.TXT", "BLT5.RIP"};

// A field of /proc/self/status in kB (VmRSS, VmHWM).
int64_t statusKb(const std::string& field) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(field + ":", 0) == 0) return std::atoll(line.c_str() + field.size() + 1);
  return 0;
}

// The peak resident size while `run` runs, in MB: the kernel's peak is reset first.
double peakMbOf(const std::function<void()>& run) {
  std::ofstream("/proc/self/clear_refs") << "5";
  run();
  return static_cast<double>(statusKb("VmHWM")) / 1024.0;
}

int64_t bytesOf(const std::string& dir, const std::vector<std::string>& names) {
  int64_t n = 0;
  for (const std::string& name : names) n += base::files::size(dir + "/" + name);
  return n;
}

// The floor of a run that reads the events file and writes `bytes`: the file read whole from
// the page cache, and as many bytes written in 1 MB pieces to a new file and fsynced.
void readWriteFsync(const std::string& eventsFile, const std::string& out, int64_t bytes) {
  std::string buffer(1 << 20, 'x');
  const int in = ::open(eventsFile.c_str(), O_RDONLY | O_CLOEXEC);
  while (::read(in, buffer.data(), buffer.size()) > 0) {
  }
  ::close(in);
  const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  for (int64_t left = bytes; left > 0;) {
    const ssize_t n =
        ::write(fd, buffer.data(), static_cast<size_t>(std::min<int64_t>(left, buffer.size())));
    if (n <= 0) break;
    left -= n;
  }
  ::fsync(fd);
  ::close(fd);
  ::unlink(out.c_str());
}

// Runs `run` for the state's iterations, with its peak memory and what it wrote as counters.
void measured(benchmark::State& state, const std::function<void()>& run,
              const std::function<int64_t()>& written) {
  const double peak = peakMbOf(run);
  for (auto _ : state) run();
  state.counters["peak_rss_MB"] = peak;
  state.counters["written_MB"] = static_cast<double>(written()) / 1e6;
  state.SetComplexityN(state.range(0));
}

// The floor of a run on the calendar that wrote `bytes`.
void floorOf(benchmark::State& state, const CalendarDir& c, int64_t bytes) {
  for (auto _ : state) readWriteFsync(c.s.path + "/USERS/TIDWEL.DAT", c.s.path + "/FLOOR", bytes);
  state.counters["written_MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_WriteBulletins(benchmark::State& state) {
  CalendarDir c(static_cast<size_t>(state.range(0)));
  const bulletins::BulletinSettings settings = bulletinSettings(c.s.path);
  measured(
      state, [&] { bulletins::writeBulletins(c.paths, settings, {.today = 46000}); },
      [&] { return bytesOf(c.s.path, kBulletinFiles); });
}

// The bulletins' floor: the events file read, and the bytes of the four bulletins written.
void BM_WriteBulletinsFloor(benchmark::State& state) {
  CalendarDir c(static_cast<size_t>(state.range(0)));
  bulletins::writeBulletins(c.paths, bulletinSettings(c.s.path), {.today = 46000});
  floorOf(state, c, bytesOf(c.s.path, kBulletinFiles));
}

exporting::IcsOptions icsOptions() {
  return {.today = 46000, .bbsName = "Harbour Lights BBS", .stamp = std::chrono::sys_seconds{}};
}

void BM_ExportIcs(benchmark::State& state) {
  CalendarDir c(static_cast<size_t>(state.range(0)));
  const std::string target = c.s.path + "/EVENTS.ICS";
  measured(
      state, [&] { exporting::writeIcsFile(c.paths, target, icsOptions()); },
      [&] { return base::files::size(target); });
}

// The export's floor: the events file read, and the calendar's bytes written.
void BM_ExportIcsFloor(benchmark::State& state) {
  CalendarDir c(static_cast<size_t>(state.range(0)));
  const std::string target = c.s.path + "/EVENTS.ICS";
  exporting::writeIcsFile(c.paths, target, icsOptions());
  floorOf(state, c, base::files::size(target));
}

// Each beside its floor, size by size.
BENCHMARK(BM_WriteBulletins)->Arg(500)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteBulletinsFloor)->Arg(500)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportIcs)->Arg(500)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportIcsFloor)->Arg(500)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The web page of the same calendar, to be read beside BM_WriteBulletins.
void BM_WriteHtmlPage(benchmark::State& state) {
  CalendarDir c(static_cast<size_t>(state.range(0)));
  const std::string target = c.s.path + "/EVENTS.HTM";
  measured(
      state,
      [&] {
        exporting::writeHtmlCalendar(
            c.paths, target, {.today = 46000, .bbsName = "Harbour Lights BBS", .icsLink = "E.ICS"});
      },
      [&] { return base::files::size(target); });
}
BENCHMARK(BM_WriteHtmlPage)->Arg(500)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// What the listing reads for its first page: every start date, the sort, the page's 17 records
// and the ads directory.
void BM_ListingFirstPage(benchmark::State& state) {
  CalendarDir c(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    const events::EventsSnapshot events(c.paths);
    const std::vector<double> dates = events.startDates();
    std::vector<bulletins::SortEntry> table;
    table.reserve(dates.size());
    for (size_t i = 0; i < dates.size(); ++i)
      table.push_back({static_cast<int32_t>(i + 1), dates[i]});
    bulletins::sortByStartDate(table, false);
    std::vector<int32_t> page;
    for (size_t i = 0; i < table.size() && i < 17; ++i) page.push_back(table[i].position);
    benchmark::DoNotOptimize(events.records(page));
    benchmark::DoNotOptimize(events::adDirectoryNames(c.paths));
  }
}
BENCHMARK(BM_ListingFirstPage)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// What the month grid reads to open: every record's days and the month's counts.
void BM_MonthGridOpen(benchmark::State& state) {
  CalendarDir c(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    const events::EventsSnapshot events(c.paths);
    benchmark::DoNotOptimize(month::monthDays({2026, 1}, false, events.dateSpans()));
  }
}
BENCHMARK(BM_MonthGridOpen)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SortByStartDate(benchmark::State& state) {
  std::mt19937 rng(7);
  std::vector<bulletins::SortEntry> table;
  for (int32_t i = 0; i < state.range(0); ++i)
    table.push_back({i + 1, 46000 + static_cast<double>(rng() % 730)});
  for (auto _ : state) {
    std::vector<bulletins::SortEntry> t = table;
    bulletins::sortByStartDate(t, false);
    benchmark::DoNotOptimize(t.data());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SortByStartDate)
    ->Arg(500)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_AppendUnderLock(benchmark::State& state) {
  Scratch s;
  const events::EventsPaths paths = events::eventsPaths(s.path);
  events::EventRecord r;
  r.eventName = "Appended";
  int64_t appended = 0;
  for (auto _ : state) {
    if (++appended % 30000 == 0) {
      state.PauseTiming();
      base::files::remove(paths.eventsFile);
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(events::appendRecord(paths, r));
  }
}
BENCHMARK(BM_AppendUnderLock)->Unit(benchmark::kMicrosecond);

// The listing's next page: its 17 records read from the snapshot and their ads marked, in the
// middle of a calendar of 500 or 100 000 events (every tenth with an ad: 10 000 at 100 000).
void BM_ListingNextPage(benchmark::State& state) {
  CalendarDir c(static_cast<size_t>(state.range(0)));
  const events::EventsSnapshot snapshot(c.paths);
  std::vector<int32_t> numbers;
  for (int32_t n = snapshot.count() / 2; numbers.size() < 17; ++n) numbers.push_back(n);
  for (auto _ : state) benchmark::DoNotOptimize(listing::listingPage(c.paths, snapshot, numbers));
}
BENCHMARK(BM_ListingNextPage)->Arg(500)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
