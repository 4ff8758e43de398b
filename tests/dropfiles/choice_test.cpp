// The choice of drop-file reader by the end of the configured path, and the writer dispatch.
#include <gtest/gtest.h>

#include "base/files.h"
#include "dropfiles/caller.h"
#include "dropfiles/formats.h"
#include "tests/support/dropfiles_fixtures.h"

namespace {

// Case and outer blanks do not matter. Most names must end the path, but DORINFO may stand
// anywhere in the last 12 characters: "DORINFO1\A.B" is exactly 12 long and matches, while
// "C:\DORINFO1.DEF.BAK" leaves "NFO1.DEF.BAK" and does not.
TEST(DropFileChoice, EndOfThePathInTableOrder) {
  struct Case {
    const char* path;
    dropfiles::DropFileKind kind;
  } cases[] = {
      {"C:\\PCB\\PCBOARD.SYS", dropfiles::kPcboardSys},
      {"c:\\pcb\\users.sys", dropfiles::kUsersSys},
      {"  C:\\BBS\\DOOR.SYS  ", dropfiles::kDoorSys},
      {"C:\\WC\\CALLINFO.BBS", dropfiles::kCallinfoBbs},
      {"C:\\RA\\DORINFO1.DEF", dropfiles::kDorinfoDef},
      {"DORINFO.DEF", dropfiles::kDorinfoDef},
      {"C:\\DORINFO1\\A.B", dropfiles::kDorinfoDef},  // "DORINFO" among the last 12 characters
      {"C:\\DORINFO\\DOOR.SYS", dropfiles::kDoorSys},
      {"C:\\SF\\SFDOORS.DAT", dropfiles::kSfdoorsDat},
      {"C:\\USERINFO.DAT", dropfiles::kUserinfoDat},
      {"C:\\GT\\GTUSER.BBS", dropfiles::kGtuserBbs},
      {"C:\\TRI\\TRIBBS.SYS", dropfiles::kTribbsSys},
      {"/home/bbs/node1/door32.sys", dropfiles::kDoor32Sys},
      {"C:\\DORINFO1.DEF.BAK", dropfiles::kNone},
      {"C:\\PCB\\PCBOARD.DAT", dropfiles::kNone},
      {"C:\\BBS\\CHAIN.TXT", dropfiles::kNone},
      {"", dropfiles::kNone},
  };
  for (const auto& k : cases) EXPECT_EQ(dropfiles::chooseKind(k.path), k.kind) << k.path;
}

// The result tells whether the kind has an entry in the dispatch, not whether bytes were written.
// Kinds 0, 12 and -1 give false.
TEST(DropFileChoice, WriterDispatchByKind) {
  testing_support::TempDir dir;
  dropfiles::Caller c;
  c.dropFilePath = dir.file("NOTHING.SYS");
  for (int16_t kind : {0, 12, -1}) {
    c.dropFileKind = kind;
    EXPECT_FALSE(dropfiles::writeDropFile(c, testing_support::writeContext())) << kind;
  }
  // These kinds report success although the path names no existing file, and the check after the
  // loop shows that none was created. A caller of writeDropFile cannot take true as proof of a
  // file on disk.
  for (int16_t kind : {5, 9, 11}) {
    c.dropFileKind = kind;
    EXPECT_TRUE(dropfiles::writeDropFile(c, testing_support::writeContext())) << kind;
  }
  EXPECT_FALSE(base::files::exists(c.dropFilePath));
}

}  // namespace
