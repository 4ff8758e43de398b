// The tool options' table, the help and version lines, and the dispatch.
#include "app/tools/command_line_options.h"

#include <algorithm>
#include <cstdio>

#include "app/export/html_command.h"
#include "app/export/ics_module.h"
#include "app/texts/program_title.h"
#include "app/tools/configuration_check.h"
#include "app/tools/import_command.h"
#include "app/tools/init_command.h"
#include "door/door.h"

namespace app::tools {

namespace {

// Declared ahead of its body because the two need each other: `kOptions` names this function, and
// the function walks `kOptions` to print each tool.
int showHelp(const std::vector<std::string>&, std::string& out, std::string&);

// No separator is put between name and version, since `kProgramVersion` brings its own leading
// blank.
int showVersion(const std::vector<std::string>&, std::string& out, std::string&) {
  out += std::string(kProgramTitle) + std::string(kProgramVersion) + "\n";
  return 0;
}

// The iCalendar commands run in the module that holds libical.
int exportIcs(const std::vector<std::string>& arguments, std::string& out, std::string& err) {
  // The option's name is passed again because `runToolOption` hands over only the arguments after
  // it.
  return exporting::runModuleCommand("--export-ics", arguments, out, err);
}

int importIcs(const std::vector<std::string>& arguments, std::string& out, std::string& err) {
  return exporting::runModuleCommand("--import-ics", arguments, out, err);
}

// The two numbers are the arguments an option requires and how many more it accepts, counted word
// by word: `--check` has 1 and 2 because `--node N` is two words. The help lists the tools in this
// order.
constexpr ToolOption kOptions[] = {
    {"--help", "", 0, 0, "show these lines (also -h and -?)", showHelp},
    {"--version", "", 0, 0, "show the program's name and version", showVersion},
    {"--init", "DIR", 1, 0,
     "make DIR a program directory ready for callers, one drop file per node (a missing folder "
     "or file is made, nothing there is changed)",
     runInit},
    {"--check", "TIDWEL.CFG [--node N]", 1, 2,
     "check the configuration and this program directory for a call (exit 0: a call would run)",
     runCheck},
    {"--export-ics", "TIDWEL.CFG FILE", 2, 0, "write the live events to FILE as an iCalendar file",
     exportIcs},
    {"--export-html", "TIDWEL.CFG FILE", 2, 0, "write the live events to FILE as a web page",
     exporting::runExportHtml},
    {"--import-ics", kImportArguments, 2, 4,
     "bring the events of the iCalendar FILE (16 MB at most) in, kept in step with earlier "
     "imports of it",
     importIcs},
};

// Short names the help answers to as well, as a shell user types them first.
constexpr struct {
  std::string_view name;
  std::string_view option;
} kShortNames[] = {{"-h", "--help"}, {"-?", "--help"}};

// The help's width: it fits an 80-column terminal.
constexpr size_t kHelpWidth = 79;

// Shared by the help and the wrong-count message, so both show the same usage; an option without
// arguments gets no trailing blank.
std::string usageOf(const ToolOption& o) {
  std::string usage = "tidewell " + std::string(o.name);
  if (!o.arguments.empty()) usage += " " + std::string(o.arguments);
  return usage;
}

// `text` folded at blanks into lines of at most kHelpWidth, each led by `indent`.
std::string folded(std::string_view text, std::string_view indent) {
  std::string lines;
  std::string line(indent);
  size_t at = 0;
  while (at < text.size()) {
    // The last word has no blank after it, so `find` gives `npos`; `min` turns that into the
    // text's end, and `at` then passes the end and stops the loop.
    const size_t blank = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, blank - at);
    // The added 1 is the joining blank: on a line of 70 characters a word of 8 still fits (79),
    // one of 9 starts a new line. A line holding only the indent is never ended here, so a word
    // too long for the width stands whole on its own line.
    if (line.size() > indent.size() && line.size() + 1 + word.size() > kHelpWidth) {
      lines += line + "\n";
      line = indent;
    }
    if (line.size() > indent.size()) line += ' ';
    line += word;
    at = blank + 1;
  }
  return lines + line + "\n";
}

int showHelp(const std::vector<std::string>&, std::string& out, std::string&) {
  // Each use on a line of its own, what it does below it, indented.
  auto entry = [&](std::string_view usage, std::string_view help) {
    out += folded(usage, "  ") + folded(help, "      ");
  };
  out += std::string(kProgramTitle) + std::string(kProgramVersion) +
         ", a community calendar door for BBS callers.\n\nServe one caller, in the program "
         "directory:\n";
  entry("tidewell TIDWEL.CFG [LOCAL] [/FD] [/n] [--node N] [--line SETTING]",
        "serve the caller of TIDWEL.CFG's drop file (LOCAL: the sysop at the console alone); "
        "--node N: the node to serve (%NODE% in line 1); --line: the caller's line, as "
        "TIDEWELL_LINE names it (stdio, fd:N, tty, tty:/dev/NAME, tcp:HOST:PORT)");
  out += "\nTools, run instead of a call:\n";
  // A tool added to `kOptions` shows up here by itself; the two entries after this loop are
  // written out by hand because the table lacks them.
  for (const ToolOption& o : kOptions) entry(usageOf(o), o.help);
  // The sysop's view of the running nodes (door/watch), dispatched before this table.
  entry("tidewell --who [TIDWEL.CFG]", "list the running nodes and what their callers are doing");
  entry("tidewell --watch NODE [TIDWEL.CFG]",
        "watch and help a node's call from this terminal (Ctrl-] detaches)");
  out += "\nExit codes, settings and files: man tidewell, man tidwel.cfg.\n";
  return 0;
}

}  // namespace

std::span<const ToolOption> toolOptions() {
  // The array has static storage, so the span stays valid for the whole run.
  return kOptions;
}

// An exit code means the command line was dealt with here; `nullopt` means the first argument is
// no option, as with `TIDWEL.CFG`.
std::optional<int> runToolOption(const std::vector<std::string>& arguments, std::string& out,
                                 std::string& err) {
  if (arguments.empty()) {
    err += "tidewell: No Configuration file has been specified!\n" +
           folded(
               "tidewell TIDWEL.CFG serves a caller (run it in the program directory), "
               "tidewell TIDWEL.CFG LOCAL tries it at the console; tidewell --help lists "
               "every option.",
               "  ");
    return door::kFailureExitCode;
  }
  std::string_view name = arguments[0];
  // Must come before the test for "--", which "-h" and "-?" would not pass.
  for (const auto& s : kShortNames)
    if (name == s.name) name = s.option;
  if (name.rfind("--", 0) != 0) return std::nullopt;
  for (const ToolOption& o : kOptions) {
    if (name != o.name) continue;
    const size_t given = arguments.size() - 1;
    // Only the number is checked: `--check` takes 1 to 3 arguments, so `TIDWEL.CFG --node 2`
    // passes and a fourth word brings the usage line.
    if (given < o.argumentCount || given > o.argumentCount + o.optionalArguments) {
      err += "tidewell: usage: " + usageOf(o) + "\n";
      return door::kFailureExitCode;
    }
    return o.run({arguments.begin() + 1, arguments.end()}, out, err);
  }
  // An unknown name starting with "--" ends in failure rather than `nullopt`, so a mistyped option
  // is not passed on as if it were a configuration file.
  err += "tidewell: " + arguments[0] + " is not an option (tidewell --help lists them)\n";
  return door::kFailureExitCode;
}

}  // namespace app::tools
