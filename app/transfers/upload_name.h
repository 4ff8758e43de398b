// The name a caller types for an upload, used as a file name inside the ads directory.
#pragma once

#include <string_view>

namespace app::transfers {

// True for a plain file name: not empty, printable ASCII only, and no slash, backslash, drive
// colon or "..", so it cannot name a file outside the folder it is received in; nor a leading
// "-", so it cannot be taken for a transfer program's option.
bool acceptableUploadName(std::string_view name);

}  // namespace app::transfers
