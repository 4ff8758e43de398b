// The built program's tool options: help and version, the configuration check on the sample
// BBS directory and on a spoilt copy, the iCalendar export read back by libical, feeds
// imported, and the web page.
#include <gtest/gtest.h>
#include <libical/ical.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "app/events/events_file.h"
#include "app/tools/command_line_options.h"
#include "base/clock.h"
#include "base/convert.h"
#include "base/dates.h"
#include "tests/app/calendar_fixtures.h"
#include "tests/app/import/feed_fixtures.h"
#include "tests/app/tools/tool_run.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::PtySession;
using testing_support::TempDir;

// The sample BBS directory, copied so the test may spoil it.
struct SampleCopy {
  TempDir dir;
  // The temporary directory already exists, so the recursive copy puts the contents of
  // examples/bbs straight into it, and TIDWEL.CFG lies at its root, where the tests name it
  // without a folder. A copy that fails throws and so fails the test before any tool runs.
  SampleCopy() {
    std::filesystem::copy(std::string(TIDEWELL_SOURCE_DIR) + "/examples/bbs", dir.path(),
                          std::filesystem::copy_options::recursive);
  }
};

using calendar_testing::runTool;

// The text with every run of blanks and line ends made one blank.
std::string oneLine(const std::string& text) {
  // A blank is dropped when nothing stands before it or when the text so far already ends in one,
  // so leading blanks vanish and a run keeps one. "a \r\n  b\r\n" becomes "a b ": a blank at the
  // very end stays. Tabs are not counted as blanks.
  std::string joined;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\r' || c == '\n';
    if (blank && (joined.empty() || joined.back() == ' ')) continue;
    joined += blank ? ' ' : c;
  }
  return joined;
}

TEST(CommandLineEndToEnd, HelpAndVersionSayWhatTheyDoAndEndWithZero) {
  TempDir dir;
  std::string out;
  EXPECT_EQ(runTool({"--version"}, dir.path(), out), 0);
  EXPECT_EQ(out, "Tidewell Calendar v2.2\r\n");
  EXPECT_EQ(runTool({"--help"}, dir.path(), out), 0);
  const std::string help = out;
  // Every line fits an 80-column terminal.
  for (size_t at = 0; at < help.size();) {
    // find gives npos when no line end is left, and min turns that into the text's end. A last
    // line without a line end is thus measured too, and the step of 2 then ends the loop.
    const size_t end = std::min(help.find("\r\n", at), help.size());
    // Strictly below 80, so the longest line allowed has 79 characters and the last column stays
    // free.
    EXPECT_LT(end - at, 80u) << help.substr(at, end - at);
    at = end + 2;
  }
  // Each option's use begins a line, and what it does follows it.
  const std::string joined = oneLine(help);
  // The options come from the program's own table, so an option added there is checked here
  // without a change to this test.
  for (const app::tools::ToolOption& o : app::tools::toolOptions()) {
    std::string usage = "tidewell " + std::string(o.name);
    if (!o.arguments.empty()) usage += " " + std::string(o.arguments);
    // Searched in the untouched help, since the line break before, the two blanks of indent and
    // the line end after are what show that the use stands alone on its line.
    EXPECT_NE(help.find("\n  " + usage + "\r\n"), std::string::npos) << usage << "\n" << help;
    // Searched in the joined text, because the description may be wrapped over several indented
    // lines in the help while the table holds it as one string.
    EXPECT_NE(joined.find(usage + " " + std::string(o.help)), std::string::npos) << usage;
  }
  // Only the start of the line is asked of these two, so whatever follows it on the line is left
  // open.
  for (const char* watch : {"\n  tidewell --who", "\n  tidewell --watch NODE"})
    EXPECT_NE(help.find(watch), std::string::npos) << help;
  // The short names a shell user tries first are the help too, never a configuration's path.
  for (const char* shortName : {"-h", "-?"}) {
    EXPECT_EQ(runTool({shortName}, dir.path(), out), 0) << shortName;
    EXPECT_EQ(out, help) << shortName;
  }
  // Asking for help must not leave an error file behind in the directory the program ran in. The
  // directory began empty, so the file could only come from these runs.
  EXPECT_FALSE(std::filesystem::exists(dir.file("PRTICO.ERR")));
  // With nothing at all, the program says how to use it and where the help is, and fails.
  EXPECT_EQ(runTool({}, dir.path(), out), 2);
  // Joined first, so the sentence is found wherever the message wraps it.
  EXPECT_NE(oneLine(out).find("tidewell --help lists every option"), std::string::npos) << out;
  EXPECT_FALSE(std::filesystem::exists(dir.file("PRTICO.ERR")));
  // A wrong use says so and fails rather than being taken for a configuration path.
  EXPECT_EQ(runTool({"--check"}, dir.path(), out), 2);
  EXPECT_NE(out.find("usage: tidewell --check TIDWEL.CFG"), std::string::npos) << out;
  // The misspelt option comes with a file name after it, as a real one would, and must still be
  // refused by its own name.
  EXPECT_EQ(runTool({"--chek", "TIDWEL.CFG"}, dir.path(), out), 2);
  EXPECT_NE(out.find("--chek is not an option"), std::string::npos) << out;
}

