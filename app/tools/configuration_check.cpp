// The configuration check: the door's lines and the calendar's items read by the door's own
// readers, the drop file run through its reader, and the program directory's folders, screens,
// logs, bulletins and transfer configuration judged one by one.
#include "app/tools/configuration_check.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/bulletins/owed_bulletins.h"
#include "app/call/calendar_call.h"
#include "app/configuration/configuration_items.h"
#include "app/events/events_file.h"
#include "app/logs/activity_log.h"
#include "app/transfers/dsz_config.h"
#include "app/transfers/transfer_command.h"
#include "base/convert.h"
#include "base/error.h"
#include "base/files.h"
#include "door/configuration/call_options.h"
#include "door/configuration/configuration_file.h"
#include "door/door.h"
#include "door/host_terminal.h"
#include "door/watch/node_socket.h"
#include "dropfiles/formats.h"
#include "dropfiles/otherdrops.h"

namespace app::tools {

namespace {

// What each calendar item is for, by item number.
const char* const kItemMeanings[] = {
    "reserved, read and ignored",
    "lowest security level to use the calendar",
    "lowest security level to add, edit and kill",
    "RIP: also write the RIP bulletin",
    "colour bulletin",
    "plain-text bulletin",
    "BBS type (WC, PCB or another)",
    "activity-log folder",
    "Y: write the events list",
    "events list",
    "events list's header file",
    "plain-text bulletin's first line",
    "last line of both bulletins",
    "Y: the menu offers M, the month at a glance",
    "M: the month's weeks start on Monday (else Sunday)",
};

// The screens a call shows: name, and whether a missing one is simply skipped.
const struct {
  const char* name;
  bool optional;
} kScreens[] = {
    {"WELCOME", false},  {"SPECIAL", true},   {"EVTMENU", false},  {"EVTMENU1", false},
    {"EVTMENU2", false}, {"INSTRUCT", false}, {"EVNTVIEW", false},
};

// Quotes make an empty or blank value visible in a message, where it would otherwise look like a
// gap.
std::string inQuotes(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

// The names of the drop files the door knows, from the kinds' table.
std::string knownDropFiles() {
  std::string names;
  for (const dropfiles::DropFileFormat& f : dropfiles::allFormats()) {
    // A kind without a name would leave an empty entry between two commas.
    if (f.name.empty()) continue;
    if (!names.empty()) names += ", ";
    names += f.kind == dropfiles::kDorinfoDef ? std::string("DORINFOx.DEF") : std::string(f.name);
  }
  return names;
}

// True when the process may write the file at `hostPath`, or create it: an existing file must be
// writable, a new one needs a writable folder.
bool mayWrite(const std::string& hostPath) {
  if (base::files::exists(hostPath)) return ::access(hostPath.c_str(), W_OK) == 0;
  std::string folder = std::filesystem::path(hostPath).parent_path().string();
  // A bare name has an empty parent path, which ::access cannot test, so "." stands for the
  // current directory.
  if (folder.empty()) folder = ".";
  return base::files::isDirectory(folder) && ::access(folder.c_str(), W_OK) == 0;
}

// The folder that holds a file, "." for a bare name.
std::string folderOf(const std::string& hostPath) {
  const std::string folder = std::filesystem::path(hostPath).parent_path().string();
  return folder.empty() ? "." : folder;
}

std::string joinedWords(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

bool isExecutable(const std::string& hostPath) {
  return base::files::exists(hostPath) && ::access(hostPath.c_str(), X_OK) == 0;
}

// The folder on PATH that holds an executable `program`; empty when none does.
std::string onPath(const std::string& program) {
  const std::string path = door::environmentValue("PATH");
  // The bound is <= so that the part after the last colon is read too, find's npos being cut down
  // to the length. For "/bin:/usr/bin" (13 characters) the parts start at 0 and 5, then `at`
  // becomes 14 and the loop ends. An empty PATH gives one empty part and no match.
  for (size_t at = 0; at <= path.size();) {
    const size_t colon = std::min(path.find(':', at), path.size());
    const std::string folder = path.substr(at, colon - at);
    // The first folder that matches wins, as in a PATH search by the shell; empty entries are
    // passed over.
    if (!folder.empty() && isExecutable(folder + "/" + program)) return folder;
    at = colon + 1;
  }
  return {};
}

// One run of the check. Each step adds its verdicts to result_ and leaves what it learned in the
// fields for later steps: the lines and the drop file's kind from readDoorLines, the caller from
// checkDropFile, the settings from checkCalendarItems. The steps therefore depend on the order in
// run().
class Checker {
 public:
  explicit Checker(const CheckOptions& options) : o_(options) {}

  ConfigurationCheck run() {
    const bool read = readDoorLines();
    // The drop file comes before the calendar items and the transfers, because both look at
    // dropRead_ and the caller's node or level. An unreadable configuration skips only the steps
    // that need its lines; the folders, screens and transfers are still judged.
    if (read) checkDropFile();
    checkProgramFolders();
    if (read) checkCalendarItems();
    checkScreens();
    checkTransfers();
    // The result is moved out of the object, so a Checker serves for one run.
    return std::move(result_);
  }

 private:
  void add(Verdict v, std::string what, std::string detail) {
    result_.items.push_back({v, std::move(what), std::move(detail)});
  }
  void explain(size_t number, std::string meaning) {
    const std::string value = number <= lines_.size() ? lines_[number - 1] : std::string();
    result_.lines.push_back({number, std::move(meaning), value});
  }

  void checkProgramFolders() {
    const events::EventsPaths paths = events::eventsPaths(o_.programDirectory);
    const struct {
      const char* what;
      std::string path;
      Verdict whenMissing;
      const char* missing;   // what a missing folder does to a call
      const char* readOnly;  // what a folder that may not be written does; null: nothing
    } folders[] = {
        {"USERS folder", paths.usersDirectory, Verdict::Fails,
         "the events file's home; a call stops at the start", "events cannot be saved"},
        {"AFILES folder", paths.adsDirectory, Verdict::Fails,
         "the events' ads; a call stops at the start", "ads cannot be saved"},
        {"SCREENS folder", screensDirectory(), Verdict::Warning,
         "callers see a message in place of every screen", nullptr},
    };
    // A missing folder is tested first: ::access would fail on it as well, and the message would
    // then speak of permissions. The path as configured goes to isDirectory, while ::access, a
    // system call, needs the host's form.
    for (const auto& f : folders) {
      const std::string host = base::files::hostPath(f.path);
      if (!base::files::isDirectory(f.path))
        add(f.whenMissing, f.what, host + " is missing (" + f.missing + ")");
      else if (f.readOnly && ::access(host.c_str(), W_OK) != 0)
        add(Verdict::Warning, f.what, host + " may not be written: " + f.readOnly);
      else
        add(Verdict::Fine, f.what, host);
    }
  }

  std::string screensDirectory() const { return o_.programDirectory + "\\SCREENS"; }

  // The door's four lines (six for GTUSER.BBS); false when the file cannot be read at all.
  bool readDoorLines() {
    try {
      // Failure to read the file arrives as a DoorError; it becomes one failed item, and lines_
      // stays empty, so the report leaves out its line-by-line part.
      lines_ = door::readConfigurationLines(o_.configPath);
    } catch (const base::DoorError& e) {
      add(Verdict::Fails, "configuration file", e.what());
      return false;
    }
    add(Verdict::Fine, "configuration file",
        o_.configPath + ", " + std::to_string(lines_.size()) + " lines");
    // Takes line numbers from 1 and gives an empty string past the end, so a short file needs no
    // special case below.
    auto line = [&](size_t n) { return n <= lines_.size() ? lines_[n - 1] : std::string(); };
    // The path for this node is stored in caller_ at once, since the choice of the drop file's
    // kind and the reader itself both start from it.
    caller_.dropFilePath = door::dropFilePathOf(line(1), o_.node);
    std::string dropMeaning = "drop file's path";
    // The resolved path is added only when it differs from the line. The line is trimmed for the
    // comparison, so that blanks around the path do not count as a difference.
    if (caller_.dropFilePath != base::trim(line(1)))
      dropMeaning += " (for this node: " + caller_.dropFilePath + ")";
    explain(1, dropMeaning);
    checkNodePlaceholders(line(1));
    explain(2, "BBS name");
    explain(3, "sysop's first name");
    explain(4, "sysop's last name");
    // next_ is the number of lines taken so far, and so also the index of the next one. It is
    // capped at the file's length: with three lines it is 3, and the calendar's lines then begin
    // exactly at the end of lines_, not beyond it.
    next_ = lines_.size() < 4 ? lines_.size() : 4;
    kind_ = dropfiles::chooseKind(caller_.dropFilePath);
    if (kind_ == dropfiles::kGtuserBbs) {
      const size_t first = next_;
      // The reader moves next_ past the lines it takes, which keeps them out of the calendar
      // items. The loop below relies on it taking no more than the two lines that have a meaning
      // here.
      dropfiles::readGtuserLines(lines_, next_, caller_);
      const char* meanings[] = {"GTUSER.BBS: serial port (at least 1)",
                                "GTUSER.BBS: node (at least 1)"};
      for (size_t n = first; n < next_; ++n) {
        explain(n + 1, meanings[n - first]);
        // Bad text is only a warning, because the reader has already put a usable value in
        // caller_; the message shows that value.
        if (!isWholeNumber(lines_[n]))
          add(Verdict::Warning, "line " + std::to_string(n + 1),
              inQuotes(lines_[n]) + " is not a number; the door takes " +
                  std::to_string(n == first ? caller_.comPort : caller_.nodeNumber));
      }
    }
    // A short file counts as read too: its missing lines are explained as empty, and the later
    // steps judge what follows from that.
    return true;
  }

  // %NODE% needs --node; a path without any node's part is read by every node alike.
  void checkNodePlaceholders(const std::string& firstLine) {
    // Node 0 means that --node was not given. The line is put in upper case first, so %node% is
    // found as well.
    if (o_.node == 0 && base::toUpper(firstLine).find("%NODE%") != std::string::npos)
      add(Verdict::Fails, "node",
          "line 1 names %NODE%, but no node is given: the BBS must run the door with --node N "
          "(check it with --check TIDWEL.CFG --node N)");
    // A path that names the node gives each node its own file, so the question of sharing below
    // does not arise.
    if (door::dropFilePathNamesNode(firstLine)) return;
    const std::string folder = door::watch::runFolder(o_.runFolder, o_.programDirectory);
    const std::vector<int> nodes = door::watch::nodesInFolder(folder);
    // One drop file is a problem only when several nodes use it. The sockets in the run folder are
    // the evidence of that, so an installation where fewer than two nodes have left one gets no
    // warning.
    if (nodes.size() < 2) return;
    std::string names;
    for (int n : nodes) names += (names.empty() ? "" : ", ") + std::to_string(n);
    add(Verdict::Warning, "drop file",
        "line 1 names one drop file for every node, but nodes " + names +
            " have run here (their sockets are in " + folder +
            "): they would all read and write back one caller's file; name the node in line 1 "
            "with %NODE% and have the BBS run the door with --node N");
  }

  // Accepts digits with an optional sign and blanks around them. It judges the form only: the size
  // of the number is not tested.
  static bool isWholeNumber(std::string_view text) {
    const std::string t = base::trim(text);
    // Starts after a sign if there is one. A lone "-" then leaves i equal to the length, 1, and is
    // refused by the next line, just as an empty text is with both at 0.
    size_t i = t.size() > 0 && (t[0] == '-' || t[0] == '+') ? 1 : 0;
    if (i == t.size()) return false;
    for (; i < t.size(); ++i)
      if (t[i] < '0' || t[i] > '9') return false;
    return true;
  }

  // Runs the door's own reader on the file, so the verdict follows what a call would meet. Needs
  // kind_ and the path from readDoorLines. Every failure returns before dropRead_ is set, so later
  // steps do not take a half-filled caller_ for a real one.
  void checkDropFile() {
    const std::string& path = caller_.dropFilePath;
    // This must return before formatOf's result is used below, since kNone stands for no known
    // format.
    if (kind_ == dropfiles::kNone) {
      add(Verdict::Fails, "drop file",
          "line 1, " + inQuotes(path) +
              ", names none of the drop files the door reads: " + knownDropFiles());
      return;
    }
    const std::string kindName(dropfiles::formatOf(kind_)->name);
    std::vector<std::string> notes;
    // The context supplies the time, the environment and a place for remarks. The remarks are held
    // in `notes` while the reader works, so that they follow the main verdict in the report, and
    // are reported only when the reading succeeds.
    dropfiles::ReadContext ctx{o_.now,
                               [](std::string_view name) { return door::environmentValue(name); },
                               [&](std::string_view note) { notes.emplace_back(note); }};
    try {
      dropfiles::readDropFile(kind_, caller_, ctx);
    } catch (const dropfiles::ReaderStop& stop) {
      // Each of these cases returns, so the code after the try block runs on a caller that was
      // read to the end.
      switch (stop.kind) {
        case dropfiles::ReaderStop::Kind::MissingFile:
          add(Verdict::Fails, "drop file",
              path + " is missing; a call stops at the start (the BBS writes it for each call)");
          return;
        case dropfiles::ReaderStop::Kind::ShortPcboardSys:
          add(Verdict::Fails, "drop file", path + " is too short for PCBOARD.SYS");
          return;
        case dropfiles::ReaderStop::Kind::BlankConnectSpeed:
          add(Verdict::Fails, "drop file", path + " gives no connect speed");
          return;
      }
    } catch (const base::DoorError& e) {
      add(Verdict::Fails, "drop file", path + " cannot be read as " + kindName + ": " + e.what());
      return;
    }
    dropfiles::applyInvariants(caller_);
    // From here on the node and the security level in caller_ may be used; checkLevels,
    // checkActivityLog and checkTransfers test this flag first.
    dropRead_ = true;
    // The file's own node is kept before the next line overwrites it, because the messages compare
    // it with --node. With 0 in the file and --node 3 the text says the node came from --node;
    // with 2 in the file and --node 3 a warning says that the call serves node 2.
    const int16_t fileNode = caller_.nodeNumber;
    caller_.nodeNumber = door::nodeOfRun(fileNode, o_.node);
    std::string nodeText = "node " + std::to_string(caller_.nodeNumber);
    if (o_.node > 0 && fileNode < 1) nodeText += " (from --node)";
    add(Verdict::Fine, "drop file",
        path + " read as " + kindName + ": caller " + inQuotes(caller_.userName) +
            ", security level " + std::to_string(caller_.securityLevel) + ", " + nodeText);
    if (o_.node > 0 && fileNode >= 1 && fileNode != o_.node)
      add(Verdict::Warning, "node",
          "the drop file names node " + std::to_string(fileNode) + ", not node " +
              std::to_string(o_.node) + " of --node: a call serves node " +
              std::to_string(fileNode) + " and uses its files");
    for (const std::string& note : notes) add(Verdict::Warning, "drop file", note);
  }

  // Explains each remaining line and judges the settings read from them. Items and lines are
  // counted separately, since one line may hold several items; each item carries the number of its
  // line.
  void checkCalendarItems() {
    const size_t first = next_ + 1;
    const std::vector<std::string> calendarLines(
        lines_.begin() + static_cast<std::ptrdiff_t>(next_), lines_.end());
    const std::vector<ConfigItem> items = itemsOfLines(calendarLines, first);
    std::vector<std::string> levelProblems;
    ItemsReading reading;
    bool complete = true;
    try {
      // With a list to put them in, problems with the security levels are gathered and reported
      // one by one below.
      reading = readCalendarItems(calendarLines, first, {.levelProblems = &levelProblems});
    } catch (const base::DoorError& e) {
      add(Verdict::Fails, "calendar items", e.what());
      // The lines are still explained after a failed reading, because that is when the sysop needs
      // them most; only the checks that depend on the settings are dropped.
      complete = false;
    }
    // Each line with the items it holds; what follows the last item read is ignored.
    const size_t used = complete ? items.size() - reading.extraItems : items.size();
    // With 17 items of which 2 are extra, `used` is 15, so the items at index 15 and 16 are shown
    // as ignored. After a failed reading the number of extra items is unknown, and none is marked.
    for (size_t n = first; n <= lines_.size(); ++n) {
      std::string meaning;
      for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].lineNumber != n) continue;
        if (!meaning.empty()) meaning += "; ";
        if (i >= used) {
          meaning += "after the last item: ignored";
          continue;
        }
        meaning += "item " + std::to_string(i + 1) + ": " + kItemMeanings[i];
        // Item 1 is reserved, so no setting's name is added to it.
        if (i > 0) meaning += " (" + std::string(itemName(i + 1)) + ")";
      }
      // Stands outside the loop over the items, so a line that holds none is still listed, with an
      // empty meaning.
      explain(n, meaning);
    }
    for (const std::string& p : levelProblems) add(Verdict::Fails, "security level", p);
    if (!isWholeNumber(items.empty() ? std::string() : items[0].text))
      add(Verdict::Warning, "item 1",
          inQuotes(items.empty() ? "" : items[0].text) + " is not a number (the door ignores it)");
    // Without a complete reading settings_ would hold only its initial values, and the checks
    // below would judge paths and levels that the sysop never wrote.
    if (!complete) return;
    settings_ = reading.settings;
    if (reading.extraItems > 0)
      add(Verdict::Warning, "calendar items",
          std::to_string(reading.extraItems) + " item(s) after the last one are ignored");
    // The levels are compared only when they were read without a problem; otherwise the comparison
    // would rest on a value already reported as wrong.
    if (levelProblems.empty()) checkLevels();
    checkBbsType();
    checkActivityLog();
    checkBulletins();
  }

