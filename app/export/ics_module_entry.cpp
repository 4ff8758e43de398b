// The entry points of the iCalendar module: the export and the import commands, and the export
// a changing call runs, behind a C interface so no exception or C++ object crosses it.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "app/export/icalendar_export.h"
#include "app/export/ics_module.h"
#include "app/tools/export_command.h"
#include "app/tools/import_command.h"
#include "base/error.h"
#include "door/door.h"

namespace {

// Uses malloc because the caller across the C interface releases the text with free. The extra
// byte carries the terminating NUL; the result is null when there is no memory.
char* copied(const std::string& text) {
  char* c = static_cast<char*>(std::malloc(text.size() + 1));
  if (c != nullptr) std::memcpy(c, text.c_str(), text.size() + 1);
  return c;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void tidewell_ics_export(
    TidewellIcsExport* call) {
  using namespace app;
  try {
    const events::EventsPaths paths{.usersDirectory = call->usersDirectory,
                                    .eventsFile = call->eventsFile,
                                    .backupFile = call->backupFile,
                                    .lockFile = call->lockFile,
                                    .adsDirectory = call->adsDirectory};
    const exporting::IcsCalendar written = exporting::writeIcsFile(
        paths, call->target,
        {.today = call->today,
         .bbsName = call->bbsName,
         .stamp = std::chrono::sys_seconds{std::chrono::seconds{call->stampSeconds}}});
    // The counts are stored only once the file has been written, so a failed export leaves the
    // caller's initial values in place.
    call->events = written.events;
    call->leftOut = written.leftOut;
  } catch (const base::DoorError& e) {
    // The number is what marks a failure. The text beside it may be null if copying it fails, and
    // the caller then still throws, with an empty message.
    call->errorNumber = e.number();
    call->error = copied(e.what());
  } catch (const std::bad_alloc&) {
    // Memory failure has its own branch because it arrives as a standard exception without a
    // DoorError number, so one is supplied here.
    call->errorNumber = base::kOutOfMemory;
    call->error = copied("out of memory");
  }
}

extern "C" __attribute__((visibility("default"))) int tidewell_ics_command(int argc,
                                                                           const char* const* argv,
                                                                           char** out, char** err) {
  // Both texts are declared outside the try block, so whatever a command printed before running
  // out of memory still reaches the caller.
  std::string printed;
  std::string complained;
  int code = 0;
  try {
    // The option itself is dropped: with an argc of 3 the command receives the two strings after
    // argv[0].
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const std::string option = argc > 0 ? argv[0] : "";
    if (option == "--export-ics") {
      code = app::tools::runExportIcs(arguments, printed, complained);
    } else if (option == "--import-ics") {
      code = app::tools::runImportIcs(arguments, printed, complained);
    } else {
      // The option is compared exactly, so another spelling ends here with a message and the
      // failure code, and neither command runs.
      complained += "tidewell: " + option + " is not an option of the iCalendar module\n";
      code = door::kFailureExitCode;
    }
  } catch (const std::bad_alloc&) {
    complained += "tidewell: out of memory\n";
    code = door::kFailureExitCode;
  }
  *out = copied(printed);
  *err = copied(complained);
  return code;
}
