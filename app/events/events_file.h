// The events file TIDWEL.DAT in the USERS directory and its backup TIDWEL.OLD: count, read,
// write, append, kill, and the rewrite that packs or purges it, safe for several nodes at once.
//
// Every operation holds an fcntl lock on the lock file TIDWEL.LCK beside the events file for its
// own reads and writes only (shared for reading, exclusive for writing), so an append never lands
// in a file that a rewrite is about to replace, and a rewrite never misses an append. A lock is
// never held while a caller's key is awaited. Failures throw base::DoorError with the classic
// number (76 missing USERS directory, 70 refused, 61 disk full, 6 too many records ...).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/events/event_record.h"

namespace app::events {

// Where the events live, built once from the program directory (DOS-style or host paths; any
// letter case on disk is found).
struct EventsPaths {
  std::string usersDirectory;  // program directory + "\USERS"
  std::string eventsFile;      // USERS\TIDWEL.DAT
  std::string backupFile;      // USERS\TIDWEL.OLD
  std::string lockFile;        // USERS\TIDWEL.LCK, guards the two files above
  std::string adsDirectory;    // program directory + "\AFILES"
};

EventsPaths eventsPaths(std::string_view programDirectory);

// The file of an event's ANSI ad: ads directory + "\" + `adFileName` (no extension).
std::string adFilePath(const EventsPaths& paths, const EventRecord& r);

// The number of whole records (file length div 512). A missing file is created empty.
int32_t countRecords(const EventsPaths& paths);
// Record n (from 1). A position past the end throws DoorError(62), one below 1 DoorError(63).
EventRecord readRecord(const EventsPaths& paths, int32_t n);
// Overwrites record n, or extends the file when n is the count + 1.
void writeRecord(const EventsPaths& paths, int32_t n, const EventRecord& r);
// Adds the record at the end: its `recordNumber` becomes the new position, which is returned.
int32_t appendRecord(const EventsPaths& paths, EventRecord& r);
// The most records the events file can hold: a record's number is a 16-bit field.
inline constexpr int32_t kMostRecords = 32767;
// Sets record n's `deletedFlag` to -1 in place.
void markKilled(const EventsPaths& paths, int32_t n);
// Every whole record, read in one locked step (a consistent snapshot of the file).
std::vector<EventRecord> readAllRecords(const EventsPaths& paths);

// The events file as it stood when the snapshot was taken, held open (never locked while a key
// is awaited) so that what is read later, page by page or block by block, comes from the same
// file even when another node packs it meanwhile (the pack puts a new file in its place). Each
// read holds the events lock for its own records only.
//
// The snapshot holds the live records alone: one marked killed (a pack a crash or a full disk
// cut short) is passed by. They are numbered from 1 in file order; position() gives a number's
// place in the file, which is the number callers are shown.
class EventsSnapshot {
 public:
  // Opens the events file under the events lock, and notes where its live records are and
  // when they start; a missing file is created empty, as countRecords does, or reads as empty
  // where the folder may not be written.
  explicit EventsSnapshot(const EventsPaths& paths);
  ~EventsSnapshot();
  EventsSnapshot(const EventsSnapshot&) = delete;
  EventsSnapshot& operator=(const EventsSnapshot&) = delete;

  // The live records when the snapshot was taken.
  int32_t count() const { return static_cast<int32_t>(positions_.size()); }
  // The whole records, killed ones included: the highest position.
  int32_t fileCount() const { return fileCount_; }
  // Where live record `number` (from 1) stands in the file (from 1).
  int32_t position(int32_t number) const;
  // Every live record's start date, in file order.
  const std::vector<double>& startDates() const { return startDates_; }
  // Every live record's days, in file order.
  std::vector<DateSpan> dateSpans() const;
  // The live records of these numbers (from 1, each at most count()), in that order.
  std::vector<EventRecord> records(const std::vector<int32_t>& numbers) const;
  // Up to `n` live records from number `first` on, in file order.
  std::vector<EventRecord> recordsFrom(int32_t first, int32_t n) const;

 private:
  std::string read(int64_t offset, size_t length) const;
  void readInto(std::string& out, int64_t offset, size_t length) const;
  void scan();
  std::string lockFile_;
  std::string eventsFile_;
  int fd_ = -1;
  int32_t fileCount_ = 0;
  std::vector<int32_t> positions_;  // of the live records
  std::vector<double> startDates_;  // of the live records
  std::vector<double> endDates_;    // of the live records
};

// The live records (those not marked killed), read under the events lock.
int32_t countLiveRecords(const EventsPaths& paths);

// One change worked out from the whole file and applied while the events lock is held for
// both, so no other node's change falls between: `plan` gets the file's bytes as they stand and
// returns the new file's bytes, or nothing to leave the file alone. The old contents become
// TIDWEL.OLD and the new file is put in place as rewriteEvents does (a missing or empty file has
// no backup). What `plan` throws leaves both files untouched.
void replaceEvents(const EventsPaths& paths,
                   const std::function<std::optional<std::string>(std::string_view)>& plan);

// Rewrites the events file with the records `keep` accepts, in order and byte for byte. The old
// contents become TIDWEL.OLD (the state before the last rewrite), and the new file is written
// beside the events file, flushed and renamed over it, so at every instant TIDWEL.DAT holds the
// whole old or the whole new set. A missing or empty events file is left alone. Returns the
// records dropped with their positions (from 1) in the old file.
struct DroppedRecord {
  int32_t position;
  EventRecord record;
};
std::vector<DroppedRecord> rewriteEvents(const EventsPaths& paths,
                                         const std::function<bool(const EventRecord&)>& keep);
// Packs the file: drops the killed records (any deleted flag other than 0).
std::vector<DroppedRecord> packEvents(const EventsPaths& paths);

// The presence test of the events file, under the events lock: true when it holds a byte. It
// creates and deletes nothing, so it works in a USERS folder the door may only read.
bool eventsFilePresent(const EventsPaths& paths);

// Writing back a record that was read earlier and held while the caller thought: other nodes
// may have packed the file meanwhile, moving or removing it.
struct HeldWrite {
  bool written = false;  // false: the event is gone, nothing was written
  int32_t position = 0;  // where it was written
};
// The line to show the caller when a held event is gone.
inline constexpr std::string_view kEventGoneLine =
    "That event was removed by another caller meanwhile; nothing was changed.";

// Writes `edited` back over the same event: at `heldPosition` when that record is still the
// same event (same `recordNumber`, `datePosted` and `adFileName`), else wherever that event now
// is. A kill made meanwhile by another node is kept.
HeldWrite writeBackHeld(const EventsPaths& paths, int32_t heldPosition, const EventRecord& edited);
// Marks the held event killed wherever it now is.
HeldWrite killHeld(const EventsPaths& paths, int32_t heldPosition, const EventRecord& held);
// Where the held event now is (the held position when it still holds it); 0 when it is gone.
int32_t findHeldEvent(const EventsPaths& paths, int32_t heldPosition, const EventRecord& held);

}  // namespace app::events
