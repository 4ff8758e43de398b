// The D command and the ad upload on the door fixture, with a stand-in for the transfer program:
// what is run and where, the protocol menu, the log lines, the ad stored, and the local copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/ads/ad_upload.h"
#include "app/ads/ad_upload_offer.h"
#include "app/transfers/copy_notice.h"
#include "app/transfers/download_events_list.h"
#include "tests/app/calendar_node.h"
#include "tests/app/call_fixture.h"
#include "tests/support/fake_child_runner.h"

namespace {

using Words = std::vector<std::string>;
using calendar_testing::withoutEscapes;

struct TransferFixture : calendar_testing::CallFixture {
  // Lent to the platform and kept here, so a test can set its outcome beforehand and read its
  // programs afterwards.
  testing_support::FakeChildRunner runner;
  // Row r is at index r - 1, so row 3 is screenDuringRun[2].
  std::vector<std::string> screenDuringRun;  // rows 1-23 while the program ran

  TransferFixture() {
    d.platform.childRunner.borrow(runner);
    call.workDirectory = home.path();
    call.settings.eventsListFile = "EVENTS.TXT";
    home.write("EVENTS.TXT", "Coming events\r\n");
    home.write("DSZCFG.1", "LRZSZ\r\n");
    runner.during = [this](const serial::ChildProgram&) { snapshot(); };
  }
  // The sysop's keys in a local call, ready at `atMs`.
  void press(const std::string& keys, int64_t atMs = 0) {
    for (char c : keys) keyboard.press(std::string(1, c), atMs);
  }
  void snapshot() {
    screenDuringRun.clear();
    for (int r = 1; r <= 23; ++r) screenDuringRun.push_back(consoleRow(r));
  }
  // Runs a command: the exit code when it ended the call, nothing when it returned.
  template <typename F>
  std::optional<int> run(F&& command) {
    return testing_support::untilCallEnds(d, command);
  }
  std::optional<int> download() {
    return run([&] { app::transfers::downloadEventsList(call); });
  }
  std::optional<int> upload(const app::events::EventRecord& r) {
    return run([&] { app::transfers::uploadAd(call, r); });
  }
  // The activity log after its two entry lines.
  std::vector<std::string> logLines() const {
    std::vector<std::string> lines;
    std::string log = activityLog();
    for (size_t at = 0; at < log.size();) {
      size_t end = log.find("\r\n", at);
      if (end == std::string::npos) end = log.size();
      lines.push_back(log.substr(at, end - at));
      at = end + 2;
    }
    return {lines.begin() + std::min<size_t>(2, lines.size()), lines.end()};
  }
  app::events::EventRecord eventWithAd(const std::string& adName) {
    app::events::EventRecord r = calendar_testing::event("Harbor Lights", 2026, 12, 24);
    r.adFileName = adName;
    app::events::appendRecord(call.paths, r);
    return r;
  }
};

TEST(Download, SendsTheListWithTheChosenProtocolAndLogsIt) {
  TransferFixture f;
  f.line.type("a\rk");  // keys that are no protocol are asked again
  EXPECT_EQ(f.download(), std::nullopt);
  // A key left unread would be taken as input by whatever the caller sees next.
  EXPECT_EQ(f.line.unreadBytes(), 0u);
  // ASSERT rather than EXPECT, because the next lines index the first program.
  ASSERT_EQ(f.runner.programs.size(), 1u);
  EXPECT_EQ(f.runner.programs[0].arguments, (Words{"sb", "-k", "-q", "--", "EVENTS.TXT"}));
  EXPECT_EQ(f.runner.programs[0].directory, "");  // the door's own directory
  // Read from the snapshot taken while the program ran, since the command may repaint the screen
  // afterwards.
  EXPECT_EQ(f.screenDuringRun[2], "Start your YModem-1K transfer on your end....");
  EXPECT_EQ(f.d.caller.defaultProtocol, "K");
  EXPECT_EQ(f.logLines(), Words{"      * Downloaded: EVENTS.TXT via YModem-1K"});
  const std::string sent = f.takeSent();
  EXPECT_NE(sent.find("Select protocol"), std::string::npos);
  EXPECT_NE(sent.find("RC_ "), std::string::npos);
}

TEST(Download, QAtTheProtocolMenuRunsNothingLogsNothingAndIsKeptAsTheProtocol) {
  TransferFixture f;
  // Starting from "Z" makes the change to "Q" visible at the end.
  f.d.caller.defaultProtocol = "Z";
  f.line.type("q");
  EXPECT_EQ(f.download(), std::nullopt);
  EXPECT_TRUE(f.runner.programs.empty());
  EXPECT_EQ(f.logLines(), Words{});
  EXPECT_EQ(f.d.caller.defaultProtocol, "Q");
}

TEST(Download, MissingListOrConfigurationIsToldAndNothingRuns) {
  {
    TransferFixture f;
    f.home.write("EVENTS.TXT", "");  // empty counts as missing, and is left as it is
    EXPECT_EQ(f.download(), std::nullopt);
    EXPECT_TRUE(f.runner.programs.empty());
    EXPECT_NE(f.takeSent().find("Unable to locate"), std::string::npos);
    EXPECT_EQ(f.logLines(), Words{"      ! Unable to locate EVENTS.TXT"});
    EXPECT_TRUE(f.exists("EVENTS.TXT"));
  }
  {
    TransferFixture f;
    std::filesystem::remove(f.home.file("DSZCFG.1"));
    f.line.type("\r", 1000);  // after the flush before the pause
    EXPECT_EQ(f.download(), std::nullopt);
    EXPECT_EQ(f.line.unreadBytes(), 0u);
    EXPECT_TRUE(f.runner.programs.empty());
    EXPECT_NE(f.takeSent().find("Downloads have been disabled by the SysOp."), std::string::npos);
    // Unlike a missing list, a missing configuration leaves no line in the log.
    EXPECT_EQ(f.logLines(), Words{});
  }
}

// A program that could not start, or that reports failure, is told to the caller and the sysop
// and logged as failed, never as done; the call goes on.
struct FailedRun {
  serial::ChildOutcome outcome;
  const char* toCaller;
  const char* why;      // in the log line
  const char* toSysop;  // in the sysop's message on standard error
};
// The caller gets a general sentence, while the log and the sysop get the detail. An exit status
// of -1 stands for a program ended by a signal and is worded so instead of being shown as a
// number.
const FailedRun kFailedRuns[] = {
    {{.started = false, .failure = "sz: No such file or directory"},
     "The transfer program could not be started.",
     "could not be started: sz: No such file or directory",
     "sz: No such file or directory"},
    {{.started = true, .exitStatus = 128},
     "The transfer did not complete.",
     "ended with exit status 128",
     "sz ended with exit status 128"},
    {{.started = true, .exitStatus = -1},
     "The transfer did not complete.",
     "was ended by a signal",
     "sz was ended by a signal"},
};

TEST(Download, AProgramThatCannotStartOrFailsIsToldLoggedAsFailedAndTheCallGoesOn) {
  for (const FailedRun& run : kFailedRuns) {
    SCOPED_TRACE(run.why);
    TransferFixture f;
    f.runner.outcome = run.outcome;
    f.line.type("z");
    f.line.type("\r", 10000);  // once the line has settled after the transfer
    EXPECT_EQ(f.download(), std::nullopt);
    EXPECT_EQ(f.line.unreadBytes(), 0u);
    EXPECT_NE(f.takeSent().find(run.toCaller), std::string::npos);
    // Calling back() on an empty list is undefined, so the test must stop here if no message was
    // left.
    ASSERT_FALSE(f.d.sysopMessages.empty());
    EXPECT_NE(f.d.sysopMessages.back().find(run.toSysop), std::string::npos);
    // The whole line is compared; for status 128 it ends in "via ZModem (sz ended with exit status
    // 128)". Downloads name sz here, uploads rz.
    EXPECT_EQ(f.logLines(), Words{"      ! Download failed: EVENTS.TXT via ZModem (sz " +
                                  std::string(run.why) + ")"});
  }
}

TEST(Upload, AProgramThatCannotStartOrFailsStoresNoAdAndIsLoggedAsFailed) {
  for (const FailedRun& run : kFailedRuns) {
    SCOPED_TRACE(run.why);
    TransferFixture f;
    const app::events::EventRecord r = f.eventWithAd("ADNAMEEE");
    f.runner.outcome = run.outcome;
    // The partial file's name does match the typed one, as letter case is ignored, so only the
    // reported failure can keep it from being stored.
    f.runner.during = [&](const serial::ChildProgram& p) {
      // What a broken-off transfer leaves: a part of the file under the typed name.
      std::ofstream(std::filesystem::path(p.directory) / "ad.ans") << "\x1b[1;3";
    };
    // Return ends the file name only; the protocol key is taken without one.
    f.line.type("AD.ANS\rz");
    f.line.type("\r", 10000);
    EXPECT_EQ(f.upload(r), std::nullopt);
    EXPECT_EQ(f.line.unreadBytes(), 0u);
    EXPECT_NE(f.takeSent().find(run.toCaller), std::string::npos);
    EXPECT_FALSE(f.exists("AFILES/ADNAMEEE"));
    EXPECT_EQ(f.logLines(),
              Words{"      ! Upload failed : AD.ANS via ZModem (rz " + std::string(run.why) + ")"});
    // Counts the entries left in AFILES: zero means the receiving folder went too, along with the
    // partial file in it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(f.home.file("AFILES")),
                            std::filesystem::directory_iterator()),
              0);
  }
}

