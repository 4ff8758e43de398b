// SYSOP.CL: whole lines compared in upper case, any line end, lines of any length.
#include "app/configuration/sysop_list.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

TEST(SysopList, WholeLineInAnyCase) {
  struct Case {
    const char* list;
    const char* name;
    bool listed;
  } cases[] = {
      {"MORGAN TIDEWATER\r\nJane Doe\r\n", "JANE DOE", true},
      {"jane doe", "JANE DOE", true},        // last line without a line end
      {"JANE DOE \r\n", "JANE DOE", false},  // a trailing blank is part of the line
      {"JANE DOE2\r\n", "JANE DOE", false},  // a longer line does not start a match
      {"JANE\r\n", "JANE DOE", false},
      {"A\rJANE DOE\rB\r", "JANE DOE", true},  // lone CR line ends
      {"A\nJANE DOE\n", "JANE DOE", true},     // LF line ends
      {"\r\n\r\n", "", false},                 // a blank line never names a caller
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    dir.write("SYSOP.CL", c.list);
    EXPECT_EQ(app::listsSysop(dir.file("SYSOP.CL"), c.name), c.listed) << c.list;
  }
}

TEST(SysopList, AMegabyteLineBeforeTheName) {
  testing_support::TempDir dir;
  dir.write("SYSOP.CL", std::string(1 << 20, 'X') + "\r\n" + std::string(70000, 'J') +
                            "JANE DOE\r\nJane Doe\r\n");
  EXPECT_TRUE(app::listsSysop(dir.file("SYSOP.CL"), "JANE DOE"));
  dir.write("SYSOP.CL", std::string(1 << 20, 'X') + "JANE DOE\r\n");
  EXPECT_FALSE(app::listsSysop(dir.file("SYSOP.CL"), "JANE DOE"));
}

}  // namespace
