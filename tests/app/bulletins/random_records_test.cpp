// A short fuzz run: random record bytes through the record reader, the bulletin writer and the
// purge. Nothing may crash, throw, or change a stored byte it was not asked to change.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "app/bulletins/bulletin_writer.h"
#include "app/events/event_record.h"
#include "app/maintenance/daily_maintenance.h"
#include "base/files.h"
#include "tests/app/calendar_fixtures.h"
#include "tests/support/rng.h"

namespace {

using namespace app;
using testing_support::Rng;

// Doubles that break date arithmetic, placed at the date offsets now and then.
const double kOddDates[] = {std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            1e308,
                            -1e308,
                            4e-320,
                            -0.0,
                            2958466.5,
                            -700000,
                            35420.999999};

std::string randomRecord(Rng& rng) {
  std::string rec(512, '\0');
  for (char& c : rec) c = static_cast<char>(rng.next());
  for (size_t at : {29u, 92u, 100u, 478u}) {
    double d = rng.below(3) == 0
                   ? kOddDates[rng.below(std::size(kOddDates))]
                   : 35000.0 + static_cast<double>(rng.below(2000)) + rng.below(1440) / 1440.0;
    std::memcpy(rec.data() + at, &d, 8);
  }
  if (rng.below(2)) rec.replace(470, 8, "QWERTYUI");
  if (rng.below(4) == 0) rec.replace(470, 8, "..\\..\\x ");
  return rec;
}

// Every byte comes back as it was, but for the control bytes of the texts, which come back as
// blanks (the texts' spans: posted by, contact, name, location, description, telephone).
TEST(RandomRecords, RecordReaderGivesBackEveryByte) {
  const std::pair<size_t, size_t> texts[] = {{2, 27},    {37, 62},   {62, 92},
                                             {108, 148}, {148, 468}, {486, 501}};
  Rng rng = Rng::seeded(2024);
  for (int i = 0; i < 5000; ++i) {
    const std::string rec = randomRecord(rng);
    std::string want = rec;
    for (const auto& [from, to] : texts)
      for (size_t at = from; at < to; ++at)
        if (static_cast<unsigned char>(want[at]) < 0x20 || want[at] == '\x7f') want[at] = ' ';
    ASSERT_EQ(events::encodeRecord(events::decodeRecord(rec)), want) << "record " << i;
  }
}

TEST(RandomRecords, BulletinsAndPurgeTakeAnyRecords) {
  Rng rng = Rng::seeded(77);
  const char* const kinds[] = {"WC", "PCB", "other"};
  for (int round = 0; round < 120; ++round) {
    calendar_testing::ProgramDir p;
    p.dir.write("AFILES/QWERTYUI", "ad");
    const size_t n = 1 + rng.below(25);
    std::string file;
    size_t live = 0;  // a record marked killed is listed nowhere
    for (size_t i = 0; i < n; ++i) {
      file += randomRecord(rng);
      if (!events::killedIn(std::string_view(file).substr(i * 512, 512))) ++live;
    }
    file += std::string(rng.below(512), 'z');  // a partial record after the last whole one
    p.dir.write("USERS/TIDWEL.DAT", file);
    if (rng.below(2)) p.dir.write("HI2LO.SRT", "");

    bulletins::BulletinSettings s;
    s.bbsName = std::string(rng.below(90), 'B');
    s.bbsType = kinds[rng.below(3)];
    s.ansiBulletinFile = p.file("BLT.ANS");
    s.asciiBulletinFile = p.file("BLT.ASC");
    s.eventsList = true;
    s.eventsListFile = p.file("EVENTS.TXT");
    s.rip = true;
    s.ripBulletinFile = p.file("BLT.RIP");
    s.workDirectory = p.dir.path();
    ASSERT_NO_THROW(bulletins::writeBulletins(p.paths, s, {.today = 35500})) << "round " << round;
    if (live > 0) {
      const std::string list = base::files::readAll(p.file("EVENTS.TXT"));
      size_t events = 0;
      for (size_t at = 0; (at = list.find("\r\n  Event   : ", at)) != std::string::npos; ++at)
        ++events;
      EXPECT_GE(events, live) << "round " << round;
    }
    EXPECT_EQ(base::files::readAll(p.paths.eventsFile), file);  // the writer only reads

    logs::ActivityLog log;
    log.file = std::make_unique<base::files::AppendFile>(p.file("ACTIVITY.001"));
    ASSERT_NO_THROW(maintenance::dailyMaintenance(p.paths, log, {.today = 35500}))
        << "round " << round;
    const std::string kept = base::files::readAll(p.paths.eventsFile);
    EXPECT_EQ(kept.size() % 512, 0u);
    for (size_t at = 0; at < kept.size(); at += 512) {
      EXPECT_FALSE(events::isExpired(events::decodeRecord(kept.substr(at, 512)), 35500));
      EXPECT_FALSE(events::killedIn(std::string_view(kept).substr(at, 512)));
      EXPECT_NE(file.find(kept.substr(at, 512)), std::string::npos);
    }
  }
}

}  // namespace