TEST(CommandLineEndToEnd, CheckPassesTheSampleAndNamesEveryFaultOfASpoiltCopy) {
  SampleCopy sample;
  std::string out;
  // The untouched sample is the baseline: it passes without a FAIL or a warning, so whatever is
  // reported after the spoiling below comes from the spoiling.
  EXPECT_EQ(runTool({"--check", "TIDWEL.CFG"}, sample.dir.path(), out), 0) << out;
  EXPECT_NE(out.find("A call would run: every item is fine."), std::string::npos) << out;
  EXPECT_EQ(out.find("FAIL"), std::string::npos) << out;
  EXPECT_EQ(out.find("warn"), std::string::npos) << out;

  std::filesystem::remove_all(sample.dir.file("AFILES"));
  std::filesystem::remove(sample.dir.file("DOOR.SYS"));
  std::string config = sample.dir.read("TIDWEL.CFG");
  // The search takes in the 20 of item 3, so the 0 it finds is that of item 2 and not another 0
  // before it. The + 1 steps over the line feed that opens the match, and only the one digit is
  // replaced. The sample must keep a 0 followed by a 20 for this to spoil the right line.
  config.replace(config.find("\n0\r\n20\r\n") + 1, 1, "zero");  // line 6, item 2
  sample.dir.write("TIDWEL.CFG", config);
  EXPECT_EQ(runTool({"--check", "TIDWEL.CFG"}, sample.dir.path(), out), 2) << out;
  // One text for each thing spoilt above, then the closing count of 3. Spoiling one more thing
  // that fails means changing that count as well. The drop file is named as the configuration
  // writes it, the AFILES folder by its full path.
  for (const std::string& named : std::vector<std::string>{
           "FAIL  drop file: DOOR.SYS is missing",
           "FAIL  AFILES folder: " + sample.dir.file("AFILES") + " is missing",
           "FAIL  security level: configuration item 2 (accessSecurityLevel) on line 6 is not "
           "a number: \"zero\"",
           "A call would not run: 3 item(s) FAIL.",
       })
    EXPECT_NE(out.find(named), std::string::npos) << named << "\n" << out;
}

