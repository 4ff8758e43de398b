// Every reader on random and mutated drop files: it either fills the record or fails with
// base::DoorError or ReaderStop, and nothing is written outside the scratch directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "base/error.h"
#include "dropfiles/caller.h"
#include "tests/support/dropfiles_fixtures.h"
#include "tests/support/rng.h"

namespace {

using testing_support::crlfLines;
using testing_support::TempDir;

using testing_support::Rng;

// Values at and past the limits of the number types, such as 32768, one above the largest int16_t,
// and 4294967296, one above the largest uint32_t. The rest are fractions, zero, a negative, and
// text with no digits at all.
const char* const kBadNumbers[] = {"99999999999", "-40000", "32768", "4294967296", "-1", "0",
                                   "1.5",         "-0.5",   "COM",   "  ",         "+",  "."};

// Each piece keeps its LF, so joining the pieces gives back the same bytes. Text ending in LF
// yields a last empty piece, and empty text yields one empty piece. The result therefore has at
// least one element, which mutateText needs to pick an index.
std::vector<std::string> splitAtLf(const std::string& s) {
  std::vector<std::string> lines;
  size_t i = 0;
  for (;;) {
    size_t end = s.find('\n', i);
    if (end == std::string::npos) {
      lines.push_back(s.substr(i));
      return lines;
    }
    lines.push_back(s.substr(i, end - i + 1));
    i = end + 1;
  }
}

// The text with a few random faults of the kinds BBS files show.
std::string mutateText(std::string data, Rng& r) {
  // One to four faults are applied in turn, each to the text the previous one left, so they can
  // combine.
  const size_t ops = 1 + r.below(4);
  for (size_t op = 0; op < ops; ++op) {
    auto lines = splitAtLf(data);
    const size_t at = r.below(lines.size());
    // Cases that change data directly use continue, and cases that change one entry of lines use
    // break to reach the rebuild below. A break after a direct change would lose it, because lines
    // still holds the text from before.
    switch (r.below(9)) {
      case 0:
        // The + 1 lets the cut fall at the full length, which changes nothing, and keeps the bound
        // above zero when the text is already empty.
        data.resize(r.below(data.size() + 1));
        continue;
      case 1:
        data.insert(r.below(data.size() + 1), std::string(1 + r.below(4), '\0'));
        continue;
      case 2: {
        std::string lf;
        for (char ch : data)
          if (ch != '\r') lf += ch;
        data = lf;
        continue;
      }
      case 3:
        // 4000 to 9999 characters, so the line may fall on either side of 4096. Filling it with 9s
        // makes it a huge number as well as a long line.
        lines[at] = std::string(4000 + r.below(6000), r.below(2) ? '9' : 'x') + "\r\n";
        break;
      case 4:
        lines[at] = std::string(kBadNumbers[r.below(std::size(kBadNumbers))]) + "\r\n";
        break;
      case 5:
        // An earlier fault may have emptied the text, and then there is no byte to change.
        if (!data.empty()) data[r.below(data.size())] = static_cast<char>(r.next());
        continue;
      case 6:
        // A lone CR has no LF, so this line runs into the next one, while CRLF leaves a blank line
        // in place.
        lines[at] = r.below(2) ? "\r\n" : "\r";
        break;
      case 7:
        lines[at] = std::string(400, '9') + "\r\n";
        break;
      case 8: {
        std::string junk(r.below(300), ' ');
        for (char& ch : junk) ch = static_cast<char>(r.next());
        data = junk;
        continue;
      }
    }
    // Rebuilds the text from the pieces. Their own line ends are still attached, so no separator
    // is added.
    data.clear();
    for (const auto& l : lines) data += l;
  }
  return data;
}

// A binary record with a few random faults: cut short, bytes changed, the record number or
// connect speed replaced.
std::string mutateRecord(std::string rec, Rng& r, size_t recordNumberAt) {
  const size_t ops = 1 + r.below(3);
  for (size_t op = 0; op < ops; ++op) {
    switch (r.below(5)) {
      case 0:
        rec.resize(r.below(rec.size() + 1));
        break;
      case 1:
        if (!rec.empty()) rec[r.below(rec.size())] = static_cast<char>(r.next());
        break;
      case 2:
        // Both bytes must still exist, since an earlier cut may have removed the second one.
        if (rec.size() > recordNumberAt + 1) {
          const int16_t n[] = {0, -1, 4, 32767, -32768, 1, 3};
          const int16_t v = n[r.below(std::size(n))];
          // The low byte goes first: 4 is stored as 04 00 and -1 as FF FF.
          rec[recordNumberAt] = static_cast<char>(v & 0xFF);
          rec[recordNumberAt + 1] = static_cast<char>((v >> 8) & 0xFF);
        }
        break;
      case 3:
        // The connect speed fills bytes 18 to 22, hence the minimum of 23. The replacement is also
        // five bytes long, so the offsets after it do not move.
        if (rec.size() >= 23) rec.replace(18, 5, r.below(2) ? "     " : std::string(5, '\0'));
        break;
      case 4:
        rec += std::string(r.below(40), static_cast<char>(r.next()));
        break;
    }
  }
  return rec;
}

// Plain file names as a set, so two listings can be compared whatever order the directory gives
// them in. It does not look inside subdirectories.
std::set<std::string> namesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.insert(e.path().filename().string());
  return names;
}

