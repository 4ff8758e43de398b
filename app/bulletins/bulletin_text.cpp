// Layout of the bulletins: heads, event blocks and tails of each kind, with its colour codes.
#include "app/bulletins/bulletin_text.h"

#include "app/events/date_text.h"
#include "app/events/text_helpers.h"
#include "app/texts/notice_lines.h"
#include "base/convert.h"
#include "base/dates.h"

namespace app::bulletins {

namespace {

using events::EventRecord;

// Turns events into the bytes of each bulletin kind. listEvent cuts and pads one record's texts,
// and appendHead, appendEvent and appendTail then add to a string the caller owns, picking layout
// and colour codes by kind. renderBulletin runs the three in order for a whole file. No progress
// is kept between calls, so a caller working piece by piece must keep the order head, events, tail
// and say which event is first.
const std::string kEsc = "\x1b";

// The colour codes of one kind: labels, values, ad marker, description, separator.
struct Palette {
  std::string label, value, ad;
  // The marker "*ANSI*" is 6 long, so 7 or 8 leaves one or two blanks after it; an event without
  // an ad gets the same width in blanks.
  size_t adWidth;
  std::string description, separator;
};

Palette makePalette(BulletinKind kind) {
  switch (kind) {
    case BulletinKind::Wildcat:
      return {"@0A@", "@0F@", "@0C@", 7, "@0E@", "@03@"};
    case BulletinKind::PCBoard:
      return {"@X0A", "@X0F", "@X0C", 8, "@X0E", "@X03"};
    case BulletinKind::Ansi:
      return {kEsc + "[1;32m", kEsc + "[1;37m", kEsc + "[1;31m", 8,
              kEsc + "[1;33m", kEsc + "[0;36m"};
    case BulletinKind::Plain:
      return {"", "", "", 8, "", ""};
    case BulletinKind::EventsList:
      // Leaves the switch for the return below it: no codes, and an ad field one narrower than the
      // plain bulletin's.
      break;
  }
  return {"", "", "", 7, "", ""};
}

const Palette& paletteOf(BulletinKind kind) {
  // Built on the first call and indexed by the enum's value, so the entries must stay in the order
  // in which BulletinKind declares its kinds.
  static const Palette palettes[] = {
      makePalette(BulletinKind::Wildcat), makePalette(BulletinKind::PCBoard),
      makePalette(BulletinKind::Ansi), makePalette(BulletinKind::Plain),
      makePalette(BulletinKind::EventsList)};
  return palettes[static_cast<int>(kind)];
}

// A picture field: the value left-aligned, padded with blanks or cut to the width.
std::string field(std::string_view value, size_t width) {
  std::string out(value.substr(0, width));
  // The text is already cut to the width, so this only pads: a 7-byte time in a field of 10 gains
  // 3 blanks.
  out.resize(width, ' ');
  return out;
}

std::string doubleLine() {
  // 1 + 77 + 1 bytes make 79, the width that centred works to, so the rule needs no centring.
  return "\xC6" + std::string(77, '\xCD') + "\xB5";
}
std::string singleLine() {
  return std::string(45, '\xC4');
}

// Appends one line made of the pieces, and its line end.
template <typename... Pieces>
void line(std::string& out, const Pieces&... pieces) {
  (out.append(pieces), ...);
  out.append("\r\n");
}

void eventBlock(std::string& out, BulletinKind kind, const Palette& c, const ListedEvent& e) {
  const std::string& L = c.label;
  const std::string& V = c.value;
  static const std::string kTenBlanks(10, ' ');
  // The label takes 12 columns, the name 31 and the blanks 10, so the ad marker starts in column
  // 54 on every event, provided the name comes padded from listEvent.
  line(out, L, "  Event   : ", V, e.name, kTenBlanks, c.ad,
       field(e.hasAd ? "*ANSI*" : "", c.adWidth));
  if (!e.multiDay) {
    line(out, L, "  When    :", V, " ", e.startDate, " ", L, "at", V, " ", e.time);
  } else {
    line(out, L, "  When    :", V, " ", e.startDate, L, " to ", V, e.lastDay, L,
         "        Time :", V, " ", e.time);
  }
  line(out, L, "  Where   : ", V, e.location);
  if (kind == BulletinKind::EventsList) {
    line(out, "  Contact : ", e.contact, "    Telephone: ", field(e.phone, 16));
  } else {
    line(out, L, "  Contact : ", V, e.contact, L, "      Contact Telephone : ", V,
         field(e.phone, 14));
  }
  // The description's colour code ends this line, because the text lines below carry no codes of
  // their own.
  line(out, L, "  Description :", c.description);
  for (const std::string& text : e.description) line(out, text);
}

void head(std::string& out, BulletinKind kind, const BulletinTexts& t) {
  // Title and version are joined without a blank, so the version must bring its own, as " v2.2"
  // does. Centring comes before the colour codes are put in front, so their bytes do not shift the
  // text: "Tidewell Calendar v2.2" is 22 long and gets (79 - 22) / 2 = 28 blanks.
  const std::string title = centred(t.programTitle + t.programVersion);
  const std::string bbs = centred("[ " + t.bbsName + " ]");
  const std::string date =
      centred("Listings Current : " + events::dateText(t.today, "mmmm d, yyyy"));
  switch (kind) {
    case BulletinKind::Wildcat:
      for (const std::string& l : {std::string("@CLS@"), "@0C@" + title, "@0F@" + bbs,
                                   "@09@" + date, std::string(), "@0B@" + doubleLine()})
        line(out, l);
      return;
    case BulletinKind::PCBoard:
      for (const std::string& l : {std::string("@CLS@@X00"), "@X0C" + title, "@X0F" + bbs,
                                   "@X09" + date, std::string(), "@X0B" + doubleLine()})
        line(out, l);
      return;
    case BulletinKind::Ansi:
      for (const std::string& l :
           {kEsc + "[2J", kEsc + "[1;31m" + title, kEsc + "[1;37m" + bbs, kEsc + "[1;34m" + date,
            std::string(), kEsc + "[1;36m" + doubleLine()})
        line(out, l);
      return;
    case BulletinKind::Plain:
      for (const std::string& l : {t.asciiFirstLine, title, bbs, date, std::string(), doubleLine()})
        line(out, l);
      return;
    case BulletinKind::EventsList:
      for (const std::string& l : {title, bbs, date, std::string()}) line(out, l);
      // The header lines stand between two double rules; without a header only the rule after this
      // block is written.
      if (t.hasHeader) {
        line(out, doubleLine());
        for (const std::string& l : t.headerLines) line(out, l);
      }
      line(out, doubleLine());
      return;
  }
}

void tail(std::string& out, BulletinKind kind, const BulletinTexts& t) {
  const std::string credit = "Created By: " + t.programTitle + t.programVersion;
  const std::string n1(texts::kNoticeLine1);
  const std::string n2(texts::kNoticeLine2);
  switch (kind) {
    case BulletinKind::Wildcat:
      for (const std::string& l :
           {"@0B@" + doubleLine(), "@08@" + credit, n1, n2, std::string("@PAUSE@")})
        line(out, l);
      return;
    case BulletinKind::PCBoard:
      for (const std::string& l :
           {"@X0B" + doubleLine(), "@X08" + credit, n1, n2, std::string("@PAUSE@@XFF")})
        line(out, l);
      return;
    case BulletinKind::Ansi:
      // The attribute reset comes before the last line, so the BBS's own text is not shown in the
      // colour of the credit.
      for (const std::string& l : {kEsc + "[1;36m" + doubleLine(), kEsc + "[1;30m" + credit, n1, n2,
                                   kEsc + "[0m", t.lastLine})
        line(out, l);
      return;
    case BulletinKind::Plain:
      for (const std::string& l : {doubleLine(), credit, n1, n2, std::string(), t.lastLine})
        line(out, l);
      return;
    case BulletinKind::EventsList:
      // The number comes from the caller's recordCount; nothing here counts the events appended.
      for (const std::string& l :
           {doubleLine(), std::string(), "Number of Events: " + base::plainNumber(t.recordCount),
            credit, n1, n2, std::string()})
        line(out, l);
      return;
  }
}

}  // namespace

ListedEvent listEvent(const EventRecord& r, bool hasAd) {
  ListedEvent e;
  e.name = field(r.eventName, 31);
  e.multiDay = events::isMultiDay(r);
  if (e.multiDay) {
    e.startDate = field(events::dateText(r.startDate, "mmm dd"), 6);
    // The last day shown is the day before the stored end date: an end date of Jul 05 is listed as
    // Jul 04.
    e.lastDay = field(events::dateText(events::safeSerial(r.endDate) - 1, "mmm dd, yyyy"), 13);
  } else {
    e.startDate = field(events::dateText(r.startDate, "mmm dd, yyyy"), 12);
  }
  e.time = field(events::startTimeText(r), 10);
  e.location = field(r.location, 41);
  e.contact = field(r.contactName, 25);
  // Left uncut because the layouts differ: eventBlock gives it 16 columns in the events list and
  // 14 in the other kinds.
  e.phone = r.contactPhone;
  e.hasAd = hasAd;
  for (const std::string& text : events::wrapDescription(r.description, 70)) {
    // The first empty line ends the description; lines after it are not listed.
    if (text.empty()) break;
    e.description.push_back("    " + field(text, 72));
  }
  return e;
}

std::string centred(std::string_view text) {
  std::string t = base::trim(text);
  // The test also protects the unsigned subtraction, which would wrap for a text longer than 79.
  // Such a text is kept whole, not cut. A 45-byte rule gets (79 - 45) / 2 = 17 blanks; nothing is
  // added behind.
  if (t.size() < 79) t.insert(0, (79 - t.size()) / 2, ' ');
  return t;
}

void appendHead(std::string& out, BulletinKind kind, const BulletinTexts& texts) {
  head(out, kind, texts);
}

void appendEvent(std::string& out, BulletinKind kind, const ListedEvent& e, bool first) {
  const Palette& c = paletteOf(kind);
  // Written before each event but the first, so no separator stands between the last event and the
  // tail's double rule.
  if (!first) line(out, c.separator, centred(singleLine()));
  eventBlock(out, kind, c, e);
}

void appendTail(std::string& out, BulletinKind kind, const BulletinTexts& texts) {
  tail(out, kind, texts);
}

std::string renderBulletin(BulletinKind kind, const std::vector<ListedEvent>& ordered,
                           const BulletinTexts& texts) {
  std::string out;
  // An estimate that saves reallocations, not a limit: 10 events reserve 8024 bytes, and the
  // string still grows past that when needed.
  out.reserve(1024 + ordered.size() * 700);
  appendHead(out, kind, texts);
  for (size_t i = 0; i < ordered.size(); ++i) appendEvent(out, kind, ordered[i], i == 0);
  appendTail(out, kind, texts);
  return out;
}

// Kept apart from renderRipBulletin so that a writer working piece by piece can start its text
// with this head and append the same event blocks behind it.
std::string ripHead(std::string_view bbsName) {
  std::string out;
  line(out, "!|1K|e|w000000000L|*|s3S4Q4Q3S0Y4Q4Q0Y0D|B00000T8P|1C00000S8P0|1PGZ00000");
  line(out, "!|1B0000020PVK070F000E060500000F07000000|Y00000400");
  line(out, "!|1U0707HL1K0000<>Tidewell\\!<>|Y00000200");
  line(out, "!|1U0782HL8R0000<>" + std::string(bbsName) + "<>|w05082D0Y01|#|#|#");
  line(out, "");
  return out;
}

std::string renderRipBulletin(std::string_view bbsName, std::string_view ansiBulletin) {
  std::string out = ripHead(bbsName);
  out.append(ansiBulletin);
  return out;
}

}  // namespace app::bulletins
