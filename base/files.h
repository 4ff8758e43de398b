// The file layer: DOS-style paths found on the host whatever their letter case, whole-file and
// record access, each operation under a POSIX lock for that one operation, errors as DoorError.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace base::files {

// The working directory as the system names it; "." when it cannot be told (removed, or too
// long a path). Its buffer is the heap's, not the caller's stack.
std::string currentDirectory();
// The folder the running program's file is in, with a trailing "/"; empty when it cannot be told.
std::string programFolder();

// Writes `bytes` whole to an open descriptor that blocks (standard output, a terminal); what a
// closed or failing one does not take is dropped.
void writeAllTo(int fd, std::string_view bytes);

// The host path for a path from a setting or a drop file: backslashes become "/", a drive
// letter prefix ("C:") is dropped, and every component that exists under another letter case
// is found (WELCOME.ANS finds welcome.ans). Missing components are kept as written.
std::string hostPath(std::string_view path);

// True when a regular file exists at the path.
bool exists(std::string_view path);
// True when a directory exists at the path.
bool isDirectory(std::string_view path);
// The length of the regular file at the path, or -1 when there is none there: nothing, a
// folder, a FIFO, a device, or a link that leads nowhere or out of the folder it sits in.
// Opens, creates and deletes nothing.
int64_t regularFileSize(std::string_view path);
// True when anything at all has the name, a link that leads nowhere included.
bool nameTaken(std::string_view path);
// Length in bytes; throws for a missing file.
int64_t size(std::string_view path);

// The whole file. Throws DoorError (53 missing file, 76 missing directory, 70 refused, ...).
std::string readAll(std::string_view path);
// The whole of a regular file of at most `maxBytes`. Anything else is refused with DoorError 75
// before a byte is read (a FIFO, a device, a directory), and so is a longer file.
std::string readRegularFile(std::string_view path, size_t maxBytes);
// The file's lines, split at CR LF, LF or a lone CR; no line end kept. A last line without a
// line end counts; `maxLines` bounds how many are read.
std::vector<std::string> readLines(std::string_view path, size_t maxLines = SIZE_MAX);
// Splits text the same way readLines splits a file.
std::vector<std::string> splitLines(std::string_view text, size_t maxLines = SIZE_MAX);

// Replaces the file's contents as a whole: written beside it under a fresh name (created
// exclusively, never through a link, with the file's mode, owner and group), flushed and renamed
// over it, so a reader sees the old or the new file and never half of one. A link at the path is
// followed to the file it names. When the directory may not be written, or the owner cannot be
// kept, the file is rewritten in place under its lock instead. The temporary file is removed on
// every failure.
void writeAll(std::string_view path, std::string_view data);
struct WriteAllOptions {
  uint64_t nameSeed = 0;  // the first temporary name's seed; 0: a random one
};
void writeAll(std::string_view path, std::string_view data, const WriteAllOptions& options);
// A file replaced as writeAll replaces it, its new contents given piece by piece: they go to the
// temporary file as they come, and commit() flushes it and renames it over the file. Destroyed
// uncommitted (a failure on the way), it removes the temporary file and leaves the file as it
// was. Where writeAll would rewrite in place, the pieces are kept and written at commit().
class FileReplacement {
 public:
  explicit FileReplacement(std::string_view path, const WriteAllOptions& options = {});
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  void append(std::string_view data);
  void commit();

 private:
  static constexpr size_t kFlushBytes = 256 * 1024;
  void flush();
  void drop();
  std::string target_;
  std::string temporary_;
  int fd_ = -1;
  bool inPlace_ = false;
  std::string pending_;
};
// The temporary name tried for `target` with a seed: a hidden file beside it.
std::string temporaryName(std::string_view target, uint64_t seed);
// True when `name` (no folder) has the form of a temporary name.
bool isTemporaryName(std::string_view name);
// Removes from `folder` the temporary files that writeAll leaves behind when the program is
// killed, and the folders named `<folderPrefix>...` (an upload's, with all they hold; none when
// the prefix is empty), that were last changed before `changedBefore` (seconds since the epoch,
// as the file system keeps them). Links are removed as links, never followed. Returns how many
// entries went; a folder that cannot be read or an entry that cannot be removed is passed over.
int removeLeftovers(std::string_view folder, int64_t changedBefore,
                    std::string_view folderPrefix = {});
// Appends under an exclusive lock, creating the file when it is missing.
void append(std::string_view path, std::string_view data);
// Reads `length` bytes at `offset`; reading past the end throws DoorError(62).
std::string readAt(std::string_view path, int64_t offset, size_t length);
// Reads up to `length` bytes at `offset` (fewer at the end of the file).
std::string readUpTo(std::string_view path, int64_t offset, size_t length);
// Writes bytes at `offset`, creating or extending the file.
void writeAt(std::string_view path, int64_t offset, std::string_view data);
// Removes a file; a missing file is not an error.
void remove(std::string_view path);

}  // namespace base::files

namespace base::files {

// A file held open under one fcntl lock for the whole of one multi-step operation (a lock file
// that guards a rename, a check record read and rewritten). Never held across a prompt.
class LockedFile {
 public:
  enum class Mode { Shared, Exclusive };
  // Opens the file, creating it when missing, and waits for the lock. A shared lock on a file
  // that cannot be opened for writing falls back to reading, and on one missing from a folder
  // that may not be written holds nothing and reads as empty.
  LockedFile(std::string_view path, Mode mode);
  ~LockedFile();
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;

  int64_t size() const;
  // When the file was last changed, in seconds since the epoch as the file system keeps it
  // (which on a shared network folder is the server's clock).
  int64_t changedAt() const;
  // Up to `length` bytes at `offset` (fewer at the end of the file).
  std::string readUpTo(int64_t offset, size_t length) const;
  // Writes bytes at `offset`, extending the file; flushed to disk by sync().
  void writeAt(int64_t offset, std::string_view data);
  // Cuts the file to `length` bytes (what a write that failed half-way added goes again).
  void truncateTo(int64_t length);
  void sync();
  const std::string& path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};

// A file kept open for appending for as long as the handle lives. Each append is one whole
// write under an exclusive lock, so lines from several processes never mix inside a line.
class AppendFile {
 public:
  // Opens (creating when missing); throws DoorError when the file cannot be opened for writing.
  explicit AppendFile(std::string_view path);
  ~AppendFile();
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  void append(std::string_view data);
  const std::string& path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};

// One entry of a directory listing.
struct DirectoryEntry {
  std::string name;
  bool regularFile = false;
  int64_t size = 0;  // of a regular file
};
// The entries of a directory (without "." and ".."), read in one pass; empty when the directory
// cannot be read.
std::vector<DirectoryEntry> listDirectory(std::string_view directory);

}  // namespace base::files
