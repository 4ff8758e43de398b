// The name a caller types for an upload, used as a file name inside the ads directory.
#pragma once

#include <string>
#include <string_view>

namespace app::transfers {

// Why a typed name cannot be taken, in words for the caller ("a name may not start with
// \"-\""); empty for a plain file name: printable ASCII only, and no slash, backslash, drive
// colon or "..", so it cannot name a file outside the folder it is received in; nor a leading
// "-", so it cannot be taken for a transfer program's option. An empty name is refused too
// (the upload asks nothing of the transfer program without one).
std::string uploadNameRefusal(std::string_view name);

}  // namespace app::transfers
