// The activity log's name and lines, the add log, the change notice and the inactivity log-off.
#include "app/logs/activity_log.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/logs/activity_lines.h"
#include "app/logs/add_log.h"
#include "app/logs/change_notice.h"
#include "app/logs/inactivity_logoff.h"
#include "base/files.h"
#include "tests/app/calendar_fixtures.h"

namespace {

using namespace app::logs;
using calendar_testing::ProgramDir;
using testing_support::TempDir;

// Drives the activity log and its neighbours against real files in temporary directories, then
// compares the bytes or lines they leave. Log lines are built by the line functions and passed to
// writeLine, so layout is checked both alone and as stored in the file. Time comes from the
// evening below where a line shows it, which keeps "7:05 PM" stable. The log-off test joins the
// pieces: a log is opened, written to, closed by the log-off, and a change notice may stay behind.
// The last test uses two processes on one file.
const base::LocalTime kEvening{1996, 12, 20, 19, 5, 0, 0};

// The node number is padded to three digits without Wildcat names and left bare with them: 7 gives
// "007" or "7". At three digits the two forms agree, and 1234 is kept whole rather than cut.
TEST(ActivityLogName, NodeDigitsWithAndWithoutWildcatNames) {
  struct Case {
    int node;
    bool wildcat;
    const char* name;
  } cases[] = {{7, true, "ACTIVITY.7"},
               {7, false, "ACTIVITY.007"},
               {123, true, "ACTIVITY.123"},
               {123, false, "ACTIVITY.123"},
               {1234, false, "ACTIVITY.1234"}};
  for (const Case& c : cases) EXPECT_EQ(activityLogName(c.node, c.wildcat), c.name) << c.node;
  // The two calls differ in the trailing backslash of the directory; the join must add one only
  // where it is lacking.
  EXPECT_EQ(activityLogPath("C:\\WC\\LOGS", 7, false), "C:\\WC\\LOGS\\ACTIVITY.007");
  EXPECT_EQ(activityLogPath("C:\\WC\\LOGS\\", 7, false), "C:\\WC\\LOGS\\ACTIVITY.007");
}

// The file Wildcat.4 in the work directory decides between the two naming forms. The folder is
// created as "Logs" but asked for as "\LOGS\", so the open also has to find a folder whose name
// differs in case and whose separators are backslashes.
TEST(ActivityLog, OpensByTheMarkerAndWritesTheEntryLines) {
  for (bool marker : {true, false}) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("Logs"));
    if (marker) dir.write("Wildcat.4", "");
    ActivityLog log = openActivityLog({.directory = dir.path() + "\\LOGS\\",
                                       .nodeNumber = 7,
                                       .workDirectory = dir.path(),
                                       .userName = "JOHN DOE",
                                       .userRecordNumber = 5,
                                       .now = kEvening});
    // The line goes out exactly as built, with the blank that ends it after the record number;
    // writeLine adds the CR LF.
    writeLine(log, addedLine("Winter concert                ", 12));
    closeActivityLog(log);
    EXPECT_EQ(dir.read(marker ? "Logs/ACTIVITY.7" : "Logs/ACTIVITY.007"),
              "      > -=\xF0 Tidewell Calendar v2.2 \xF0=-\r\n"
              "      > JOHN DOE [ 5 ] entered Door at  7:05 PM\r\n"
              "      * Added : Winter concert                       Record :  12 \r\n");
    // A closed log refuses further lines with DOS error 52 instead of dropping them silently or
    // opening the file again.
    EXPECT_EQ(base::DoorError(52).number(),
              calendar_testing::errorOf([&] { writeLine(log, "late"); }));
  }
  // A directory that does not exist is reported as error 76 when the log is opened, not at the
  // first line written.
  EXPECT_EQ(calendar_testing::errorOf([] {
              openActivityLog({.directory = "/nonexistent-tidewell/LOGS", .nodeNumber = 1});
            }),
            76);
}

TEST(ActivityLines, CommandLinesKeepTheStoredPaddingAndPlainNumbers) {
  // Nine characters and 21 blanks make the 30-character name as the record stores it. Most lines
  // below keep that padding, so the record number stays in its column.
  const std::string name = "Swap meet" + std::string(21, ' ');
  EXPECT_EQ(editedLine(name, 3), "      > Edited: " + name + "     Record :  3 ");
  EXPECT_EQ(killedLine(name, 3), "      # Deleted : " + name + "   Record # 3 ");
  // Search text and the two file names of a copy are put into upper case; event names keep theirs.
  EXPECT_EQ(searchLine("swap"), "      > Search : [ SWAP ]");
  EXPECT_EQ(foundLine(name, 3), "      ! Found: " + name + "     Record # 3 ");
  EXPECT_EQ(viewedLine(name, 3), "      > Viewed: " + name + "     Record #  3 ");
  EXPECT_EQ(copiedLine("events.txt", "a:\\list.txt"), "      * Copied EVENTS.TXT to A:\\LIST.TXT");
  // This line is the exception to the padding: the name's trailing blanks go, and the number is
  // the part with a fixed width. Ten digits fill that width, so the bracket follows at once.
  EXPECT_EQ(deletedRecordLine(1234567890, name), "      # Deleted Record #1234567890[ Swap meet ]");
}

