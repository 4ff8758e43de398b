// The events file: count, read, write, append, kill, rewrite, and writing back a held record.
#include "app/events/events_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "app/events/file_helpers.h"
#include "base/error.h"
#include "base/files.h"
#include "tests/app/calendar_fixtures.h"

namespace {

using namespace app::events;
using calendar_testing::errorOf;
using calendar_testing::event;
using calendar_testing::ProgramDir;

TEST(EventsFile, MissingFileCountsNoneAndExistsAfterwards) {
  ProgramDir p;
  EXPECT_EQ(countRecords(p.paths), 0);
  EXPECT_TRUE(std::filesystem::exists(p.file("USERS/TIDWEL.DAT")));
  EXPECT_EQ(std::filesystem::file_size(p.file("USERS/TIDWEL.DAT")), 0u);
  // The presence test finds it empty, and leaves it as it is.
  EXPECT_FALSE(eventsFilePresent(p.paths));
  EXPECT_TRUE(std::filesystem::exists(p.file("USERS/TIDWEL.DAT")));
}

TEST(EventsFile, PartialRecordIsNeverReadAndSurvivesUntilTheNextRewrite) {
  ProgramDir p;
  const std::string first = encodeRecord(event("First", 1996, 12, 21));
  const std::string tail(488, 'T');
  p.dir.write("USERS/TIDWEL.DAT", first + tail);
  EXPECT_EQ(countRecords(p.paths), 1);
  EXPECT_EQ(errorOf([&] { readRecord(p.paths, 2); }), 62);
  markKilled(p.paths, 1);
  EXPECT_EQ(p.dir.read("USERS/TIDWEL.DAT").substr(512), tail);

  packEvents(p.paths);
  EXPECT_EQ(p.dir.read("USERS/TIDWEL.DAT"), "");
  const std::string backup = p.dir.read("USERS/TIDWEL.OLD");
  ASSERT_EQ(backup.size(), 1000u);
  EXPECT_EQ(backup.substr(512), tail);
}

TEST(EventsFile, RecordNumber26KeepsTheFilePresent) {
  ProgramDir p;
  EventRecord r = event("Ctrl-Z", 1996, 12, 21);
  r.recordNumber = 26;
  writeRecord(p.paths, 1, r);
  ASSERT_EQ(p.dir.read("USERS/TIDWEL.DAT")[0], '\x1a');
  EXPECT_TRUE(eventsFilePresent(p.paths));
  EXPECT_TRUE(fileIsPresent(p.paths.eventsFile));
  EXPECT_EQ(countRecords(p.paths), 1);
}

TEST(EventsFile, DosPathsFindTheFilesWhateverTheirLetterCase) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.file("users"));
  dir.write("users/tidwel.dat", encodeRecord(event("Lower case", 1996, 12, 21)));
  const EventsPaths paths = eventsPaths(dir.path());
  EXPECT_EQ(paths.eventsFile, dir.path() + "\\USERS\\TIDWEL.DAT");
  EXPECT_EQ(countRecords(paths), 1);
  EventRecord r = event("Second", 1996, 12, 22);
  EXPECT_EQ(appendRecord(paths, r), 2);
  EXPECT_EQ(std::filesystem::file_size(dir.file("users/tidwel.dat")), 1024u);
}

TEST(EventsFile, AppendNumbersByPositionAndPackCopiesRecordsByteForByte) {
  ProgramDir p;
  for (int i = 0; i < 4; ++i) {
    EventRecord r = event("Event " + std::to_string(i + 1), 1996, 12, 21 + i);
    r.reserved[3] = static_cast<uint8_t>(0xA0 + i);
    EXPECT_EQ(appendRecord(p.paths, r), i + 1);
    EXPECT_EQ(r.recordNumber, i + 1);
  }
  const std::string before = p.dir.read("USERS/TIDWEL.DAT");
  markKilled(p.paths, 2);
  const std::string killed = p.dir.read("USERS/TIDWEL.DAT");

  const auto dropped = packEvents(p.paths);
  ASSERT_EQ(dropped.size(), 1u);
  EXPECT_EQ(dropped[0].position, 2);
  EXPECT_EQ(p.dir.read("USERS/TIDWEL.DAT"), before.substr(0, 512) + before.substr(1024, 1024));
  EXPECT_EQ(p.dir.read("USERS/TIDWEL.OLD"), killed);
  // Record numbers are never renumbered: the third event keeps 3 at position 2.
  EXPECT_EQ(readRecord(p.paths, 2).recordNumber, 3);
  EXPECT_EQ(readRecord(p.paths, 2).reserved[3], 0xA2);
  // A new append takes the count + 1, whatever numbers the others carry.
  EventRecord next = event("Next", 1997, 1, 5);
  EXPECT_EQ(appendRecord(p.paths, next), 4);
}