  void checkLevels() {
    std::string detail = "access " + std::to_string(settings_.accessSecurityLevel) +
                         ", full menu " + std::to_string(settings_.editSecurityLevel);
    // The caller's level counts only if a drop file was read. With access at 10, a caller at level
    // 5 gets a warning and one at 10 is admitted. It is no failure, as it concerns this caller and
    // not the configuration.
    if (dropRead_ && caller_.securityLevel < settings_.accessSecurityLevel) {
      add(Verdict::Warning, "security levels",
          detail + ": the drop file's caller (level " + std::to_string(caller_.securityLevel) +
              ") would be turned away");
      return;
    }
    add(Verdict::Fine, "security levels", detail);
  }

  void checkBbsType() {
    const std::string kind = base::toUpper(settings_.bbsType);
    // No text is wrong here: whatever is neither WC nor PCB selects the behaviour for another BBS.
    // checkBulletins makes the same distinction, and the two must stay in step.
    add(Verdict::Fine, "BBS type",
        inQuotes(settings_.bbsType) + ": " +
            (kind == "WC" ? "Wildcat!"
             : kind == "PCB"
                 ? "PCBoard"
                 : "another BBS (a plain-text bulletin too; items 12 and 13 are read)"));
  }

  void checkActivityLog() {
    const std::string& folder = settings_.activityLogDirectory;
    const std::string host = base::files::hostPath(folder);
    if (!base::files::isDirectory(folder)) {
      add(Verdict::Fails, "activity-log folder",
          inQuotes(folder) + " (item 8) is missing; a call stops at the start");
      return;
    }
    // The log's name depends on the node, so without a drop file only the folder can be judged. A
    // folder that may not be written is still a failure.
    if (!dropRead_) {
      add(::access(host.c_str(), W_OK) == 0 ? Verdict::Fine : Verdict::Fails, "activity-log folder",
          folder + " (the log's name needs the node from the drop file)");
      return;
    }
    // The marker file is looked for in the current directory; whether it is there affects the name
    // of the log.
    const bool wildcat = base::files::exists("WILDCAT.4");
    const std::string log = logs::activityLogPath(folder, caller_.nodeNumber, wildcat);
    // mayWrite also accepts a log that does not exist yet, provided that its folder may be
    // written.
    if (mayWrite(base::files::hostPath(log)))
      add(Verdict::Fine, "activity log", log + " can be written");
    else
      add(Verdict::Fails, "activity log", log + " cannot be written; a call stops at the start");
  }

