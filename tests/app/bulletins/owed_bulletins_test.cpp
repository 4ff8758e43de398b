// The owed rewrite: a failed one leaves its marker beside the events file, the next rewrite or
// settle pays it (and the claims a crash or another node left), a full disk included.
#include "app/bulletins/owed_bulletins.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>

#include "base/error.h"
#include "base/files.h"
#include "tests/app/calendar_fixtures.h"

namespace {

using app::bulletins::Rewrite;
using app::bulletins::RewriteOutcome;
using calendar_testing::event;
using calendar_testing::ProgramDir;

namespace fs = std::filesystem;

struct OwedFixture : ProgramDir {
  OwedFixture() {
    fs::create_directories(file("BULLETIN"));
    for (int i = 1; i <= 3; ++i) {
      app::events::EventRecord r = event("Event " + std::to_string(i), 2027, 3, i);
      r.description = std::string(300, 'd');
      app::events::appendRecord(paths, r);
    }
  }
  Rewrite rewrite() const {
    Rewrite r;
    r.settings.bbsName = "Harbor Light BBS";
    r.settings.bbsType = "OTHER";
    r.settings.ansiBulletinFile = file("BULLETIN/EVENTS.ANS");
    r.settings.asciiBulletinFile = file("BULLETIN/EVENTS.ASC");
    r.settings.workDirectory = dir.path();
    r.options.today = base::dateSerial(2027, 2, 1);
    return r;
  }
  // A rewrite whose last file fails as a full disk fails.
  Rewrite failing() const {
    Rewrite r = rewrite();
    r.keptWith = [] { throw base::DoorError(base::kDiskFull, "EXPORT.ICS: no room"); };
    return r;
  }
  bool marker() const { return fs::is_regular_file(file("USERS/TIDWEL.OWE")); }
  bool bulletin() const { return fs::exists(file("BULLETIN/EVENTS.ANS")); }
  // The names in USERS other than the events files and their lock.
  std::vector<std::string> others() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(file("USERS"))) {
      const std::string n = e.path().filename().string();
      if (n != "TIDWEL.DAT" && n != "TIDWEL.LCK") names.push_back(n);
    }
    return names;
  }
};

TEST(OwedBulletins, AFailedRewriteIsOwedAndTheNextSettlePaysItOnce) {
  OwedFixture f;
  EXPECT_FALSE(app::bulletins::rewriteOwed(f.paths));
  EXPECT_EQ(app::bulletins::settleOwed(f.paths, f.rewrite()), std::nullopt);
  EXPECT_FALSE(f.bulletin()) << "nothing owed: nothing written";

  const RewriteOutcome failed = app::bulletins::writeOrOwe(f.paths, f.failing());
  EXPECT_FALSE(failed.written);
  EXPECT_EQ(failed.errorNumber, base::kDiskFull);
  EXPECT_EQ(failed.failure, "EXPORT.ICS: no room");
  EXPECT_TRUE(failed.remembered);
  EXPECT_TRUE(app::bulletins::rewriteOwed(f.paths));
  EXPECT_EQ(f.others(), std::vector<std::string>{"TIDWEL.OWE"});
  EXPECT_NE(f.dir.read("USERS/TIDWEL.OWE").find("EXPORT.ICS: no room"), std::string::npos);

  // Failing again keeps one marker.
  EXPECT_TRUE(app::bulletins::settleOwed(f.paths, f.failing())->remembered);
  EXPECT_EQ(f.others(), std::vector<std::string>{"TIDWEL.OWE"});

  fs::remove(f.file("BULLETIN/EVENTS.ANS"));
  const std::optional<RewriteOutcome> paid = app::bulletins::settleOwed(f.paths, f.rewrite());
  ASSERT_TRUE(paid.has_value());
  EXPECT_TRUE(paid->written);
  EXPECT_NE(f.dir.read("BULLETIN/EVENTS.ANS").find("Event 3"), std::string::npos);
  EXPECT_FALSE(app::bulletins::rewriteOwed(f.paths));
  EXPECT_TRUE(f.others().empty());
  fs::remove(f.file("BULLETIN/EVENTS.ANS"));
  EXPECT_EQ(app::bulletins::settleOwed(f.paths, f.rewrite()), std::nullopt);
  EXPECT_FALSE(f.bulletin());
}

TEST(OwedBulletins, AnyRewriteThatSucceedsPaysTheDebtsAndTheClaimsACrashLeft) {
  OwedFixture f;
  app::bulletins::writeOrOwe(f.paths, f.failing());
  // Claims of rewrites cut short (kill -9 between the claim and the write).
  f.dir.write("USERS/TIDWEL.OWE-4242-00c0ffee", "");
  f.dir.write("USERS/TIDWEL.OWE-17-deadbeef", "");
  EXPECT_TRUE(app::bulletins::writeOrOwe(f.paths, f.rewrite()).written);
  EXPECT_TRUE(f.others().empty());

  // A leftover claim alone is owed, and settled.
  f.dir.write("USERS/TIDWEL.OWE-4242-00c0ffee", "");
  EXPECT_TRUE(app::bulletins::rewriteOwed(f.paths));
  fs::remove(f.file("BULLETIN/EVENTS.ANS"));
  EXPECT_TRUE(app::bulletins::settleOwed(f.paths, f.rewrite())->written);
  EXPECT_TRUE(f.bulletin());
  EXPECT_TRUE(f.others().empty());

  // A folder under the marker's name is no marker.
  fs::create_directories(f.file("USERS/TIDWEL.OWE"));
  EXPECT_FALSE(app::bulletins::rewriteOwed(f.paths));
}

// Another node's rewrite may pay the debt this one claimed while this one is still writing; when
// this one then fails, its own change is still owed.
TEST(OwedBulletins, AFailureAfterAnotherRewritePaidTheClaimStillLeavesTheMarker) {
  OwedFixture f;
  app::bulletins::writeOrOwe(f.paths, f.failing());
  Rewrite slow = f.failing();
  bool otherWritten = false;
  slow.keptWith = [&] {
    otherWritten = app::bulletins::writeOrOwe(f.paths, f.rewrite()).written;
    throw base::DoorError(base::kDiskFull, "no room");
  };
  const RewriteOutcome r = app::bulletins::writeOrOwe(f.paths, slow);
  EXPECT_TRUE(otherWritten);
  EXPECT_TRUE(r.remembered);
  EXPECT_EQ(f.others(), std::vector<std::string>{"TIDWEL.OWE"});
}

// A real refusal of the disk: the file-size limit makes every write past it fail (EFBIG, the
// file layer's Disk Full) in a child process; the marker needs no room and is left.
TEST(OwedBulletins, AFullDiskLeavesTheMarkerAndTheNextRewritePaysIt) {
  OwedFixture f;
  const pid_t child = calendar_testing::spawn([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit { 512, RLIM_INFINITY };
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 90;
    const RewriteOutcome r = app::bulletins::writeOrOwe(f.paths, f.rewrite());
    if (r.written) return 91;
    if (r.errorNumber != base::kDiskFull) return 92;
    return r.remembered ? 0 : 93;
  });
  ASSERT_EQ(calendar_testing::reap(child), 0);
  EXPECT_TRUE(f.marker());
  EXPECT_FALSE(f.bulletin()) << "no part of a bulletin is left";
  EXPECT_TRUE(app::bulletins::settleOwed(f.paths, f.rewrite())->written);
  EXPECT_NE(f.dir.read("BULLETIN/EVENTS.ASC").find("Event 1"), std::string::npos);
  EXPECT_FALSE(app::bulletins::rewriteOwed(f.paths));
}

}  // namespace
