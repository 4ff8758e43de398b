// The fuzz targets of the parsers and the invariants each one checks (console rows 1-25).
#include "tests/support/fuzz_targets.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/error.h"
#include "door/console/console.h"
#include "door/console/key_decoder.h"
#include "door/console/keyboard.h"
#include "door/output/markup.h"
#include "door/output/output.h"
#include "dropfiles/caller.h"
#include "dropfiles/formats.h"
#include "tests/support/dropfiles_fixtures.h"
#include "tests/support/rng.h"
#include "tests/support/temp_dir.h"

namespace fuzzing {

namespace {

// Reports a broken invariant and stops the process, so the fuzzer keeps the input.
[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
  std::fflush(stderr);
  std::abort();
}

void require(bool ok, const char* what) {
  if (!ok) fail(what);
}

using testing_support::Rng;

std::string_view bytesOf(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// ---- Console ----

struct ConsoleSnapshot {
  door::ScreenCells cells;
  int row, col;
  uint8_t attr;
  int bells;
  bool cursorVisible;
  bool operator==(const ConsoleSnapshot&) const = default;
};

ConsoleSnapshot snapshot(const door::Console& c) {
  return {c.cells(), c.row(), c.col(), c.attr(), c.bells(), c.cursorVisible()};
}

// A console in the mode the first byte asks for, with a pattern in every cell so a write
// that touches a cell it should not shows.
void prepareConsole(door::Console& c, uint8_t mode) {
  c.setTextRows(mode & 2 ? 24 : 23);
  c.setFullScreen((mode & 1) != 0);
  for (int r = 1; r <= door::kConsoleRows; ++r)
    for (int col = 1; col <= door::kConsoleCols; ++col)
      c.put(r, col,
            door::Cell{static_cast<uint8_t>('A' + (r * 7 + col) % 26),
                       static_cast<uint8_t>(0x10 + r)});
  const int bottom = c.fullScreen() ? door::kConsoleRows : c.textRows();
  c.moveTo(1 + (mode >> 2) % bottom, 1 + ((mode >> 2) * 7) % door::kConsoleCols);
}

// The rows below the scrolling region outside full-screen mode: the status rows.
bool statusRowsKept(const door::Console& c, const door::ScreenCells& before) {
  if (c.fullScreen()) return true;
  const size_t from = static_cast<size_t>(c.textRows()) * door::kConsoleCols;
  for (size_t i = from; i < before.size(); ++i)
    if (!(c.cells()[i] == before[i])) return false;
  return true;
}

void checkCursor(const door::Console& c) {
  const int bottom = c.fullScreen() ? door::kConsoleRows : c.textRows();
  require(c.row() >= 1 && c.row() <= bottom, "console cursor row outside the reachable rows");
  require(c.col() >= 1 && c.col() <= door::kConsoleCols, "console cursor column outside 1-80");
}

// ---- Key decoder ----

using door::KeyDecoder;

void checkKey(const std::string& key) {
  if (key.size() == 1) {
    require(key[0] != '\0', "key decoder gave a lone NUL");
  } else {
    require(key.size() == 2, "key decoder gave a key neither one byte nor NUL + scan code");
    require(key[0] == '\0' && key[1] != '\0', "two-byte key is not NUL + scan code");
  }
}

// Takes keys until none is ready. Every key uses up at least one buffered byte, so more keys
// in a row than the buffer holds means the buffer grew past its bound.
KeyDecoder::Result drain(KeyDecoder& d, std::vector<std::string>& out) {
  std::string key;
  for (size_t i = 0; i <= KeyDecoder::kMaxBuffered; ++i) {
    const KeyDecoder::Result r = d.next(key);
    if (r == KeyDecoder::Result::None) {
      require(!d.pending(), "key decoder answered None with bytes pending");
      return r;
    }
    if (r == KeyDecoder::Result::Partial) {
      require(d.pending(), "key decoder answered Partial with nothing pending");
      return r;
    }
    checkKey(key);
    out.push_back(key);
  }
  fail("key decoder delivered more keys in a row than its buffer holds");
}

// The escape time runs out and everything left comes out: nothing may stay pending.
void expireAndDrain(KeyDecoder& d, std::vector<std::string>& out) {
  d.expire();
  require(drain(d, out) == KeyDecoder::Result::None,
          "key decoder still partial after its escape time ran out");
}

// ---- Markup ----

bool isSubsequence(std::string_view part, std::string_view whole) {
  size_t j = 0;
  for (char c : whole)
    if (j < part.size() && part[j] == c) ++j;
  return j == part.size();
}

constexpr std::string_view kMarkers = "@^|{}~`";

// ---- Drop files ----

struct DropVariant {
  const char* name;  // the drop file's name (its kind follows from it)
  dropfiles::DropFileKind kind;
  const char* fuzzedFile;  // the file that carries the input
  bool doorSysBeside;      // USERINFO.DAT: a good DOOR.SYS next to it
};

// Indexed by the first byte's low seven bits modulo kDropFileVariants.
constexpr DropVariant kDropVariants[kDropFileVariants] = {
    {"DOOR.SYS", dropfiles::kDoorSys, "DOOR.SYS", false},
    {"CALLINFO.BBS", dropfiles::kCallinfoBbs, "CALLINFO.BBS", false},
    {"DORINFO1.DEF", dropfiles::kDorinfoDef, "DORINFO1.DEF", false},
    {"SFDOORS.DAT", dropfiles::kSfdoorsDat, "SFDOORS.DAT", false},
    {"USERINFO.DAT", dropfiles::kUserinfoDat, "USERINFO.DAT", true},
    {"USERINFO.DAT", dropfiles::kUserinfoDat, "DOOR.SYS", false},
    {"GTUSER.BBS", dropfiles::kGtuserBbs, "GTUSER.BBS", false},
    {"TRIBBS.SYS", dropfiles::kTribbsSys, "TRIBBS.SYS", false},
    {"PCBOARD.SYS", dropfiles::kPcboardSys, "PCBOARD.SYS", false},
    {"PCBOARD.SYS", dropfiles::kPcboardSys, "USERS", false},
    {"USERS.SYS", dropfiles::kUsersSys, "USERS.SYS", false},
    {"USERS.SYS", dropfiles::kUsersSys, "PCBOARD.SYS", false},
    {"DOOR32.SYS", dropfiles::kDoor32Sys, "DOOR32.SYS", false},
};

const std::set<std::string> kPcboardNames = {"PCBOARD.SYS", "PCBOARD.DAT", "USERS", "USERS.SYS",
                                             "CALLER"};

std::set<std::string> namesIn(const std::string& dir) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    names.insert(e.path().filename().string());
  return names;
}

// The scratch directory of this process and the fixtures laid out beside the input.
struct DropScratch {
  testing_support::TempDir dir;
  dropfiles::ReadContext read = testing_support::readContext();
  dropfiles::WriteContext write = testing_support::writeContext();
  std::string pcboardSys = testing_support::pcboardSysFixture().bytes;
  std::string userRecord = testing_support::userRecordFixture().bytes;
  std::string usersSys = testing_support::usersSysFixture(1500).bytes;
  std::string doorSys = testing_support::crlfLines(testing_support::doorSysFixture());
  std::string userinfo = testing_support::crlfLines(testing_support::userinfoFixture());
};

DropScratch& scratch() {
  static DropScratch s;
  return s;
}

DropFileCounts counts;

// Empties the scratch directory and lays out the files of one variant, the input in its place.
void layOut(const DropScratch& s, const DropVariant& v, const std::string& input) {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(s.dir.path(), ec))
    std::filesystem::remove_all(e.path(), ec);
  const std::string fuzzed = v.fuzzedFile;
  if (v.kind == dropfiles::kPcboardSys || v.kind == dropfiles::kUsersSys) {
    testing_support::installPcboard(s.dir, fuzzed == "PCBOARD.SYS" ? input : s.pcboardSys,
                                    s.userRecord,
                                    v.kind == dropfiles::kUsersSys ? s.usersSys : std::string());
    if (fuzzed == "USERS") s.dir.write("USERS", input);
    if (fuzzed == "USERS.SYS") s.dir.write("USERS.SYS", input);
    return;
  }
  s.dir.write(fuzzed, input);
  if (v.kind == dropfiles::kUserinfoDat) {
    if (v.doorSysBeside) s.dir.write("DOOR.SYS", s.doorSys);
    if (fuzzed == "DOOR.SYS") s.dir.write("USERINFO.DAT", s.userinfo);
  }
}

}  // namespace