  // A file the door replaces after a change: its folder must be there and writable.
  void checkWritten(const std::string& what, const std::string& path) {
    // An empty path has to be caught first: folderOf would turn it into ".", and the current
    // directory would be judged in its place.
    if (base::trim(path).empty()) {
      add(Verdict::Fails, what, "no path is given");
      return;
    }
    // Shown as the sysop wrote it; only a folder the system lacks is named as the system has it.
    const std::string host = base::files::hostPath(path);
    // The folder is tested before the file because mayWrite is false in both cases, and the sysop
    // should learn which of the two to mend.
    if (!base::files::isDirectory(folderOf(host)))
      add(Verdict::Fails, what,
          path + ": the folder " + folderOf(host) + " is missing; it cannot be written");
    else if (!mayWrite(host))
      add(Verdict::Fails, what, path + " cannot be written");
    else
      add(Verdict::Fine, what, path);
  }

  void checkBulletins() {
    checkOwedRewrite();
    const std::string kind = base::toUpper(settings_.bbsType);
    // The plain-text bulletin is needed only for another BBS, so its path is not judged for WC or
    // PCB.
    const bool other = kind != "WC" && kind != "PCB";
    checkWritten("colour bulletin", settings_.ansiBulletinFile);
    if (other) checkWritten("plain-text bulletin", settings_.asciiBulletinFile);
    // The RIP bulletin has no item of its own: its path is derived from the colour bulletin's.
    if (base::toUpper(settings_.ripOption) == "RIP")
      checkWritten("RIP bulletin", ripBulletinPath(settings_.ansiBulletinFile));
    // Without the list its path and header are not used, so neither is judged. A missing header is
    // fine even when the list is written.
    if (base::toUpper(settings_.eventsListOption) != "Y") {
      add(Verdict::Fine, "events list", "not written (item 9 is not Y)");
      return;
    }
    checkWritten("events list", settings_.eventsListFile);
    const std::string header = settings_.eventsListHeaderFile;
    if (base::files::exists(header))
      add(Verdict::Fine, "events list's header", header);
    else
      add(Verdict::Fine, "events list's header",
          inQuotes(header) + " is not there: the list starts without a header");
  }

