// Host file access for the program: case-insensitive DOS-style lookup, fcntl-locked operations.
#include "base/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

#include "base/error.h"

namespace base::files {

namespace {

// A descriptor closed on every way out.
class Fd {
 public:
  // Takes ownership: the descriptor is closed with this object unless release() hands it on. A
  // negative value stands for none.
  explicit Fd(int fd) : fd_(fd) {}
  // A copy would close the same number twice, and the second close could hit a descriptor opened
  // in between.
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() {
    int f = fd_;
    fd_ = -1;
    return f;
  }

 private:
  int fd_;
};

// Opens a host path and returns a descriptor the caller must close. Failures leave as a DoorError
// whose text begins with `what`; an open broken off by a signal is tried again.
int openOrThrow(const std::string& path, int flags, std::string_view what) {
  // Reading, only a regular file is taken, and opening a FIFO or a device never waits for it.
  const bool reading = (flags & O_ACCMODE) == O_RDONLY;
  if (reading) flags |= O_NONBLOCK | O_NOCTTY;
  int fd;
  do {
    // O_CLOEXEC keeps the descriptor out of programs started later. The mode 0644 counts only when
    // the flags hold O_CREAT, and the umask still cuts it.
    fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throwErrno(errno, what, path);
  struct stat st {};
  // Opening a directory for reading succeeds on Linux, so it has to be caught here rather than by
  // open().
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    throw DoorError(kPathFileAccessError, std::string(what) + " " + path + ": is a directory");
  }
  // If fstat failed, st is still all zeros and not a regular file, so a read-only open is refused
  // then too.
  if (reading && !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw DoorError(kPathFileAccessError, std::string(what) + " " + path + ": not a regular file");
  }
  return fd;
}

// Holds a whole-file fcntl lock for the length of one operation.
void lockFd(int fd, short type, const std::string& path) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  // Length 0 means up to the end however far the file grows, so bytes appended later are covered.
  // These locks belong to the process: closing any descriptor of the same file drops them, so
  // while a LockedFile is held its file must not be opened and closed by another route in the same
  // process.
  fl.l_len = 0;
  // Waits as long as another process holds a conflicting lock. A read lock needs a descriptor open
  // for reading, a write lock one open for writing.
  while (::fcntl(fd, F_SETLKW, &fl) < 0) {
    if (errno != EINTR) throwErrno(errno, "lock", path);
  }
}

// Writes all the bytes, going on after short writes and signals. An offset of 0 or more writes at
// that place and leaves the file position alone; a negative one writes at the current position, or
// at the end for a descriptor opened with O_APPEND.
void writeFully(int fd, std::string_view data, int64_t offset, const std::string& path) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = offset >= 0 ? ::pwrite(fd, data.data() + done, data.size() - done,
                                       offset + static_cast<int64_t>(done))
                            : ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throwErrno(errno, "write", path);
    }
    done += static_cast<size_t>(n);
  }
}

std::string readFrom(int fd, int64_t offset, size_t length, const std::string& path) {
  // A bound far above the file's size is not allocated: a short file reads as short anyway.
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    // With a size of 300, an offset of 256 and a length of 128, 44 bytes are left and only those
    // are asked for. An offset past the end gives 0 and so an empty result.
    const int64_t left = std::max<int64_t>(0, static_cast<int64_t>(st.st_size) - offset);
    length = std::min(length, static_cast<size_t>(left));
  }
  std::string out;
  out.resize(length);
  size_t done = 0;
  while (done < length) {
    ssize_t n = ::pread(fd, out.data() + done, length - done, offset + static_cast<int64_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      throwErrno(errno, "read", path);
    }
    // The file became shorter after its size was taken; the result is cut below to what was really
    // read.
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  out.resize(done);
  return out;
}