TEST(EventsFile, HeldRecordIsWrittenWhereItNowIsOrNotAtAll) {
  ProgramDir p;
  for (int i = 0; i < 3; ++i) {
    EventRecord r = event("Event " + std::to_string(i + 1), 1996, 12, 21 + i);
    appendRecord(p.paths, r);
  }
  // A caller holds record 3 while thinking.
  EventRecord held = readRecord(p.paths, 3);
  held.location = "Moved to the park";

  // Unchanged file: written in place.
  HeldWrite w = writeBackHeld(p.paths, 3, held);
  EXPECT_TRUE(w.written);
  EXPECT_EQ(w.position, 3);

  // Another node kills and packs record 1: the held event moves to position 2.
  markKilled(p.paths, 1);
  packEvents(p.paths);
  held.location = "Back in the hall";
  w = writeBackHeld(p.paths, 3, held);
  EXPECT_TRUE(w.written);
  EXPECT_EQ(w.position, 2);
  EXPECT_EQ(countRecords(p.paths), 2);
  EXPECT_EQ(readRecord(p.paths, 2).location.substr(0, 16), "Back in the hall");
  EXPECT_EQ(readRecord(p.paths, 1).eventName.substr(0, 7), "Event 2");

  // Killed meanwhile by another node: the edit keeps the kill.
  markKilled(p.paths, 2);
  w = writeBackHeld(p.paths, 2, held);
  EXPECT_TRUE(w.written);
  EXPECT_EQ(readRecord(p.paths, 2).deletedFlag, kKilled);

  // Packed away: nothing is written, the file is left as it is.
  packEvents(p.paths);
  const std::string after = p.dir.read("USERS/TIDWEL.DAT");
  EXPECT_FALSE(writeBackHeld(p.paths, 2, held).written);
  EXPECT_FALSE(killHeld(p.paths, 2, held).written);
  EXPECT_EQ(p.dir.read("USERS/TIDWEL.DAT"), after);
}

TEST(EventsFile, KillHeldMarksTheSameEventAfterAMove) {
  ProgramDir p;
  EventRecord a = event("Alpha", 1996, 12, 21);
  EventRecord b = event("Beta", 1996, 12, 22);
  appendRecord(p.paths, a);
  appendRecord(p.paths, b);
  const EventRecord held = readRecord(p.paths, 2);
  markKilled(p.paths, 1);
  packEvents(p.paths);
  // Another event now sits at the held position's neighbour; the kill finds Beta at 1.
  EventRecord c = event("Gamma", 1996, 12, 23);
  appendRecord(p.paths, c);  // position 2, record number 2 like Beta, other date posted
  c.datePosted = held.datePosted + 1;
  writeRecord(p.paths, 2, c);
  const HeldWrite w = killHeld(p.paths, 2, held);
  EXPECT_TRUE(w.written);
  EXPECT_EQ(w.position, 1);
  EXPECT_EQ(readRecord(p.paths, 1).deletedFlag, kKilled);
  EXPECT_EQ(readRecord(p.paths, 2).deletedFlag, 0);
}

TEST(EventsFile, FailuresCarryTheirNumbersAndLoseNothing) {
  testing_support::TempDir noUsers;
  const EventsPaths missing = eventsPaths(noUsers.path());
  EventRecord r = event("Nowhere", 1996, 12, 21);
  EXPECT_EQ(errorOf([&] { appendRecord(missing, r); }), 76);
  EXPECT_EQ(errorOf([&] { countRecords(missing); }), 76);

  ProgramDir p;
  EXPECT_EQ(errorOf([&] { readRecord(p.paths, 0); }), 63);
  appendRecord(p.paths, r);
  const std::string stored = p.dir.read("USERS/TIDWEL.DAT");
  // A read-only USERS folder holding a read-only events file.
  ::chmod(p.file("USERS/TIDWEL.DAT").c_str(), 0444);
  ::chmod(p.file("USERS").c_str(), 0555);
  const int refused = calendar_testing::asOrdinaryUser(p.dir.path(), [&] {
    const int onAppend = errorOf([&] { appendRecord(p.paths, r); });
    const int onPack = errorOf([&] { packEvents(p.paths); });
    return onAppend == 70 && onPack == 70 && countRecords(p.paths) == 1 ? 0 : 1;
  });
  EXPECT_EQ(refused, 0);
  ::chmod(p.file("USERS").c_str(), 0755);
  ::chmod(p.file("USERS/TIDWEL.DAT").c_str(), 0644);
  EXPECT_EQ(p.dir.read("USERS/TIDWEL.DAT"), stored);
}

TEST(EventsFile, TooManyRecordsForTheRecordNumberOverflow) {
  ProgramDir p;
  // A sparse file of 32 767 records: the next number does not fit the 16-bit field.
  base::files::writeAt(p.paths.eventsFile, 32767LL * 512 - 1, std::string(1, '\0'));
  EventRecord r = event("One too many", 1996, 12, 21);
  EXPECT_EQ(errorOf([&] { appendRecord(p.paths, r); }), 6);
  EXPECT_EQ(std::filesystem::file_size(p.file("USERS/TIDWEL.DAT")), 32767u * 512);
}

// A door that may only read USERS (no lock file there yet) reads the events as any other; with
// no events file either, the calendar is empty. Nothing is made in the folder.
TEST(EventsFile, AReadOnlyUsersFolderIsReadWithoutALockFile) {
  for (const bool withEvents : {true, false}) {
    SCOPED_TRACE(withEvents);
    ProgramDir p;
    if (withEvents) {
      for (EventRecord r : {event("First", 1996, 12, 21), event("Second", 1996, 12, 22)})
        appendRecord(p.paths, r);
      std::filesystem::remove(p.file("USERS/TIDWEL.LCK"));
      ::chmod(p.file("USERS/TIDWEL.DAT").c_str(), 0444);
    }
    ::chmod(p.file("USERS").c_str(), 0555);
    const int code = calendar_testing::asOrdinaryUser(p.dir.path(), [&] {
      const int32_t count = countRecords(p.paths);
      const std::vector<EventRecord> all = readAllRecords(p.paths);
      const bool read =
          withEvents ? count == 2 && all.size() == 2 && all[1].eventName.rfind("Second", 0) == 0
                     : count == 0 && all.empty();
      return read ? 0 : 1;
    });
    ::chmod(p.file("USERS").c_str(), 0755);
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(std::filesystem::exists(p.file("USERS/TIDWEL.LCK")));
    EXPECT_EQ(std::filesystem::exists(p.file("USERS/TIDWEL.DAT")), withEvents);
  }
}

}  // namespace
