// The built program's --init: a new program directory the check passes at once, one that keeps
// whatever was there, and one that cannot be made.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/tools/init_command.h"
#include "tests/app/tools/tool_run.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::PtySession;
using testing_support::TempDir;

using calendar_testing::runTool;

TEST(InitEndToEnd, ANewProgramDirectoryPassesTheCheckOfEveryNodeAtOnce) {
  TempDir dir;
  const std::string program = dir.file("srv/tidewell");  // its parent is missing too
  std::string out;
  ASSERT_EQ(runTool({"--init", program}, dir.path(), out), 0) << out;
  EXPECT_NE(out.find("tidewell --check TIDWEL.CFG --node 1"), std::string::npos) << out;

  ASSERT_EQ(runTool({"--check", "TIDWEL.CFG", "--node", "1"}, program, out), 0) << out;
  EXPECT_NE(out.find("A call would run: every item is fine."), std::string::npos) << out;
  // Every node the call script hands out has its transfer setting; the drop file is the call's.
  for (int node = 1; node <= app::tools::kInitNodes; ++node)
    EXPECT_TRUE(std::filesystem::is_regular_file(program + "/DSZCFG." + std::to_string(node)));
  ASSERT_EQ(runTool({"--check", "TIDWEL.CFG", "--node", "2"}, program, out), 2);
  EXPECT_NE(out.find("node2/DOOR32.SYS"), std::string::npos) << out;
  EXPECT_EQ(out.find("DSZCFG.2: not there"), std::string::npos) << out;
  // A local run of the new directory reaches the menu.
  PtySession local({TIDEWELL_BINARY, "TIDWEL.CFG", "LOCAL"}, program);
  ASSERT_TRUE(local.waitFor("to Continue")) << local.output();
}

TEST(InitEndToEnd, WhatIsThereIsKeptAndALinkIsNeverFollowed) {
  TempDir dir;
  const std::string program = dir.file("bbs");
  dir.write("bbs/TIDWEL.CFG", "MY.SYS\r\nMine\r\n");
  dir.write("outside/DSZCFG", "SECRET\r\n");
  ASSERT_EQ(::symlink(dir.file("outside/DSZCFG").c_str(), (program + "/DSZCFG.3").c_str()), 0);
  std::string out;
  ASSERT_EQ(runTool({"--init", program}, dir.path(), out), 0) << out;
  EXPECT_EQ(dir.read("bbs/TIDWEL.CFG"), "MY.SYS\r\nMine\r\n");
  EXPECT_EQ(dir.read("outside/DSZCFG"), "SECRET\r\n");
  EXPECT_NE(out.find("kept as it was"), std::string::npos) << out;
  EXPECT_TRUE(std::filesystem::is_directory(program + "/USERS"));
  EXPECT_EQ(dir.read("bbs/DSZCFG.4"), "LRZSZ\r\n");

  // Run again, it makes nothing and changes nothing.
  const std::string screen = dir.read("bbs/SCREENS/WELCOME.ANS");
  dir.write("bbs/SCREENS/WELCOME.ANS", "my own welcome");
  ASSERT_EQ(runTool({"--init", program}, dir.path(), out), 0) << out;
  EXPECT_EQ(out.find("made:"), std::string::npos) << out;
  EXPECT_EQ(dir.read("bbs/SCREENS/WELCOME.ANS"), "my own welcome");
  EXPECT_FALSE(screen.empty());
}

TEST(InitEndToEnd, ADirectoryThatCannotBeMadeFailsAndSaysWhy) {
  TempDir dir;
  dir.write("taken", "a file, not a folder");
  std::string out;
  EXPECT_EQ(runTool({"--init", dir.file("taken")}, dir.path(), out), 2);
  EXPECT_NE(out.find("cannot be made"), std::string::npos) << out;
  EXPECT_EQ(runTool({"--init"}, dir.path(), out), 2);
  EXPECT_NE(out.find("usage: tidewell --init DIR"), std::string::npos) << out;
}

}  // namespace
