// Listing the events page by page, 17 lines on the caller's rows 3 to 19 under the title bar,
// with the Zoom/Quit prompt on row 22 (the menu's V).
#include "app/listing/event_listing.h"

#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "app/ads/ad_file.h"
#include "app/bulletins/start_date_sort.h"
#include "app/events/events_file.h"
#include "app/events/file_helpers.h"
#include "app/listing/event_view.h"
#include "app/listing/list_line.h"
#include "app/listing/listing_choice.h"
#include "app/prompts/ask_caller.h"
#include "app/screens/command_bars.h"
#include "base/convert.h"
#include "base/files.h"
#include "door/error_trap.h"
#include "door/line/caller_line.h"
#include "door/output/output.h"
#include "door/read_input.h"
#include "door/screen/line_clear.h"

namespace app::listing {

namespace {

constexpr int16_t kFirstLineRow = 3;
constexpr int16_t kLastLineRow = 19;
constexpr int16_t kPromptRow = 22;

enum class PageAnswer { goOn, quit };

// Asks until the answer names a listed event; returns its number.
int32_t askWhichListing(CalendarCall& call, int32_t count) {
  for (;;) {
    prompts::askCaller(call, {.maxLength = 3,
                              .timeoutSeconds = 60,
                              .echoFg = 15,
                              .echoBg = 0,
                              .prompt = "Which listing? : ",
                              .promptFg = 10,
                              .promptRow = kPromptRow,
                              .promptColumn = 1});
    if (std::optional<int32_t> n = chosenListing(call.d.st.inputText, count)) return *n;
    door::clearToEndOfLine(call.d, kPromptRow, 1, 0);
  }
}

// The prompt under a page: Z views an event (by the number on its line, on any page), Q ends
// the listing, any other key goes on.
PageAnswer pagePrompt(CalendarCall& call, int32_t highest) {
  door::Door& d = call.d;
  door::flushInput(d, door::kFlushBoth);
  prompts::askCaller(call, {.maxLength = 1,
                            .timeoutSeconds = 60,
                            .autoEnter = true,
                            .prompt = "{[{@Z@{]{oom, {[{@Q@{]{uit : ",
                            .promptFg = 12,
                            .promptRow = kPromptRow,
                            .promptColumn = 1,
                            .echo = false});
  const std::string key = base::toUpper(d.st.inputText);
  if (key == "Q") return PageAnswer::quit;
  if (key == "Z" && highest > 0) {
    door::clearToEndOfLine(d, kPromptRow, 1, 0);
    viewEvent(call, askWhichListing(call, highest));
    // The view (and an ad) drew over every row; the listing goes on below a fresh title bar.
    door::clearScreen(d, door::kBlackScreen);
    screens::showTitleBar(d);
  }
  return PageAnswer::goOn;
}

Page pageOf(const CalendarCall& call, const events::EventsSnapshot& events,
            const std::vector<int32_t>& order, size_t first) {
  constexpr size_t kPageLines = kLastLineRow - kFirstLineRow + 1;
  std::vector<int32_t> numbers;
  for (size_t i = first; i < order.size() && i < first + kPageLines; ++i)
    numbers.push_back(order[i]);  // the snapshot's numbers of its live records
  return listingPage(call.paths, events, numbers);
}

// The live records of the snapshot's numbers in `order`, a page at a time under the title bar.
// A line is numbered by its record's place in the file, as the view, the search and the kill
// number it.
void listInOrder(CalendarCall& call, const events::EventsSnapshot& events,
                 const std::vector<int32_t>& order) {
  door::Door& d = call.d;
  const int32_t highest = events.count() > 0 ? events.position(events.count()) : 0;
  screens::showTitleBar(d);
  int16_t row = kFirstLineRow - 1;
  Page page;
  // A page's lines go out together, in one write before its prompt.
  std::optional<door::HeldOutput> held;
  for (size_t at = 0; at < order.size(); ++at) {
    if (row == kFirstLineRow - 1) {
      page = pageOf(call, events, order, at);
      held.emplace(d);
    }
    const auto line = static_cast<size_t>(row - (kFirstLineRow - 1));
    const events::EventRecord& r = page.records[line];
    ++row;
    door::showPieces(d, listLine(events.position(order[at]), r, page.hasAd[line]),
                     {.fg = 14, .row = row, .column = 1});
    if (row < kLastLineRow) continue;
    row = kFirstLineRow - 1;
    held.reset();
    if (pagePrompt(call, highest) == PageAnswer::quit) return;
    for (int16_t clear = kFirstLineRow; clear <= kPromptRow; ++clear)
      door::clearToEndOfLine(d, clear, 1, 0);
  }
  held.reset();
  pagePrompt(call, highest);
}

void listEvents(CalendarCall& call) {
  door::clearScreen(call.d, door::kBlackScreen);
  // The sort needs the start dates alone; a page's records are read when it is shown.
  const events::EventsSnapshot events(call.paths);
  const std::vector<double>& startDates = events.startDates();
  const auto count = static_cast<int32_t>(startDates.size());
  std::vector<bulletins::SortEntry> table;
  table.reserve(startDates.size());
  for (int32_t n = 1; n <= count; ++n) table.push_back({n, startDates[static_cast<size_t>(n - 1)]});
  bulletins::sortByStartDate(table, events::directoryHas(call.workDirectory + "/HI2LO.SRT"));
  std::vector<int32_t> order;
  order.reserve(table.size());
  for (const bulletins::SortEntry& entry : table) order.push_back(entry.position);
  listInOrder(call, events, order);
}

}  // namespace

Page listingPage(const events::EventsPaths& paths, const events::EventsSnapshot& events,
                 const std::vector<int32_t>& numbers) {
  Page page{.records = events.records(numbers), .hasAd = {}};
  const std::string ads = base::files::hostPath(paths.adsDirectory);
  for (const events::EventRecord& r : page.records) {
    const std::string name = base::trim(r.adFileName);
    bool has = false;
    if (events::plainAdName(name)) {
      const std::string spellings[] = {name, base::toUpper(name), base::toLower(name)};
      for (const std::string& spelling : spellings) {
        // Only a name that is there is given to the presence test, which would list the
        // folder to look for it in another letter case.
        struct stat st {};
        const std::string path = ads + "/" + spelling;
        if (::lstat(path.c_str(), &st) != 0) continue;
        has = base::files::regularFileSize(path) > 0;
        break;
      }
    }
    page.hasAd.push_back(has);
  }
  return page;
}

void listAndViewEvents(CalendarCall& call) {
  call.d.st.activity = "listing events";
  door::trapErrors(call.d, [&] { listEvents(call); });
}

void listEventsAt(CalendarCall& call, const events::EventsSnapshot& events,
                  const std::vector<int32_t>& numbers) {
  call.d.st.activity = "listing events";
  door::trapErrors(call.d, [&] {
    door::clearScreen(call.d, door::kBlackScreen);
    listInOrder(call, events, numbers);
  });
}

}  // namespace app::listing
