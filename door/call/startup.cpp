// Door start-up: the command line, the configuration's door lines, the drop-file choice and
// reader, the status rows and the opening of the caller's line.
#include "door/call/startup.h"

#include <cstdint>
#include <string>
#include <vector>

#include "base/convert.h"
#include "base/error.h"
#include "base/files.h"
#include "door/call/end_call.h"
#include "door/call/leave_call.h"
#include "door/configuration/call_options.h"
#include "door/configuration/configuration_file.h"
#include "door/console/attribute.h"
#include "door/error_trap.h"
#include "door/host_terminal.h"
#include "door/line/caller_line.h"
#include "door/output/output.h"
#include "door/status_rows.h"
#include "dropfiles/formats.h"
#include "dropfiles/otherdrops.h"
#include "serial/make_line.h"
#include "serial/signals.h"

namespace door {

namespace {

// The big "ERROR!" screen on the local console with a message at row 20, column 20.
void bigErrorWithMessage(Door& d, std::string_view message) {
  // The big screen goes up first and the message is written on top of it. The sysop gets the same
  // text, and the caller of this function decides how the program ends.
  bigErrorScreen(d);
  d.console.setAttr(kWhiteOnBlack);
  d.console.write(message);
  tellSysop(d, message);
}

// Shows lines on the local console only, after a blank line.
void localMessage(Door& d, std::initializer_list<std::string_view> lines) {
  d.console.clear(kGreyOnBlack);
  d.console.setAttr(kWhiteOnBlack);
  d.console.write("\r\n");
  // The console gets one line per entry, while the sysop's note gets them all as a single line
  // with blanks between.
  std::string joined;
  for (std::string_view l : lines) {
    d.console.write(l);
    d.console.write("\r\n");
    if (!joined.empty()) joined += ' ';
    joined += l;
  }
  tellSysop(d, joined);
}

// The arguments after the configuration path, joined by blanks: where the switches are looked
// for. (The path itself is a host path that may hold "/", blanks or the letters of a switch.)
std::string switchesOf(const std::vector<std::string>& arguments) {
  // Counting starts at 1 to pass over the path. Arguments of a path, "/fd" and "local" give "/FD
  // LOCAL", so later searches need only look for capitals.
  std::string switches;
  for (size_t i = 1; i < arguments.size(); ++i) {
    if (i > 1) switches += ' ';
    switches += arguments[i];
  }
  return base::toUpper(switches);
}

// Unlike switchesOf, this keeps the path and the letter case. The result is the command line that
// both start-up and the end of the call test for a local run.
std::string joined(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& a : arguments) {
    if (!line.empty()) line += ' ';
    line += a;
  }
  return line;
}

void readCommandLine(Door& d, const std::vector<std::string>& arguments, std::string& configPath) {
  d.st.location = kLocStartCommandLine;
  const std::string switches = switchesOf(arguments);
  // The IRQ is looked for only when a slash or star is present; otherwise irqNumber keeps the
  // value it had.
  if (switches.find('/') != std::string::npos || switches.find('*') != std::string::npos) {
    if (switches.find("%IRQ%") != std::string::npos) {
      d.st.irqNumber = base::number16(environmentValue("IRQ"));
    } else {
      // Takes at most two characters after the first slash, so "LOCAL /10" gives "10". Without a
      // slash, the first two characters of the switches are used.
      size_t slash = switches.find('/');
      std::string digits =
          slash == std::string::npos ? switches.substr(0, 2) : switches.substr(slash + 1, 2);
      d.st.irqNumber = base::number16(digits);
    }
  }
  if (switches.find("/FD") != std::string::npos) d.st.useFossil = true;
  // The first argument is the path exactly as the BBS passed it, blanks and all.
  configPath = arguments.empty() ? std::string() : arguments[0];
  d.st.configPath = configPath;
}

void readConfiguration(Door& d, const std::string& configPath, int node) {
  d.st.location = kLocStartConfig;
  std::vector<std::string> lines = readConfigurationLines(configPath);
  // Counts from 1 as the configuration's lines are numbered, and gives an empty string past the
  // end, so a short file leaves names blank instead of reading out of bounds.
  auto line = [&](size_t n) { return n <= lines.size() ? lines[n - 1] : std::string(); };
  d.caller.dropFilePath = dropFilePathOf(line(1), node);
  // Only a note: start-up goes on with the path that node 0 gave.
  if (node == 0 && base::toUpper(line(1)).find("%NODE%") != std::string::npos)
    tellSysop(d, "line 1 of " + configPath + " names %NODE%, but no --node N was given");
  d.st.bbsName = base::trim(line(2));
  d.caller.sysopFirstName = base::trim(line(3));
  d.caller.sysopLastName = base::trim(line(4));
  d.caller.sysopName = d.caller.sysopFirstName + " " + d.caller.sysopLastName;
  // The move must follow the last use of line(), which reads the same vector. Reading resumes at
  // index 4, the fifth line; a file of two lines resumes at index 2, its end.
  d.configLines = std::move(lines);
  d.configNext = d.configLines.size() < 4 ? d.configLines.size() : 4;
}

void runReader(Door& d, dropfiles::DropFileKind kind) {
  d.st.location = kLocStartDropChoice;
  if (kind == dropfiles::kGtuserBbs)
    dropfiles::readGtuserLines(d.configLines, d.configNext, d.caller);
  dropfiles::ReadContext ctx{now(d), [](std::string_view name) { return environmentValue(name); },
                             [&d](std::string_view note) { tellSysop(d, note); }};
  // A failure inside a reader reports the reader's own location.
  d.st.location = static_cast<int16_t>(dropfiles::formatOf(kind)->location);
  try {
    dropfiles::readDropFile(kind, d.caller, ctx);
  } catch (const dropfiles::ReaderStop& stop) {
    switch (stop.kind) {
      case dropfiles::ReaderStop::Kind::MissingFile:
        d.console.clear(kGreyOnBlack);
        d.console.moveTo(19, 20);
        d.console.setAttr(makeAttribute(12, 0));
        d.console.write("Error reading System File!!");
        d.console.setAttr(kWhiteOnBlack);
        tellSysop(d, "Error reading System File!! " + d.caller.dropFilePath);
        delaySeconds(d, 3);
        reportError(d, stop.number, stop.location);
      case dropfiles::ReaderStop::Kind::ShortPcboardSys:
        d.console.clear(kGreyOnBlack);
        d.console.setAttr(kWhiteOnBlack);
        d.console.write("Error reading PCBOARD.SYS");
        tellSysop(d, "Error reading PCBOARD.SYS: " + d.caller.dropFilePath + " is too short");
        delaySeconds(d, 4);
        throw EndProgram{kFailureExitCode};
      case dropfiles::ReaderStop::Kind::BlankConnectSpeed:
        // The PCBOARD.SYS of a caller who has logged off: nothing is wrong, nothing is written.
        tellSysop(d, d.caller.dropFilePath +
                         " gives no connect speed (the caller has logged off); the door ends");
        throw EndProgram{0};
    }
  }
}

// DOOR32.SYS names the caller's connection: its handle becomes the line when the line setting
// chooses none and the handle is an open descriptor of the kind its comm type says.
void takeLineFromDropFile(Door& d) {
  // Set before the early return below, so a socket from DOOR32.SYS counts as telnet even when the
  // line itself was chosen by a setting.
  d.settings.telnetFromDropFile =
      d.caller.dropFileKind == dropfiles::kDoor32Sys && d.caller.commType == 2;
  if (!d.settings.line.empty() || d.caller.commType == 0) return;
  d.settings.line = serial::lineSettingForHandle(d.caller.commType, d.caller.commHandle);
  // Falling back to stdio deserves a note only for a handle above 2, since 0 to 2 are the standard
  // streams themselves.
  if (d.settings.line == "stdio" && d.caller.commHandle > 2)
    tellSysop(d, "DOOR32.SYS names descriptor " + std::to_string(d.caller.commHandle) +
                     ", which is not an open " + (d.caller.commType == 2 ? "socket" : "terminal") +
                     "; the caller is taken on standard input and output");
  // Worked out again because the line setting may just have changed from the one start-up first
  // tested.
  d.st.stderrIsLine = stderrIsCallersLine(d);
}

// The node the command line gives decides the node's own files when the drop file names none;
// the sysop hears of a drop file that names another.
void settleNode(Door& d, int commandLineNode) {
  // The drop file's number is kept aside, since the next line overwrites it and the comparison
  // needs the original. File node 3 with --node 2 brings a note; file node 0 brings none.
  const int16_t fromFile = d.caller.nodeNumber;
  d.caller.nodeNumber = nodeOfRun(fromFile, commandLineNode);
  if (commandLineNode > 0 && fromFile >= 1 && fromFile != commandLineNode)
    tellSysop(d, d.caller.dropFilePath + " names node " + std::to_string(fromFile) + ", not node " +
                     std::to_string(commandLineNode) + " of --node: the door serves node " +
                     std::to_string(fromFile));
}

}  // namespace

