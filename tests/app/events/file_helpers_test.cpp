// The presence test, the marker lookup with wildcards, and the block copy.
#include "app/events/file_helpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/app/calendar_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using app::events::copyFile;
using app::events::directoryHas;
using app::events::fileIsPresent;
using testing_support::TempDir;

// The presence test looks and touches nothing: what it finds is there as before, and a name it
// does not find is still free. Only a regular file inside its own folder is present.
TEST(PresenceTest, OnlyARegularFileWithBytesInItsFolderIsPresentAndNothingIsTouched) {
  TempDir dir;
  dir.write("AFILES/CTRLZ.TXT", "\x1a");
  dir.write("AFILES/EMPTY.TXT", "");
  dir.write("OUTSIDE.TXT", "secret");
  std::filesystem::create_directories(dir.file("AFILES/FOLDER"));
  ASSERT_EQ(::mkfifo(dir.file("AFILES/FIFO").c_str(), 0600), 0);
  std::filesystem::create_symlink("CTRLZ.TXT", dir.file("AFILES/NEIGHBOUR"));
  std::filesystem::create_symlink("../OUTSIDE.TXT", dir.file("AFILES/ESCAPE"));
  std::filesystem::create_symlink(dir.file("OUTSIDE.TXT"), dir.file("AFILES/ABSOLUTE"));
  std::filesystem::create_symlink("../MADE.TXT", dir.file("AFILES/DANGLING"));
  const struct {
    const char* name;
    bool present;
  } cases[] = {
      {"AFILES\\ctrlz.txt", true}, {"AFILES/NEIGHBOUR", true}, {"AFILES/NONE.TXT", false},
      {"AFILES/EMPTY.TXT", false}, {"AFILES/FOLDER", false},   {"AFILES/FIFO", false},
      {"AFILES/ESCAPE", false},    {"AFILES/ABSOLUTE", false}, {"AFILES/DANGLING", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fileIsPresent(dir.path() + "/" + c.name), c.present) << c.name;
  EXPECT_FALSE(std::filesystem::exists(dir.file("AFILES/NONE.TXT")));
  EXPECT_TRUE(
      std::filesystem::exists(dir.file("AFILES/EMPTY.TXT")));  // kept, as another node may write it
  EXPECT_FALSE(std::filesystem::exists(dir.file("MADE.TXT")));  // nothing made through the link
  EXPECT_EQ(dir.read("AFILES/CTRLZ.TXT"), "\x1a");
}

// A folder the door may only read (screens owned by the sysop) is tested like any other.
TEST(PresenceTest, WorksInAFolderTheDoorMayOnlyRead) {
  TempDir dir;
  dir.write("SCREENS/WELCOME.ANS", "hello");
  ::chmod(dir.file("SCREENS").c_str(), 0555);
  const int result = calendar_testing::asOrdinaryUser(dir.path(), [&] {
    const bool welcome = fileIsPresent(dir.file("SCREENS/WELCOME.ANS"));
    const bool special = fileIsPresent(dir.file("SCREENS/SPECIAL.ANS"));
    return welcome && !special ? 0 : 1;
  });
  ::chmod(dir.file("SCREENS").c_str(), 0755);
  EXPECT_EQ(result, 0);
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
