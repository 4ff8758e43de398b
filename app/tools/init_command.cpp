// The new program directory of `--init`: its folders and files as a table, each made only
// where nothing has the name, from the installed sample.
#include "app/tools/init_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/error.h"
#include "base/files.h"
#include "door/door.h"

namespace app::tools {

namespace {

namespace fs = std::filesystem;

// The folders a call needs, each named by the sample's TIDWEL.CFG (USERS and AFILES by the
// door itself; the activity log by item 8; the bulletins and the events list by items 5, 6
// and 10), and the node folder of the sample caller's drop file.
constexpr const char* kFolders[] = {"USERS", "AFILES", "ACTIVITY", "BULLETIN", "SCREENS", "node1"};

// Node 1's drop file for a sample caller until the first call writes it: a telnet caller on
// the door's standard input (comm type 2, handle 0), no user record, the level the sample's
// item 3 asks to add events, an hour left, ANSI, node 1.
constexpr const char* kSampleDropFile =
    "2\r\n0\r\n38400\r\nTidewell telnet\r\n0\r\nSAMPLE CALLER\r\nSAMPLE CALLER\r\n20\r\n60\r\n"
    "1\r\n1\r\n";

// Creates `path` with `bytes`, exclusively and never through a link; false when the name is
// taken already. Throws DoorError on any other failure, with nothing left at the path.
bool createFile(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    throw base::DoorError(base::kPathFileAccessError, path + ": " + std::strerror(errno));
  }
  base::files::writeAllTo(fd, bytes);
  std::error_code ec;
  const bool closed = ::close(fd) == 0;
  if (!closed || fs::file_size(path, ec) != bytes.size() || ec) {
    ::unlink(path.c_str());  // a later --init makes it again rather than keeping half of it
    throw base::DoorError(base::kPathFileAccessError, path + ": not written whole");
  }
  return true;
}

// Makes the folder; false when the name is taken already (by a folder or anything else).
bool createFolder(const std::string& path) {
  std::error_code ec;
  if (fs::create_directory(path, ec)) return true;
  if (ec) throw base::DoorError(base::kPathNotFound, path + ": " + ec.message());
  return false;
}

// The sample's TIDWEL.CFG with line 1 naming a drop file per node.
std::string configurationFrom(const std::string& sample) {
  const std::vector<std::string> lines =
      base::files::splitLines(base::files::readRegularFile(sample + "/TIDWEL.CFG", 65536));
  std::string text = std::string(kInitDropFile) + "\r\n";
  for (size_t i = 1; i < lines.size(); ++i) text += lines[i] + "\r\n";
  return text;
}

class Maker {
 public:
  Maker(const InitOptions& o) : o_(o) {}

  InitResult run() {
    std::error_code ec;
    fs::create_directories(o_.directory, ec);
    if (!fs::is_directory(o_.directory))
      throw base::DoorError(base::kPathNotFound,
                            o_.directory + ": cannot be made" + (ec ? ": " + ec.message() : ""));
    if (!fs::is_directory(o_.sampleDirectory + "/SCREENS"))
      throw base::DoorError(base::kPathNotFound, "the sample program directory " +
                                                     o_.sampleDirectory + " has no SCREENS");
    for (const char* folder : kFolders)
      note(createFolder(inside(folder)), std::string(folder) + "/");
    file("TIDWEL.CFG", configurationFrom(o_.sampleDirectory));
    for (int node = 1; node <= kInitNodes; ++node)
      file("DSZCFG." + std::to_string(node), "LRZSZ\r\n");
    file("node1/DOOR32.SYS", kSampleDropFile);
    const std::string screens = o_.sampleDirectory + "/SCREENS";
    std::vector<std::string> names;
    for (const base::files::DirectoryEntry& e : base::files::listDirectory(screens))
      if (e.regularFile) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
      file("SCREENS/" + name, base::files::readRegularFile(screens + "/" + name, 1 << 20));
    return std::move(result_);
  }

 private:
  std::string inside(const std::string& name) const { return o_.directory + "/" + name; }
  void note(bool made, const std::string& name) {
    (made ? result_.made : result_.kept).push_back(name);
  }
  void file(const std::string& name, const std::string& bytes) {
    note(createFile(inside(name), bytes), name);
  }

  const InitOptions& o_;
  InitResult result_;
};

std::string listed(const std::vector<std::string>& names) {
  std::string text;
  size_t column = 0;
  for (const std::string& name : names) {
    if (column > 0 && column + name.size() + 1 > 76) {
      text += "\n";
      column = 0;
    }
    text += (column == 0 ? "    " : " ") + name;
    column += name.size() + (column == 0 ? 4 : 1);
  }
  return text + "\n";
}

}  // namespace

InitResult initProgramDirectory(const InitOptions& options) {
  return Maker(options).run();
}

std::string installedSampleDirectory() {
  const std::string folder = base::files::programFolder();
  if (folder.empty()) return {};
  for (const char* where : {"../share/tidewell/bbs", "share/tidewell/bbs"})
    if (base::files::isDirectory(folder + where))
      return fs::weakly_canonical(folder + where).string();
  return {};
}

int runInit(const std::vector<std::string>& arguments, std::string& out, std::string& err) {
  const std::string& directory = arguments.at(0);
  const std::string sample = installedSampleDirectory();
  if (sample.empty()) {
    err +=
        "tidewell: --init: the sample program directory (share/tidewell/bbs) is not "
        "installed beside " +
        base::files::programFolder() + "\n";
    return door::kFailureExitCode;
  }
  InitResult r;
  try {
    r = initProgramDirectory({.directory = directory, .sampleDirectory = sample});
  } catch (const base::DoorError& e) {
    err += std::string("tidewell: --init: ") + e.what() + "\n";
    return door::kFailureExitCode;
  }
  out += directory + ": a program directory from " + sample + "\n";
  if (!r.made.empty()) out += "  made:\n" + listed(r.made);
  if (!r.kept.empty()) out += "  there already, kept as it was:\n" + listed(r.kept);
  out += "Line 1 of TIDWEL.CFG names a drop file per node, " + std::string(kInitDropFile) +
         ",\nwritten for each call; node 1's is a sample caller's until then. Check it with:\n"
         "    cd " +
         directory + " && tidewell --check TIDWEL.CFG --node 1\n";
  return 0;
}

}  // namespace app::tools
