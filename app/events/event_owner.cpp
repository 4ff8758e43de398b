// The owner test of the edit, kill and search commands.
#include "app/events/event_owner.h"

#include "base/convert.h"

namespace app::events {

bool mayChangeEvent(const dropfiles::Caller& caller, const EventRecord& r) {
  if (caller.sysopPrivilege) return true;
  // The stored poster loses its trailing blanks in the record's padding; so does the name here.
  return base::trimRight(r.postedBy) ==
         base::trimRight(base::toUpper(caller.userName).substr(0, kPostedByWidth));
}

}  // namespace app::events