  // A rewrite of the bulletins that failed and is owed to the next call or import.
  void checkOwedRewrite() {
    const events::EventsPaths paths = events::eventsPaths(o_.programDirectory);
    // This call alone decides whether a rewrite is owed. The marker read below only adds the
    // reason, taken from its first line, and failing to read it does not withdraw the warning.
    if (!bulletins::rewriteOwed(paths)) return;
    std::string why;
    try {
      const std::string marker = base::files::hostPath(paths.usersDirectory) + "/" +
                                 bulletins::kOwedMarker;
      const std::vector<std::string> text =
          base::files::splitLines(base::files::readRegularFile(marker, 4096), 1);
      if (!text.empty()) why = " (" + base::trim(text[0]) + ")";
    } catch (const base::DoorError&) {
      // A claim without a marker: the rewrite is owed all the same.
    }
    add(Verdict::Warning, "bulletins",
        "a rewrite failed and is owed" + why + ": the next call or import writes them");
  }

  void checkScreens() {
    // checkProgramFolders has already reported the missing folder; going on would add a line for
    // every screen with the same cause.
    if (!base::files::isDirectory(screensDirectory())) return;
    for (const auto& screen : kScreens) {
      // Collects the forms that are missing. If only WELCOME.ANS is there, the text is
      // "WELCOME.ASC" and the screen gets a warning, although one form can be shown.
      std::string missing;
      for (const char* form : {".ANS", ".ASC"}) {
        const std::string path = screensDirectory() + "\\" + screen.name + form;
        if (!base::files::exists(path))
          missing += (missing.empty() ? "" : ", ") + std::string(screen.name) + form;
      }
      const std::string what = std::string("screen ") + screen.name;
      if (missing.empty())
        add(Verdict::Fine, what, ".ANS and .ASC");
      else if (screen.optional)
        add(Verdict::Fine, what, missing + " not there: skipped");
      else
        add(Verdict::Warning, what, missing + " missing: callers see a message in its place");
    }
  }

