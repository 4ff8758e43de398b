// Bulletins owed: a rewrite that could not be made (a full disk) remembered beside the events
// file, in USERS\TIDWEL.OWE, until a later call or feed import makes it, so that no change of
// the calendar stays out of the bulletins for long.
//
// A rewrite first claims the debts it finds (the marker renamed to a name of its own, and the
// claims other rewrites left, running or cut short), then writes; written, it removes what it
// claimed; failed, it puts the marker back. A claim is never lost: one a crash leaves behind is
// found and paid by the next rewrite.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/bulletins/bulletin_writer.h"
#include "app/events/events_file.h"

namespace app::bulletins {

// One rewrite: the bulletins and the files kept with them.
struct Rewrite {
  BulletinSettings settings{};
  WriteOptions options{};
  // Written after the bulletins as part of the rewrite (the iCalendar file); a DoorError from
  // it makes the rewrite owed as well.
  std::function<void()> keptWith{};
};

struct RewriteOutcome {
  bool written = false;     // every file of the rewrite was written
  int errorNumber = 0;      // else the failure's classic number
  std::string failure{};    // and what failed, for the sysop
  bool remembered = false;  // and whether it is owed now (false: no marker could be left)
};

// The marker's file name beside the events file.
inline constexpr const char* kOwedMarker = "TIDWEL.OWE";

// True when a rewrite is owed (the marker, or a claim a rewrite has not settled).
bool rewriteOwed(const events::EventsPaths& paths);

// Makes the rewrite, paying whatever rewrite was owed before it; when it fails, the rewrite is
// owed. A failure of a file is in the outcome, never thrown.
RewriteOutcome writeOrOwe(const events::EventsPaths& paths, const Rewrite& rewrite);

// The rewrite an earlier call or import owes, made as writeOrOwe makes it; nothing when none is
// owed (then nothing is written).
std::optional<RewriteOutcome> settleOwed(const events::EventsPaths& paths, const Rewrite& rewrite);

}  // namespace app::bulletins
