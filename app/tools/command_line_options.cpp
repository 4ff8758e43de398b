// The tool options' table, the help and version lines, and the dispatch.
#include "app/tools/command_line_options.h"

#include <algorithm>
#include <cstdio>

#include "app/export/ics_module.h"
#include "app/texts/program_title.h"
#include "app/tools/configuration_check.h"
#include "app/tools/import_command.h"
#include "door/door.h"

namespace app::tools {

namespace {

int showHelp(const std::vector<std::string>&, std::string& out, std::string&);

int showVersion(const std::vector<std::string>&, std::string& out, std::string&) {
  out += std::string(kProgramTitle) + std::string(kProgramVersion) + "\n";
  return 0;
}

// The iCalendar commands run in the module that holds libical.
int exportIcs(const std::vector<std::string>& arguments, std::string& out, std::string& err) {
  return exporting::runModuleCommand("--export-ics", arguments, out, err);
}

int importIcs(const std::vector<std::string>& arguments, std::string& out, std::string& err) {
  return exporting::runModuleCommand("--import-ics", arguments, out, err);
}

constexpr ToolOption kOptions[] = {
    {"--help", "", 0, 0, "show these lines", showHelp},
    {"--version", "", 0, 0, "show the program's name and version", showVersion},
    {"--check", "TIDWEL.CFG [--node N]", 1, 2,
     "check the configuration and this program directory for a call (exit 0: a call would run)",
     runCheck},
    {"--export-ics", "TIDWEL.CFG FILE", 2, 0, "write the live events to FILE as an iCalendar file",
     exportIcs},
    {"--import-ics", kImportArguments, 2, 4,
     "bring the events of the iCalendar FILE (16 MB at most) in, kept in step with earlier "
     "imports of it",
     importIcs},
};

std::string usageOf(const ToolOption& o) {
  std::string usage = "tidewell " + std::string(o.name);
  if (!o.arguments.empty()) usage += " " + std::string(o.arguments);
  return usage;
}

int showHelp(const std::vector<std::string>&, std::string& out, std::string&) {
  auto line = [&](const std::string& usage, std::string_view help) {
    // Usages line up in a column of 40; a longer one is followed by one blank.
    std::string padded = usage;
    padded.resize(std::max<size_t>(usage.size() + 1, 40), ' ');
    out += padded + std::string(help) + "\n";
  };
  line("tidewell TIDWEL.CFG [LOCAL] [/FD] [/n]",
       "serve one caller (LOCAL: the sysop at the console alone)");
  line("  [--node N] [--line tcp:HOST:PORT]",
       "the node to serve (%NODE% in line 1); the caller's line (as TIDEWELL_LINE)");
  for (const ToolOption& o : kOptions) line(usageOf(o), o.help);
  // The sysop's view of the running nodes (door/watch), dispatched before this table.
  line("tidewell --who [TIDWEL.CFG]", "list the running nodes and what their callers are doing");
  line("tidewell --watch NODE [TIDWEL.CFG]",
       "watch and help a node's call from this terminal (Ctrl-] detaches)");
  return 0;
}

}  // namespace

std::span<const ToolOption> toolOptions() {
  return kOptions;
}

std::optional<int> runToolOption(const std::vector<std::string>& arguments, std::string& out,
                                 std::string& err) {
  if (arguments.empty() || arguments[0].rfind("--", 0) != 0) return std::nullopt;
  for (const ToolOption& o : kOptions) {
    if (arguments[0] != o.name) continue;
    const size_t given = arguments.size() - 1;
    if (given < o.argumentCount || given > o.argumentCount + o.optionalArguments) {
      err += "tidewell: usage: " + usageOf(o) + "\n";
      return door::kFailureExitCode;
    }
    return o.run({arguments.begin() + 1, arguments.end()}, out, err);
  }
  err += "tidewell: " + arguments[0] + " is not an option (tidewell --help lists them)\n";
  return door::kFailureExitCode;
}

}  // namespace app::tools
