// The program a transfer runs.
#include "app/transfers/transfer_command.h"

#include "base/convert.h"
#include "base/files.h"

namespace app::transfers {

namespace {

// lrzsz's programs take every word after this one as a file, whatever it begins with.
constexpr std::string_view kEndOfOptions = "--";

// An empty folder leaves the bare name, to be found on PATH; otherwise the name is joined on with
// a slash, so "/opt/lrz" and "sz" give "/opt/lrz/sz".
std::string lrzszProgram(const std::string& folder, std::string_view name) {
  return folder.empty() ? std::string(name) : folder + "/" + std::string(name);
}

// A DSZ-style program as the host finds it: a path the way the sysop wrote it, a bare name on
// PATH.
serial::ChildProgram dszProgram(std::string_view line) {
  serial::ChildProgram program{.arguments = commandWords(line)};
  // Callers pass a line from dszCommandLine, which holds at least the word "portx", so there is a
  // first word even when the configured command is empty.
  std::string& name = program.arguments[0];
  // Only a name with a slash, backslash or colon is a path to convert. A bare name must stay as it
  // is, or the PATH search would not find it.
  if (name.find_first_of("/\\:") != std::string::npos) name = base::files::hostPath(name);
  return program;
}

}  // namespace

std::string dszCommandLine(const DszConfig& config, std::string_view option,
                           std::string_view file) {
  // The option brings its own blanks, so two may meet after "slow"; commandWords drops the extra
  // one when the line is split.
  return config.command + " portx " + config.portSpec + " ha slow " + std::string(option) +
         std::string(file);
}

std::vector<std::string> commandWords(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // Blanks at the end of the line leave an empty run here, which is no word: "  a  b " gives
    // just "a" and "b".
    if (i > start) words.emplace_back(line.substr(start, i - start));
  }
  return words;
}

namespace {

// The host folder `word` names when it holds lrzsz's sz.
std::optional<std::string> folderHoldingSz(const std::string& word) {
  const std::string folder = base::files::hostPath(word);
  // An empty word is refused first, since its folder text could otherwise lead to a look for "/sz"
  // in the root.
  if (!word.empty() && base::files::isDirectory(folder) && base::files::exists(folder + "/sz"))
    return folder;
  return std::nullopt;
}

}  // namespace

std::optional<LrzszLine> lrzszLine(std::string_view command) {
  const std::string whole = base::trim(command);
  if (base::toUpper(whole) == "LRZSZ") return LrzszLine{};
  // The whole line is tried before it is split, so that a folder with blanks in its name is still
  // found.
  if (std::optional<std::string> folder = folderHoldingSz(whole))
    return LrzszLine{.folder = *folder};
  const std::vector<std::string> words = commandWords(whole);
  // A single word has had its chance in the tests above. This also covers an empty command, which
  // has no words[0] to look at below.
  if (words.size() < 2) return std::nullopt;
  LrzszLine line;
  if (base::toUpper(words[0]) != "LRZSZ") {
    std::optional<std::string> folder = folderHoldingSz(words[0]);
    if (!folder) return std::nullopt;
    line.folder = *folder;
  }
  // A lone "-" is too short to be an option and is ignored: "LRZSZ -e 5 -" gives the option "-e"
  // and ignores "5" and "-".
  for (size_t i = 1; i < words.size(); ++i)
    (words[i].size() > 1 && words[i][0] == '-' ? line.options : line.ignored).push_back(words[i]);
  return line;
}

std::optional<std::string> lrzszFolder(std::string_view command) {
  const std::optional<LrzszLine> line = lrzszLine(command);
  if (!line) return std::nullopt;
  return line->folder;
}

serial::ChildProgram downloadProgram(const DszConfig& config, const Protocol& protocol,
                                     std::string_view file) {
  const std::optional<LrzszLine> lrzsz = lrzszLine(config.command);
  if (!lrzsz) return dszProgram(dszCommandLine(config, protocol.downloadOption, file));
  serial::ChildProgram program{.arguments = {lrzszProgram(lrzsz->folder, protocol.sendProgram)}};
  // The configured options come before the protocol's own flags, and both must come before the
  // end-of-options mark. With "LRZSZ -e", a ZModem download runs sz -e -q -- and then the file.
  program.arguments.insert(program.arguments.end(), lrzsz->options.begin(), lrzsz->options.end());
  for (std::string_view flag : protocol.sendFlags) program.arguments.emplace_back(flag);
  program.arguments.emplace_back(kEndOfOptions);
  program.arguments.push_back(base::files::hostPath(file));
  return program;
}

serial::ChildProgram uploadProgram(const DszConfig& config, const Protocol& protocol,
                                   std::string_view typedName, std::string_view directory) {
  const std::optional<LrzszLine> lrzsz = lrzszLine(config.command);
  // The DSZ-style line gets no file name here, so it ends with the upload option whatever the
  // protocol.
  serial::ChildProgram program =
      lrzsz ? serial::ChildProgram{.arguments = {lrzszProgram(lrzsz->folder,
                                                              protocol.receiveProgram)}}
            : dszProgram(dszCommandLine(config, protocol.uploadOption));
  if (lrzsz) {
    program.arguments.insert(program.arguments.end(), lrzsz->options.begin(), lrzsz->options.end());
    for (std::string_view flag : protocol.receiveFlags) program.arguments.emplace_back(flag);
    // Only the XModem kinds are given a name, as in rx -R -q -- NAME. ZModem and YModem senders
    // transmit the names themselves, so their receivers end with the flags.
    if (protocol.receivesIntoTypedName) {
      program.arguments.emplace_back(kEndOfOptions);
      program.arguments.emplace_back(typedName);
    }
  }
  // Set for both kinds of program, as neither command line names the folder to receive into.
  program.directory = directory;
  return program;
}

}  // namespace app::transfers
