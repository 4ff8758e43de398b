// The demonstration BBS's sample events and the ad one of them carries.
#include "app/demo/sample_events.h"

#include <string>

#include "base/dates.h"
#include "base/files.h"

namespace app::demo {

namespace {

// Turns a fixed table of sample events into event records dated from a given day, and writes them
// out as a new events file with one ANSI ad. Dates in the table are offsets, so the same rows give
// upcoming events whenever they are written. sampleEvents builds the records in table order
// without numbers; writeSampleEvents then numbers them, encodes them into one string and writes
// that in a single call.
struct Sample {
  int startsIn;  // days after today
  // Added to the start to give the end, which is the first day after the event, so 1 means a
  // single day.
  int days;
  // With hour and minute both 0 the start time is 0, which hasStartTime takes as none, so the
  // workshop shows "TBA" and not midnight.
  int hour;
  int minute;
  const char* name;
  const char* contact;
  const char* phone;
  const char* location;
  const char* description;
  const char* adFileName;
};

// Each ad name fills the eight bytes the record has for it. Only HARBORAD gets its file written
// here.
constexpr Sample kSamples[] = {
    {2, 1, 19, 30, "Harbor Light sysop meeting", "Morgan Tidewater", "360-555-0101",
     "Fort Worden commons, room 2",
     "Monthly get-together of the Harbor Light regulars. Bring your modem stories, your "
     "questions about the new doors and a snack to share.",
     "HARBORAD"},
    {5, 3, 9, 0, "Swap meet: modems and more", "Jane Doe", "360-555-0142",
     "Port Townsend fairgrounds, hall B",
     "Three days of buying, selling and trading: modems, terminals, cables, disks and the odd "
     "keyboard. Tables are free for callers of the board.",
     "SWAPMEET"},
    {9, 1, 0, 0, "Net-mail set-up workshop", "Sam Sysop", "N/A", "Public library, back room",
     "A hands-on afternoon on echo mail and net mail: getting a node number, polling, and "
     "keeping the mail flowing. Time to be announced.",
     "NETMAILW"},
    {14, 1, 18, 0, "Beach clean-up and potluck", "Harbor Light BBS", "360-555-0199",
     "North Beach, by the lighthouse",
     "Gloves and bags are provided. Stay for the potluck afterwards; the board's 'famous' "
     "chowder will be there.",
     "BEACHDAY"},
    {21, 2, 10, 0, "Door game tournament", "Morgan Tidewater", "360-555-0101",
     "Online: Harbor Light BBS, all nodes",
     "Two days of door games on every node. Scores are posted in the bulletins; the winner "
     "gets a year of extra time on the board.",
     "DOORGAME"},
    {30, 1, 20, 15, "Amateur radio night", "Pat Ferry", "360-555-0177", "Maritime center loft",
     "Packet radio and the BBS: a demonstration of sending mail over the air, with a chance to "
     "try it yourself.",
     "RADIONTE"},
};

// A short ANSI picture for the first sample event.
const char kHarborAd[] =
    "\x1b[2J\x1b[1;33;44m"
    "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB\x1b[0m\r\n"
    "\x1b[1;33;44m\xBA  \x1b[1;37mHarbor Light BBS sysop meeting     \x1b[1;33m\xBA\x1b[0m\r\n"
    "\x1b[1;33;44m\xBA  \x1b[0;36;44mSnacks, stories and new doors      \x1b[1;33m\xBA\x1b[0m\r\n"
    "\x1b[1;33;44m"
    "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC\x1b[0m\r\n";

}  // namespace

std::vector<events::EventRecord> sampleEvents(double today) {
  std::vector<events::EventRecord> out;
  for (const Sample& s : kSamples) {
    events::EventRecord r;
    // In upper case because the owner test compares the stored poster with the caller's name in
    // upper case.
    r.postedBy = "MORGAN TIDEWATER";
    r.posterUserNumber = 1;
    r.datePosted = today;
    r.contactName = s.contact;
    r.eventName = s.name;
    r.startDate = today + s.startsIn;
    r.startTime = base::timeSerial(s.hour, s.minute, 0);
    r.location = s.location;
    r.description = s.description;
    r.adFileName = s.adFileName;
    // With today at 45000 the swap meet starts on 45005 and ends on 45008, so 45007 is its last
    // day.
    r.endDate = r.startDate + s.days;
    r.contactPhone = s.phone;
    out.push_back(r);
  }
  return out;
}

void writeSampleEvents(const events::EventsPaths& paths, double today) {
  std::string bytes;
  int16_t position = 0;
  for (events::EventRecord& r : sampleEvents(today)) {
    // Numbers run from 1 and must be set before encoding, since encodeRecord stores the field as
    // it stands.
    r.recordNumber = ++position;
    bytes += events::encodeRecord(r);
  }
  base::files::writeAll(paths.eventsFile, bytes);
  base::files::writeAll(paths.adsDirectory + "\\HARBORAD", kHarborAd);
}

}  // namespace app::demo