TEST(CommandLineEndToEnd, CheckTakesTheNodeAPackageWouldPass) {
  SampleCopy sample;
  std::filesystem::create_directories(sample.dir.file("NODE4"));
  std::filesystem::rename(sample.dir.file("DOOR.SYS"), sample.dir.file("NODE4/DOOR.SYS"));
  std::string config = sample.dir.read("TIDWEL.CFG");
  // Replaces the whole first line, up to its line end. With --node 4 the path becomes
  // NODE4\DOOR.SYS, and the check has to take the backslash as a folder separator to find the file
  // moved to NODE4/DOOR.SYS above.
  config.replace(0, config.find("\r\n"), "NODE%NODE%\\DOOR.SYS");
  sample.dir.write("TIDWEL.CFG", config);
  std::string out;
  EXPECT_EQ(runTool({"--check", "TIDWEL.CFG", "--node", "4"}, sample.dir.path(), out), 0) << out;
  EXPECT_NE(out.find("= drop file's path (for this node: NODE4\\DOOR.SYS)"), std::string::npos)
      << out;
  EXPECT_NE(out.find("ok    drop file: NODE4\\DOOR.SYS read as DOOR.SYS"), std::string::npos)
      << out;
  // The same directory without --node: the path cannot be completed, so the check fails on the
  // node itself instead of passing with some default.
  EXPECT_EQ(runTool({"--check", "TIDWEL.CFG"}, sample.dir.path(), out), 2) << out;
  EXPECT_NE(out.find("FAIL  node: line 1 names %NODE%, but no node is given"), std::string::npos)
      << out;
  // A node that is not a number and a stray extra argument are both refused with 2, the first by
  // quoting the word and the second with the usage line.
  EXPECT_EQ(runTool({"--check", "TIDWEL.CFG", "--node", "four"}, sample.dir.path(), out), 2);
  EXPECT_NE(out.find("--node \"four\" is not a node number"), std::string::npos) << out;
  EXPECT_EQ(runTool({"--check", "TIDWEL.CFG", "EXTRA", "--node", "4"}, sample.dir.path(), out), 2);
  EXPECT_NE(out.find("usage: tidewell --check TIDWEL.CFG [--node N]"), std::string::npos) << out;
}

// Deleter for the unique_ptr below. A parsed component is allocated by libical and has to go back
// through icalcomponent_free, which releases the components inside it as well; a plain delete
// would be wrong. With it the calendar is freed even when an ASSERT leaves the test early.
struct ComponentFree {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};

TEST(CommandLineEndToEnd, ExportWritesACalendarLibicalReadsAndSaysHowMany) {
  SampleCopy sample;
  const app::events::EventsPaths paths = app::events::eventsPaths(sample.dir.path());
  for (auto r :
       {calendar_testing::event("Swap meet", calendar_testing::comingYear(), 3, 5),
        calendar_testing::event("Field Day", calendar_testing::comingYear(), 6, 26, 3, 9, 30)})
    app::events::appendRecord(paths, r);
  auto broken = calendar_testing::event("No date", calendar_testing::comingYear(), 1, 1);
  // A finite number, but far beyond any calendar date. The export must leave the event out and
  // count it rather than turn it into some date or give up on the other two.
  broken.endDate = 1e300;
  app::events::appendRecord(paths, broken);

  std::string out;
  ASSERT_EQ(runTool({"--export-ics", "TIDWEL.CFG", "EVENTS.ICS"}, sample.dir.path(), out), 0)
      << out;
  // The whole output is compared, so any further message would fail the test too. Three records
  // went in: 2 written and 1 left out.
  EXPECT_EQ(out,
            "EVENTS.ICS: 2 event(s) written, 1 left out (their dates are not calendar "
            "dates)\r\n");
  // Read back by libical, not by the program's own reader, so a mistake shared by its writer and
  // its reader would still show.
  std::unique_ptr<icalcomponent, ComponentFree> calendar(
      icalparser_parse_string(sample.dir.read("EVENTS.ICS").c_str()));
  ASSERT_NE(calendar, nullptr);
  // A set, so the order of the events in the file does not matter.
  std::set<std::string> summaries;
  // libical keeps the place of this walk inside the calendar component itself, so first must be
  // called before next, and nothing else may walk the same calendar within the loop.
  for (icalcomponent* e = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT);
       e; e = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT))
    summaries.insert(icalcomponent_get_summary(e));
  // Equality, not just presence: it also shows that the event without a usable date did not get
  // in.
  EXPECT_EQ(summaries, (std::set<std::string>{"Swap meet", "Field Day"}));

  // A target that cannot be written: the reason, and a failure.
  EXPECT_EQ(runTool({"--export-ics", "TIDWEL.CFG", "NOWHERE/EVENTS.ICS"}, sample.dir.path(), out),
            2);
  // The message repeats the command as it was given and then the reason. The reason's wording is
  // left open, so the search stops at the colon.
  EXPECT_NE(out.find("tidewell: --export-ics TIDWEL.CFG NOWHERE/EVENTS.ICS: "), std::string::npos)
      << out;
  EXPECT_EQ(runTool({"--export-ics", "MISSING.CFG", "EVENTS.ICS"}, sample.dir.path(), out), 2);
  EXPECT_NE(out.find("MISSING.CFG"), std::string::npos) << out;
}

}  // namespace

