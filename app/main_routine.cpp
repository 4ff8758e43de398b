// The calendar's main routine: identity and paths, the two refusals, the configuration items,
// the activity log, the daily check, SYSOP.CL, the start-up screens and the main menu; and the
// process wrapper that turns the end of the program into an exit code.
#include "app/main_routine.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/bulletins/call_rewrite.h"
#include "app/call/calendar_call.h"
#include "app/configuration/configuration_items.h"
#include "app/configuration/sysop_list.h"
#include "app/events/file_helpers.h"
#include "app/export/call_exports.h"
#include "app/logs/activity_log.h"
#include "app/maintenance/daily_check.h"
#include "app/menu/main_menu.h"
#include "app/start_failure.h"
#include "app/texts/program_title.h"
#include "app/tools/command_line_options.h"
#include "base/convert.h"
#include "base/error.h"
#include "base/error_locations.h"
#include "base/files.h"
#include "door/call/end_call.h"
#include "door/call/startup.h"
#include "door/configuration/call_options.h"
#include "door/configuration/configuration_file.h"
#include "door/error_trap.h"
#include "door/host_terminal.h"
#include "door/line/caller_charset.h"
#include "door/output/output.h"
#include "door/screen_files.h"
#include "door/read_input.h"
#include "door/run_program.h"
#include "door/watch/watch_client.h"
#include "door/watch/watch_point.h"
#include "serial/signals.h"

