// The transfer program's command: the DSZ-style line, lrzsz's programs and flags, the node's
// configuration file, the upload names that are refused and the local download's destination.
#include "app/transfers/transfer_command.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/transfers/download_events_list.h"
#include "app/transfers/dsz_config.h"
#include "app/transfers/upload_name.h"
#include "tests/support/temp_dir.h"

namespace {

using app::transfers::DszConfig;
using app::transfers::protocolOfKey;
using Words = std::vector<std::string>;

// The command text keeps the DOS path as configured, but the program that is run gets it as a
// system path: "C:\DSZ\DSZ.COM" loses its drive and its backslashes turn, giving "/DSZ/DSZ.COM".
// Only the program word is changed this way; the list's path stays "C:\BBS\EVENTS.TXT" in both
// forms.
TEST(TransferCommand, DszStyleLineIsBuiltExactlyAndSplitIntoWords) {
  // The port line is put after "portx" as a single word. The bare "dsz" case at the end has none,
  // and its words go straight from "portx" to "ha" with no empty word between.
  const DszConfig config{.command = "C:\\DSZ\\DSZ.COM", .portSpec = "3F8,4"};
  const auto zmodem = *protocolOfKey('Z');
  EXPECT_EQ(app::transfers::dszCommandLine(config, zmodem.downloadOption, "C:\\BBS\\EVENTS.TXT"),
            "C:\\DSZ\\DSZ.COM portx 3F8,4 ha slow  sz -m C:\\BBS\\EVENTS.TXT");
  const serial::ChildProgram down =
      app::transfers::downloadProgram(config, zmodem, "C:\\BBS\\EVENTS.TXT");
  // The text line has two blanks before "sz", yet the split gives no empty word for them; an empty
  // argument would reach the program as a word of its own.
  EXPECT_EQ(down.arguments, (Words{"/DSZ/DSZ.COM", "portx", "3F8,4", "ha", "slow", "sz", "-m",
                                   "C:\\BBS\\EVENTS.TXT"}));
  // An upload names no file: the received one keeps the name the caller's program gives it.
  const serial::ChildProgram up =
      app::transfers::uploadProgram(config, *protocolOfKey('Y'), "AD.ANS", "/ads/in");
  EXPECT_EQ(up.arguments,
            (Words{"/DSZ/DSZ.COM", "portx", "3F8,4", "ha", "slow", "restrict", "rb"}));
  // The receiving folder becomes the program's directory rather than one of its words, so a file
  // saved under a plain name lands there.
  EXPECT_EQ(up.directory, "/ads/in");
  // A bare program name is looked up on PATH as written.
  EXPECT_EQ(
      app::transfers::downloadProgram({.command = "dsz"}, *protocolOfKey('X'), "E.TXT").arguments,
      (Words{"dsz", "portx", "ha", "slow", "sx", "E.TXT"}));
}

// XModem sends no file name, so the receivers for X, 1 and C must be given "AD.ANS"; YModem and
// ZModem carry the name themselves and get none. The "--" ends the options, so a name after it
// cannot be read as a flag.
TEST(TransferCommand, LrzszRunsItsProgramsDirectlyWithEachProtocolsFlags) {
  struct Case {
    char key;
    // For '1' only the sender has "-k": an XModem receiver learns the block size from each block's
    // first byte.
    Words send, receive;
  } cases[] = {
      {'Z', {"sz", "-q", "--", "EVENTS.TXT"}, {"rz", "-R", "-q"}},
      {'X', {"sx", "-q", "--", "EVENTS.TXT"}, {"rx", "-R", "-q", "--", "AD.ANS"}},
      {'1', {"sx", "-k", "-q", "--", "EVENTS.TXT"}, {"rx", "-R", "-q", "--", "AD.ANS"}},
      {'C', {"sx", "-q", "--", "EVENTS.TXT"}, {"rx", "-R", "-c", "-q", "--", "AD.ANS"}},
      {'Y', {"sb", "-q", "--", "EVENTS.TXT"}, {"rb", "-R", "-q"}},
      {'K', {"sb", "-k", "-q", "--", "EVENTS.TXT"}, {"rb", "-R", "-q"}},
  };
  // The port line is filled in to show that it has no effect here: none of the expected words
  // contains it.
  const DszConfig config{.command = "lrzsz", .portSpec = "ignored"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const auto protocol = *protocolOfKey(c.key);
    EXPECT_EQ(app::transfers::downloadProgram(config, protocol, "EVENTS.TXT").arguments, c.send);
    EXPECT_EQ(app::transfers::uploadProgram(config, protocol, "AD.ANS", "/in").arguments,
              c.receive);
  }
  // An unknown key gives an empty result, so the key must be known before the result is
  // dereferenced as above.
  EXPECT_FALSE(protocolOfKey('Q'));
}

// The result has three meanings: an empty string for the word "lrzsz" in either case and with
// blanks around it, a path for a folder that holds sz, and nothing for a command that is not
// lrzsz.
TEST(TransferCommand, AFolderHoldingSzMeansLrzszFromThatFolder) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.file("bin"));
  dir.write("bin/sz", "");
  std::filesystem::create_directories(dir.file("empty"));
  EXPECT_EQ(app::transfers::lrzszFolder(" LrZsZ "), "");
  EXPECT_EQ(app::transfers::lrzszFolder(dir.file("bin")), dir.file("bin"));
  EXPECT_EQ(app::transfers::lrzszFolder(dir.file("empty")), std::nullopt);
  // The path of sz itself does not count; the command has to name the folder around it.
  EXPECT_EQ(app::transfers::lrzszFolder(dir.file("bin/sz")), std::nullopt);
  // Only sz was created in the folder, yet the upload is given its rz: finding sz decides for both
  // programs.
  EXPECT_EQ(
      app::transfers::uploadProgram({.command = dir.file("bin")}, *protocolOfKey('Z'), "A", "/in")
          .arguments[0],
      dir.file("bin") + "/rz");
}