// A hang-up during a transfer is logged as a failure (or as done, when the program finished its
// work first) before the call ends, without a farewell, with the drop file written back.
TEST(Transfers, AHangUpDuringATransferIsLoggedAndThenEndsTheCallWithTheDropFileWritten) {
  struct Case {
    bool upload;
    int exitStatus;
    const char* logLine;
  } cases[] = {
      {false, -1, "      ! Download failed: EVENTS.TXT via ZModem (sz was cut off by the caller's hang-up)"},
      {false, 0, "      * Downloaded: EVENTS.TXT via ZModem"},
      {true, 128, "      ! Upload failed : AD.ANS via ZModem (rz was cut off by the caller's hang-up)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logLine);
    TransferFixture f;
    f.d.st.doorStarted = true;
    const app::events::EventRecord r = f.eventWithAd("ADNAMEHU");
    f.runner.outcome = {.started = true, .carrierLost = true, .exitStatus = c.exitStatus};
    f.line.type(c.upload ? "AD.ANS\rz" : "z");
    EXPECT_EQ(c.upload ? f.upload(r) : f.download(), 0);
    EXPECT_EQ(f.logLines(), Words{c.logLine});
    EXPECT_TRUE(f.exists("DOOR.SYS"));
    EXPECT_EQ(f.d.caller.defaultProtocol, "Z");
    EXPECT_EQ(f.takeSent().find("did not complete"), std::string::npos);
    EXPECT_FALSE(f.exists("AFILES/ADNAMEHU"));
  }
}

TEST(Upload, RefusesNamesOutsideTheAdsFolderAndStoresTheAdUnderTheEventsName) {
  TransferFixture f;
  f.home.write("SYSOP.CL", "JANE DOE\r\n");
  f.home.write("AFILES/ADNAMEAA", "old ad");
  f.home.write("AFILES/AD.ANS", "another event's ad");  // same name as the caller's file
  const app::events::EventRecord r = f.eventWithAd("ADNAMEAA");
  std::string folder;
  f.runner.during = [&](const serial::ChildProgram& p) {
    folder = p.directory;
    std::filesystem::path received(p.directory);
    std::ofstream(received / "ad.ans", std::ios::binary) << "\x1b[1;33mNew ad\x1b[0m";
  };
  f.line.type("..\\SYSOP.CL\r");
  f.line.type(" ad.ans \ry", 1000);
  EXPECT_EQ(f.upload(r), std::nullopt);
  EXPECT_EQ(f.line.unreadBytes(), 0u);
  EXPECT_NE(withoutEscapes(f.takeSent())
                .find("\"..\\SYSOP.CL\": a file name only: no folder or drive."),
            std::string::npos);
  ASSERT_EQ(f.runner.programs.size(), 1u);
  EXPECT_EQ(f.runner.programs[0].arguments, (Words{"rb", "-R", "-q"}));
  EXPECT_EQ(std::filesystem::path(folder).parent_path(),
            std::filesystem::path(f.home.file("AFILES")));
  EXPECT_FALSE(std::filesystem::exists(folder));  // the receiving folder is gone again
  EXPECT_EQ(f.home.read("AFILES/ADNAMEAA"), "\x1b[1;33mNew ad\x1b[0m");
  EXPECT_EQ(f.home.read("AFILES/AD.ANS"), "another event's ad");
  EXPECT_EQ(f.home.read("SYSOP.CL"), "JANE DOE\r\n");
  EXPECT_EQ(f.logLines(), Words{"      # Uploaded : AD.ANS"});
  EXPECT_EQ(f.d.caller.defaultProtocol, "Y");
}

TEST(Upload, XModemReceivesIntoTheTypedName) {
  TransferFixture f;
  const app::events::EventRecord r = f.eventWithAd("ADNAMEBB");
  f.runner.during = [&](const serial::ChildProgram& p) {
    // XModem brings no name, so the last word is the one the receiver writes to, here PROMO.ANS.
    std::ofstream(std::filesystem::path(p.directory) / p.arguments.back()) << "ad";
  };
  f.line.type("promo.ans\r1");
  EXPECT_EQ(f.upload(r), std::nullopt);
  ASSERT_EQ(f.runner.programs.size(), 1u);
  EXPECT_EQ(f.runner.programs[0].arguments, (Words{"rx", "-R", "-q", "--", "PROMO.ANS"}));
  EXPECT_EQ(f.home.read("AFILES/ADNAMEBB"), "ad");
}

// A typed name that begins with "-" would reach the transfer program as an option: it is
// refused like a path and asked again, and no typed word in the program's words begins so.
TEST(Upload, NamesThatLookLikeOptionsAreRefusedAndAskedAgain) {
  TransferFixture f;
  const app::events::EventRecord r = f.eventWithAd("ADNAMECC");
  f.runner.during = [&](const serial::ChildProgram& p) {
    std::ofstream(std::filesystem::path(p.directory) / p.arguments.back()) << "ad";
  };
  f.line.type("-U\r--help\rpromo.ans\r1");
  EXPECT_EQ(f.upload(r), std::nullopt);
  const std::string seen = withoutEscapes(f.takeSent());
  for (const char* told : {"\"-U\": a name may not start with \"-\".",
                           "\"--HELP\": a name may not start with \"-\"."})
    EXPECT_NE(seen.find(told), std::string::npos) << told << " in " << seen;
  ASSERT_EQ(f.runner.programs.size(), 1u);
  const Words& words = f.runner.programs[0].arguments;
  EXPECT_EQ(words, (Words{"rx", "-R", "-q", "--", "PROMO.ANS"}));
  EXPECT_EQ(std::count(words.begin(), words.end(), "-U"), 0);
  EXPECT_EQ(f.home.read("AFILES/ADNAMECC"), "ad");
}

// Enter alone (or blanks) at the name ends the upload at once: no protocol menu, no program,
// no log line, and the event keeps its ad.
TEST(Upload, NoNameTypedEndsTheUpload) {
  struct Case {
    const char* typed;
    size_t asked;  // times the name is asked
  } cases[] = {{"\r", 1}, {"   \r", 1}, {"-U\r\r", 2}};
  for (const auto& [typed, asked] : cases) {
    SCOPED_TRACE(typed);
    TransferFixture f;
    f.home.write("AFILES/ADNAMEEE", "old ad");
    const app::events::EventRecord r = f.eventWithAd("ADNAMEEE");
    f.line.type(typed);
    f.line.type("z", 5000);  // would be a protocol, if the menu were shown
    EXPECT_EQ(f.upload(r), std::nullopt);
    EXPECT_EQ(f.line.unreadBytes(), 1u) << "nothing after the name was read";
    EXPECT_TRUE(f.runner.programs.empty());
    EXPECT_EQ(f.logLines(), Words{});
    EXPECT_EQ(f.home.read("AFILES/ADNAMEEE"), "old ad");
    const std::string seen = withoutEscapes(f.takeSent());
    EXPECT_EQ(seen.find("Select protocol"), std::string::npos);
    size_t times = 0;
    for (size_t at = seen.find("Enter filename to upload"); at != std::string::npos;
         at = seen.find("Enter filename to upload", at + 1))
      ++times;
    EXPECT_EQ(times, asked) << seen;
    if (asked > 1) {
      EXPECT_NE(seen.find("press Enter alone to upload nothing"), std::string::npos);
    }
  }
}

TEST(Upload, NothingOrAnEmptyFileArrivingStoresNoAdAndSaysSo) {
  // The empty string selects the empty file under the typed name; the other value is the name of a
  // file that has content but does not match.
  for (const char* arrives : {"", "other.ans"}) {
    SCOPED_TRACE(arrives);
    TransferFixture f;
    const app::events::EventRecord r = f.eventWithAd("ADNAMECC");
    f.runner.during = [&](const serial::ChildProgram& p) {
      // An empty file under the typed name, or a file under another name.
      std::ofstream(std::filesystem::path(p.directory) / (*arrives ? arrives : "ad.ans"))
          << (*arrives ? "x" : "");
    };
    f.line.type("AD.ANS\rz");
    f.line.type("\r", 10000);  // once the line has settled after the transfer
    EXPECT_EQ(f.upload(r), std::nullopt);
    EXPECT_EQ(f.line.unreadBytes(), 0u);
    EXPECT_FALSE(f.exists("AFILES/ADNAMECC"));
    EXPECT_NE(f.takeSent().find("No file named AD.ANS arrived"), std::string::npos);
    // The log follows the program's outcome, not what arrived: no failure was reported, so the
    // upload is logged although no ad is stored.
    EXPECT_EQ(f.logLines(), Words{"      # Uploaded : AD.ANS"});
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(f.home.file("AFILES")),
                            std::filesystem::directory_iterator()),
              0);
  }
}

