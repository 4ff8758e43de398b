// Error numbers, their messages and the mapping from host failures.
#include "base/error.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace base {

// Turns failures into one exception type that carries a classic error number and a text. A host
// call that fails hands its errno to throwErrno, which gets the number from errorNumberFromErrno
// and builds a detail from the action, the path and the system's own wording. The constructor
// takes that detail as the exception's text, or falls back on errorMessage when it is empty. No
// state is kept, but the disk may be looked at to tell a missing file from a missing folder.
DoorError::DoorError(int number, const std::string& detail)
    : std::runtime_error(detail.empty() ? std::string(errorMessage(number)) : detail),
      number_(number) {}

std::string_view errorMessage(int number) {
  switch (number) {
    case 1: return "NEXT without FOR";
    case 2: return "Syntax Error";
    case 3: return "RETURN without GOSUB";
    case 4: return "Out of DATA";
    case 5: return "Illegal Function Call";
    case 6: return "Overflow";
    case 7: return "Out of Memory";
    case 9: return "Subscript out of range";
    case 10: return "Duplicate Definition";
    case 11: return "Division by Zero";
    case 13: return "Type Mismatch";
    case 14: return "Out of String Space";
    case 24: return "Device Timeout";
    case 26: return "FOR without NEXT";
    case 29: return "WHILE without WEND";
    case 30: return "WEND without WHILE";
    case 50: return "FIELD overflow";
    case 52: return "Bad File Number";
    case 53: return "File not found";
    case 54: return "Bad File Mode";
    case 55: return "File already OPEN";
    case 57: return "Device I/O Error";
    case 58: return "File Already Exists";
    case 61: return "Disk Full";
    case 62: return "Input Past End";
    case 63: return "Bad record number";
    case 64: return "Bad file name";
    case 68: return "Device unavailable";
    case 70: return "Permission denied";
    case 75: return "Path/File access error";
    case 76: return "Path not found";
    default: return "Undefined error";
  }
}

namespace {

// True when the directory that would hold `path` exists.
bool parentExists(std::string_view path) {
  std::string p(path);
  auto slash = p.find_last_of('/');
  if (slash == std::string::npos) return true;
  // A file directly under the root has its slash at 0, where substr(0, 0) would give an empty
  // folder name.
  std::string dir = slash == 0 ? "/" : p.substr(0, slash);
  struct stat st{};
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int errorNumberFromErrno(int err, std::string_view path) {
  switch (err) {
    // ENOENT alone does not say which part is missing: for "/ads/new.txt" the number is 53 when
    // /ads is there and 76 when it is not.
    case ENOENT: return parentExists(path) ? kFileNotFound : kPathNotFound;
    case ENOTDIR: return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return kPermissionDenied;
    case EISDIR:
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
    case ELOOP: return kPathFileAccessError;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDiskFull;
    case ENAMETOOLONG:
    case EINVAL: return kBadFileName;
    case ENOMEM: return kOutOfMemory;
    case ENXIO:
    case ENODEV: return kDeviceUnavailable;
    default: return kDeviceIoError;
  }
}

void throwErrno(int err, std::string_view what, std::string_view path) {
  std::string detail(what);
  detail += " ";
  detail += path;
  detail += ": ";
  // Worded from the err passed in, not from errno, which later calls may have changed by now.
  detail += std::strerror(err);
  throw DoorError(errorNumberFromErrno(err, path), detail);
}

}  // namespace base
