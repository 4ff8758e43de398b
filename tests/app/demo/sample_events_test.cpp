// The demonstration's sample events survive the daily maintenance of the day they are written.
#include "app/demo/sample_events.h"

#include <gtest/gtest.h>

#include "app/maintenance/daily_maintenance.h"
#include "app/events/file_helpers.h"
#include "base/dates.h"
#include "base/files.h"
#include "tests/app/calendar_fixtures.h"

namespace {

TEST(SampleEvents, AllLiveThroughTheirFirstDayAndOneCarriesItsAd) {
  calendar_testing::ProgramDir dir;
  const double today = base::dateSerial(2026, 12, 31);
  app::demo::writeSampleEvents(dir.paths, today);
  app::logs::ActivityLog log;
  log.file = std::make_unique<base::files::AppendFile>(dir.file("ACTIVITY.001"));
  EXPECT_FALSE(app::maintenance::dailyMaintenance(dir.paths, log, {.today = today + 1}));
  const std::vector<app::events::EventRecord> events = app::events::readAllRecords(dir.paths);
  ASSERT_GE(events.size(), 5u);
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].recordNumber, static_cast<int16_t>(i + 1));
    EXPECT_GT(events[i].startDate, today + 1);
  }
  EXPECT_TRUE(app::events::fileIsPresent(app::events::adFilePath(dir.paths, events[0])));
}

}  // namespace
