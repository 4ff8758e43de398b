// The owner test of an event.
#include "app/editing/event_owner.h"

#include <string>

#include "base/convert.h"

namespace app::editing {

bool mayChange(const dropfiles::Caller& caller, const events::EventRecord& r) {
  if (caller.sysopPrivilege) return true;
  // The name as the add command stores it; the record pads it with blanks on the right.
  const std::string storedName = base::toUpper(caller.userName).substr(0, events::kPostedByWidth);
  return base::trimRight(r.postedBy) == base::trimRight(storedName);
}

}  // namespace app::editing
