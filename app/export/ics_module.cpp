// Loading the iCalendar module and calling into it.
#include "app/export/ics_module.h"

#include <dlfcn.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/files.h"
#include "door/door.h"

namespace app::exporting {

namespace {

// Reaches the iCalendar code through a shared object opened at run time. module() finds and holds
// the library, entry() turns a symbol name into a typed function pointer, and the two calls built
// on them pass plain C data across the boundary. A failure to load or resolve is a
// base::DoorError, which exportThroughModule lets through and runModuleCommand turns into text and
// an exit code.
constexpr const char* kModuleName = "tidewell-ics.so";

// The module, loaded on first use and kept for the rest of the process: beside the program (a
// build folder), else in lib/tidewell beside the program's bin folder (as `make install` and
// the package place it), else where the dynamic loader looks.
void* module() {
  static void* handle = nullptr;
  if (handle != nullptr) return handle;
  const std::string folder = base::files::programFolder();
  std::vector<std::string> paths{kModuleName};
  // The folder is joined without a separator, so it must end in one. The bare name stays last;
  // having no slash, it makes dlopen use its own search path.
  if (!folder.empty())
    paths.insert(paths.begin(), {folder + kModuleName, folder + "../lib/tidewell/" + kModuleName});
  for (const std::string& path : paths) {
    // RTLD_NOW makes an unresolved symbol fail here, not in the middle of an export; RTLD_LOCAL
    // keeps the module's symbols out of later lookups by other libraries.
    handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle != nullptr) break;
  }
  if (handle == nullptr) {
    // dlerror tells of the latest failure, so the message gives the reason for the last path
    // tried, the bare name.
    const char* why = ::dlerror();
    throw base::DoorError(base::kFileNotFound, std::string("the iCalendar module ") + kModuleName +
                                                   " cannot be loaded: " + (why ? why : "?"));
  }
  return handle;
}

// The cast is unchecked: F must match the signature the module defines under `name`.
template <typename F>
F entry(const char* name) {
  void* f = ::dlsym(module(), name);
  if (f == nullptr)
    throw base::DoorError(base::kFileNotFound,
                          std::string("the iCalendar module ") + kModuleName + " has no " + name);
  return reinterpret_cast<F>(f);
}

// Takes a malloc'd text from the module.
std::string taken(char* text) {
  if (text == nullptr) return {};
  std::string s(text);
  std::free(text);
  return s;
}

}  // namespace

// mktime reads the fields as local time, with years counted from 1900 and months from 0: March
// 2024 goes in as 124 and 2.
std::chrono::sys_seconds utcStamp(const base::LocalTime& local) {
  std::tm tm{};
  tm.tm_year = local.year - 1900;
  tm.tm_mon = local.month - 1;
  tm.tm_mday = local.day;
  tm.tm_hour = local.hour;
  tm.tm_min = local.minute;
  tm.tm_sec = local.second;
  tm.tm_isdst = -1;  // whatever the zone's rule is on that day
  return std::chrono::sys_seconds{std::chrono::seconds{std::mktime(&tm)}};
}

IcsCounts exportThroughModule(const events::EventsPaths& paths, const std::string& targetPath,
                              const IcsOptions& options) {
  const auto run = entry<TidewellIcsExportFunction>(kTidewellIcsExportName);
  // The pointers borrow from `paths`, `targetPath` and `options`, which outlive the call.
  TidewellIcsExport call{.usersDirectory = paths.usersDirectory.c_str(),
                         .eventsFile = paths.eventsFile.c_str(),
                         .backupFile = paths.backupFile.c_str(),
                         .lockFile = paths.lockFile.c_str(),
                         .adsDirectory = paths.adsDirectory.c_str(),
                         .target = targetPath.c_str(),
                         .today = options.today,
                         .bbsName = options.bbsName.c_str(),
                         .stampSeconds = options.stamp.time_since_epoch().count(),
                         .events = 0,
                         .leftOut = 0,
                         .errorNumber = 0,
                         .error = nullptr};
  run(&call);
  // Taken before the error check, so the module's text is freed on both ways out.
  const std::string error = taken(call.error);
  if (call.errorNumber != 0) throw base::DoorError(call.errorNumber, error);
  return {.events = call.events, .leftOut = call.leftOut};
}

int runModuleCommand(const std::string& option, const std::vector<std::string>& arguments,
                     std::string& out, std::string& err) {
  TidewellIcsCommandFunction run = nullptr;
  try {
    run = entry<TidewellIcsCommandFunction>(kTidewellIcsCommandName);
  } catch (const base::DoorError& e) {
    err += "tidewell: " + option + ": " + e.what() + "\n";
    return door::kFailureExitCode;
  }
  std::vector<const char*> argv{option.c_str()};
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  // The closing null is not counted in argc: two arguments make four elements and an argc of 3.
  argv.push_back(nullptr);
  char* printed = nullptr;
  char* complained = nullptr;
  const int code = run(static_cast<int>(argv.size() - 1), argv.data(), &printed, &complained);
  out += taken(printed);
  err += taken(complained);
  return code;
}

}  // namespace app::exporting
