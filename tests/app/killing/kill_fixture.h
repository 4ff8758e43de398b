// A call of the kill and search commands on the door's fakes: the listing's program directory,
// events posted by a chosen caller, the call ending caught, and another node that acts on the
// events file while this caller is at a prompt.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/events/events_file.h"
#include "base/convert.h"
#include "door/console/keyboard.h"
#include "door/door.h"
#include "tests/app/calendar_fixtures.h"
#include "tests/app/listing/listing_fixture.h"

namespace kill_testing {

// An event posted by `poster` (the stored, upper-case form), with an ad file name.
inline app::events::EventRecord postedBy(const std::string& poster, const std::string& name,
                                         const std::string& ad = "NOADFILE") {
  app::events::EventRecord r = calendar_testing::event(name, 2027, 3, 1);
  r.postedBy = poster;
  r.adFileName = ad;
  return r;
}

inline std::string pad(const std::string& s, size_t width) {
  std::string out = s;
  out.resize(width, ' ');
  return out;
}

// Another node's kill of the record at `position`, and its pack.
inline void killAndPack(const app::events::EventsPaths& paths, int32_t position) {
  app::events::markKilled(paths, position);
  app::events::packEvents(paths);
}

// A local keyboard with no keys that runs `action` once, the first time read input polls it
// while console row `row` shows `text`: another node's work between two of the caller's keys.
class OtherNode : public door::Keyboard {
 public:
  OtherNode(const testing_support::DoorFixture& f, int row, std::string text,
            std::function<void()> action)
      : f_(f), row_(row), text_(std::move(text)), action_(std::move(action)) {}
  std::string poll() override {
    if (!done_ && f_.consoleRow(row_).find(text_) != std::string::npos) {
      done_ = true;
      action_();
    }
    return {};
  }
  void flush() override {}
  bool done() const { return done_; }

 private:
  const testing_support::DoorFixture& f_;
  int row_;
  std::string text_;
  std::function<void()> action_;
  bool done_ = false;
};

struct KillFixture : listing_testing::ListingFixture {
  KillFixture() { call.workDirectory = f.home.path(); }

  // Runs a command: the exit code when the call ended, nothing when it returned.
  std::optional<int> run(const std::function<void(app::CalendarCall&)>& command) {
    try {
      command(call);
    } catch (const door::EndProgram& e) {
      return e.exitCode;
    }
    return std::nullopt;
  }
  // The event names in the events file, in order, trailing blanks removed.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const app::events::EventRecord& r : app::events::readAllRecords(call.paths))
      out.push_back(base::trimRight(r.eventName));
    return out;
  }
  // Every distinct text row `row` showed while row `whileRow` showed `whileText`, in order.
  std::vector<std::string> rowsShown(int row, int whileRow, const std::string& whileText) const {
    std::vector<std::string> out;
    for (const auto& s : screens.screens) {
      if (listing_testing::rowOf(s, whileRow).find(whileText) == std::string::npos) continue;
      const std::string text = listing_testing::rowOf(s, row);
      if (out.empty() || out.back() != text) out.push_back(text);
    }
    return out;
  }
};

}  // namespace kill_testing