// Runs one reader and, when asked, its writer; reports any exception that is neither
// base::DoorError nor ReaderStop. True when the reader filled the record.
bool runOne(const TempDir& dir, const std::string& name, bool writeBack, const std::string& trace) {
  // A fresh record for each run keeps one damaged file from affecting the next.
  dropfiles::Caller c;
  c.dropFilePath = dir.file(name);
  c.comPort = 1;
  c.nodeNumber = 1;
  c.doorStartMinute = testing_support::kFixtureDoorStart;
  try {
    // The steps keep this order because each works on what the one before left in the record. The
    // writer runs inside the same try, so a DoorError from it also makes the run count as not
    // filled.
    dropfiles::readDropFile(dropfiles::chooseKind(name), c, testing_support::readContext());
    dropfiles::applyInvariants(c);
    // 870 is 14:30 as minutes since midnight.
    dropfiles::refreshTimes(c, 870);
    if (writeBack) dropfiles::writeDropFile(c, testing_support::writeContext());
    return true;
  } catch (const base::DoorError&) {
  } catch (const dropfiles::ReaderStop&) {
  } catch (const std::exception& e) {
    ADD_FAILURE() << trace << ": " << e.what();
  } catch (...) {
    ADD_FAILURE() << trace << ": unknown exception";
  }
  return false;
}

TEST(ReaderFuzz, TextDropFiles) {
  // Taken before any reader runs, so a file left in the working directory shows up in the
  // comparison at the end.
  const std::set<std::string> cwdBefore = namesIn(".");
  struct Kind {
    const char* name;
    std::string data;
  } kinds[] = {
      {"DOOR.SYS", crlfLines(testing_support::doorSysFixture())},
      {"CALLINFO.BBS", crlfLines(testing_support::callinfoFixture())},
      {"DORINFO2.DEF", crlfLines(testing_support::dorinfoFixture())},
      {"SFDOORS.DAT", crlfLines(testing_support::sfdoorsFixture())},
      {"USERINFO.DAT", crlfLines(testing_support::userinfoFixture())},
      {"GTUSER.BBS", testing_support::gtuserFixture()},
      {"TRIBBS.SYS", crlfLines(testing_support::tribbsFixture())},
  };
  // The fixed seed gives the same files on each run, so the run number in a failure message points
  // to a repeatable case. The generator is shared by all kinds, so changing the run count or the
  // order of kinds alters the later cases.
  Rng r{0x5eed1234abcdull};
  for (const Kind& k : kinds) {
    TempDir dir;
    const std::set<std::string> allowed = {k.name, "DOOR.SYS"};
    int filled = 0;
    const int runs = 120;
    for (int i = 0; i < runs; ++i) {
      const bool missing = r.below(20) == 0;
      // The directory is shared by all runs of a kind. Without this removal, a run meant to have
      // no file would read the one left by the run before.
      std::filesystem::remove(dir.file(k.name));
      if (!missing) dir.write(k.name, mutateText(k.data, r));
      // USERINFO.DAT is read together with DOOR.SYS, so that file is damaged as well, and left out
      // in about one run in ten.
      if (std::string(k.name) == "USERINFO.DAT") {
        std::filesystem::remove(dir.file("DOOR.SYS"));
        if (r.below(10) != 0)
          dir.write("DOOR.SYS", mutateText(crlfLines(testing_support::doorSysFixture()), r));
      }
      // Writing back after some of the reads: the writers take whatever the readers filled.
      filled += runOne(dir, k.name, i % 4 == 0, std::string(k.name) + " #" + std::to_string(i));
      // Checked after each run, so a stray file is reported with the run that made it.
      for (const auto& n : namesIn(dir.path())) EXPECT_TRUE(allowed.count(n)) << n;
    }
    // Both ways out are exercised.
    EXPECT_GT(filled, 0) << k.name;
    // If every run succeeded, the mutations would not be reaching the error paths; if none did,
    // only failures would be tested.
    EXPECT_LT(filled, runs) << k.name;
  }
  EXPECT_EQ(namesIn("."), cwdBefore);
}

TEST(ReaderFuzz, PcboardFiles) {
  const std::set<std::string> cwdBefore = namesIn(".");
  // No caller log is listed: these runs only read, so a log appearing here would be a fault.
  const std::set<std::string> allowed = {"PCBOARD.SYS", "PCBOARD.DAT", "USERS", "USERS.SYS"};
  Rng r{0xfeedface1996ull};
  int filled = 0;
  const int runs = 240;
  for (int i = 0; i < runs; ++i) {
    // Odd runs go through USERS.SYS and even ones through PCBOARD.SYS alone, 120 of each.
    const bool kind2 = i % 2 == 1;
    TempDir dir;
    auto s = testing_support::installPcboard(
        dir, mutateRecord(testing_support::pcboardSysFixture().bytes, r, 23),
        testing_support::userRecordFixture().bytes,
        kind2 ? testing_support::usersSysFixture(r.below(2) ? 1500 : 1450).bytes : std::string());
    // Cuts the user file to at most 1299 bytes, which may fall before, inside or after the
    // 400-byte record that PCBOARD.SYS points to.
    if (r.below(3) == 0) dir.write("USERS", dir.read("USERS").substr(0, r.below(1300)));
    if (r.below(4) == 0) dir.write("PCBOARD.DAT", mutateText(dir.read("PCBOARD.DAT"), r));
    // With offset 0, the record-number fault overwrites the first two bytes of USERS.SYS instead.
    if (kind2 && r.below(2) == 0) dir.write("USERS.SYS", mutateRecord(dir.read("USERS.SYS"), r, 0));
    if (r.below(15) == 0) std::filesystem::remove(s.pcboardSys);
    filled +=
        runOne(dir, kind2 ? "USERS.SYS" : "PCBOARD.SYS", false, "PCBoard #" + std::to_string(i));
    for (const auto& n : namesIn(dir.path())) EXPECT_TRUE(allowed.count(n)) << n;
  }
  EXPECT_GT(filled, 0);
  EXPECT_LT(filled, runs);
  EXPECT_EQ(namesIn("."), cwdBefore);
}

}  // namespace