// Options typed after the program or folder go ahead of the built-in flags, in the sending and the
// receiving command alike.
TEST(TransferCommand, LrzszLineCarriesOptionsForEveryProgram) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.file("bin"));
  dir.write("bin/sz", "");
  struct Case {
    std::string line;
    Words send, receive;  // ZModem's programs
  } cases[] = {
      {"LRZSZ -e", {"sz", "-e", "-q", "--", "E.TXT"}, {"rz", "-e", "-R", "-q"}},
      // "4096" is not an option: it is left out rather than taken for a file to send.
      {" lrzsz  -e -w 4096 ",
       {"sz", "-e", "-w", "-q", "--", "E.TXT"},
       {"rz", "-e", "-w", "-R", "-q"}},
      {dir.file("bin") + " -e",
       {dir.file("bin") + "/sz", "-e", "-q", "--", "E.TXT"},
       {dir.file("bin") + "/rz", "-e", "-R", "-q"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const DszConfig config{.command = c.line};
    const auto zmodem = *protocolOfKey('Z');
    EXPECT_EQ(app::transfers::downloadProgram(config, zmodem, "E.TXT").arguments, c.send);
    EXPECT_EQ(app::transfers::uploadProgram(config, zmodem, "AD.ANS", "/in").arguments, c.receive);
  }
  // The word left out of the command is still handed back, so a caller can tell which part of the
  // line had no effect.
  EXPECT_EQ(app::transfers::lrzszLine(" lrzsz  -e -w 4096 ")->ignored, Words{"4096"});
  // A DSZ-style program keeps its words as they are.
  EXPECT_EQ(app::transfers::lrzszLine("/opt/dsz/dsz -e"), std::nullopt);
}

TEST(DszConfig, NodeNamesTheFileAndItsFirstTwoLinesAreRead) {
  testing_support::TempDir dir;
  EXPECT_EQ(app::transfers::dszConfigName(1), "DSZCFG.1");
  EXPECT_EQ(app::transfers::dszConfigName(12), "DSZCFG.12");
  EXPECT_EQ(app::transfers::readDszConfig(dir.path(), 12), std::nullopt);  // missing
  dir.write("DSZCFG.12", "/opt/dsz/dsz\r\n3F8,4\r\nignored\r\n");
  const auto config = app::transfers::readDszConfig(dir.path(), 12);
  ASSERT_TRUE(config);
  EXPECT_EQ(config->command, "/opt/dsz/dsz");
  EXPECT_EQ(config->portSpec, "3F8,4");
  // The last line counts even without a line end.
  dir.write("DSZCFG.12", "LRZSZ");  // one line: no port line
  EXPECT_EQ(app::transfers::readDszConfig(dir.path(), 12)->portSpec, "");
  dir.write("DSZCFG.12", "  \r\n\r\n");  // blank lines: no program
  EXPECT_EQ(app::transfers::readDszConfig(dir.path(), 12), std::nullopt);
  dir.write("DSZCFG.12", "");  // empty: absent, and left as it is
  EXPECT_EQ(app::transfers::readDszConfig(dir.path(), 12), std::nullopt);
  EXPECT_TRUE(std::filesystem::exists(dir.file("DSZCFG.12")));
}

// The node's own file first, then the one without a node number; a file that fails the
// presence test (empty) counts as not there.
TEST(DszConfig, ANodeWithoutItsOwnFileReadsTheSharedOne) {
  struct Case {
    const char* name;
    const char* own;     // DSZCFG.9; nullptr: not there
    const char* shared;  // DSZCFG
    const char* used;
    // nullptr here means that no configuration is found at all, which is not the same as an empty
    // command.
    const char* command;
  } cases[] = {
      {"own only", "OWN\r\n", nullptr, "DSZCFG.9", "OWN"},
      {"shared only", nullptr, "SHARED\r\n", "DSZCFG", "SHARED"},
      {"both", "OWN\r\n", "SHARED\r\n", "DSZCFG.9", "OWN"},
      {"own empty", "", "SHARED\r\n", "DSZCFG", "SHARED"},
      {"neither", nullptr, nullptr, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a new directory, or a file written for an earlier one would still be found.
    testing_support::TempDir dir;
    if (c.own) dir.write("DSZCFG.9", c.own);
    if (c.shared) dir.write("DSZCFG", c.shared);
    // Another node's file is present in every case and must not be picked for node 9; in the
    // "neither" case it is the only one there.
    dir.write("DSZCFG.1", "ANOTHER NODE'S\r\n");
    EXPECT_EQ(app::transfers::dszConfigFileOf(dir.path(), 9), c.used);
    const auto config = app::transfers::readDszConfig(dir.path(), 9);
    // Presence is compared first, so the command is never compared with a null pointer.
    ASSERT_EQ(config.has_value(), c.command != nullptr);
    if (config) {
      EXPECT_EQ(config->command, c.command);
    }
  }
  // A folder under the shared name is not a file.
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.file("DSZCFG"));
  EXPECT_EQ(app::transfers::readDszConfig(dir.path(), 9), std::nullopt);
}

// The folder check comes before the one for dots: "../SYSOP.CL" breaks both rules and is refused
// for its folder. Single dots, inner blanks and signs such as "~" and "!" are allowed.
TEST(UploadName, OnlyPlainPrintableNamesAreTakenAndEachRefusalSaysWhy) {
  for (const char* good : {"AD.ANS", "X", "MY AD.ANS", "A.B.C", "~AD!.ANS"}) {
    EXPECT_EQ(app::transfers::uploadNameRefusal(good), "") << good;
  }
  const std::string noFolder = "a file name only: no folder or drive";
  const std::string noDots = "a name may not hold \"..\"";
  const std::string noDash = "a name may not start with \"-\"";
  // This refusal covers control bytes such as tab and 0x01, the delete byte 0x7F, and bytes above
  // it such as 0xE9.
  const std::string plain = "a name may hold only plain letters, digits and signs";
  struct Case {
    const char* name;
    // A reference is enough because the four texts above outlive the table.
    const std::string& why;
  } cases[] = {
      {"..\\SYSOP.CL", noFolder}, {"../SYSOP.CL", noFolder}, {"C:AD.ANS", noFolder},
      {"A/B", noFolder},          {"A\\B", noFolder},       {"..", noDots},
      {"A..B", noDots},           {"-U", noDash},           {"--help", noDash},
      {"-", noDash},              {"AD\x01.ANS", plain},    {"AD\x7F", plain},
      {"\xE9T\xE9.ANS", plain},   {"AD\t", plain},
  };
  for (const Case& c : cases) EXPECT_EQ(app::transfers::uploadNameRefusal(c.name), c.why) << c.name;
  // An empty name must be refused too, but the wording is left open.
  EXPECT_NE(app::transfers::uploadNameRefusal(""), "");
}

// The list's own folder is dropped and its file name joined with a backslash, which is added only
// when the typed path does not end in one: "A:\" gives "A:\EVENTS.TXT", not two backslashes. A
// path typed with slashes still gets a backslash at the join.
TEST(LocalDownload, DestinationIsTheTypedPathAndTheListsFileName) {
  struct Case {
    const char* typed;
    const char* list;
    const char* destination;
  } cases[] = {
      {"A:\\", "C:\\BBS\\EVENTS.TXT", "A:\\EVENTS.TXT"},
      {"A:\\LISTS", "C:\\BBS\\EVENTS.TXT", "A:\\LISTS\\EVENTS.TXT"},
      {"/tmp/out", "EVENTS.TXT", "/tmp/out\\EVENTS.TXT"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::transfers::localDownloadDestination(c.typed, c.list), c.destination) << c.typed;
  }
}

}  // namespace
