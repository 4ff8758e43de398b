// Text drop files as bytes: their lines and line ending, the refusal of a file cut short, and
// the bytes written back in the shape the file was read in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dropfiles/caller.h"

namespace dropfiles {

// Longest line a text drop file may have; a file with a longer one is refused.
inline constexpr size_t kMaxLineBytes = 4096;
// Most bytes a text drop file or PCBOARD.DAT may have; a larger one is refused.
inline constexpr size_t kMaxTextFileBytes = 1 << 20;

// A text drop file as read: its lines as they are, and the line ending it uses.
struct DropText {
  std::vector<std::string> lines;
  std::string ending;  // "\r\n" when the file has none, or mixes them
};

// Splits a drop file's bytes into lines at CR LF, LF or a lone CR. A line longer than
// kMaxLineBytes refuses the file (base::DoorError 23, naming `fileName`).
DropText splitDropText(std::string_view bytes, std::string_view fileName);

// Line `n` (from 1) with leading and trailing blanks removed; empty past the end.
std::string lineAt(const DropText& t, size_t n);
// Line `n` as read; empty past the end.
std::string rawLineAt(const DropText& t, size_t n);

// Refuses a file that cannot hold a caller: fewer than `needed` lines (those of the name, the
// security level and the time left), or a blank name on line `nameLine` (base::DoorError 62).
void requireCaller(const DropText& t, std::string_view fileName, size_t needed, size_t nameLine);

// Keeps the file's shape in the record: its line ending, its length and its lines past `known`.
void keepShape(Caller& c, const DropText& t, size_t known);

// The bytes written back: the first `count` of `lines` (the writer's known lines, all of them),
// or every one of them and then the kept lines past them when the file had such lines; each
// line followed by the ending the file was read with.
std::string joinDropText(const Caller& c, const std::vector<std::string>& lines, size_t count);

}  // namespace dropfiles