int console(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  const std::string_view bytes = bytesOf(data + 1, size - 1);

  door::Console whole;
  prepareConsole(whole, mode);
  const door::ScreenCells initial = whole.cells();
  whole.write(bytes);
  checkCursor(whole);
  require(statusRowsKept(whole, initial), "caller output reached the status rows");

  // The same bytes in pieces: the interpreter's state carries across writes.
  door::Console pieces;
  prepareConsole(pieces, mode);
  Rng rng = Rng::seeded(mode * 131 + size);
  size_t at = 0;
  while (at < bytes.size()) {
    const size_t n = 1 + rng.below(rng.below(4) == 0 ? 64 : 6);
    const std::string_view piece = bytes.substr(at, n);
    at += piece.size();
    const ConsoleSnapshot before = snapshot(pieces);
    const uint64_t generation = pieces.generation();
    pieces.write(piece);
    checkCursor(pieces);
    require(statusRowsKept(pieces, initial), "caller output reached the status rows");
    if (!(snapshot(pieces) == before))
      require(pieces.generation() > generation, "console changed without a new generation");
  }
  require(snapshot(pieces) == snapshot(whole), "console differs when the bytes come in pieces");
  return 0;
}

int keys(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t seed = data[0];
  const std::string_view bytes = bytesOf(data + 1, size - 1);

  // All at once, then the escape time runs out.
  std::vector<std::string> reference;
  {
    KeyDecoder d;
    d.feed(bytes);
    drain(d, reference);
    expireAndDrain(d, reference);
  }

  // In pieces, keys taken between them but no time-out until the end: the same keys, as long
  // as the buffer never had to drop bytes.
  {
    KeyDecoder d;
    std::vector<std::string> got;
    Rng rng = Rng::seeded(seed);
    size_t at = 0;
    while (at < bytes.size()) {
      const size_t n = 1 + rng.below(rng.below(3) == 0 ? 40 : 4);
      d.feed(bytes.substr(at, n));
      at += n;
      if (rng.below(3) != 0) drain(d, got);
    }
    drain(d, got);
    expireAndDrain(d, got);
    if (bytes.size() <= KeyDecoder::kMaxBuffered)
      require(got == reference, "keys differ when the bytes come in pieces");
  }

  // Feeds, takes and time-outs mixed; some feeds far past the buffer's size.
  {
    KeyDecoder d;
    std::vector<std::string> got;
    Rng rng = Rng::seeded(seed ^ 0xA5u);
    size_t at = 0;
    // One flood at most, for one seed in eight: taking a full buffer key by key is slow.
    int floods = seed % 8 == 0 ? 0 : 1;
    while (at < bytes.size()) {
      switch (rng.below(6)) {
        case 0: {
          if (++floods > 1) break;
          std::string flood;
          const std::string_view chunk = bytes.substr(at, 1 + rng.below(8));
          while (flood.size() < 2 * KeyDecoder::kMaxBuffered) flood.append(chunk);
          d.feed(flood);
          at += chunk.size();
          break;
        }
        case 1:
          d.expire();
          break;
        case 2:
          expireAndDrain(d, got);
          break;
        default: {
          const size_t n = 1 + rng.below(16);
          d.feed(bytes.substr(at, n));
          at += n;
          drain(d, got);
          break;
        }
      }
    }
    expireAndDrain(d, got);
  }
  return 0;
}