// No key is queued, since this path has no pause, unlike a download without a configuration.
TEST(Upload, WithoutAConfigurationEndsAtOnce) {
  TransferFixture f;
  std::filesystem::remove(f.home.file("DSZCFG.1"));
  EXPECT_EQ(f.upload(f.eventWithAd("ADNAMEDD")), std::nullopt);
  EXPECT_TRUE(f.runner.programs.empty());
  EXPECT_EQ(f.logLines(), Words{});
}

TEST(LocalDownload, CopiesToTheTypedFolderAndReportsAPathThatCannotBeWritten) {
  {
    TransferFixture f;
    f.localCall();
    std::filesystem::create_directories(f.home.file("OUT"));
    f.press("OUT\r");
    // Answers the pause after the copy; the later time carries it past the flush.
    f.press("\r", 1000);
    EXPECT_EQ(f.download(), std::nullopt);
    EXPECT_EQ(f.home.read("OUT/EVENTS.TXT"), "Coming events\r\n");
    // The screen shows the path as the system has it, with a slash, while the log keeps the
    // backslash.
    EXPECT_EQ(f.consoleRow(3), "Copied EVENTS.TXT to OUT/EVENTS.TXT");
    EXPECT_EQ(f.logLines(),
              (Words{"      * Local Download", "      * Copied EVENTS.TXT to OUT\\EVENTS.TXT"}));
    EXPECT_TRUE(f.runner.programs.empty());
  }
  {
    TransferFixture f;
    f.localCall();
    // The copy does not create missing folders, so this path fails. The log then stays empty,
    // without even the "Local Download" line.
    f.press("NOWHERE\\DEEP\r");
    f.press("\r", 1000);
    EXPECT_EQ(f.download(), std::nullopt);
    EXPECT_EQ(f.consoleRow(3), "Could not copy EVENTS.TXT to NOWHERE/DEEP/EVENTS.TXT");
    EXPECT_EQ(f.logLines(), Words{});
  }
  {
    TransferFixture f;
    f.localCall();
    // Leaves the prompt with nothing copied and no pause, so no second key is needed.
    f.press("/quit\r");
    EXPECT_EQ(f.download(), std::nullopt);
    EXPECT_EQ(f.logLines(), Words{});
  }
}