// Finds `name` in directory `dir` ignoring letter case; empty when there is none.
std::string findInDir(const std::string& dir, const std::string& name) {
  // An exact match wins over another spelling, so one that is there needs no listing.
  struct stat st {};
  // The link itself is looked at, not its target, so a dangling link counts as a match too.
  if (name.find('/') == std::string::npos &&
      ::fstatat(AT_FDCWD, ((dir.empty() ? "." : dir) + "/" + name).c_str(), &st,
                AT_SYMLINK_NOFOLLOW) == 0)
    return name;
  // A folder that cannot be listed gives no match, and hostPath then keeps the spelling it was
  // given.
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::string found;
  while (struct dirent* e = ::readdir(d)) {
    // Without an exact match the last fitting entry wins, and readdir promises no order: with
    // "Ads.txt" and "ads.txt" present, a search for "ADS.TXT" may give either.
    if (::strcasecmp(e->d_name, name.c_str()) == 0) {
      found = e->d_name;
      if (found == name) break;  // an exact match wins over another spelling
    }
  }
  ::closedir(d);
  return found;
}

constexpr int kTemporaryNameAttempts = 64;

void syncFd(int fd, const std::string& path) {
  // EINVAL and EROFS mean the descriptor does not support syncing, which is not treated as a lost
  // write.
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) throwErrno(errno, "sync", path);
}

// The file a path names once a symbolic link at it is followed; the path itself otherwise.
std::string resolvedTarget(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return path;  // a dangling link: the rename replaces the link itself
  std::string out(real);
  ::free(real);
  return out;
}

uint64_t randomSeed() {
  uint64_t seed = 0;
  // GRND_NONBLOCK returns at once when the system has no randomness ready; the process id in the
  // upper half and the time in the lower then serve as the seed.
  if (::getrandom(&seed, sizeof seed, GRND_NONBLOCK) != sizeof seed)
    seed = static_cast<uint64_t>(::getpid()) << 32 ^ static_cast<uint64_t>(::time(nullptr));
  // 0 is kept out because WriteAllOptions uses a nameSeed of 0 to mean that a seed is to be
  // picked.
  return seed == 0 ? 1 : seed;
}

// Rewrites a file through its own descriptor, under its lock: room for the new bytes is taken
// first, so a full disk fails before the old bytes are touched.
void rewriteInPlace(const std::string& path, std::string_view data) {
  // The target was resolved earlier, so a link found here now makes the open fail. Without
  // O_CREAT, a file that has vanished is an error and is not made anew.
  Fd fd(openOrThrow(path, O_WRONLY | O_NOFOLLOW, "open"));
  lockFd(fd.get(), F_WRLCK, path);
  // posix_fallocate rejects a length of 0. It returns its error instead of setting errno, and file
  // systems that cannot reserve room are let through.
  if (!data.empty()) {
    const int err = ::posix_fallocate(fd.get(), 0, static_cast<off_t>(data.size()));
    if (err != 0 && err != EOPNOTSUPP && err != EINVAL) throwErrno(err, "reserve", path);
  }
  writeFully(fd.get(), data, 0, path);
  // Cut only after the write: 40 new bytes over 100 old ones replace the first 40, then the other
  // 60 go.
  if (::ftruncate(fd.get(), static_cast<off_t>(data.size())) != 0)
    throwErrno(errno, "truncate", path);
  syncFd(fd.get(), path);
}

}  // namespace

// Builds a hidden name in the target's own folder, since rename() cannot cross file systems:
// "/data/ads.txt" becomes "/data/.ads.txt.tw-" plus ten characters. The same seed gives the same
// name, so a caller must try another seed when the name is taken. isTemporaryName checks this same
// pattern; change both together.
std::string temporaryName(std::string_view target, uint64_t seed) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  // Mixed so that neighbouring seeds give unrelated names.
  uint64_t x = seed * 0x9E3779B97F4A7C15ull;
  x ^= x >> 29;
  std::string suffix;
  for (int i = 0; i < 10; ++i) {
    // Base-36 digits, lowest first: an x of 71 would give "z1" (71 % 36 is 35, 71 / 36 is 1) and
    // then eight zeros.
    suffix += kDigits[x % 36];
    x /= 36;
  }
  const std::string t(target);
  const size_t slash = t.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : t.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? t : t.substr(slash + 1);
  return dir + "." + name + ".tw-" + suffix;
}

