// The presence test, the marker lookup with wildcards, and the block copy.
#include "app/events/file_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace {

using app::events::copyFile;
using app::events::directoryHas;
using app::events::fileIsPresent;
using testing_support::TempDir;

TEST(PresenceTest, MissingAndEmptyFilesAreAbsentAndLeaveNothingBehind) {
  TempDir dir;
  EXPECT_FALSE(fileIsPresent(dir.file("NONE.TXT")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("NONE.TXT")));
  dir.write("EMPTY.TXT", "");
  EXPECT_FALSE(fileIsPresent(dir.file("EMPTY.TXT")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("EMPTY.TXT")));
  dir.write("CTRLZ.TXT", "\x1a");
  EXPECT_TRUE(fileIsPresent(dir.path() + "\\ctrlz.txt"));
  EXPECT_EQ(dir.read("CTRLZ.TXT"), "\x1a");
}

TEST(MarkerLookup, FindsNamesAndWildcardsInAnyLetterCase) {
  TempDir dir;
  dir.write("wildcat.4", "");
  dir.write("Hi2Lo.Srt", "");
  dir.write("README", "");
  struct Case {
    const char* pattern;
    bool found;
  } cases[] = {
      {"WILDCAT.4", true}, {"HI2LO.SRT", true}, {"HI2LO.*", true},     {"*.SRT", true},
      {"?I2LO.SR?", true}, {"*.*", true},       {"GOODBYE.NO", false}, {"WILDCAT.44", false},
      {"*.NO", false},     {"README.*", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(directoryHas(dir.path() + "\\" + c.pattern), c.found) << c.pattern;
  EXPECT_TRUE(std::filesystem::exists(dir.file("wildcat.4")));  // nothing created or removed
  EXPECT_FALSE(directoryHas(dir.path() + "/NODIR/WILDCAT.4"));
}

TEST(CopyFile, CopiesEveryBlockAndLeavesALongerDestinationsTail) {
  TempDir dir;
  std::string source;
  for (int i = 0; i < 10000; ++i) source += static_cast<char>(i * 7);
  dir.write("SRC.BIN", source);
  dir.write("DST.BIN", std::string(12000, 'x'));
  copyFile(dir.file("SRC.BIN"), dir.file("DST.BIN"));
  const std::string out = dir.read("DST.BIN");
  ASSERT_EQ(out.size(), 12000u);
  EXPECT_EQ(out.substr(0, 10000), source);
  EXPECT_EQ(out.substr(10000), std::string(2000, 'x'));

  copyFile(dir.file("SRC.BIN"), dir.file("NEW.BIN"));
  EXPECT_EQ(dir.read("NEW.BIN"), source);
}

}  // namespace
