// An event's ANSI ad, remote and local. A remote upload is received in a folder of its own
// inside the ads directory, so the name the caller's program gives cannot meet another event's
// ad or another node's upload; the file found there under the typed name becomes the ad.
#include "app/ads/ad_upload.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "app/ads/ad_file.h"
#include "app/events/events_file.h"
#include "app/events/file_helpers.h"
#include "app/logs/activity_lines.h"
#include "app/prompts/ask_caller.h"
#include "app/screens/command_bars.h"
#include "app/transfers/copy_notice.h"
#include "app/transfers/dsz_config.h"
#include "app/transfers/protocol_menu.h"
#include "app/transfers/transfer_command.h"
#include "app/transfers/transfer_run.h"
#include "app/transfers/upload_name.h"
#include "base/convert.h"
#include "base/error.h"
#include "base/files.h"
#include "door/line/caller_line.h"
#include "door/output/output.h"
#include "door/read_input.h"
#include "door/screen/line_clear.h"

namespace app::transfers {

namespace fs = std::filesystem;

namespace {

// Asks until the caller gives a plain file name, returned in upper case; nothing when the caller
// types none (Enter alone ends the upload). A refused name is shown with the reason.
std::optional<std::string> askUploadName(CalendarCall& call) {
  door::Door& d = call.d;
  for (;;) {
    door::showText(d, "Enter filename to upload : ^[^            ^]^",
                   {.fg = 10, .row = 3, .column = 1, .markup = true});
    const std::string typed = prompts::askCaller(
        call, {.maxLength = 12, .timeoutSeconds = 60, .promptRow = 3, .promptColumn = 29});
    const std::string name = base::toUpper(base::trim(typed));
    door::clearToEndOfLine(d, 3, 1, 0);
    door::clearToEndOfLine(d, 5, 1, 0);
    door::clearToEndOfLine(d, 6, 1, 0);
    if (name.empty()) return std::nullopt;
    const std::string refusal = uploadNameRefusal(name);
    if (refusal.empty()) return name;
    // The name itself is shown only when it holds no control byte.
    const bool printable = std::all_of(name.begin(), name.end(), [](char c) {
      return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) <= 0x7E;
    });
    door::showPieces(d, {{printable ? "\"" + name + "\": " : std::string()}, {refusal + "."}},
                     {.fg = 12, .row = 5, .column = 1});
    door::showText(d, "Type another name, or press Enter alone to upload nothing.",
                   {.fg = 14, .row = 6, .column = 1});
  }
}

// A fresh folder for one upload inside the ads directory.
std::string makeReceivingFolder(const events::EventsPaths& paths, int nodeNumber) {
  std::string pattern = base::files::hostPath(paths.adsDirectory) + "/.upload-" +
                        std::to_string(nodeNumber) + "-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw base::DoorError(base::kPathNotFound, "no folder for an upload in " + paths.adsDirectory);
  }
  return pattern;
}

// The regular file in `folder` named `name` in any letter case (lrzsz lowers upper-case names).
std::optional<fs::path> receivedFile(const std::string& folder, const std::string& name) {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    if (entry.is_regular_file(ec) && !entry.is_symlink(ec) &&
        base::toUpper(entry.path().filename().string()) == name) {
      return entry.path();
    }
  }
  return std::nullopt;
}

// Moves the received file onto the event's ad (an older ad is replaced). False when nothing
// with the typed name arrived, or it arrived empty.
bool storeUpload(const std::string& folder, const std::string& name, const std::string& adPath) {
  const std::optional<fs::path> file = receivedFile(folder, name);
  if (!file || !events::fileIsPresent(file->string())) return false;
  std::error_code ec;
  fs::rename(*file, base::files::hostPath(adPath), ec);
  return !ec;
}

}  // namespace

void uploadAd(CalendarCall& call, const events::EventRecord& r) {
  door::Door& d = call.d;
  d.st.activity = "uploading an ad";
  screens::showCommandScreen(d);
  const std::optional<DszConfig> config = readDszConfig(call.workDirectory, d.caller.nodeNumber);
  if (!config || !events::plainAdName(r.adFileName)) return;
  const std::optional<std::string> typed = askUploadName(call);
  if (!typed) return;
  const std::string& name = *typed;
  const std::optional<Protocol> protocol = chooseProtocol(call);
  if (!protocol) return;
  const std::string folder = makeReceivingFolder(call.paths, d.caller.nodeNumber);
  bool stored = false;
  TransferResult result;
  try {
    result = runTransfer(call, *protocol, uploadProgram(*config, *protocol, name, folder));
    // What a failed transfer left behind may be a part of the file: it never becomes the ad.
    if (result.done) stored = storeUpload(folder, name, events::adFilePath(call.paths, r));
  } catch (...) {
    std::error_code ec;
    fs::remove_all(folder, ec);
    throw;
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
  if (!result.done) {
    logs::writeLine(call.activityLog, logs::uploadFailedLine(name, protocol->name, result.failure));
    if (result.callerHungUp) door::reportCarrierLoss(d);
    return;  // the caller was told by the transfer
  }
  logs::writeLine(call.activityLog, logs::uploadedLine(name));
  if (result.callerHungUp) door::reportCarrierLoss(d);
  if (!stored) {
    door::showText(d, "No file named " + name + " arrived, so no ad was stored.",
                   {.fg = 12, .row = 5, .column = 1});
    door::flushInput(d, door::kFlushBoth);
    door::pausePrompt(d);
  }
}

AfterCopy copyAdLocally(CalendarCall& call, const events::EventRecord& r) {
  door::Door& d = call.d;
  const std::string destination = events::adFilePath(call.paths, r);
  for (;;) {
    door::clearScreen(d, door::kBlackScreen);
    door::showText(d, "Enter filename to upload : ^[^" + std::string(40, ' ') + "^]^",
                   {.fg = 10, .row = 3, .column = 1, .markup = true});
    // Kept as typed: the file layer finds a file whatever the letter case of its name.
    const std::string source = base::trim(prompts::askCaller(
        call, {.maxLength = 40, .timeoutSeconds = 120, .promptRow = 3, .promptColumn = 29}));
    std::string failure;
    try {
      if (!source.empty() && events::fileIsPresent(source)) {
        door::showText(d, "Copying file....", {.fg = 14, .row = 5, .column = 1});
        base::files::remove(destination);
        events::copyFile(source, destination);
        showCopyNotice(d, {.lead = "Copied",
                           .source = source,
                           .destination = destination,
                           .row = 5,
                           .pathFg = 14,
                           .wordsFg = 15});
        door::delaySeconds(d, 2);
        return AfterCopy::goOn;
      }
    } catch (const base::DoorError& e) {
      // The sysop's typing (a folder, a file that may not be read) must not end the call.
      failure = e.what();
    }
    door::clearToEndOfLine(d, 5, 1, 0);
    door::showPieces(
        d, {{source}, {failure.empty() ? " {does not exist.{" : " {could not be copied.{", true}},
        {.fg = 12, .row = 5, .column = 1});
    const std::string key = prompts::askKey(
        call,
        {.prompt = "{[{}R}{]{e-enter filename / {[{}Q}{]{uit", .row = 7, .timeoutSeconds = 90});
    if (key != "R") return AfterCopy::mainMenu;
  }
}

}  // namespace app::transfers