bool isTemporaryName(std::string_view name) {
  constexpr std::string_view kMark = ".tw-";
  constexpr size_t kSuffix = 10;
  // The shortest name that fits has 16 characters: a dot, one character of the target's name, the
  // 4 of the mark and the 10 of the suffix.
  if (name.size() < 1 + 1 + kMark.size() + kSuffix || name[0] != '.') return false;
  const size_t mark = name.size() - kSuffix - kMark.size();
  if (name.substr(mark, kMark.size()) != kMark) return false;
  for (char c : name.substr(mark + kMark.size()))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

// Deletes temporary files, and folders whose names start with folderPrefix, last changed before
// changedBefore (epoch seconds). Returns how many went; a folder that cannot be read counts 0, and
// entries that cannot be removed are passed over without an error.
int removeLeftovers(std::string_view folder, int64_t changedBefore, std::string_view folderPrefix) {
  const std::string dir = folder.empty() ? std::string(".") : hostPath(folder);
  DIR* d = ::opendir(dir.c_str());
  if (!d) return 0;
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) names.emplace_back(e->d_name);
  ::closedir(d);
  const int64_t cutoff = changedBefore;
  int removed = 0;
  // The names were gathered before this loop, so nothing is deleted while the directory is still
  // being read.
  for (const std::string& name : names) {
    const std::string path = dir + "/" + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || st.st_mtime >= cutoff) continue;
    // An empty prefix would match every name, so it turns the removal of folders off.
    const bool uploadFolder = !folderPrefix.empty() && S_ISDIR(st.st_mode) &&
                              std::string_view(name).substr(0, folderPrefix.size()) == folderPrefix;
    if (uploadFolder) {
      std::error_code ec;  // remove_all removes links inside as links
      if (std::filesystem::remove_all(path, ec) > 0 && !ec) ++removed;
    } else if (isTemporaryName(name) && !S_ISDIR(st.st_mode) && ::unlink(path.c_str()) == 0) {
      ++removed;
    }
  }
  return removed;
}

