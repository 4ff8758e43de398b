// The one failure type of the program: a classic error number with the host's detail.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace base {

// Classic error numbers the program reports.
enum ErrorNumber : int {
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kOutOfMemory = 7,
  kSubscriptOutOfRange = 9,
  kDivisionByZero = 11,
  kTypeMismatch = 13,
  kLineBufferOverflow = 23,  // no text of its own: its message is "Undefined error"
  kDeviceTimeout = 24,
  kBadFileNumber = 52,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kFileAlreadyOpen = 55,
  kDeviceIoError = 57,
  kFileAlreadyExists = 58,
  kDiskFull = 61,
  kInputPastEnd = 62,
  kBadRecordNumber = 63,
  kBadFileName = 64,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
};

// A trapped failure: the error number, plus a host-side description for the sysop.
class DoorError : public std::runtime_error {
 public:
  explicit DoorError(int number, const std::string& detail = {});
  int number() const { return number_; }

 private:
  int number_;
};

// The message shown for an error number ("Undefined error" for numbers not in the table).
std::string_view errorMessage(int number);

// Maps a host errno from an operation on `path` to the classic number.
int errorNumberFromErrno(int err, std::string_view path);

// Throws the DoorError for a host errno from an operation on `path`.
[[noreturn]] void throwErrno(int err, std::string_view what, std::string_view path);

}  // namespace base