TEST(CopyNotice, PathsAsWrittenAndAsTheSystemHasThemWithinEightyColumns) {
  struct Case {
    std::string source;
    std::string destination;
    std::vector<std::string> rows;  // rows 5 and 6
  };
  // On one row this would take 7 for "Copied ", 45 for the source, 4 for " to " and 25 for the
  // destination: 81 columns, one too many, so the destination moves to the next row. The first
  // case needs only 55.
  const std::string longSource = "/home/bbs/quilts/harbor-lights/QUILT-SHOW.ANS";  // 45
  // The name with braces must reach the screen literally, not be taken for formatting.
  for (const Case& c : {
           Case{"/home/bbs/quilt.ans",
                "C:\\BBS\\DOOR\\AFILES\\ZSRISHOZ",
                {"Copied /home/bbs/quilt.ans to /BBS/DOOR/AFILES/ZSRISHOZ", ""}},
           Case{"Rock {and} Roll.ANS",
                "AFILES\\ADNAMEEE",
                {"Copied Rock {and} Roll.ANS to AFILES/ADNAMEEE", ""}},
           Case{longSource,
                "C:\\BBS\\DOOR\\AFILES\\ZSRISHOZ",
                {"Copied " + longSource, "to /BBS/DOOR/AFILES/ZSRISHOZ"}},
       }) {
    // A fresh screen for each case, so an empty row 6 shows that a one-row notice wrote nothing
    // there.
    testing_support::DoorFixture f;
    app::transfers::showCopyNotice(
        f.d, {.lead = "Copied", .source = c.source, .destination = c.destination, .row = 5});
    EXPECT_EQ((std::vector<std::string>{f.consoleRow(5), f.consoleRow(6)}), c.rows) << c.source;
  }
}

TEST(LocalAdCopy, CopiesTheTypedFileOrOffersToTypeItAgain) {
  TransferFixture f;
  f.localCall();
  f.home.write("AFILES/ADNAMEEE", "an older and longer ad");
  f.home.write("promo.ans", "ad");
  const app::events::EventRecord r = f.eventWithAd("ADNAMEEE");
  // The keys in order: "y" accepts the offer, "missing.ans" is not found, "r" asks to type again,
  // and the full path then succeeds.
  f.press("ymissing.ans\rr" + f.home.file("promo.ans") + "\r");
  EXPECT_EQ(f.run([&] { app::ads::offerAdUpload(f.call, r, 60); }), std::nullopt);
  EXPECT_EQ(f.home.read("AFILES/ADNAMEEE"), "ad");  // replaced whole, not overwritten in place
  // A local ad is copied straight from disk, so no transfer program runs.
  EXPECT_TRUE(f.runner.programs.empty());
}

}  // namespace
