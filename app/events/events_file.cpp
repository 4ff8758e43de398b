// Events-file operations under the events lock, and the crash-safe rewrite.
#include "app/events/events_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "base/convert.h"
#include "base/error.h"
#include "base/files.h"

namespace app::events {

namespace {

using base::files::LockedFile;

// A signed copy of the record size, so that file offsets and sizes are worked out in signed 64-bit
// numbers.
constexpr int64_t kSize = static_cast<int64_t>(kRecordSize);

// The events lock for one operation. Operations take it once and never nest it: closing a
// second descriptor of the lock file in the same process would drop the first one's lock.
LockedFile eventsLock(const EventsPaths& paths, LockedFile::Mode mode) {
  // The caller keeps the result in a named variable, so that the lock lasts until the operation's
  // scope ends. The lock file comes first and the events file second in each operation.
  return LockedFile(paths.lockFile, mode);
}

int64_t offsetOf(int32_t n) {
  // Positions start at 1: record 1 lies at byte 0, record 3 at byte 1024. Refusing less than 1
  // keeps offsets from going negative; the upper end is left to the callers.
  if (n < 1) throw base::DoorError(base::kBadRecordNumber, "record " + std::to_string(n));
  return (static_cast<int64_t>(n) - 1) * kSize;
}

std::string readBytes(const LockedFile& file, int32_t n) {
  std::string bytes = file.readUpTo(offsetOf(n), kRecordSize);
  // A record is returned whole or not at all, so a position past the end raises an error instead
  // of decoding as zeros.
  if (bytes.size() < kRecordSize)
    throw base::DoorError(base::kInputPastEnd,
                          "record " + std::to_string(n) + " of " + file.path());
  return bytes;
}

int32_t countOf(const LockedFile& file) {
  // Division drops an unfinished tail: 1300 bytes count as 2 records, and the next append starts
  // at byte 1024, over the tail.
  return static_cast<int32_t>(file.size() / kSize);
}

// The position of the held event now: the held position when it still holds that event, else
// the first record with the same identity; 0 when there is none.
int32_t findHeld(const LockedFile& file, int32_t heldPosition, const std::string& identity) {
  const int32_t count = countOf(file);
  // The usual case needs one record read. The range is tested first because readBytes throws past
  // the end, and the file may have shrunk in a pack.
  if (heldPosition >= 1 && heldPosition <= count &&
      identityOf(readBytes(file, heldPosition)) == identity)
    return heldPosition;
  // A pack moves events down: one held at 5 is found at 3 once two killed records before it are
  // gone. Killed records still in the file match as well.
  const std::string all = file.readUpTo(0, static_cast<size_t>(count) * kRecordSize);
  for (int32_t i = 1; i <= count; ++i) {
    if (identityOf(std::string_view(all).substr((i - 1) * kRecordSize, kRecordSize)) == identity)
      return i;
  }
  // Positions start at 1, so 0 cannot be mistaken for a record.
  return 0;
}

}  // namespace

EventsPaths eventsPaths(std::string_view programDirectory) {
  std::string dir(programDirectory);
  EventsPaths p;
  p.usersDirectory = dir + "\\USERS";
  p.eventsFile = p.usersDirectory + "\\TIDWEL.DAT";
  p.backupFile = p.usersDirectory + "\\TIDWEL.OLD";
  // The lock has its own file because a rewrite renames a new file over the events file, and a
  // lock on the old one would not cover its successor.
  p.lockFile = p.usersDirectory + "\\TIDWEL.LCK";
  p.adsDirectory = dir + "\\AFILES";
  return p;
}

std::string adFilePath(const EventsPaths& paths, const EventRecord& r) {
  // The stored name is padded to 8 characters, hence the trim. No extension is added, and whether
  // the name is plain is for plainAdName to tell.
  return paths.adsDirectory + "\\" + base::trim(r.adFileName);
}

int32_t countRecords(const EventsPaths& paths) {
  LockedFile lock = eventsLock(paths, LockedFile::Mode::Shared);
  // Killed records still waiting for a pack are counted; countLiveRecords leaves them out.
  return countOf(LockedFile(paths.eventsFile, LockedFile::Mode::Shared));
}

EventRecord readRecord(const EventsPaths& paths, int32_t n) {
  LockedFile lock = eventsLock(paths, LockedFile::Mode::Shared);
  return decodeRecord(readBytes(LockedFile(paths.eventsFile, LockedFile::Mode::Shared), n));
}

void writeRecord(const EventsPaths& paths, int32_t n, const EventRecord& r) {
  // Worked out before the locks, so a position below 1 throws with no file opened. The position is
  // taken as given, without an identity check; writeBackHeld is for events that may have moved.
  const int64_t at = offsetOf(n);
  LockedFile lock = eventsLock(paths, LockedFile::Mode::Exclusive);
  LockedFile(paths.eventsFile, LockedFile::Mode::Exclusive).writeAt(at, encodeRecord(r));
}

int32_t appendRecord(const EventsPaths& paths, EventRecord& r) {
  LockedFile lock = eventsLock(paths, LockedFile::Mode::Exclusive);
  LockedFile file(paths.eventsFile, LockedFile::Mode::Exclusive);
  const int64_t before = file.size();
  // The count falls after a pack, so numbers can come back: 5 records packed to 3 give the next
  // one number 4 again. That is why an event's identity also takes in its posting date.
  const int32_t n = countOf(file) + 1;
  // Set in the caller's record too, so its identity matches the stored one. A number too large
  // fails here, before any byte is written.
  r.recordNumber = base::toInt16(n);  // more than 32 767 records overflows the field
  try {
    file.writeAt(offsetOf(n), encodeRecord(r));
  } catch (const base::DoorError&) {
    // A full disk may take part of the record: the file goes back to what it was, so no
    // record is ever half there.
    try {
      // Restores the length in bytes as measured before the write, not a multiple of the record
      // size.
      file.truncateTo(before);
    } catch (const base::DoorError&) {
    }
    // The first error is the one reported; a failed truncation is swallowed so that it cannot hide
    // the cause.
    throw;
  }
  return n;
}

void markKilled(const EventsPaths& paths, int32_t n) {
  LockedFile lock = eventsLock(paths, LockedFile::Mode::Exclusive);
  LockedFile file(paths.eventsFile, LockedFile::Mode::Exclusive);
  // Read and written back under one exclusive lock, so no edit by another node can fall between
  // the two and be lost.
  EventRecord r = decodeRecord(readBytes(file, n));
  r.deletedFlag = kKilled;
  file.writeAt(offsetOf(n), encodeRecord(r));
}

// Killed records are included, so element i is the record at position i + 1; the edit walk counts
// its positions on that.
std::vector<EventRecord> readAllRecords(const EventsPaths& paths) {
  LockedFile lock = eventsLock(paths, LockedFile::Mode::Shared);
  LockedFile file(paths.eventsFile, LockedFile::Mode::Shared);
  const int32_t count = countOf(file);
  const std::string all = file.readUpTo(0, static_cast<size_t>(count) * kRecordSize);
  std::vector<EventRecord> out;
  out.reserve(static_cast<size_t>(count));
  // The second condition ends the loop early if the read gave fewer bytes than the count promised.
  for (int32_t i = 0; i < count && (static_cast<size_t>(i) + 1) * kRecordSize <= all.size(); ++i)
    out.push_back(decodeRecord(
        std::string_view(all).substr(static_cast<size_t>(i) * kRecordSize, kRecordSize)));
  return out;
}

EventsSnapshot::EventsSnapshot(const EventsPaths& paths)
    : lockFile_(paths.lockFile), eventsFile_(base::files::hostPath(paths.eventsFile)) {
  {
    // These locks end with the inner block: scan takes the events lock itself, and it must not be
    // nested.
    LockedFile lock = eventsLock(paths, LockedFile::Mode::Shared);
    LockedFile file(paths.eventsFile, LockedFile::Mode::Shared);
    // Opened while the lock holds, so it is the file just locked; a file missing from a folder
    // that may not be written stays unopened and empty.
    int fd;
    do {
      // The descriptor stays open for the snapshot's life. A pack renames a new file into place,
      // so this one goes on reading the old file and its positions stay valid. O_NONBLOCK keeps
      // the open from hanging on a pipe, which the check below then refuses.
      fd = ::open(eventsFile_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    // No file means a snapshot without records, its descriptor left unset.
    if (fd < 0 && errno == ENOENT) return;
    if (fd < 0) base::throwErrno(errno, "open", eventsFile_);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      throw base::DoorError(base::kPathFileAccessError, eventsFile_ + ": not a regular file");
    }
    fd_ = fd;
    // Fixed at this moment: records appended later are not part of the snapshot.
    fileCount_ = static_cast<int32_t>(st.st_size / kSize);
  }
  try {
    // A constructor that throws gets no destructor call, so the descriptor is closed by hand here.
    scan();
  } catch (...) {
    ::close(fd_);
    throw;
  }
}

EventsSnapshot::~EventsSnapshot() {
  if (fd_ >= 0) ::close(fd_);
}

// Every record's deleted flag and days, read block by block without decoding a record.
void EventsSnapshot::scan() {
  constexpr int32_t kBlock = 2048;  // records read at once (1 MB)
  positions_.reserve(static_cast<size_t>(fileCount_));
  startDates_.reserve(static_cast<size_t>(fileCount_));
  endDates_.reserve(static_cast<size_t>(fileCount_));
  std::string block;  // one buffer for every block
  for (int32_t first = 0; first < fileCount_; first += kBlock) {
    const int32_t n = std::min(kBlock, fileCount_ - first);
    {
      // Locked for one block at a time, so writers wait for at most 1 MB of reading and no record
      // is seen half written.
      LockedFile lock(lockFile_, LockedFile::Mode::Shared);
      readInto(block, first * kSize, static_cast<size_t>(n) * kRecordSize);
    }
    int32_t at = first;
    for (size_t offset = 0; offset + kRecordSize <= block.size(); offset += kRecordSize) {
      // Counts killed records too, so it remains the position in the file. With record 2 of 4
      // killed, `positions_` becomes 1, 3, 4, and live number 2 is record 3.
      ++at;
      const std::string_view bytes = std::string_view(block).substr(offset, kRecordSize);
      const DateSpan span = dateSpanOf(bytes);
      if (span.killed) continue;
      positions_.push_back(at);
      startDates_.push_back(span.startDate);
      endDates_.push_back(span.endDate);
    }
    // A short block means the end came early; `at` is then the last whole record read.
    if (block.size() < static_cast<size_t>(n) * kRecordSize) {
      fileCount_ = at;  // the file was cut short meanwhile
      break;
    }
  }
}

std::vector<DateSpan> EventsSnapshot::dateSpans() const {
  std::vector<DateSpan> spans;
  spans.reserve(startDates_.size());
  for (size_t i = 0; i < startDates_.size(); ++i)
    spans.push_back({.startDate = startDates_[i], .endDate = endDates_[i]});
  return spans;
}

int32_t EventsSnapshot::position(int32_t number) const {
  // Takes a live number, counted from 1 without the killed records, and turns it into a file
  // position.
  if (number < 1 || number > count())
    throw base::DoorError(base::kBadRecordNumber, "live record " + std::to_string(number));
  return positions_[static_cast<size_t>(number - 1)];
}

std::string EventsSnapshot::read(int64_t offset, size_t length) const {
  std::string out;
  readInto(out, offset, length);
  return out;
}

void EventsSnapshot::readInto(std::string& out, int64_t offset, size_t length) const {
  // Shrinking a string keeps its memory, so scan can pass the same buffer for each block without
  // allocating again.
  out.resize(length);
  size_t done = 0;
  while (done < length) {
    // A read may deliver less than asked, so it continues from `done`. pread takes its own offset
    // and leaves the descriptor's position alone.
    const ssize_t n =
        ::pread(fd_, out.data() + done, length - done, offset + static_cast<int64_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) base::throwErrno(errno, "read", eventsFile_);
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  // End of file is not an error here: the shorter length tells the caller, who compares it with
  // what was asked.
  out.resize(done);
}

std::vector<EventRecord> EventsSnapshot::records(const std::vector<int32_t>& numbers) const {
  std::vector<EventRecord> out;
  out.reserve(numbers.size());
  // One lock covers the whole list. Results follow the order of `numbers`, and a repeated number
  // is read again. An event killed in place since the scan is still returned, with its flag set.
  LockedFile lock(lockFile_, LockedFile::Mode::Shared);
  for (const int32_t number : numbers) {
    const int32_t n = position(number);
    const std::string bytes = read(offsetOf(n), kRecordSize);
    if (bytes.size() < kRecordSize)
      throw base::DoorError(base::kInputPastEnd,
                            "record " + std::to_string(n) + " of " + eventsFile_);
    out.push_back(decodeRecord(bytes));
  }
  return out;
}

std::vector<EventRecord> EventsSnapshot::recordsFrom(int32_t first, int32_t n) const {
  std::vector<EventRecord> out;
  if (n <= 0 || fd_ < 0 || first > count()) return out;
  // Cut to what is there: first 9 and n 5 with 10 live records give last 10.
  const int32_t last = std::min(count(), first + n - 1);
  // The live records lie between these positions: read at once, the killed ones passed by.
  const int32_t from = position(first);
  std::string block;
  {
    LockedFile lock(lockFile_, LockedFile::Mode::Shared);
    // With live records at 1, 3 and 4, asking for the first two reads positions 1 to 3 in one go
    // and decodes records 1 and 3. Decoding waits until the lock is released.
    block = read(offsetOf(from), static_cast<size_t>(position(last) - from + 1) * kRecordSize);
  }
  out.reserve(static_cast<size_t>(last - first + 1));
  for (int32_t number = first; number <= last; ++number) {
    const auto at = static_cast<size_t>(position(number) - from) * kRecordSize;
    // A file cut short gives a shorter list here, where records() throws.
    if (at + kRecordSize > block.size()) break;
    out.push_back(decodeRecord(std::string_view(block).substr(at, kRecordSize)));
  }
  return out;
}

int32_t countLiveRecords(const EventsPaths& paths) {
  LockedFile lock = eventsLock(paths, LockedFile::Mode::Shared);
  LockedFile file(paths.eventsFile, LockedFile::Mode::Shared);
  constexpr int32_t kBlock = 2048;  // records read at once (1 MB)
  const int32_t count = countOf(file);
  int32_t live = 0;
  for (int32_t first = 0; first < count; first += kBlock) {
    const int32_t n = std::min(kBlock, count - first);
    // The lock is held across the blocks, so the count describes one state of the file, at the
    // price of writers waiting for the whole pass.
    const std::string block = file.readUpTo(static_cast<int64_t>(first) * kRecordSize,
                                            static_cast<size_t>(n) * kRecordSize);
    for (size_t at = 0; at + kRecordSize <= block.size(); at += kRecordSize)
      if (!killedIn(std::string_view(block).substr(at, kRecordSize))) ++live;
  }
  return live;
}

void replaceEvents(const EventsPaths& paths,
                   const std::function<std::optional<std::string>(std::string_view)>& plan) {
  LockedFile lock = eventsLock(paths, LockedFile::Mode::Exclusive);
  std::string old;
  {
    LockedFile file(paths.eventsFile, LockedFile::Mode::Exclusive);
    // Whole records only: an unfinished tail reaches neither the plan nor the backup. The inner
    // block closes this descriptor before the file is replaced.
    old = file.readUpTo(0, static_cast<size_t>(countOf(file)) * kRecordSize);
  }
  // The plan runs under the exclusive lock, so it must not call another events operation, which
  // would nest the lock.
  const std::optional<std::string> next = plan(old);
  if (!next) return;
  // An empty events file leaves the earlier backup as it is instead of replacing it with nothing.
  if (!old.empty()) base::files::writeAll(paths.backupFile, old);
  base::files::writeAll(paths.eventsFile, *next);
}

std::vector<DroppedRecord> rewriteEvents(const EventsPaths& paths,
                                         const std::function<bool(const EventRecord&)>& keep) {
  std::vector<DroppedRecord> dropped;
  LockedFile lock = eventsLock(paths, LockedFile::Mode::Exclusive);
  if (!base::files::exists(paths.eventsFile)) return dropped;
  // Read as it stands, so the backup holds an unfinished tail as well; the rewritten file does
  // not, since the loop takes whole records.
  const std::string old = base::files::readAll(paths.eventsFile);
  if (old.empty()) return dropped;
  const size_t count = old.size() / kRecordSize;
  std::string kept;
  kept.reserve(old.size());
  for (size_t i = 0; i < count; ++i) {
    const std::string_view bytes = std::string_view(old).substr(i * kRecordSize, kRecordSize);
    EventRecord r = decodeRecord(bytes);
    // The test sees the decoded record, but the stored bytes are what is kept, so control bytes in
    // texts survive a rewrite. Like a plan, `keep` runs under the lock and must not start another
    // events operation. Dropped records carry their old positions.
    if (keep(r))
      kept.append(bytes);
    else
      dropped.push_back({static_cast<int32_t>(i + 1), std::move(r)});
  }
  // Each step replaces one file whole (written beside it, flushed, renamed over it): the backup
  // first, so that a failure or a kill between the two leaves the events file untouched.
  base::files::writeAll(paths.backupFile, old);
  base::files::writeAll(paths.eventsFile, kept);
  return dropped;
}

std::vector<DroppedRecord> packEvents(const EventsPaths& paths) {
  // Drops what killedIn calls killed. Record numbers stay as they were while positions close up.
  return rewriteEvents(paths, [](const EventRecord& r) { return r.deletedFlag == 0; });
}

bool eventsFilePresent(const EventsPaths& paths) {
  LockedFile lock = eventsLock(paths, LockedFile::Mode::Shared);
  // Looks at bytes, not records: a file shorter than one record is present although countRecords
  // gives 0.
  return base::files::regularFileSize(paths.eventsFile) > 0;
}

HeldWrite writeBackHeld(const EventsPaths& paths, int32_t heldPosition, const EventRecord& edited) {
  LockedFile lock = eventsLock(paths, LockedFile::Mode::Exclusive);
  LockedFile file(paths.eventsFile, LockedFile::Mode::Exclusive);
  // The search uses the edited copy, so an edit must leave the record number, posting date and ad
  // file name alone, or its own event is not found.
  const int32_t at = findHeld(file, heldPosition, identityOf(edited));
  if (at == 0) return {};
  EventRecord out = edited;
  // A kill by another node during the edit wins: the edited copy still has the flag from when it
  // was read, and writing that would bring the event back.
  if (decodeRecord(readBytes(file, at)).deletedFlag == kKilled) out.deletedFlag = kKilled;
  file.writeAt(offsetOf(at), encodeRecord(out));
  return {true, at};
}

HeldWrite killHeld(const EventsPaths& paths, int32_t heldPosition, const EventRecord& held) {
  LockedFile lock = eventsLock(paths, LockedFile::Mode::Exclusive);
  LockedFile file(paths.eventsFile, LockedFile::Mode::Exclusive);
  const int32_t at = findHeld(file, heldPosition, identityOf(held));
  if (at == 0) return {};
  // The record is read afresh instead of writing `held`, so changes made by other nodes since it
  // was read are kept.
  EventRecord stored = decodeRecord(readBytes(file, at));
  stored.deletedFlag = kKilled;
  file.writeAt(offsetOf(at), encodeRecord(stored));
  return {true, at};
}

int32_t findHeldEvent(const EventsPaths& paths, int32_t heldPosition, const EventRecord& held) {
  // The answer holds only while this lock does. A later write goes through writeBackHeld or
  // killHeld, which search again under their own lock.
  LockedFile lock = eventsLock(paths, LockedFile::Mode::Shared);
  return findHeld(LockedFile(paths.eventsFile, LockedFile::Mode::Shared), heldPosition,
                  identityOf(held));
}

}  // namespace app::events
