// `tidewell --init DIR`: a new program directory made from the installed sample, ready for
// callers served one node each (a drop file per node, a transfer setting per node).
#pragma once

#include <string>
#include <vector>

namespace app::tools {

// The nodes a new program directory holds a DSZCFG.<node> for: as many as the shipped
// per-connection script hands out unless told otherwise.
inline constexpr int kInitNodes = 8;

// Line 1 of the TIDWEL.CFG it writes: the drop file the per-connection script writes for each
// call, one per node.
inline constexpr const char* kInitDropFile = "node%NODE%/DOOR32.SYS";

struct InitOptions {
  std::string directory;        // made when missing, with its parents
  std::string sampleDirectory;  // the sample program directory its screens and items come from
};

// What was made, and what was there already and kept as it was (never written over).
struct InitResult {
  std::vector<std::string> made;  // names inside the directory ("TIDWEL.CFG", "USERS/")
  std::vector<std::string> kept;
};

// Makes every folder and file a call needs that the directory lacks: TIDWEL.CFG (the sample's
// lines, line 1 naming a drop file per node), USERS, AFILES, the activity-log and bulletin
// folders the sample names, SCREENS with the sample's screens, DSZCFG.1 to DSZCFG.<kInitNodes>
// for lrzsz, and node 1's drop file for a sample caller, so that the check of node 1 passes at
// once. Throws DoorError when the directory cannot be made or the sample cannot be read.
InitResult initProgramDirectory(const InitOptions& options);

// The sample program directory as installed with the program (share/tidewell/bbs beside its bin
// folder, or in a build folder beside the program); empty when there is none.
std::string installedSampleDirectory();

// `--init DIR`: prints what it made and the check to run next; 0 when the directory is ready.
int runInit(const std::vector<std::string>& arguments, std::string& out, std::string& err);

}  // namespace app::tools