int markup(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const auto foreground = static_cast<int16_t>(static_cast<int8_t>(data[0]));
  const auto background = static_cast<int16_t>(static_cast<int8_t>(data[1]));
  const int16_t blink = data[2] & 1;
  const int16_t markupFlag = static_cast<int16_t>((data[2] >> 1) & 3) - 1;  // -1, 0, 1, 2
  const bool color = (data[2] & 8) != 0;
  const std::string_view text = bytesOf(data + 3, size - 3);

  const door::MarkupForms f = door::translateMarkup(text, {.fg = foreground,
                                                           .bg = background,
                                                           .blink = blink != 0,
                                                           .markup = markupFlag != 0,
                                                           .color = color});
  require(f.plain.size() <= text.size(), "plain form longer than the text");
  require(isSubsequence(f.plain, text), "plain form has characters the text has not");
  if (markupFlag == 0) require(f.plain == text, "plain form changed with markup off");
  if (blink == 0) {
    const auto [fg, bg] = door::ansiColorCodes(color, foreground, background);
    require(f.ansi.compare(0, fg.size() + bg.size(), fg + bg) == 0,
            "ANSI form does not begin with the call's colour code");
  }
  if (markupFlag != 0) {
    // Every pair is translated: at most one of each marker is left over, in either form.
    for (char m : kMarkers) {
      size_t inPlain = 0;
      for (char c : f.plain) inPlain += c == m;
      size_t inAnsi = 0;
      for (char c : f.ansi) inAnsi += c == m;
      require(inPlain <= 1, "plain form keeps a marker pair");
      require(inAnsi <= 1, "ANSI form keeps a marker pair");
    }
  }
  return 0;
}