// Turns a DOS-style path into a host path: backslashes become slashes, a drive letter is dropped,
// and each part takes the spelling found on disk. "C:\ADS\New.txt" becomes "/ads/New.txt" if the
// folder is stored as "ads" and the file does not exist yet. Doubled and trailing slashes vanish;
// an empty path or a bare "C:" gives an empty string, which callers must check for.
std::string hostPath(std::string_view path) {
  std::string p(path);
  for (char& c : p)
    if (c == '\\') c = '/';
  if (p.size() >= 2 && p[1] == ':' &&
      ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')))
    p.erase(0, 2);
  if (p.empty()) return p;
  std::string out = p[0] == '/' ? "/" : "";
  size_t i = p[0] == '/' ? 1 : 0;
  bool resolving = true;
  // The bound includes p.size(), so a path ending in a slash makes one more pass with an empty
  // part, which adds nothing.
  while (i <= p.size()) {
    size_t slash = p.find('/', i);
    if (slash == std::string::npos) slash = p.size();
    std::string part = p.substr(i, slash - i);
    if (!part.empty()) {
      if (!out.empty() && out.back() != '/') out += '/';
      // Once a part is not found, nothing below it can exist, so the remaining parts keep the
      // spelling given. "." and ".." are passed through as they are.
      if (resolving && part != "." && part != "..") {
        std::string dir = out.empty() ? "." : out;
        if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        std::string match = findInDir(dir, part);
        if (match.empty())
          resolving = false;
        else
          part = match;
      }
      out += part;
    }
    i = slash + 1;
  }
  return out;
}

// True for a regular file only, also when reached through a link; folders, devices and dangling
// links give false. nameTaken answers whether a name is in use at all.
bool exists(std::string_view path) {
  struct stat st {};
  std::string p = hostPath(path);
  return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Gives the size, or -1 for whatever is not an acceptable regular file; it does not throw for a
// missing one.
int64_t regularFileSize(std::string_view path) {
  const std::string p = hostPath(path);
  struct stat st {};
  if (p.empty() || ::lstat(p.c_str(), &st) != 0) return -1;
  if (S_ISLNK(st.st_mode)) {
    // A link is followed only to a file inside its own folder.
    const size_t cut = p.rfind('/');
    const std::string folder = cut == std::string::npos ? "." : cut == 0 ? "/" : p.substr(0, cut);
    std::unique_ptr<char, decltype(&std::free)> target(::realpath(p.c_str(), nullptr), std::free);
    std::unique_ptr<char, decltype(&std::free)> home(::realpath(folder.c_str(), nullptr),
                                                     std::free);
    if (!target || !home) return -1;
    std::string inside = home.get();
    // The closing slash keeps a sibling out: for the folder "/data", a target "/database/x" does
    // not begin with "/data/". A target in a subfolder still counts as inside.
    if (inside.back() != '/') inside += '/';
    if (std::string_view(target.get()).substr(0, inside.size()) != inside) return -1;
    if (::stat(target.get(), &st) != 0) return -1;
  }
  return S_ISREG(st.st_mode) ? static_cast<int64_t>(st.st_size) : -1;
}

// lstat makes folders, devices and dangling links count as taken as well.
bool nameTaken(std::string_view path) {
  const std::string p = hostPath(path);
  struct stat st {};
  return !p.empty() && ::lstat(p.c_str(), &st) == 0;
}

bool isDirectory(std::string_view path) {
  struct stat st {};
  std::string p = hostPath(path);
  return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Unlike regularFileSize this throws when the path cannot be looked up, and it does not check the
// kind of file.
int64_t size(std::string_view path) {
  std::string p = hostPath(path);
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) throwErrno(errno, "stat", p);
  return st.st_size;
}

std::string readAll(std::string_view path) {
  std::string p = hostPath(path);
  if (p.empty()) throw DoorError(kBadFileName, "empty file name");
  Fd fd(openOrThrow(p, O_RDONLY, "open"));
  lockFd(fd.get(), F_RDLCK, p);
  struct stat st {};
  ::fstat(fd.get(), &st);
  std::string out = readFrom(fd.get(), 0, static_cast<size_t>(st.st_size), p);
  // A file that grew while we read: take the rest too.
  for (;;) {
    // readFrom takes the file's size afresh on each call, so this normally returns nothing at once
    // and ends the loop.
    std::string more = readFrom(fd.get(), static_cast<int64_t>(out.size()), 65536, p);
    if (more.empty()) break;
    out += more;
  }
  return out;
}

std::string readRegularFile(std::string_view path, size_t maxBytes) {
  std::string p = hostPath(path);
  if (p.empty()) throw DoorError(kBadFileName, "empty file name");
  // Non-blocking, so that opening a FIFO cannot wait for a writer.
  Fd fd(openOrThrow(p, O_RDONLY | O_NONBLOCK | O_NOCTTY, "open"));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) throwErrno(errno, "stat", p);
  if (!S_ISREG(st.st_mode)) throw DoorError(kPathFileAccessError, p + ": not a regular file");
  lockFd(fd.get(), F_RDLCK, p);
  // One byte over the limit is asked for: with a limit of 100, getting 101 bytes proves the file
  // too long without reading the rest.
  std::string out = readFrom(fd.get(), 0, maxBytes + 1, p);
  if (out.size() > maxBytes)
    throw DoorError(kPathFileAccessError,
                    p + ": longer than " + std::to_string(maxBytes) + " bytes");
  return out;
}

// Splits at LF, CR or CR LF and stops after maxLines. "a\r\nb\rc" gives "a", "b" and "c"; a line
// end at the very end of the text adds no empty line after it.
std::vector<std::string> splitLines(std::string_view text, size_t maxLines) {
  std::vector<std::string> lines;
  size_t i = 0;
  // Two byte searches in place of find_first_of, which looks up every byte in the set of two.
  // The next LF is kept until passed, so CR-only lines are not searched for an LF again and again.
  size_t lf = text.find('\n');
  while (i < text.size() && lines.size() < maxLines) {
    // An LF already passed is replaced by the next one. Once none is left, lf stays npos and the
    // search is not repeated.
    if (lf != std::string_view::npos && lf < i) lf = text.find('\n', i);
    const size_t lineEnd = lf == std::string_view::npos ? text.size() : lf;
    const size_t cr = text.substr(i, lineEnd - i).find('\r');
    size_t end = cr == std::string_view::npos ? lineEnd : i + cr;
    if (end == text.size()) {
      lines.emplace_back(text.substr(i));
      break;
    }
    lines.emplace_back(text.substr(i, end - i));
    // The LF of a CR LF pair is stepped over here, or it would count as an empty line of its own.
    if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    i = end + 1;
  }
  return lines;
}

std::vector<std::string> readLines(std::string_view path, size_t maxLines) {
  return splitLines(readAll(path), maxLines);
}

void writeAll(std::string_view path, std::string_view data) {
  writeAll(path, data, WriteAllOptions{});
}

void writeAll(std::string_view path, std::string_view data, const WriteAllOptions& options) {
  FileReplacement file(path, options);
  file.append(data);
  file.commit();
}

// Prepares a new file beside the target, to take its place at commit(). If the folder or the
// ownership does not allow that, the object goes into in-place mode: no descriptor, no temporary
// name, and all data held in memory until commit().
FileReplacement::FileReplacement(std::string_view path, const WriteAllOptions& options) {
  const std::string p = hostPath(path);
  if (p.empty()) throw DoorError(kBadFileName, "empty file name");
  // A link is followed once, here, so the file it names is the one brought up to date.
  target_ = resolvedTarget(p);
  struct stat st {};
  const bool existed = ::stat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  // The new file is never readable by more than the one it replaces.
  const mode_t mode = existed ? (st.st_mode & 0777) : 0644;
  uint64_t seed = options.nameSeed != 0 ? options.nameSeed : randomSeed();
  int fd = -1;
  for (int attempt = 0; attempt < kTemporaryNameAttempts && fd < 0; ++attempt) {
    temporary_ = temporaryName(target_, seed++);
    do {
      // O_EXCL makes the open fail if anything has this name already, a link included, so another
      // writer's temporary file is never reused.
      fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    // Only a taken name is worth another seed; any other error would come back on each attempt.
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const int err = errno;
    // A directory the door may not write in: the file itself may still be writable.
    if (existed && (err == EACCES || err == EPERM || err == EROFS)) {
      inPlace_ = true;
      temporary_.clear();
      return;
    }
    throwErrno(err, "create", temporary_);
  }
  fd_ = fd;
  try {
    lockFd(fd_, F_WRLCK, temporary_);
    if (existed) {
      // The owner and group go with the file; a door that cannot give them rewrites in place.
      struct stat mine {};
      ::fstat(fd_, &mine);
      if ((mine.st_uid != st.st_uid || mine.st_gid != st.st_gid) &&
          ::fchown(fd_, st.st_uid, st.st_gid) != 0) {
        drop();
        inPlace_ = true;
        return;
      }
      // Done after fchown, which may clear the set-user-ID and set-group-ID bits, and needed
      // anyway because the umask may have cut the mode given to open().
      if (::fchmod(fd_, st.st_mode & 07777) != 0) throwErrno(errno, "chmod", temporary_);
    }
  } catch (...) {
    // A constructor that throws gets no destructor call, so the descriptor and the temporary file
    // must be given up here.
    drop();
    throw;
  }
}

// Without a successful commit() the target keeps its old content: the temporary file is deleted,
// or the data held for an in-place rewrite is lost. After a commit there is nothing left to drop.
FileReplacement::~FileReplacement() {
  drop();
}

void FileReplacement::drop() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

void FileReplacement::append(std::string_view data) {
  pending_.append(data);
  // In-place data is held back whatever its size, because writing part of it would already destroy
  // the old file.
  if (!inPlace_ && pending_.size() >= kFlushBytes) flush();
}

void FileReplacement::flush() {
  if (fd_ < 0 || pending_.empty()) return;
  try {
    writeFully(fd_, pending_, -1, temporary_);
  } catch (...) {
    // After a failed write the replacement is given up for good: fd_ is -1, so later flushes do
    // nothing and commit() throws.
    drop();
    throw;
  }
  pending_.clear();
}

void FileReplacement::commit() {
  if (inPlace_) {
    // Kept whole until here: the file is rewritten through its own descriptor.
    rewriteInPlace(target_, pending_);
    // Reached only if the rewrite succeeded; when it throws, the data and the mode are kept and
    // commit() can be called again. After success a second commit() throws.
    pending_.clear();
    inPlace_ = false;
    return;
  }
  if (fd_ < 0) throw DoorError(kBadFileNumber, "the replacement of " + target_ + " was dropped");
  flush();
  try {
    // The bytes must reach the disk before the rename, or a crash could leave the target's name on
    // a file whose content was never stored.
    syncFd(fd_, temporary_);
  } catch (...) {
    drop();
    throw;
  }
  ::close(fd_);
  fd_ = -1;
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    // Saved first, because close() and unlink() inside drop() may overwrite errno.
    const int err = errno;
    drop();
    throwErrno(err, "replace", target_);
  }
  // The file now bears the target's name; with the old name forgotten, the destructor has nothing
  // to unlink.
  temporary_.clear();
}

// O_APPEND places each write at the current end, even if another process made the file longer
// while this one waited for the lock.
void append(std::string_view path, std::string_view data) {
  std::string p = hostPath(path);
  if (p.empty()) throw DoorError(kBadFileName, "empty file name");
  Fd fd(openOrThrow(p, O_WRONLY | O_CREAT | O_APPEND, "append"));
  lockFd(fd.get(), F_WRLCK, p);
  writeFully(fd.get(), data, -1, p);
}

// For records that must be complete: fewer bytes than asked for raise kInputPastEnd, where
// readUpTo returns the short text.
std::string readAt(std::string_view path, int64_t offset, size_t length) {
  std::string out = readUpTo(path, offset, length);
  if (out.size() < length)
    throw DoorError(kInputPastEnd, "read past the end of " + std::string(path));
  return out;
}

std::string readUpTo(std::string_view path, int64_t offset, size_t length) {
  std::string p = hostPath(path);
  if (p.empty()) throw DoorError(kBadFileName, "empty file name");
  if (offset < 0) throw DoorError(kBadRecordNumber, "negative offset in " + p);
  Fd fd(openOrThrow(p, O_RDONLY, "open"));
  lockFd(fd.get(), F_RDLCK, p);
  return readFrom(fd.get(), offset, length, p);
}

// Creates the file if needed and leaves the bytes around the written range alone. Writing beyond
// the end leaves a gap that reads as zero bytes.
void writeAt(std::string_view path, int64_t offset, std::string_view data) {
  std::string p = hostPath(path);
  if (p.empty()) throw DoorError(kBadFileName, "empty file name");
  if (offset < 0) throw DoorError(kBadRecordNumber, "negative offset in " + p);
  Fd fd(openOrThrow(p, O_RDWR | O_CREAT, "open"));
  lockFd(fd.get(), F_WRLCK, p);
  writeFully(fd.get(), data, offset, p);
}

void remove(std::string_view path) {
  std::string p = hostPath(path);
  // A file already gone counts as removed, and an empty path does nothing.
  if (!p.empty() && ::unlink(p.c_str()) != 0 && errno != ENOENT) throwErrno(errno, "remove", p);
}

}  // namespace base::files

