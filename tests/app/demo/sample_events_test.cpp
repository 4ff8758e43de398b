// The demonstration's sample events survive the daily maintenance of the day they are written.
#include "app/demo/sample_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/events/file_helpers.h"
#include "app/maintenance/daily_maintenance.h"
#include "base/dates.h"
#include "base/files.h"
#include "tests/app/calendar_fixtures.h"
#include "tests/support/pyte_screen.h"

namespace {

TEST(SampleEvents, AllLiveThroughTheirFirstDayAndOneCarriesItsAd) {
  calendar_testing::ProgramDir dir;
  const double today = base::dateSerial(2026, 12, 31);
  app::demo::writeSampleEvents(dir.paths, today);
  app::logs::ActivityLog log;
  log.file = std::make_unique<base::files::AppendFile>(dir.file("ACTIVITY.001"));
  // Maintenance runs as of 1 January 2027, the day after the writing date, so the check also
  // crosses a year end.
  EXPECT_FALSE(app::maintenance::dailyMaintenance(dir.paths, log, {.today = today + 1}));
  const std::vector<app::events::EventRecord> events = app::events::readAllRecords(dir.paths);
  ASSERT_GE(events.size(), 5u);
  for (size_t i = 0; i < events.size(); ++i) {
    // Records are numbered from 1 in the order they are read, so index 0 holds record 1.
    EXPECT_EQ(events[i].recordNumber, static_cast<int16_t>(i + 1));
    EXPECT_GT(events[i].startDate, today + 1);
  }
  EXPECT_TRUE(app::events::fileIsPresent(app::events::adFilePath(dir.paths, events[0])));
}

// A terminal row (each of the caller's bytes one character, handed back in UTF-8) as the bytes
// again, one a column.
std::string bytesOf(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    // A lead byte gives its low five bits and the next byte its low six: C3 89 becomes 3 * 64 + 9,
    // the byte C9. This fits two-byte sequences, enough for characters up to FF. The length test
    // keeps the look ahead inside the string.
    if (c >= 0xC0 && i + 1 < utf8.size())
      out += static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    else
      out += static_cast<char>(c);
  }
  return out;
}

TEST(SampleEvents, TheAdsBoxHasOneRightEdgeOnACallersTerminal) {
  calendar_testing::ProgramDir dir;
  app::demo::writeSampleEvents(dir.paths, base::dateSerial(2026, 12, 31));
  const std::vector<app::events::EventRecord> events = app::events::readAllRecords(dir.paths);
  ASSERT_FALSE(events.empty());
  const testing_support::TerminalScreen screen = testing_support::feedTerminal(
      base::files::readAll(app::events::adFilePath(dir.paths, events[0])), 80, 24);
  ASSERT_EQ(screen.error, "");
  // The corners and the side borders in CP437, one byte a column.
  const std::string corners[] = {"\xC9", "\xBA", "\xBA", "\xC8"};
  const std::string rightEdge[] = {"\xBB", "\xBA", "\xBA", "\xBC"};
  // The column is taken from the top row alone and used for all four, so a row whose border is
  // shifted by even one column fails.
  const size_t right = bytesOf(screen.rows[0]).find('\xBB');
  ASSERT_NE(right, std::string::npos) << screen.rows[0];
  for (int row = 0; row < 4; ++row) {
    const std::string cells = bytesOf(screen.rows[row]);
    // One cell per column must hold before the substr calls below, which throw when they start
    // beyond the end.
    ASSERT_EQ(cells.size(), 80u) << "row " << row + 1;
    EXPECT_EQ(cells.substr(0, 1), corners[row]) << "row " << row + 1;
    EXPECT_EQ(cells.substr(right, 1), rightEdge[row]) << "row " << row + 1;
    // The rest of the row is blank to the last column: with the edge at index 70, the 9 cells 71
    // to 79 follow.
    EXPECT_EQ(cells.substr(right + 1), std::string(79 - right, ' ')) << "row " << row + 1;
  }
}

}  // namespace
