// The bytes of every bulletin kind, made from the events in their sorted order: the Wildcat!
// and PCBoard bulletins, the ANSI and plain pair for other BBS kinds, the events list and the
// RIP bulletin. Pure: the writer gathers the inputs and puts the bytes on disk.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/events/event_record.h"

namespace app::bulletins {

enum class BulletinKind { Wildcat, PCBoard, Ansi, Plain, EventsList };

// One event as the bulletins show it: its texts, cut and padded to their fields, made once for
// every file of a run.
struct ListedEvent {
  std::string name;  // 31 wide
  bool multiDay = false;
  std::string startDate;  // "mmm dd, yyyy", 12 wide; "mmm dd", 6 wide, for a multi-day event
  std::string lastDay;    // "mmm dd, yyyy", 13 wide, of a multi-day event
  std::string time;       // "h:mm AM/PM" or "TBA", 10 wide
  std::string location;   // 41 wide
  std::string contact;    // 25 wide
  std::string phone;      // as stored; each layout cuts it to its own field
  bool hasAd = false;     // its ad file passed the presence test
  std::vector<std::string> description;  // "    " + each wrapped line, 72 wide
};

ListedEvent listEvent(const events::EventRecord& r, bool hasAd);

struct BulletinTexts {
  std::string programTitle;    // "Tidewell Calendar"
  std::string programVersion;  // " v2.2"
  std::string bbsName;
  double today = 0;            // date serial of the listing
  std::string asciiFirstLine;  // first line of the plain bulletin
  std::string lastLine;        // last line of the ANSI and plain bulletins
  bool hasHeader = false;      // the events list carries its header file
  std::vector<std::string> headerLines;
  int32_t recordCount = 0;  // "Number of Events" of the events list
};

// Centres a text in 79 columns: trimmed, then (79 - length) div 2 blanks in front when shorter.
std::string centred(std::string_view text);

// A file of one kind piece by piece, lines ending in CR LF: its head, each event's block in the
// sorted order (`first` for the first, the others follow a separator line), and its tail.
void appendHead(std::string& out, BulletinKind kind, const BulletinTexts& texts);
void appendEvent(std::string& out, BulletinKind kind, const ListedEvent& e, bool first);
void appendTail(std::string& out, BulletinKind kind, const BulletinTexts& texts);

// The whole file of one kind, lines ending in CR LF.
std::string renderBulletin(BulletinKind kind, const std::vector<ListedEvent>& ordered,
                           const BulletinTexts& texts);

// The RIP bulletin: the RIPscrip header naming the BBS, an empty line, then the ANSI bulletin.
std::string ripHead(std::string_view bbsName);
std::string renderRipBulletin(std::string_view bbsName, std::string_view ansiBulletin);

}  // namespace app::bulletins