int dropFile(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  DropScratch& s = scratch();
  const DropVariant& v = kDropVariants[(data[0] & 0x7F) % kDropFileVariants];
  const bool writeBack = (data[0] & 0x80) != 0;
  layOut(s, v, std::string(bytesOf(data + 1, size - 1)));
  require(dropfiles::chooseKind(v.name) == v.kind, "drop-file variant names the wrong kind");

  dropfiles::Caller c;
  c.dropFilePath = s.dir.file(v.name);
  c.comPort = 1;
  c.nodeNumber = 1;
  c.doorStartMinute = testing_support::kFixtureDoorStart;
  const std::string path = c.dropFilePath;
  const std::set<std::string> cwdBefore = namesIn(".");
  try {
    dropfiles::readDropFile(v.kind, c, s.read);
    require(c.dropFileKind == v.kind, "reader left another kind in the record");
    require(c.dropFilePath == path, "reader changed the drop-file path");
    dropfiles::applyInvariants(c);
    dropfiles::refreshTimes(c, 870);
    if (writeBack) dropfiles::writeDropFile(c, s.write);
    ++counts.filled;
  } catch (const base::DoorError&) {
    ++counts.refused;
  } catch (const dropfiles::ReaderStop&) {
    ++counts.refused;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "unexpected exception: %s\n", e.what());
    fail("drop file raised an exception other than DoorError or ReaderStop");
  } catch (...) {
    fail("drop file raised an exception other than DoorError or ReaderStop");
  }
  require(c.dropFilePath == path, "reader changed the drop-file path");

  const bool pcboard = v.kind == dropfiles::kPcboardSys || v.kind == dropfiles::kUsersSys;
  for (const std::string& n : namesIn(s.dir.path())) {
    const bool allowed = pcboard ? kPcboardNames.count(n) > 0 : n == v.name || n == "DOOR.SYS";
    require(allowed, "drop file wrote an unexpected file in the scratch directory");
  }
  require(namesIn(".") == cwdBefore, "drop file wrote a file in the working directory");
  return 0;
}

const DropFileCounts& dropFileCounts() {
  return counts;
}

}  // namespace fuzzing
