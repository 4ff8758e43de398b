// The bulletin writer, the listing's sort and an append under the events lock, for calendars of
// 500, 10 000 and 100 000 events.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/bulletins/bulletin_writer.h"
#include "app/bulletins/start_date_sort.h"
#include "app/events/event_record.h"
#include "app/events/events_file.h"
#include "base/convert.h"
#include "base/files.h"

namespace {

using namespace app;

// A program directory in the temporary folder, removed at the end.
struct Scratch {
  std::string path;
  Scratch() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tidewell-bench-XXXXXX").string();
    path = ::mkdtemp(tmpl.data()) ? tmpl : "";
    std::filesystem::create_directories(path + "/USERS");
    std::filesystem::create_directories(path + "/AFILES");
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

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

void BM_WriteBulletins(benchmark::State& state) {
  Scratch s;
  const events::EventsPaths paths = events::eventsPaths(s.path);
  base::files::writeAll(s.path + "/USERS/TIDWEL.DAT",
                        calendarOf(static_cast<size_t>(state.range(0)), s.path + "/AFILES"));
  bulletins::BulletinSettings settings;
  settings.bbsName = "Harbour Lights BBS";
  settings.bbsType = "other";
  settings.ansiBulletinFile = s.path + "/BLT5.ANS";
  settings.asciiBulletinFile = s.path + "/BLT5.ASC";
  settings.eventsList = true;
  settings.eventsListFile = s.path + "/EVENTS.TXT";
  settings.rip = true;
  settings.ripBulletinFile = s.path + "/BLT5.RIP";
  settings.workDirectory = s.path;
  for (auto _ : state) bulletins::writeBulletins(paths, settings, {.today = 46000});
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WriteBulletins)
    ->Arg(500)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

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

}  // namespace