  // The DSZCFG file the node uses, and whether lrzsz is installed where it names it (or on PATH).
  void checkTransfers() {
    const std::string sz = onPath("sz");
    const std::string rz = onPath("rz");
    // A transfer needs both programs, one to send and one to receive, so finding one alone counts
    // as not installed.
    const bool installed = !sz.empty() && !rz.empty();
    const std::string where = installed ? "sz in " + sz + ", rz in " + rz : std::string();
    bool wanted = false;  // DSZCFG asks for lrzsz on PATH
    if (!dropRead_) {
      add(Verdict::Warning, "DSZCFG",
          "not checked: DSZCFG.<node> needs the node from the drop file");
    } else {
      // Whether missing programs deserve a warning depends on this answer: they matter only if the
      // node's file expects them on PATH. Without a drop file `wanted` stays false, and their
      // absence is reported as fine.
      wanted = checkDszConfig();
    }
    if (installed)
      add(Verdict::Fine, "lrzsz", "installed: " + where);
    else if (wanted)
      add(Verdict::Warning, "lrzsz",
          "not installed: sz and rz are not both on PATH (apt-get install lrzsz)");
    else
      add(Verdict::Fine, "lrzsz", "not installed on PATH (no DSZCFG here asks for it)");
  }

  // Returns true when the file names lrzsz to be found on PATH.
  bool checkDszConfig() {
    const std::string node = std::to_string(caller_.nodeNumber);
    const std::string own = transfers::dszConfigName(caller_.nodeNumber);
    // Looks in the current directory. An empty result means that neither the node's own file nor
    // the shared one is there; a name other than `own` means that the shared one is used, which
    // the report then says.
    const std::string name = transfers::dszConfigFileOf(".", caller_.nodeNumber);
    if (name.empty()) {
      add(Verdict::Fine, own,
          std::string("not there, nor ") + transfers::kSharedDszConfigName +
              ": downloads and ad uploads are off for node " + node);
      return false;
    }
    add(Verdict::Fine, "transfers of node " + node,
        "read from " + name + (name == own ? std::string() : " (there is no " + own + ")"));
    std::string command;
    try {
      const std::vector<std::string> dsz = base::files::readLines(name, 1);
      // An empty file is treated like one with an empty first line.
      command = dsz.empty() ? std::string() : base::trim(dsz[0]);
    } catch (const base::DoorError& e) {
      add(Verdict::Warning, name, e.what());
      return false;
    }
    // The same rule the transfers follow: the word LRZSZ, or a folder holding lrzsz's sz.
    if (const std::optional<transfers::LrzszLine> lrzsz = transfers::lrzszLine(command)) {
      if (!lrzsz->ignored.empty())
        add(Verdict::Warning, name,
            "ignores " + joinedWords(lrzsz->ignored) + ": options for lrzsz begin with \"-\"");
      const std::string options =
          lrzsz->options.empty()
              ? std::string(", no options (add -e under a BBS that turns LF into CR LF)")
              : ", with the options " + joinedWords(lrzsz->options) + " on every transfer";
      // No folder means the word LRZSZ stood alone or with options. This is the one case that
      // returns true, and it leaves the search of PATH to checkTransfers.
      if (lrzsz->folder.empty()) {
        add(Verdict::Fine, name, "LRZSZ: lrzsz's sz and rz from PATH" + options);
        return true;
      }
      const std::string& folder = lrzsz->folder;
      if (isExecutable(folder + "/sz") && isExecutable(folder + "/rz"))
        add(Verdict::Fine, name, "lrzsz in " + folder + options);
      else
        add(Verdict::Warning, name, "names the folder " + folder + ", which holds no sz and rz");
      // A named folder makes PATH irrelevant, so the caller must not warn about programs missing
      // there.
      return false;
    }
    // A folder that holds lrzsz's sz was handled above, so one that gets here lacks it. It is
    // reported as a folder before the line is taken for a program's command.
    if (!command.empty() && base::files::isDirectory(base::files::hostPath(command))) {
      add(Verdict::Warning, name, "names the folder " + command + ", which holds no sz and rz");
      return false;
    }
    // Only the first word is the program: "xfer -a" gives "xfer". Without a blank, find returns
    // npos and substr keeps the whole line.
    const std::string program = base::files::hostPath(command.substr(0, command.find(' ')));
    if (isExecutable(program))
      add(Verdict::Fine, name, "the transfer program " + command.substr(0, command.find(' ')));
    else
      add(Verdict::Warning, name,
          "the transfer program " + inQuotes(command) + " is not an executable file");
    return false;
  }

