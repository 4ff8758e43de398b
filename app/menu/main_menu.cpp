// The main menu's variants, its screen (banner, name box, count line), the prompt loop, the
// dispatch and the calendar's end of the call.
#include "app/menu/main_menu.h"

#include "app/adding/add_event.h"
#include "app/bulletins/bulletin_settings.h"
#include "app/bulletins/bulletin_writer.h"
#include "app/editing/edit_events.h"
#include "app/events/events_file.h"
#include "app/events/file_helpers.h"
#include "app/export/ics_module.h"
#include "app/killing/kill_events.h"
#include "app/listing/event_listing.h"
#include "app/logs/change_notice.h"
#include "app/menu/dedication_screen.h"
#include "app/prompts/ask_caller.h"
#include "app/searching/search_events.h"
#include "app/transfers/download_events_list.h"
#include "base/clock.h"
#include "base/convert.h"
#include "base/error.h"
#include "door/call/end_call.h"
#include "door/output/output.h"
#include "door/screen_files.h"
#include "door/read_input.h"
#include "door/screen/box.h"

namespace app::menu {

namespace {

// The screen-file form the caller's colour setting asks for.
std::string screenFile(const CalendarCall& call, std::string_view name) {
  return call.screensDirectory + std::string(name) + (call.d.caller.color ? ".ANS" : ".ASC");
}

void showMenuScreen(CalendarCall& call, const MenuVariant& variant, int32_t recordCount) {
  door::Door& d = call.d;
  door::showTextFile(d, screenFile(call, variant.screenName), 0);
  door::showText(d,
                 "{\xB4{ " + d.st.bbsName + " }presents} " + d.st.programTitle +
                     d.st.programVersion + " {\xC3{",
                 {.fg = 0, .bg = 3, .row = 1, .centre = true, .markup = true});
  const int16_t left = nameBoxLeft(d.st.bbsName);
  door::drawBox(d, {.top = 19,
                    .left = left,
                    .bottom = 21,
                    .right = static_cast<int16_t>(left + d.st.bbsName.size() + 1),
                    .style = 3,
                    .frameFg = 3,
                    .frameBg = 1});
  door::showText(d, d.st.bbsName,
                 {.fg = 15, .bg = 4, .row = 20, .column = static_cast<int16_t>(left + 1)});
  door::showText(d, "{Event Listings{^ :^ " + base::formatNumber(recordCount, "##0"),
                 {.fg = 11, .row = 22, .centre = true, .markup = true});
}

// Asks until the caller types one of the variant's keys; returns it in upper case.
char askForKey(CalendarCall& call, const MenuVariant& variant) {
  for (;;) {
    const std::string key = base::toUpper(prompts::askCaller(call, {.maxLength = 1,
                                                                    .timeoutSeconds = 90,
                                                                    .autoEnter = true,
                                                                    .prompt = variant.prompt,
                                                                    .promptFg = 10,
                                                                    .promptRow = variant.promptRow,
                                                                    .promptColumn = 1,
                                                                    .echo = false}));
    if (key.size() == 1 && variant.keys.find(key[0]) != std::string::npos) return key[0];
  }
}

[[noreturn]] void nothingToDo(CalendarCall& call) {
  door::Door& d = call.d;
  door::clearScreen(d, door::kBlackScreen);
  door::showText(d, "There are no events listed at this time for viewing.",
                 {.fg = 10, .row = 3, .centre = true, .markup = true});
  door::delaySeconds(d, 5);
  door::endCall(d, "Y");
}

// The iCalendar file of the TIDEWELL_ICS setting, when it is set.
void writeIcsFile(CalendarCall& call) {
  if (call.icsFile.empty()) return;
  const base::LocalTime now = door::now(call.d);
  try {
    exporting::exportThroughModule(call.paths, call.icsFile,
                                   {.today = base::todaySerial(now),
                                    .bbsName = call.d.st.bbsName,
                                    .stamp = exporting::utcStamp(now)});
  } catch (const base::DoorError& e) {
    throw base::DoorError(e.number(), "TIDEWELL_ICS " + call.icsFile + ": " + e.what());
  }
}

// Q and G: the bulletins and the change notice when the events changed, the caller's colour
// setting given back, and the call ended (G logs the caller off the BBS).
[[noreturn]] void leaveCalendar(CalendarCall& call, bool goodbye) {
  door::Door& d = call.d;
  door::clearScreen(d, door::kBlackScreen);
  if (call.eventsChanged) {
    bulletins::writeBulletins(call.paths, bulletinSettings(call),
                              {.today = base::todaySerial(door::now(d)), .announce = [&] {
                                 door::showText(
                                     d, " Please Standby! %}Writing bulletins.} ",
                                     {.fg = 12, .row = 3, .centre = true, .markup = true});
                               }});
    writeIcsFile(call);
    logs::leaveChangeNotice(call.workDirectory);
  }
  d.caller.color = call.startupColor;
  if (goodbye) {
    d.caller.logoffFlag = "Y";
    door::endCall(d, "G");
  }
  door::endCall(d, "Y");
}

}  // namespace

std::optional<MenuVariant> menuVariant(int32_t recordCount, int32_t securityLevel,
                                       int32_t editSecurityLevel, bool goodbyeOffered) {
  const bool mayEdit = securityLevel >= editSecurityLevel;
  const std::string g = goodbyeOffered ? "G" : "";
  const std::string gPart = goodbyeOffered ? "/}G}" : "";
  if (recordCount <= 0) {
    if (!mayEdit) return std::nullopt;
    return MenuVariant{.screenName = "\\EVTMENU2",
                       .keys = "ACHIQ*" + g,
                       .prompt = "Selection : }A}/}C}" + gPart + "/}I}/}Q} : ",
                       .promptRow = 14};
  }
  if (mayEdit)
    return MenuVariant{.screenName = "\\EVTMENU",
                       .keys = "ACEHIKQVT*D" + g,
                       .prompt = "Selection : }A}/}C}/}D}/}E}" + gPart + "/}I}/}K}/}Q}/}V}/}T} : ",
                       .promptRow = 16};
  return MenuVariant{.screenName = "\\EVTMENU1",
                     .keys = "CHIQVT*D" + g,
                     .prompt = "Selection : }C}/}D}" + gPart + "/}I}/}Q}/}V}/}T} : ",
                     .promptRow = 16};
}

int16_t nameBoxLeft(std::string_view bbsName) {
  const int64_t left = (78 - static_cast<int64_t>(bbsName.size())) / 2;
  return static_cast<int16_t>(left < 0 ? 0 : left);
}

void runMainMenu(CalendarCall& call) {
  door::Door& d = call.d;
  for (;;) {
    d.st.activity = "at the menu";
    const int32_t count = events::countRecords(call.paths);
    const bool goodbyeOffered = !events::directoryHas(call.workDirectory + "/GOODBYE.NO");
    const std::optional<MenuVariant> variant =
        menuVariant(count, d.caller.securityLevel, call.settings.editSecurityLevel, goodbyeOffered);
    if (!variant) nothingToDo(call);
    showMenuScreen(call, *variant, count);
    switch (askForKey(call, *variant)) {
      case 'A':
        adding::addEvent(call);
        break;
      case 'C':
        d.caller.color = !d.caller.color;
        break;
      case 'E':
        editing::editEvents(call);
        break;
      case 'K':
        killing::killEvents(call);
        break;
      case 'T':
        searching::searchEvents(call);
        break;
      case 'D':
        transfers::downloadEventsList(call);
        break;
      case 'H':
      case 'I':
        door::showTextFile(d, screenFile(call, "\\INSTRUCT"), 1);
        break;
      case 'V':
        listing::listAndViewEvents(call);
        break;
      case '*':
        showDedication(call);
        break;
      case 'Q':
        leaveCalendar(call, false);
      case 'G':
        leaveCalendar(call, true);
      default:  // every key the variant offers is handled above
        break;
    }
  }
}

}  // namespace app::menu