namespace app {

namespace {

// Where the main routine's trap reports a failure (base/error_locations.h).
using enum base::Location;

// serveCaller calls this before the error trap is set, the settings are read or the log is opened,
// so it can rely on the door's own state alone.
[[noreturn]] void refuseWithoutAnsi(door::Door& d) {
  // Without ANSI the rows are not reached: the new line keeps the two sentences apart.
  door::showText(d, "Your term program must support ANSI to operate this door.",
                 {.fg = 12, .row = 3, .newLine = true, .centre = true});
  door::showText(d, "Please load ANSI.SYS in your CONFIG.SYS and call back.",
                 {.fg = 10, .row = 5, .centre = true});
  // The pause leaves time to read the text before the screen is cleared and the call ends.
  door::delaySeconds(d, 5);
  door::clearScreen(d, door::kBlackScreen);
  door::endCall(d, "Y");
}

// Runs after readItems, because the level needed comes from the settings, and before the log is
// opened, so a refused caller leaves no entry lines in the activity log.
[[noreturn]] void refuseBySecurityLevel(door::Door& d) {
  door::clearScreen(d, door::kGreenScreen);
  door::showText(d, "Your Security Level does not permit you access to " + d.st.programTitle,
                 {.fg = 0, .bg = 2, .row = 3, .centre = true});
  door::delaySeconds(d, 5);
  door::endCall(d, "Y");
}

// This is the directory the process was started in, not the one the executable lies in, so the
// events paths and SCREENS depend on where the door is launched.
std::string programDirectory() {
  return base::files::currentDirectory();
}

// Where a local run's defaults came from, for the sysop: what would set the items instead.
std::string defaultsNotice(const std::string& configPath, const ItemsReading& r) {
  // firstDefaulted counts items from 1: the value 1 means that none was given, and 5 reads
  // "calendar items 5 on".
  const std::string items = r.firstDefaulted == 1
                                ? "the calendar's items"
                                : "calendar items " + std::to_string(r.firstDefaulted) + " on";
  if (configPath.empty())
    return "No configuration file named: " + items +
           " take their defaults (tidewell TIDWEL.CFG LOCAL would read them from TIDWEL.CFG)";
  return configPath + " ends before " + items + ": they take their defaults (add them to " +
         configPath + " to set them)";
}

// The calendar's items: from the framework's still-open configuration file, or, in a local
// run, from the file the command line names, where items it lacks (or all of them, with no file
// named) take their defaults. Anything else missing or unreadable stops the program with a
// message naming it.
void readItems(CalendarCall& call) {
  door::Door& d = call.d;
  d.st.location = kLocItems;
  const bool local = door::commandLineIsLocal(d.st.commandLine);
  std::vector<std::string> lines;
  size_t firstLine = d.configNext + 1;
  // In a local run the word that asks for it can stand where the path would be; that counts as no
  // file named.
  const std::string configPath =
      door::commandLineIsLocal(d.st.configPath) ? std::string() : d.st.configPath;
  try {
    // A local run with a file reads that file here, a real call goes on reading where the
    // framework stopped, and a local run without a file leaves lines empty, so that every item
    // takes its default.
    if (local && !configPath.empty()) {
      LocalConfiguration c = readLocalConfiguration(configPath);
      lines = std::move(c.calendarLines);
      firstLine = c.firstLineNumber;
      // A file without a board name leaves the name already set in place.
      if (!c.bbsName.empty()) d.st.bbsName = c.bbsName;
    } else if (!local) {
      std::string line;
      while (door::readConfigLine(d, line)) lines.push_back(line);
    }
    const ItemsReading r = readCalendarItems(lines, firstLine, {.defaultsForMissing = local});
    call.settings = r.settings;
    if (r.extraItems > 0)
      door::tellSysop(d, configPath + ": " + std::to_string(r.extraItems) +
                             " item(s) after the calendar's last item are ignored");
    // Zero means that no item was defaulted. Otherwise the notice goes to the sysop and also onto
    // the screen, held for 3 seconds before the start goes on.
    if (r.firstDefaulted != 0) {
      const std::string notice = defaultsNotice(configPath, r);
      door::tellSysop(d, notice);
      door::clearScreen(d, door::kBlackScreen);
      door::showText(d, notice, {.fg = 14, .row = 3, .column = 1});
      door::delaySeconds(d, 3);
    }
  } catch (const base::DoorError& e) {
    // The configuration path is put in front of the error text, so the message names the file as
    // well as the trouble.
    stopAtStart(d, e.number(), configPath + ": " + e.what());
  }
  // The sysop at the console runs the calendar with every right.
  if (local)
    d.caller.securityLevel = std::max({d.caller.securityLevel, call.settings.accessSecurityLevel,
                                       call.settings.editSecurityLevel});
}

// Runs before the log is opened and the daily check starts, so a missing folder is reported by its
// role instead of surfacing later as a failed file operation. The folders are tested in the order
// listed, and the first one missing stops the start.
void checkFolders(CalendarCall& call) {
  call.d.st.location = kLocFolders;
  const struct {
    const char* what;
    std::string path;
  } folders[] = {
      {"the USERS folder (the events file's home)", call.paths.usersDirectory},
      {"the AFILES folder (the events' ads)", call.paths.adsDirectory},
      {"the activity-log folder of configuration item 8", call.settings.activityLogDirectory},
  };
  for (const auto& f : folders)
    if (!base::files::isDirectory(f.path))
      stopAtStart(call.d, base::kPathNotFound,
                  std::string(f.what) + " is missing: " + base::files::hostPath(f.path));
}

// The folder a file of a setting sits in ("." for a bare name), as the host has it.
std::string folderOf(std::string_view file) {
  // The path is converted first because the search below looks for "/" alone, while a setting may
  // be written with backslashes.
  const std::string path = base::files::hostPath(file);
  const size_t cut = path.rfind('/');
  // "EVENTS.TXT" gives "." and "/bbs/EVENTS.TXT" gives "/bbs". For "/EVENTS.TXT" the cut is 0,
  // where substr would return an empty string, so the root is named outright.
  return cut == std::string::npos ? std::string(".")
         : cut == 0               ? std::string("/")
                                  : path.substr(0, cut);
}

// Every folder the door writes whole files or uploads in, once each.
std::vector<std::string> foldersWrittenIn(const CalendarCall& call) {
  std::vector<std::string> folders{base::files::hostPath(call.paths.usersDirectory),
                                   base::files::hostPath(call.paths.adsDirectory),
                                   base::files::hostPath(call.workDirectory)};
  const std::string* files[] = {&call.settings.ansiBulletinFile,
                                &call.settings.asciiBulletinFile,
                                &call.settings.eventsListFile,
                                &call.ripBulletinFile,
                                &call.icsFile,
                                &call.htmlFile,
                                &call.d.caller.dropFilePath};
  for (const std::string* file : files)
    if (!file->empty()) folders.push_back(folderOf(*file));
  std::sort(folders.begin(), folders.end());
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
  return folders;
}

// The log has to be opened first, because dailyCheck receives it as the place for its own lines.
// The location is moved on between the two steps, so a failure is reported under the step it arose
// in.
void openLogAndCheckTheDay(CalendarCall& call) {
  door::Door& d = call.d;
  d.st.location = kLocActivityLog;
  call.activityLog = logs::openActivityLog({.directory = call.settings.activityLogDirectory,
                                            .nodeNumber = d.caller.nodeNumber,
                                            .workDirectory = call.workDirectory,
                                            .programTitle = d.st.programTitle,
                                            .programVersion = d.st.programVersion,
                                            .userName = d.caller.userName,
                                            .userRecordNumber = d.caller.userRecordNumber,
                                            .now = door::now(d)});
  d.st.location = kLocDailyCheck;
  // The stand-by notice is handed over as a callback, which leaves it to the check whether and
  // when the caller sees it. The callback holds d by reference and is meant for use during this
  // call.
  const maintenance::DailyCheckResult day = maintenance::dailyCheck(
      call.paths, call.activityLog,
      {.checkFile = call.workDirectory + "/TIDWEL.CHK",
       .bbsName = d.st.bbsName,
       .now = door::now(d),
       .standBy =
           [&] {
             door::clearScreen(d, door::kBlackScreen);
             door::showText(d, "Please stand by.  Performing daily maintenance.",
                            {.fg = 12, .blink = true, .row = 3, .centre = true});
           },
       .leftoverFolders = foldersWrittenIn(call)});
  // The flag is only raised here: a check that changed nothing must not wipe out a mark set
  // earlier.
  if (day.eventsChanged) call.eventsChanged = true;
  // Failed maintenance does not end the call; the sysop is told and the caller still goes on to
  // the menu.
  if (day.maintenanceFailed)
    door::tellSysop(
        d, "the daily maintenance failed, and the next call will try again: " + day.failure);
}

// The privilege is only added, so a caller who is not listed keeps whatever the door had set.
// SYSOP.CL is optional: its presence is tested first, and without it nothing changes.
void grantCalendarSysop(CalendarCall& call) {
  call.d.st.location = kLocSysops;
  const std::string list = call.workDirectory + "/SYSOP.CL";
  if (events::fileIsPresent(list) && listsSysop(list, call.d.caller.userName))
    call.d.caller.sysopPrivilege = true;
}

void showStartScreens(CalendarCall& call) {
  door::Door& d = call.d;
  d.st.location = kLocScreens;
  const std::string screens = call.screensDirectory;
  door::showTextFile(d, screens + (d.caller.color ? "\\WELCOME.ANS" : "\\WELCOME.ASC"), 0);
  // Keys typed while the welcome screen was being sent are dropped, as they would otherwise answer
  // the pause at once. The second flush keeps surplus keys from reaching the prompts that follow.
  door::flushInput(d, door::kFlushBoth);
  door::pausePrompt(d);
  door::flushInput(d, door::kFlushBoth);
  const std::string ans = screens + "\\SPECIAL.ANS";
  const std::string asc = screens + "\\SPECIAL.ASC";
  // The special screen is optional. A colour caller gets the ANS file, or the ASC file when the
  // ANS one is absent; a caller without colour gets the ASC file; with neither file the step is
  // skipped.
  if (d.caller.color && events::fileIsPresent(ans)) {
    door::clearScreen(d, door::kBlackScreen);
    door::sendFile(d, ans, 1, 1);
  } else if (events::fileIsPresent(asc)) {
    door::showTextFile(d, asc, 1);
  }
}

}  // namespace

void serveCaller(door::Door& d) {
  d.st.highAsciiAllowed = true;
  door::clearScreen(d, door::kBlackScreen);
  door::detectAnsi(d);
  door::detectCharset(d);
  if (!d.caller.ansi) refuseWithoutAnsi(d);

  const std::string directory = programDirectory();
  CalendarCall call{
      .d = d, .paths = events::eventsPaths(directory), .screensDirectory = directory + "\\SCREENS"};
  call.startupColor = d.caller.color;
  call.icsFile = door::environmentValue("TIDEWELL_ICS");
  call.htmlFile = door::environmentValue("TIDEWELL_HTML");
  const auto keptWithBulletins = [&] { exporting::writeCallExports(call); };
  try {
    door::trapErrors(d, [&] {
      readItems(call);
      if (call.settings.accessSecurityLevel > d.caller.securityLevel) refuseBySecurityLevel(d);
      checkFolders(call);
      openLogAndCheckTheDay(call);
      grantCalendarSysop(call);
      if (base::toUpper(call.settings.ripOption) == "RIP") {
        call.ripWanted = true;
        call.ripBulletinFile = ripBulletinPath(call.settings.ansiBulletinFile);
      }
      settleOwedRewrite(call, keptWithBulletins);
      showStartScreens(call);
      d.st.location = kLocMenu;
      menu::runMainMenu(call);
    });
    door::endCall(d, "Y");  // the trap never comes back here
  } catch (...) {
    // However the call ended (Q or G, a lost carrier, a time-out, the sysop, a failure), its
    // changes reach the bulletins, or are owed to the next call or import.
    try {
      rewriteAfterChanges(call, {.keptWith = keptWithBulletins});
    } catch (...) {
      // Nothing of the rewrite may take the place of what ended the call.
    }
    throw;
  }
}

// Returns the process exit code. The watch command and the tool options are tried in turn; each
// yields a code when it has handled the command line and nothing when the next should be tried, so
// a call starts only if both decline.
int run(int argc, char** argv) {
  // The sysop's view of the nodes, and the tool options, run instead of a call, before the door
  // takes the terminals.
  if (const auto code = door::watch::runWatchCommand(argc, argv)) return *code;
  // Skips the program name. With argc 0 the start stays at argv, since argv + 1 would lie beyond
  // the end of the range.
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string printed;
  std::string complained;
  if (const std::optional<int> code = tools::runToolOption(arguments, printed, complained)) {
    // Results and complaints are collected apart, so redirecting standard output captures the
    // results without the messages.
    base::files::writeAllTo(STDOUT_FILENO, printed);
    base::files::writeAllTo(STDERR_FILENO, complained);
    return *code;
  }
  return door::runProgram(argc, argv, [](door::Door& d, const std::vector<std::string>& arguments) {
    // Title and version are set before serveCaller runs, which needs the title for the refusal by
    // level and both for the log's banner line.
    d.st.programTitle = std::string(kProgramTitle);
    d.st.programVersion = std::string(kProgramVersion);
    d.st.keyboardTimeout = 240;
    door::startDoor(d, arguments);
    door::watch::listenForWatchers(d);
    serveCaller(d);
  });
}

}  // namespace app