void startDoor(Door& d, const std::vector<std::string>& programArguments) {
  CallOptions options;
  std::string optionsProblem;
  // Bad options cannot be reported yet, since neither the console nor the error trap is set up.
  // The text is kept, the raw arguments stand in, and the error is thrown again inside the trap.
  try {
    options = takeCallOptions(programArguments);
  } catch (const base::DoorError& e) {
    options.arguments = programArguments;
    optionsProblem = e.what();
  }
  const std::vector<std::string>& arguments = options.arguments;
  d.st.commandLine = joined(arguments);
  const bool local = commandLineIsLocal(d.st.commandLine);
  // The environment is read only when the line, mirror and trace settings are all empty; settings
  // already filled in by the host are kept whole.
  if (d.settings.line.empty() && d.settings.mirror.empty() && d.settings.trace.empty())
    d.settings = settingsFromEnvironment();
  // Applied after the environment, so --line wins over it.
  if (!options.line.empty()) d.settings.line = options.line;
  setUpLocalConsole(d, local);
  d.st.stderrIsLine = !local && stderrIsCallersLine(d);
  trapErrors(
      d,
      [&] {
        // osVersion answers 7, so this branch is not taken.
        if (osVersion().first < 3) {
          d.console.clear(kGreyOnBlack);
          d.console.write("\r\nThis program requires the use of DOS 3.x and above!!\a");
          delaySeconds(d, 3);
          setExitCode(d, kFailureExitCode);
          endCall(d, "N");
        }
        d.settings.pausePercent = pausePercent(d.settings);
        d.caller.timeAdjustment = 0;
        d.caller.doorStartMinute = minuteOfDay(d);
        d.st.lastKeyTime = secondOfDay(d);
        // From here a lost carrier ends the call with a write-back; before it, handleCarrierLoss
        // would only turn the call local.
        d.st.doorStarted = true;
        d.st.carrierLost = false;
        d.st.cursorRow = 1;
        d.st.cursorColumn = 1;

        if (!optionsProblem.empty())
          throw base::DoorError(base::kIllegalFunctionCall, optionsProblem);
        std::string configPath;
        readCommandLine(d, arguments, configPath);
        // A local run needs no configuration path and reads neither configuration nor drop file;
        // fixed values take their place.
        if (local) {
          dropfiles::setLocalValues(d.caller, now(d));
          d.st.bbsName = "Local";
        } else {
          if (configPath.empty()) {
            bigErrorWithMessage(d, "No Configuration file has been specified!");
            delaySeconds(d, 3);
            throw EndProgram{kFailureExitCode};
          }
          readConfiguration(d, configPath, options.node);
          // The kind is chosen from the path alone, so it must follow readConfiguration, which
          // fills that path in.
          const dropfiles::DropFileKind kind = dropfiles::chooseKind(d.caller.dropFilePath);
          if (kind == dropfiles::kNone) {
            localMessage(
                d, {"Configuration error!  You must specify the path to one of the following:",
                    "USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,",
                    "DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS, or TRIBBS.SYS."});
            tellSysop(d, "line 1 of " + configPath + " is \"" + d.caller.dropFilePath + "\"");
            delaySeconds(d, 3);
            throw EndProgram{kFailureExitCode};
          }
          // The reader comes first because the next two steps work on what it stored: the node
          // number, and the connection's type and handle.
          runReader(d, kind);
          settleNode(d, options.node);
          if (kind == dropfiles::kDoor32Sys) takeLineFromDropFile(d);
        }
        dropfiles::applyInvariants(d.caller);
        // The drop file can declare a local call although the command line did not. Such a caller
        // sits at the door's own terminal, so standard error no longer shares a caller's line.
        if (d.caller.localMode && !local) {
          useOwnTerminalForLocalCall(d);
          d.st.stderrIsLine = false;
        }
        d.st.location = kLocStartOpenLine;
        redrawStatusRows(d);
        // The status rows lie below the text rows, so a cursor found there is brought back to the
        // last text row.
        d.st.cursorRow =
            static_cast<int16_t>(d.console.row() > kTextRows ? kTextRows : d.console.row());
        d.st.cursorColumn = static_cast<int16_t>(d.console.col());
        if (!d.caller.localMode) {
          // A line handed to the door is kept; otherwise the line setting names one.
          if (!d.platform.line.borrowed()) d.platform.line.own(makeCallersLine(d.settings));
          // The trace is attached before the opening, so that it is in place for the opening too.
          if (!d.settings.trace.empty()) d.platform.line->setTraceFile(d.settings.trace);
          openLine(d);
          // Must follow openLine, as the check needs an open line to judge.
          noteTelnetOnTerminal(d);
        }
      },
      true);
}

std::pair<int, int> osVersion() {
  // A fixed answer of 7.0, which satisfies start-up's demand for 3 or above.
  return {7, 0};
}

}  // namespace door
