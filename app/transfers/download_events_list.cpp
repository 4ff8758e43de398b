// The D command, remote and local.
#include "app/transfers/download_events_list.h"

#include <optional>

#include "app/events/file_helpers.h"
#include "app/logs/activity_lines.h"
#include "app/prompts/ask_caller.h"
#include "app/screens/command_bars.h"
#include "app/transfers/copy_notice.h"
#include "app/transfers/dsz_config.h"
#include "app/transfers/protocol_menu.h"
#include "app/transfers/transfer_command.h"
#include "app/transfers/transfer_run.h"
#include "base/convert.h"
#include "base/error.h"
#include "base/files.h"
#include "door/line/caller_line.h"
#include "door/output/output.h"
#include "door/read_input.h"
#include "door/screen/line_clear.h"

namespace app::transfers {

namespace {

// Hands the events list to the caller in one of two ways, chosen by whether the call is local. A
// remote call needs the list, a transfer configuration and a chosen protocol, in that order,
// before the transfer program runs; the outcome is then logged. A local call asks for a path,
// builds the destination from it and copies the file. Both ways take the list's name from the
// call's settings.
void downloadRemotely(CalendarCall& call) {
  door::Door& d = call.d;
  const std::string& list = call.settings.eventsListFile;
  screens::showCommandScreen(d);
  if (!events::fileIsPresent(list)) {
    door::showText(d, "Unable to locate %{Events List{.  SysOp notified!",
                   {.fg = 12, .row = 3, .centre = true, .markup = true});
    door::delaySeconds(d, 5);
    logs::writeLine(call.activityLog, logs::unableToLocateLine(list));
    return;
  }
  // The configuration is read before the protocol menu, so a caller is not asked to choose when no
  // transfer can run.
  const std::optional<DszConfig> config = readDszConfig(call.workDirectory, d.caller.nodeNumber);
  if (!config) {
    door::showText(d, "Downloads have been disabled by the SysOp.",
                   {.fg = 12, .row = 3, .centre = true, .markup = true});
    door::flushInput(d, door::kFlushBoth);
    door::pausePrompt(d);
    return;
  }
  const std::optional<Protocol> protocol = chooseProtocol(call);
  if (!protocol) return;
  const TransferResult result =
      runTransfer(call, *protocol, downloadProgram(*config, *protocol, list));
  // The outcome is logged before a hang-up is reported, so a dropped call still leaves its line.
  logs::writeLine(call.activityLog,
                  result.done ? logs::downloadedLine(list, protocol->name)
                              : logs::downloadFailedLine(list, protocol->name, result.failure));
  if (result.callerHungUp) door::reportCarrierLoss(d);
}

void downloadLocally(CalendarCall& call) {
  door::Door& d = call.d;
  const std::string& list = call.settings.eventsListFile;
  door::clearScreen(d, door::kBlackScreen);
  if (!events::fileIsPresent(list)) return;
  screens::showTitleBar(d);
  screens::showNoticeBar(d);
  door::showText(d, "%^Warning!^  This program does not verify that the download path exists.",
                 {.fg = 14, .row = 5, .column = 1, .markup = true});
  door::showText(d, "Enter \"@/QUIT@\" to Abort download procedure.",
                 {.fg = 6, .row = 7, .column = 1, .markup = true});
  // "Local Download Path " fills columns 1 to 20 and the bracket column 21, so typing starts at
  // column 22. The 40 blanks match the prompt's `maxLength`; change them together.
  door::showText(d, "Local Download Path ^[^" + std::string(40, ' ') + "^]^",
                 {.fg = 11, .row = 3, .column = 1, .markup = true});
  const std::string typed = prompts::askCaller(
      call,
      {.maxLength = 40, .timeoutSeconds = 120, .echoFg = 14, .promptRow = 3, .promptColumn = 22});
  // The match is anywhere in the text and in either case, so "/q" is enough to abort.
  if (base::toUpper(typed).find("/Q") != std::string::npos) return;
  const std::string destination = localDownloadDestination(typed, list);
  // Row 3 held the prompt and is the notice's default row, so it is cleared first.
  door::clearToEndOfLine(d, 3, 1, 0);
  try {
    // A file already at the destination is removed before the copy; a DoorError from either step
    // is shown below.
    base::files::remove(destination);
    events::copyFile(list, destination);
  } catch (const base::DoorError& e) {
    // The path is the sysop's own typing: a slip there must not end the call.
    showCopyNotice(d, {.lead = "Could not copy", .source = list, .destination = destination});
    door::showText(d, e.what(), {.fg = 12, .row = 5, .column = 1});  // row 4 may hold "to ..."

    door::flushInput(d, door::kFlushBoth);
    door::pausePrompt(d);
    return;
  }
  showCopyNotice(d, {.lead = "Copied", .source = list, .destination = destination});
  logs::writeLine(call.activityLog, logs::localDownloadLine());
  logs::writeLine(call.activityLog, logs::copiedLine(list, destination));
  door::flushInput(d, door::kFlushBoth);
  door::pausePrompt(d);
}

}  // namespace

// "C:\TEMP" with "D:\BBS\EVENTS.LST" gives "C:\TEMP\EVENTS.LST", and "C:\TEMP\" gives the same. A
// list name without a backslash is used whole.
std::string localDownloadDestination(std::string_view typedPath, std::string_view eventsListFile) {
  const size_t slash = eventsListFile.rfind('\\');
  const std::string_view name =
      slash == std::string_view::npos ? eventsListFile : eventsListFile.substr(slash + 1);
  const bool endsWithBackslash = !typedPath.empty() && typedPath.back() == '\\';
  return std::string(typedPath) + (endsWithBackslash ? "" : "\\") + std::string(name);
}

void downloadEventsList(CalendarCall& call) {
  call.d.st.activity = "downloading the events list";
  if (call.d.caller.localMode) {
    downloadLocally(call);
  } else {
    downloadRemotely(call);
  }
}

}  // namespace app::transfers