namespace base::files {

LockedFile::LockedFile(std::string_view path, Mode mode) : path_(hostPath(path)) {
  if (path_.empty()) throw DoorError(kBadFileName, "empty file name");
  // A FIFO or a device in the file's place is refused, and never waited for.
  constexpr int kNeverWait = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd;
  do {
    fd = ::open(path_.c_str(), O_RDWR | O_CREAT | kNeverWait, 0644);
  } while (fd < 0 && errno == EINTR);
  // A shared holder only reads, so a file that may not be written is opened read-only instead; an
  // exclusive holder gets the error.
  if (fd < 0 && mode == Mode::Shared && (errno == EACCES || errno == EROFS)) {
    const int refused = errno;
    fd = ::open(path_.c_str(), O_RDONLY | kNeverWait);
    // Missing in a folder the door may only read: nobody running as the door can make it, so
    // there is nothing to wait for, and it reads as empty.
    if (fd < 0 && errno == ENOENT) return;
    // Reports why the first, writable open was refused, not why the second attempt failed.
    if (fd < 0) throwErrno(refused, "open", path_);
  } else if (fd < 0) {
    throwErrno(errno, "open", path_);
  }
  // Closes the descriptor if a check below throws, as the destructor does not run for a half-built
  // object. release() hands it over once the lock is held.
  Fd held(fd);
  struct stat st {};
  if (::fstat(held.get(), &st) != 0) throwErrno(errno, "stat", path_);
  if (!S_ISREG(st.st_mode)) throw DoorError(kPathFileAccessError, path_ + ": not a regular file");
  lockFd(held.get(), mode == Mode::Shared ? F_RDLCK : F_WRLCK, path_);
  fd_ = held.release();
}

LockedFile::~LockedFile() {
  if (fd_ >= 0) ::close(fd_);  // closing drops the lock
}

// Modification time in epoch seconds; 0 when no file is open or it cannot be looked up.
int64_t LockedFile::changedAt() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
  return static_cast<int64_t>(st.st_mtime);
}

