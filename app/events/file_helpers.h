// The calendar's small file helpers: the presence test of optional files, the marker-file
// lookup with wildcards, and the block copy.
#pragma once

#include <string>
#include <string_view>

namespace app::events {

// The test every optional file goes through: true when a regular file of at least one byte is
// there (a link only to a file in its own folder). It creates, opens and deletes nothing, so it
// works in folders the door may only read and beside other nodes testing the same file. The
// decision rests on the length alone: a file whose first byte is 26 (Ctrl-Z) is present.
bool fileIsPresent(std::string_view path);

// True when a directory search for `pattern` finds at least one entry. The last component may
// hold the DOS wildcards "*" and "?" and matches whatever the letter case ("*.*" matches names
// without an extension too). Creates and deletes nothing.
bool directoryHas(std::string_view pattern);

// Copies the source from its first byte into the destination in blocks of at most 4096
// bytes. The destination is written from its first byte and not truncated.
void copyFile(std::string_view source, std::string_view destination);

}  // namespace app::events