namespace {

TEST(CommandLineEndToEnd, ImportIcsBringsAFeedInOnceAndABrokenFeedChangesNothing) {
  SampleCopy sample;
  // The feed is made relative to today, so the counts expected below hold on whatever day the test
  // runs.
  const std::string feed = feed_testing::townFeed(false, false, feed_testing::today());
  sample.dir.write("TOWN.ICS", feed);
  std::string out;
  ASSERT_EQ(runTool({"--import-ics", "TIDWEL.CFG", "TOWN.ICS"}, sample.dir.path(), out), 0) << out;
  EXPECT_EQ(out,
            "TOWN.ICS: feed PORT TOWNSEND: 8 added, 0 updated, 0 killed, 0 unchanged; skipped: 1 "
            "starting in the past\r\n");
  EXPECT_NE(sample.dir.read("BULLETIN/EVENTS.ANS").find("County fair"), std::string::npos);
  // The same file again: every event must be recognised as one already imported. Without that the
  // calendar would fill with 8 more copies on each run.
  ASSERT_EQ(runTool({"--import-ics", "TIDWEL.CFG", "TOWN.ICS"}, sample.dir.path(), out), 0) << out;
  EXPECT_NE(out.find(": 0 added, 0 updated, 0 killed, 8 unchanged"), std::string::npos) << out;

  // The three files an import writes are kept here, and compared byte for byte after the two
  // refused imports.
  const std::string events = sample.dir.read("USERS/TIDWEL.DAT");
  const std::string map = sample.dir.read("USERS/TIDWEL.FED");
  const std::string bulletin = sample.dir.read("BULLETIN/EVENTS.ANS");
  // The cut falls at the beginning of a content line inside an event, so the text still ends with
  // a line end but its VEVENT is never closed.
  const std::string truncated = feed.substr(0, feed.find("SUMMARY:Concert"));
  sample.dir.write("TOWN.ICS", truncated);
  EXPECT_EQ(runTool({"--import-ics", "TIDWEL.CFG", "TOWN.ICS"}, sample.dir.path(), out), 2);
  const std::string lastLine = std::to_string(std::count(truncated.begin(), truncated.end(), '\n'));
  EXPECT_NE(out.find("tidewell: --import-ics TOWN.ICS: line " + lastLine +
                     ": the file ends inside VEVENT"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("nothing was changed"), std::string::npos) << out;
  // DOOR.SYS is a file that is there and can be read but is no calendar, so it is refused at its
  // first line, not as a missing file.
  EXPECT_EQ(runTool({"--import-ics", "TIDWEL.CFG", "DOOR.SYS"}, sample.dir.path(), out), 2);
  EXPECT_NE(out.find("line 1: not an iCalendar"), std::string::npos) << out;
  EXPECT_EQ(sample.dir.read("USERS/TIDWEL.DAT"), events);
  EXPECT_EQ(sample.dir.read("USERS/TIDWEL.FED"), map);
  EXPECT_EQ(sample.dir.read("BULLETIN/EVENTS.ANS"), bulletin);

  // An unknown option after a complete command gets the usage line instead of being passed over.
  EXPECT_EQ(
      runTool({"--import-ics", "TIDWEL.CFG", "TOWN.ICS", "--like", "X"}, sample.dir.path(), out),
      2);
  EXPECT_NE(out.find("usage: tidewell --import-ics TIDWEL.CFG FILE [--as NAME]"), std::string::npos)
      << out;

  // The feed drops its market: the event is gone from the file and from the bulletins.
  EXPECT_NE(bulletin.find("Spring market"), std::string::npos);
  // Replaces the cut feed left in TOWN.ICS by the refused import. The second flag leaves the
  // market out, and the other events stay the same.
  sample.dir.write("TOWN.ICS", feed_testing::townFeed(false, true, feed_testing::today()));
  ASSERT_EQ(runTool({"--import-ics", "TIDWEL.CFG", "TOWN.ICS"}, sample.dir.path(), out), 0) << out;
  // The 8 events of the first import are all accounted for: 1 killed and 7 unchanged.
  EXPECT_NE(out.find(": 0 added, 0 updated, 1 killed, 7 unchanged"), std::string::npos) << out;
  EXPECT_EQ(sample.dir.read("BULLETIN/EVENTS.ANS").find("Spring market"), std::string::npos);
  for (const app::events::EventRecord& r :
       app::events::readAllRecords(app::events::eventsPaths(sample.dir.path()))) {
    // The killed record must be gone from the file, not merely marked as deleted. The name is
    // trimmed before the comparison so that trailing blanks cannot hide a match.
    EXPECT_EQ(r.deletedFlag, 0);
    EXPECT_NE(base::trimRight(r.eventName), "Spring market");
  }
}

// Bulletins an import could not write are owed: the import fails saying so, and the next one,
// though it changes nothing, writes them.
TEST(CommandLineEndToEnd, ImportIcsOwesTheBulletinsItCouldNotWriteAndTheNextImportWritesThem) {
  SampleCopy sample;
  sample.dir.write("TOWN.ICS", feed_testing::townFeed(false, false, feed_testing::today()));
  // With the folder moved away no bulletin can be opened for writing, while the USERS folder stays
  // usable, so only the second half of the import fails.
  std::filesystem::rename(sample.dir.file("BULLETIN"), sample.dir.file("AWAY"));
  std::string out;
  EXPECT_EQ(runTool({"--import-ics", "TIDWEL.CFG", "TOWN.ICS"}, sample.dir.path(), out), 2);
  // The exit code is 2, yet the events themselves were added: the failure is about the bulletins
  // alone, and the import is not undone.
  EXPECT_NE(out.find(": 8 added, "), std::string::npos) << out;
  EXPECT_NE(out.find("the bulletins could not be written: "), std::string::npos) << out;
  EXPECT_NE(out.find("the next call or import writes them"), std::string::npos) << out;
  // This file carries the debt from one run to the next, as each run is a process of its own.
  EXPECT_TRUE(std::filesystem::exists(sample.dir.file("USERS/TIDWEL.OWE")));

  std::filesystem::rename(sample.dir.file("AWAY"), sample.dir.file("BULLETIN"));
  // The bulletin that comes back with the folder is the old one, without the fair. The text found
  // after the next import can therefore only have been written by that import.
  const std::string before = sample.dir.read("BULLETIN/EVENTS.ANS");
  EXPECT_EQ(before.find("County fair"), std::string::npos);
  ASSERT_EQ(runTool({"--import-ics", "TIDWEL.CFG", "TOWN.ICS"}, sample.dir.path(), out), 0) << out;
  // No event changes, so an import that rewrote the bulletins only after a change would leave them
  // stale here.
  EXPECT_NE(out.find(": 0 added, 0 updated, 0 killed, 8 unchanged"), std::string::npos) << out;
  EXPECT_NE(sample.dir.read("BULLETIN/EVENTS.ANS").find("County fair"), std::string::npos);
  EXPECT_NE(sample.dir.read("BULLETIN/EVENTS.TXT").find("County fair"), std::string::npos);
  // The mark goes once the bulletins are written; otherwise each later run would take them as
  // still owed.
  EXPECT_FALSE(std::filesystem::exists(sample.dir.file("USERS/TIDWEL.OWE")));
}

// The example feed repeats its events, so it always holds some for the coming year.
TEST(CommandLineEndToEnd, ImportIcsTakesTheExampleFeedUnderAnotherName) {
  SampleCopy sample;
  std::string out;
  ASSERT_EQ(
      runTool({"--import-ics", "TIDWEL.CFG",
               std::string(TIDEWELL_SOURCE_DIR) + "/examples/feeds/TOWN.ICS", "--as", "Town hall"},
              sample.dir.path(), out),
      0)
      << out;
  // The name given with --as takes the place of the feed's own and is shown in upper case.
  EXPECT_NE(out.find(": feed TOWN HALL: "), std::string::npos) << out;
  const std::vector<app::events::EventRecord> records =
      app::events::readAllRecords(app::events::eventsPaths(sample.dir.path()));
  // The count depends on the day of the run, so only a lower bound is asked: 52 weeks are 364
  // days, which fit in a year.
  EXPECT_GE(records.size(), 52u) << out;  // a weekly event at least, over the year
}

TEST(CommandLineEndToEnd, ExportHtmlWritesThePageWithTheBbsNameAndTheCalendarLink) {
  SampleCopy sample;
  const TempDir& dir = sample.dir;
  const app::events::EventsPaths paths = app::events::eventsPaths(dir.path());
  // The tool runs as a process of its own on the real clock, so the test takes today from the
  // system clock too rather than from a fixed date.
  const double today = base::todaySerial(base::SystemClock().now());
  // Three weeks ahead, so both events are still to come. Adding to the day number and converting
  // back carries over the end of a month or a year.
  const base::CivilDate soon = base::civilDate(today + 21);
  for (auto r : {calendar_testing::event("Swap meet", soon.year, soon.month, soon.day),
                 calendar_testing::event("Field <Day>", soon.year, soon.month, soon.day, 3)})
    app::events::appendRecord(paths, r);

  ::setenv("TIDEWELL_ICS", "BULLETIN\\EVENTS.ICS", 1);
  std::string out;
  // The result is kept in a variable so that TIDEWELL_ICS is removed before the ASSERT below,
  // which may leave the test. Left set, it would reach the tools that later tests start.
  const int code = runTool({"--export-html", "TIDWEL.CFG", "EVENTS.HTM"}, dir.path(), out);
  ::unsetenv("TIDEWELL_ICS");
  ASSERT_EQ(code, 0) << out;
  EXPECT_EQ(out, "EVENTS.HTM: 2 event(s) written\r\n");
  const std::string page = dir.read("EVENTS.HTM");
  EXPECT_NE(page.find("<h1>Harbor Light BBS</h1>"), std::string::npos);
  // The variable named BULLETIN\EVENTS.ICS, but the link holds only the file name.
  EXPECT_NE(page.find("<a href=\"EVENTS.ICS\""), std::string::npos);
  // The name typed with angle brackets must come out escaped, or a browser would take <Day> for a
  // tag.
  EXPECT_NE(page.find("<h3>Field &lt;Day&gt;</h3>"), std::string::npos);
  EXPECT_NE(page.find("abbr=\"Sunday\""), std::string::npos);

  EXPECT_EQ(runTool({"--export-html", "TIDWEL.CFG", "NOWHERE/EVENTS.HTM"}, dir.path(), out), 2);
  EXPECT_NE(out.find("tidewell: --export-html TIDWEL.CFG NOWHERE/EVENTS.HTM: "), std::string::npos)
      << out;
  EXPECT_EQ(runTool({"--export-html", "MISSING.CFG", "EVENTS.HTM"}, dir.path(), out), 2);
  EXPECT_NE(out.find("MISSING.CFG"), std::string::npos) << out;
}

// The summary names the feed in the terminal's character set, its name upper-cased whole; a
// name with a control byte is refused, and the feed's id may be given beside its name.
TEST(CommandLineEndToEnd, ImportIcsSpeaksTheTerminalsCharacterSetAndRefusesAControlByte) {
  SampleCopy sample;
  sample.dir.write("TOWN.ICS", feed_testing::townFeed(false, false, feed_testing::today()));
  struct Case {
    const char* locale;
    const char* shown;
  };
  // The name is given in UTF-8 and shown three ways. The é is C3 A9; in upper case it is C3 89 in
  // UTF-8, the single byte C9 in ISO-8859-1, and a plain E where only ASCII can be shown. The ü
  // goes the same way to C3 9C, DC and U.
  const Case cases[] = {{"LANG=en_US.UTF-8", "CAF\xC3\x89 Z\xC3\x9CRICH"},
                        {"LANG=C", "CAFE ZURICH"},
                        {"LC_ALL=de_CH.ISO-8859-1", "CAF\xC9 Z\xDCRICH"}};
  for (const Case& c : cases) {
    std::string out;
    // LC_ALL and LC_CTYPE outrank LANG, so the tester's own settings are cleared before the case's
    // is given. The case's own comes last because the third one sets LC_ALL itself.
    ASSERT_EQ(runTool({"--import-ics", "TIDWEL.CFG", "TOWN.ICS", "--as",
                       "Caf\xC3\xA9 Z\xC3\xBCrich", "--feed-id", "cafe"},
                      sample.dir.path(), out, {"LC_ALL=", "LC_CTYPE=", c.locale}),
              0)
        << out;
    EXPECT_NE(out.find(std::string("TOWN.ICS: feed ") + c.shown + ": "), std::string::npos)
        << c.locale << ": " << out;
  }
  // Taken after the three good imports; the two refused ones that follow must leave the file just
  // as it is here.
  const std::string events = sample.dir.read("USERS/TIDWEL.DAT");
  std::string out;
  // The byte 1B starts a terminal control sequence. Shown as given, this name would clear the
  // screen, so it is refused before anything is stored.
  EXPECT_EQ(runTool({"--import-ics", "TIDWEL.CFG", "TOWN.ICS", "--as", "Town\x1b[2J"},
                    sample.dir.path(), out),
            2);
  EXPECT_NE(out.find("the name after --as holds a control byte"), std::string::npos) << out;
  // A bound that is not a number stops the import with a message that quotes it; it is not
  // replaced by a default.
  EXPECT_EQ(runTool({"--import-ics", "TIDWEL.CFG", "TOWN.ICS", "--feed-id", "cafe"},
                    sample.dir.path(), out, {"TIDEWELL_FEED_EVENT_MOST=many"}),
            2);
  EXPECT_NE(out.find("TIDEWELL_FEED_EVENT_MOST is \"many\": a whole number from 1 is due"),
            std::string::npos)
      << out;
  EXPECT_EQ(sample.dir.read("USERS/TIDWEL.DAT"), events);
  // The bound skips the meetings past the first two, and says so.
  EXPECT_EQ(runTool({"--import-ics", "TIDWEL.CFG", "TOWN.ICS", "--feed-id", "cafe"},
                    sample.dir.path(), out, {"TIDEWELL_FEED_EVENT_MOST=2"}),
            0);
  // The earlier runs under the same feed id had no such bound and brought in all the meetings.
  // With a bound of 2, the two later ones no longer belong to the feed and are killed.
  EXPECT_NE(out.find("2 killed"), std::string::npos) << out;
  EXPECT_NE(out.find("2 occurrences past the 2 one event may have (TIDEWELL_FEED_EVENT_MOST)"),
            std::string::npos)
      << out;
}

// The moment of the first VEVENT's start in an iCalendar text, its zone resolved by libical.
std::time_t firstStart(const std::string& text) {
  // Parses the text, takes the first event's DTSTART and turns it into seconds since the epoch, so
  // that starts written in different zones can be compared as numbers.
  icalcomponent* cal = icalparser_parse_string(text.c_str());
  // EXPECT and a plain return, because the ASSERT macros return without a value and cannot be used
  // in a function that returns one.
  EXPECT_NE(cal, nullptr);
  if (cal == nullptr) return 0;
  std::time_t moment = 0;
  if (icalcomponent* e = icalcomponent_get_first_component(cal, ICAL_VEVENT_COMPONENT)) {
    icalproperty* p = icalcomponent_get_first_property(e, ICAL_DTSTART_PROPERTY);
    // The component is passed along so that the TZID can be resolved. The feed below brings no
    // VTIMEZONE of its own, so libical has to know the zone by its name.
    const icaltimetype t = icalproperty_get_datetime_with_component(p, e);
    // Without a zone the start would be a floating time, and the moment computed from it would
    // mean nothing for the comparison.
    EXPECT_NE(t.zone, nullptr);
    moment = icaltime_as_timet_with_zone(t, t.zone);
  }
  icalcomponent_free(cal);
  return moment;
}

// A door in Berlin imports an event at 09:00 in Los Angeles: callers see it at Berlin's hour,
// and its export, read back, is the same moment.
TEST(CommandLineEndToEnd, AnEventKeepsItsMomentThroughTheImportAndTheExport) {
  SampleCopy sample;
  // The sample's own events go, so that the export's first event and the single record read below
  // are the imported one.
  std::filesystem::remove(sample.dir.file("USERS/TIDWEL.DAT"));
  const std::string day = feed_testing::icsDateOf(feed_testing::today() + 21);
  const std::string feed =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Coast//EN\r\nX-WR-CALNAME:Coast\r\n"
      "BEGIN:VEVENT\r\nUID:talk@coast\r\nDTSTART;TZID=America/Los_Angeles:" +
      day + "T090000\r\nSUMMARY:Coast talk\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  sample.dir.write("COAST.ICS", feed);
  // Set for the tool's process only; the test's own zone stays as it is until further down.
  const std::vector<std::string> berlin{"TZ=Europe/Berlin"};
  std::string out;
  ASSERT_EQ(runTool({"--import-ics", "TIDWEL.CFG", "COAST.ICS"}, sample.dir.path(), out, berlin), 0)
      << out;
  ASSERT_EQ(runTool({"--export-ics", "TIDWEL.CFG", "OUT.ICS"}, sample.dir.path(), out, berlin), 0)
      << out;
  const std::string exported = sample.dir.read("OUT.ICS");
  // Worked out from the feed itself, so the export is held to what the feed said and not to what
  // the import made of it.
  const std::time_t moment = firstStart(feed);
  EXPECT_EQ(firstStart(exported), moment) << exported;
  EXPECT_NE(exported.find("DTSTART;TZID=Europe/Berlin:"), std::string::npos) << exported;

  const std::vector<app::events::EventRecord> records =
      app::events::readAllRecords(app::events::eventsPaths(sample.dir.path()));
  ASSERT_EQ(records.size(), 1u);
  // localtime_r uses the zone of the test's own process, so it has to be Berlin's while the hour
  // is worked out.
  feed_testing::TimeZone zone("Europe/Berlin");
  std::tm local{};
  ::localtime_r(&moment, &local);
  // A start is stored as a fraction of the day: 18:00 is 1080 minutes, and 1080 / 1440 is 0.75.
  EXPECT_EQ(records[0].startTime, (local.tm_hour * 60 + local.tm_min) / 1440.0);
  // In summer 09:00 in Los Angeles is 16:00 UTC, which is 18:00 in Berlin. While only the American
  // clocks are on summer time, the same 16:00 UTC is 17:00 there.
  EXPECT_TRUE(local.tm_hour == 18 || local.tm_hour == 17);  // 17:00 in the weeks the clocks differ
}

}  // namespace
