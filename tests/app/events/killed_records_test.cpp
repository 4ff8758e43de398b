// A record marked killed and not yet packed away (a pack a crash or a full disk cut short) is
// shown by no reader: the snapshot, the count, the bulletins, the export, the listing's numbers.
#include <gtest/gtest.h>

#include "app/bulletins/bulletin_writer.h"
#include "app/events/events_file.h"
#include "app/export/icalendar_export.h"
#include "base/convert.h"
#include "base/dates.h"
#include "base/files.h"
#include "tests/app/calendar_fixtures.h"

namespace {

using app::events::EventRecord;
using calendar_testing::comingYear;
using calendar_testing::event;
using calendar_testing::ProgramDir;

// Five events, the second and fourth marked killed.
void fiveWithTwoKilled(const ProgramDir& p) {
  const char* names[] = {"Swap meet", "Called off", "Field day", "Rained out", "Hamfest"};
  for (int i = 0; i < 5; ++i) {
    // The dates run from 1 to 5 March of the coming year, so file order and date order agree.
    EventRecord r = event(names[i], comingYear(), 3, 1 + i);
    app::events::appendRecord(p.paths, r);
  }
  // Records are numbered from 1, so these are "Called off" and "Rained out". No pack follows, so
  // both stay in the file.
  app::events::markKilled(p.paths, 2);
  app::events::markKilled(p.paths, 4);
}

TEST(KilledRecords, TheSnapshotAndTheCountHoldTheLiveRecordsAtTheirPlaces) {
  ProgramDir p;
  fiveWithTwoKilled(p);
  EXPECT_EQ(app::events::countLiveRecords(p.paths), 3);
  const app::events::EventsSnapshot s(p.paths);
  ASSERT_EQ(s.count(), 3);
  EXPECT_EQ(s.fileCount(), 5);
  EXPECT_EQ(s.startDates().size(), 3u);
  // A live place maps to a record number in the file: with record 2 killed, live place 2 is record
  // 3 and live place 3 is record 5.
  EXPECT_EQ(s.position(1), 1);
  EXPECT_EQ(s.position(2), 3);
  EXPECT_EQ(s.position(3), 5);
  std::vector<std::string> names;
  // Asking for ten records when three are live returns the three.
  for (const EventRecord& r : s.recordsFrom(1, 10)) names.push_back(base::trimRight(r.eventName));
  EXPECT_EQ(names, (std::vector<std::string>{"Swap meet", "Field day", "Hamfest"}));
  names.clear();
  // The start and the limit count live records, so this begins at file record 3 and stops after
  // it.
  for (const EventRecord& r : s.recordsFrom(2, 1)) names.push_back(base::trimRight(r.eventName));
  EXPECT_EQ(names, std::vector<std::string>{"Field day"});
  names.clear();
  // The numbers are live places, and the result keeps the order asked for: place 3, then place 1.
  for (const EventRecord& r : s.records({3, 1})) names.push_back(base::trimRight(r.eventName));
  EXPECT_EQ(names, (std::vector<std::string>{"Hamfest", "Swap meet"}));
}

TEST(KilledRecords, TheBulletinsAndTheExportLeaveThemOut) {
  ProgramDir p;
  fiveWithTwoKilled(p);
  app::bulletins::BulletinSettings s;
  s.bbsName = "Harbour Lights";
  s.bbsType = "other";
  s.ansiBulletinFile = p.file("BLT.ANS");
  s.asciiBulletinFile = p.file("BLT.ASC");
  s.eventsList = true;
  s.eventsListFile = p.file("EVENTS.TXT");
  s.workDirectory = p.dir.path();
  // This is 2 December of the year before, so the March events lie ahead and a missing name is due
  // to its killed mark, not to expiry.
  const double today = base::dateSerial(comingYear(), 1, 1) - 30;
  app::bulletins::writeBulletins(p.paths, s, {.today = today});
  app::exporting::writeIcsFile(p.paths, p.file("EVENTS.ICS"),
                               {.today = today, .bbsName = "Harbour Lights"});
  for (const char* file : {"EVENTS.TXT", "BLT.ANS", "BLT.ASC", "EVENTS.ICS"}) {
    const std::string text = base::files::readAll(p.file(file));
    // The live names are looked for first, because an empty file would pass the check for killed
    // names.
    for (const char* live : {"Swap meet", "Field day", "Hamfest"})
      EXPECT_NE(text.find(live), std::string::npos) << file << ": " << live;
    for (const char* killed : {"Called off", "Rained out"})
      EXPECT_EQ(text.find(killed), std::string::npos) << file << ": " << killed;
  }
}

}  // namespace
