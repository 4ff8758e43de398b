// The file layer: DOS-style paths found on the host whatever their letter case, whole-file and
// record access, each operation under a POSIX lock for that one operation, errors as DoorError.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace base::files {

// The host path for a path from a setting or a drop file: backslashes become "/", a drive
// letter prefix ("C:") is dropped, and every component that exists under another letter case
// is found (WELCOME.ANS finds welcome.ans). Missing components are kept as written.
std::string hostPath(std::string_view path);

// True when a regular file exists at the path.
bool exists(std::string_view path);
// True when a directory exists at the path.
bool isDirectory(std::string_view path);
// Length in bytes; throws for a missing file.
int64_t size(std::string_view path);

// The whole file. Throws DoorError (53 missing file, 76 missing directory, 70 refused, ...).
std::string readAll(std::string_view path);
// The file's lines, split at CR LF, LF or a lone CR; no line end kept. A last line without a
// line end counts; `maxLines` bounds how many are read.
std::vector<std::string> readLines(std::string_view path, size_t maxLines = SIZE_MAX);
// Splits text the same way readLines splits a file.
std::vector<std::string> splitLines(std::string_view text, size_t maxLines = SIZE_MAX);

// Replaces the file's contents as a whole: written beside it, flushed and renamed over it,
// so a reader sees the old or the new file and never half of one.
void writeAll(std::string_view path, std::string_view data);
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
