// Benchmarks of the output engine (show text of markup-heavy lines) and of one full-screen
// console update (23 coloured rows interpreted, then the whole grid rendered).
#include <benchmark/benchmark.h>

#include <string>

#include "base/clock.h"
#include "door/console/renderer.h"
#include "door/output/markup.h"
#include "door/output/output.h"
#include "serial/fake_line.h"

namespace {

// Two loops below pick a line with i % 4, so the modulus has to change along with the number of
// entries.
const char* const kLines[] = {
    "[}A}]dd  [}E}]dit  [}K}]ill  [}L}]ist  [}S}]earch  [}V}]iew  [}D}]ownload  [}Q}]uit",
    "~Tidewell Calendar~ - {%}Coming Events}{ at the ^*|harbor|^ @(@{y{/{N{@)@ ",
    " Press (%}ENTER}) to Continue ",
    "`12/24/2026` ^Lighthouse tour^ - {Contact:{ @Jane Doe@ *~(555) 123-4567~",
};

void BM_ShowTextMarkup(benchmark::State& state) {
  // The clock and the line are only borrowed by the door, so they are declared before it and
  // outlive it.
  base::FakeClock clock;
  serial::FakeLine line(clock);
  door::Door d;
  d.platform.clock.borrow(clock);
  d.platform.line.borrow(line);
  door::useDefaults(d);
  int16_t status = 0;
  line.open(1, status, false);
  d.caller.ansi = d.caller.color = d.caller.localDisplay = true;
  size_t i = 0;
  for (auto _ : state) {
    // Row and text cycle separately: i = 22 gives row 23, i = 23 row 1 again, and after 92 calls
    // each text has been on each row.
    door::showText(d, kLines[i % 4],
                   {.fg = 12, .row = 1 + i % 23, .column = 1, .centre = true, .markup = true});
    ++i;
    // The fake line keeps what it is sent; emptying both records bounds memory over a long run.
    if (line.sends.size() > 1024) {
      line.sent.clear();
      line.sends.clear();
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ShowTextMarkup);

void BM_TranslateMarkup(benchmark::State& state) {
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(door::translateMarkup(kLines[i++ % 4], {.fg = 12}));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TranslateMarkup);

void BM_FullScreenUpdate(benchmark::State& state) {
  std::string screen = "\x1b[0m\x1b[2J";
  for (int row = 1; row <= door::kTextRows; ++row) {
    screen += "\x1b[" + std::to_string(row) + ";1f";
    for (int part = 0; part < 8; ++part) {
      // Row 2, part 3 gives ESC[1;33;45m; the colours change at each part, so no two neighbours
      // share attributes.
      screen += "\x1b[" + std::string(part % 2 ? "1" : "0") + ";3" + std::to_string(part % 8) +
                ";4" + std::to_string((row + part) % 8) + "m";
      screen += "Event \xB3 row " + std::string(row < 10 ? "0" : "") + std::to_string(row);
    }
  }
  door::Console console;
  for (auto _ : state) {
    // The text starts with a reset and a clear, so reusing one console carries no colours or cells
    // over from the previous pass.
    console.write(screen);
    benchmark::DoNotOptimize(door::renderDiff(nullptr, console));
  }
  // Counts the bytes interpreted, not those rendered.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * screen.size()));
}
BENCHMARK(BM_FullScreenUpdate);

}  // namespace