int64_t LockedFile::size() const {
  if (fd_ < 0) return 0;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) throwErrno(errno, "stat", path_);
  return st.st_size;
}

std::string LockedFile::readUpTo(int64_t offset, size_t length) const {
  if (fd_ < 0) return {};
  return readFrom(fd_, offset, length, path_);
}

// Needs a descriptor open for writing: after the read-only fallback, or with no file open, the
// system refuses the write and this throws.
void LockedFile::writeAt(int64_t offset, std::string_view data) {
  writeFully(fd_, data, offset, path_);
}

void LockedFile::truncateTo(int64_t length) {
  if (::ftruncate(fd_, length) != 0) throwErrno(errno, "truncate", path_);
}

void LockedFile::sync() {
  if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) throwErrno(errno, "sync", path_);
}

// Keeps one descriptor open for many appends. It stays with the file opened here, so if that file
// is renamed, later appends follow it to its new name.
AppendFile::AppendFile(std::string_view path) : path_(hostPath(path)) {
  if (path_.empty()) throw DoorError(kBadFileName, "empty file name");
  fd_ = openOrThrow(path_, O_WRONLY | O_CREAT | O_APPEND, "append");
}

AppendFile::~AppendFile() {
  if (fd_ >= 0) ::close(fd_);
}

void AppendFile::append(std::string_view data) {
  lockFd(fd_, F_WRLCK, path_);
  try {
    writeFully(fd_, data, -1, path_);
  } catch (...) {
    // The descriptor stays open after a failure, so the lock would stay too and block other
    // writers.
    lockFd(fd_, F_UNLCK, path_);
    throw;
  }
  lockFd(fd_, F_UNLCK, path_);
}