  // A reference, not a copy: the options must live until run() has returned.
  const CheckOptions& o_;
  ConfigurationCheck result_;
  std::vector<std::string> lines_;
  // How many of lines_ the door's part has taken; the calendar items start at this index.
  size_t next_ = 0;
  dropfiles::Caller caller_{};
  dropfiles::DropFileKind kind_ = dropfiles::kNone;
  bool dropRead_ = false;
  // Meaningful only after checkCalendarItems has read the items completely.
  CalendarSettings settings_{};
};

// Each word is four characters wide, "ok" padded with blanks, so the report's columns line up.
const char* verdictWord(Verdict v) {
  switch (v) {
    case Verdict::Fine:
      return "ok  ";
    case Verdict::Warning:
      return "warn";
    case Verdict::Fails:
      return "FAIL";
  }
  return "";
}

}  // namespace

// Warnings do not count. checkReport draws its conclusion by the same rule and runCheck its exit
// code from this method, so a change here must be made there too.
bool ConfigurationCheck::callWouldRun() const {
  for (const CheckedItem& i : items)
    if (i.verdict == Verdict::Fails) return false;
  return true;
}

ConfigurationCheck checkConfiguration(const CheckOptions& options) {
  return Checker(options).run();
}

std::string checkReport(const ConfigurationCheck& check, const std::string& configPath) {
  std::string out;
  char buf[64];
  if (!check.lines.empty()) {
    out += configPath + ", line by line:\n";
    for (const ExplainedLine& l : check.lines) {
      // Only the number goes through the fixed buffer; the line's text may be of any length and is
      // added as a string. Five places and two blanks make seven columns, the same indent that the
      // meaning gets below.
      std::snprintf(buf, sizeof buf, "%5zu  ", l.number);
      out += buf + l.value + "\n";
      out += "       = " + l.meaning + "\n";
    }
    out += "\n";
  }
  out += "What a call needs:\n";
  size_t fails = 0;
  size_t warnings = 0;
  for (const CheckedItem& i : check.items) {
    out += std::string("  ") + verdictWord(i.verdict) + "  " + i.what + ": " + i.detail + "\n";
    if (i.verdict == Verdict::Fails) ++fails;
    if (i.verdict == Verdict::Warning) ++warnings;
  }
  out += "\n";
  // A failure outweighs any warnings: with one failure and three warnings only the failure is
  // counted in the conclusion.
  if (fails > 0)
    out += "A call would not run: " + std::to_string(fails) + " item(s) FAIL.\n";
  else if (warnings > 0)
    out += "A call would run; " + std::to_string(warnings) + " item(s) are worth a look.\n";
  else
    out += "A call would run: every item is fine.\n";
  return out;
}

// The report goes to `out` whatever its verdict; `err` gets only mistakes in the command line,
// which end the run before anything is checked.
int runCheck(const std::vector<std::string>& arguments, std::string& out, std::string& err) {
  door::CallOptions options;
  try {
    options = door::takeCallOptions(arguments);
  } catch (const base::DoorError& e) {
    err += std::string("tidewell: ") + e.what() + "\n";
    return door::kFailureExitCode;
  }
  // takeCallOptions has already removed --node and its number, so exactly the configuration's path
  // must be left.
  if (options.arguments.size() != 1) {
    err += "tidewell: usage: tidewell --check TIDWEL.CFG [--node N]\n";
    return door::kFailureExitCode;
  }
  const std::string& configPath = options.arguments[0];
  // The options are a temporary that lives until the end of this statement, which is long enough
  // because the whole check runs inside the call.
  const ConfigurationCheck check =
      checkConfiguration({.configPath = configPath,
                          .programDirectory = base::files::currentDirectory(),
                          .now = base::SystemClock().now(),
                          .node = options.node,
                          .runFolder = door::environmentValue("TIDEWELL_RUN")});
  out += checkReport(check, configPath);
  return check.callWouldRun() ? 0 : door::kFailureExitCode;
}

}  // namespace app::tools