TEST(AddLog, EntryPicturesAndARecordNumberTooWideForItsField) {
  TempDir dir;
  // Record number 1234 is one digit too many for the "###" field. It is printed in full behind a
  // percent sign, "%1234", while node 7 is padded on the left to "  7".
  const AddLogEntry entry{.userName = "JOHN DOE",
                          .nodeNumber = 7,
                          .now = kEvening,
                          .eventName = "Winter concert" + std::string(16, ' '),
                          .recordNumber = 1234};
  // Written twice so that the comparison with one + one shows the second entry added after the
  // first, with neither a new file nor a separator between them.
  appendAddLog(dir.file("TIDWEL.LOG"), entry);
  appendAddLog(dir.file("TIDWEL.LOG"), entry);
  // Field widths 26, 35 and 30, each value padded to its width; "###" holds at most 3 digits.
  const std::string one =
      "NAME : " + std::string("JOHN DOE") + std::string(18, ' ') + std::string(17, ' ') +
      "NODE :   7\r\n" + "DATE/TIME : December 20, 1996 -=- 7:05 PM" + std::string(6, ' ') +
      "\r\n" + "ADD EVENT : Winter concert" + std::string(16, ' ') + std::string(8, ' ') +
      "RECORD %1234\r\n" + "<<<" + std::string(55, '\xC4') + ">>>\r\n";
  EXPECT_EQ(dir.read("TIDWEL.LOG"), one + one);
}

TEST(InactivityLogOff, AfterAnAddLeavesTheNoticeAndTheBulletinsAsTheyWere) {
  ProgramDir p;
  p.dir.write("BLT5.ANS", "old bulletin\r\n");
  ActivityLog log =
      openActivityLog({.directory = p.dir.path(), .nodeNumber = 2, .workDirectory = p.dir.path()});
  app::events::EventRecord r = calendar_testing::event("Winter concert", 1996, 12, 21);
  const int32_t n = app::events::appendRecord(p.paths, r);
  writeLine(log, addedLine(r.eventName, n));
  // With the events changed, the log-off leaves the notice but does not rewrite the bulletins;
  // BLT5.ANS serves as proof because its old text must survive.
  logOffForInactivity(log, /*eventsChanged=*/true, p.dir.path());

  const auto lines = base::files::readLines(p.file("ACTIVITY.002"));
  EXPECT_EQ(lines.back(), "      + Logged off for inactivity.");
  EXPECT_TRUE(std::filesystem::exists(p.file("CHANGE.FIL")));
  // The notice carries no text; that the file exists is the whole message.
  EXPECT_EQ(std::filesystem::file_size(p.file("CHANGE.FIL")), 0u);
  EXPECT_EQ(p.dir.read("BLT5.ANS"), "old bulletin\r\n");
  // The log-off also closes the log, so nothing may be written through it afterwards.
  EXPECT_FALSE(log.file);

  // Without a change no notice is left; an existing one is emptied when it is left again.
  ProgramDir quiet;
  ActivityLog other =
      openActivityLog({.directory = quiet.dir.path(), .workDirectory = quiet.dir.path()});
  logOffForInactivity(other, false, quiet.dir.path());
  EXPECT_FALSE(std::filesystem::exists(quiet.file("CHANGE.FIL")));
  quiet.dir.write("CHANGE.FIL", "stale");
  leaveChangeNotice(quiet.dir.path());
  EXPECT_EQ(quiet.dir.read("CHANGE.FIL"), "");
}

// Lines from two nodes may alternate in any order, but a line must reach the file in one piece.
TEST(ActivityLog, LinesFromTwoProcessesNeverMixInsideALine) {
  TempDir dir;
  std::vector<pid_t> writers;
  for (char who : {'a', 'b'}) {
    writers.push_back(calendar_testing::spawn([&, who] {
      ActivityLog log;
      // Opened inside the child, so each process has a file handle of its own, as two separate
      // calls would, and not one shared from the parent.
      log.file = std::make_unique<base::files::AppendFile>(dir.file("ACTIVITY.001"));
      for (int i = 0; i < 500; ++i) writeLine(log, std::string(200, who));
      return 0;
    }));
  }
  // Both writers must have ended before the file is read, or the count of 2 x 500 lines could come
  // up short.
  for (pid_t pid : writers) EXPECT_EQ(calendar_testing::reap(pid), 0);
  const auto lines = base::files::readLines(dir.file("ACTIVITY.001"));
  ASSERT_EQ(lines.size(), 1000u);
  for (const std::string& l : lines)
    EXPECT_TRUE(l == std::string(200, 'a') || l == std::string(200, 'b'));
}

}  // namespace