// Lists entries in the order readdir gives them, unsorted. A folder that cannot be opened looks
// the same as an empty one.
std::vector<DirectoryEntry> listDirectory(std::string_view directory) {
  std::string dir = directory.empty() ? std::string(".") : hostPath(directory);
  std::vector<DirectoryEntry> entries;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return entries;
  while (struct dirent* e = ::readdir(d)) {
    DirectoryEntry entry;
    entry.name = e->d_name;
    if (entry.name == "." || entry.name == "..") continue;
    struct stat st {};
    // Flag 0 follows links, so a link to a regular file gets that file's size. An entry that
    // cannot be looked up is still listed, without being marked regular.
    if (::fstatat(::dirfd(d), e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode)) {
      entry.regularFile = true;
      entry.size = st.st_size;
    }
    entries.push_back(std::move(entry));
  }
  ::closedir(d);
  return entries;
}

std::string currentDirectory() {
  // With a null buffer glibc allocates one of the right size, which must be freed below.
  char* cwd = ::getcwd(nullptr, 0);
  if (cwd == nullptr) return ".";
  std::string directory(cwd);
  std::free(cwd);
  return directory;
}

std::string programFolder() {
  char path[4096];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  // readlink() adds no closing zero byte, so the text is built from the count it returns.
  const std::string p(path, static_cast<size_t>(n));
  const size_t slash = p.rfind('/');
  // The slash is kept, so a file name can be added directly: "/opt/door/cal" gives "/opt/door/".
  return slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
}

void writeAllTo(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // Gives up without telling the caller; bytes not yet written are dropped, also when a
    // non-blocking descriptor is full.
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace base::files
