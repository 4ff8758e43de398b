// The program a transfer runs.
#include "app/transfers/transfer_command.h"

#include "base/convert.h"
#include "base/files.h"

namespace app::transfers {

namespace {

std::string lrzszProgram(const std::string& folder, std::string_view name) {
  return folder.empty() ? std::string(name) : folder + "/" + std::string(name);
}

// A DSZ-style program as the host finds it: a path the way the sysop wrote it, a bare name on
// PATH.
door::ChildProgram dszProgram(std::string_view line) {
  door::ChildProgram program{.arguments = commandWords(line)};
  std::string& name = program.arguments[0];
  if (name.find_first_of("/\\:") != std::string::npos) name = base::files::hostPath(name);
  return program;
}

}  // namespace

std::string dszCommandLine(const DszConfig& config, std::string_view option,
                           std::string_view file) {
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
    if (i > start) words.emplace_back(line.substr(start, i - start));
  }
  return words;
}

std::optional<std::string> lrzszFolder(std::string_view command) {
  const std::string word = base::trim(command);
  if (base::toUpper(word) == "LRZSZ") return std::string();
  const std::string folder = base::files::hostPath(word);
  if (!word.empty() && base::files::isDirectory(folder) && base::files::exists(folder + "/sz")) {
    return folder;
  }
  return std::nullopt;
}

door::ChildProgram downloadProgram(const DszConfig& config, const Protocol& protocol,
                                   std::string_view file) {
  const std::optional<std::string> folder = lrzszFolder(config.command);
  if (!folder) return dszProgram(dszCommandLine(config, protocol.downloadOption, file));
  door::ChildProgram program{.arguments = {lrzszProgram(*folder, protocol.sendProgram)}};
  for (std::string_view flag : protocol.sendFlags) program.arguments.emplace_back(flag);
  program.arguments.push_back(base::files::hostPath(file));
  return program;
}

door::ChildProgram uploadProgram(const DszConfig& config, const Protocol& protocol,
                                 std::string_view typedName, std::string_view directory) {
  const std::optional<std::string> folder = lrzszFolder(config.command);
  door::ChildProgram program =
      folder ? door::ChildProgram{.arguments = {lrzszProgram(*folder, protocol.receiveProgram)}}
             : dszProgram(dszCommandLine(config, protocol.uploadOption));
  if (folder) {
    for (std::string_view flag : protocol.receiveFlags) program.arguments.emplace_back(flag);
    if (protocol.receivesIntoTypedName) program.arguments.emplace_back(typedName);
  }
  program.directory = directory;
  return program;
}

}  // namespace app::transfers
