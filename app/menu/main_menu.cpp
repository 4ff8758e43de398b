// The main menu's variants, its screen (banner, name box, count line), the prompt loop, the
// dispatch and the calendar's end of the call.
#include "app/menu/main_menu.h"

#include <algorithm>
#include <vector>

#include "app/adding/add_event.h"
#include "app/bulletins/call_rewrite.h"
#include "app/editing/edit_events.h"
#include "app/events/events_file.h"
#include "app/events/file_helpers.h"
#include "app/export/call_exports.h"
#include "app/killing/kill_events.h"
#include "app/listing/event_listing.h"
#include "app/menu/dedication_screen.h"
#include "app/month/month_grid.h"
#include "app/prompts/ask_caller.h"
#include "app/searching/search_events.h"
#include "app/transfers/download_events_list.h"
#include "base/convert.h"
#include "door/call/end_call.h"
#include "door/line/caller_line.h"
#include "door/output/output.h"
#include "door/read_input.h"
#include "door/screen/box.h"
#include "door/screen_files.h"

namespace app::menu {

namespace {

// The screen-file form the caller's colour setting asks for.
std::string screenFile(const CalendarCall& call, std::string_view name) {
  // The name brings its own leading backslash, so no separator is added here: "\\EVTMENU" in
  // colour ends in "\EVTMENU.ANS". The colour setting is read at each call, so a change shows on
  // the next screen drawn.
  return call.screensDirectory + std::string(name) + (call.d.caller.color ? ".ANS" : ".ASC");
}

// The screen file is shown first because the banner, the name box and the count line are then
// written over it at fixed rows.
void showMenuScreen(CalendarCall& call, const MenuVariant& variant, int32_t recordCount) {
  door::Door& d = call.d;
  door::showTextFile(d, screenFile(call, variant.screenName), 0);
  door::showText(d,
                 "{\xB4{ " + d.st.bbsName + " }presents} " + d.st.programTitle +
                     d.st.programVersion + " {\xC3{",
                 {.fg = 0, .bg = 3, .row = 1, .centre = true, .markup = true});
  const int16_t left = nameBoxLeft(d.st.bbsName);
  // The frame takes one column on each side of the name. A 10-character name gives left 34 and
  // right 45, with the name itself in columns 35 to 44 on row 20, between the frame's rows 19 and
  // 21.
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
    // A "*" with more bytes right behind it was not typed: it opens a ZModem header that the
    // caller's program sent late after a transfer (ZPAD ZPAD ZDLE ...), dropped whole.
    if (key == "*" && !call.d.caller.localMode && door::callerByteWaiting(call.d)) {
      door::flushInput(call.d, door::kFlushLine);
      continue;
    }
    if (key.size() == 1 && variant.keys.find(key[0]) != std::string::npos) return key[0];
  }
}

[[noreturn]] void nothingToDo(CalendarCall& call) {
  door::Door& d = call.d;
  door::clearScreen(d, door::kBlackScreen);
  door::showText(d, "There are no events listed at this time for viewing.",
                 {.fg = 10, .row = 3, .centre = true, .markup = true});
  // Gives the caller time to read the line before the call ends.
  door::delaySeconds(d, 5);
  door::endCall(d, "Y");
}

// Q and G: the bulletins and the change notice when the events changed (the caller told when
// they could not be saved), the caller's colour setting given back, and the call ended (G logs
// the caller off the BBS).
[[noreturn]] void leaveCalendar(CalendarCall& call, bool goodbye) {
  door::Door& d = call.d;
  door::clearScreen(d, door::kBlackScreen);
  const bulletins::RewriteOutcome saved = rewriteAfterChanges(
      call, {.announce =
                 [&] {
                   door::showText(d, " Please Standby! %}Writing bulletins.} ",
                                  {.fg = 12, .row = 3, .centre = true, .markup = true});
                 },
             .keptWith = [&] { exporting::writeCallExports(call); }});
  if (!saved.written) sayNotSaved(call, saved.errorNumber);
  d.caller.color = call.startupColor;
  if (goodbye) {
    d.caller.logoffFlag = "Y";
    door::endCall(d, "G");
  }
  door::endCall(d, "Y");
}

void toggleColour(CalendarCall& call) {
  call.d.caller.color = !call.d.caller.color;
}

void showInstructions(CalendarCall& call) {
  door::showTextFile(call.d, screenFile(call, "\\INSTRUCT"), 1);
}

[[noreturn]] void quit(CalendarCall& call) {
  leaveCalendar(call, false);
}

[[noreturn]] void goodbye(CalendarCall& call) {
  leaveCalendar(call, true);
}

// The menu's three variants, as bits of a command's row.
enum VariantBit : uint8_t {
  kFull = 1,
  kViewing = 2,
  kEmpty = 4,
  kEvery = kFull | kViewing | kEmpty
};

// What else a command needs to be offered.
enum class Needs : uint8_t { nothing, goodbye, monthGrid };

// One command of the menu: its key, the variants that take it, where it stands in the prompt
// ("}K}", lowest place first; 0: taken but not shown) and what it runs.
struct MenuCommand {
  char key;
  uint8_t variants;
  Needs needs;
  int promptPlace;
  void (*run)(CalendarCall&);
};

// The rows in the order of the accepted-key string.
constexpr MenuCommand kCommands[] = {
    {'A', kFull | kEmpty, Needs::nothing, 10, adding::addEvent},
    {'C', kEvery, Needs::nothing, 20, toggleColour},
    {'E', kFull, Needs::nothing, 40, editing::editEvents},
    {'H', kEvery, Needs::nothing, 0, showInstructions},
    {'I', kEvery, Needs::nothing, 60, showInstructions},
    {'K', kFull, Needs::nothing, 70, killing::killEvents},
    {'Q', kEvery, Needs::nothing, 80, quit},
    {'V', kFull | kViewing, Needs::nothing, 90, listing::listAndViewEvents},
    {'T', kFull | kViewing, Needs::nothing, 100, searching::searchEvents},
    {'*', kEvery, Needs::nothing, 0, showDedication},
    {'D', kFull | kViewing, Needs::nothing, 30, transfers::downloadEventsList},
    {'M', kFull | kViewing, Needs::monthGrid, 75, month::showMonthGrid},
    {'G', kEvery, Needs::goodbye, 50, goodbye},
};

bool offered(const MenuCommand& c, VariantBit variant, const MenuOffers& offers) {
  if ((c.variants & variant) == 0) return false;
  switch (c.needs) {
    case Needs::goodbye:
      return offers.goodbye;
    case Needs::monthGrid:
      return offers.monthGrid;
    case Needs::nothing:
      break;
  }
  return true;
}

// The variant's keys and prompt from the rows it offers.
MenuVariant variantOf(VariantBit variant, std::string screenName, int16_t promptRow,
                      const MenuOffers& offers) {
  MenuVariant v{
      .screenName = std::move(screenName), .keys = {}, .prompt = {}, .promptRow = promptRow};
  std::vector<const MenuCommand*> shown;
  for (const MenuCommand& c : kCommands) {
    if (!offered(c, variant, offers)) continue;
    v.keys += c.key;
    if (c.promptPlace > 0) shown.push_back(&c);
  }
  std::sort(shown.begin(), shown.end(), [](const MenuCommand* a, const MenuCommand* b) {
    return a->promptPlace < b->promptPlace;
  });
  v.prompt = "Selection : ";
  for (const MenuCommand* c : shown) {
    if (c != shown.front()) v.prompt += '/';
    v.prompt += std::string("}") + c->key + "}";
  }
  v.prompt += " : ";
  return v;
}

}  // namespace

std::optional<MenuVariant> menuVariant(int32_t recordCount, int32_t securityLevel,
                                       int32_t editSecurityLevel, const MenuOffers& offers) {
  const bool mayEdit = securityLevel >= editSecurityLevel;
  if (recordCount <= 0) {
    if (!mayEdit) return std::nullopt;
    return variantOf(kEmpty, "\\EVTMENU2", 14, offers);
  }
  if (mayEdit) return variantOf(kFull, "\\EVTMENU", 16, offers);
  return variantOf(kViewing, "\\EVTMENU1", 16, offers);
}

int16_t nameBoxLeft(std::string_view bbsName) {
  // The length is made signed before the subtraction, as an unsigned one would wrap for long
  // names. A 40-character name gives 19, an 11-character one 33 (67 / 2 rounded down), and an
  // 80-character one -1, which becomes 0.
  const int64_t left = (78 - static_cast<int64_t>(bbsName.size())) / 2;
  return static_cast<int16_t>(left < 0 ? 0 : left);
}

void runMainMenu(CalendarCall& call) {
  door::Door& d = call.d;
  for (;;) {
    d.st.activity = "at the menu";
    const int32_t count = events::countLiveRecords(call.paths);
    const bool goodbyeOffered = !events::directoryHas(call.workDirectory + "/GOODBYE.NO");
    const std::optional<MenuVariant> variant =
        menuVariant(count, d.caller.securityLevel, call.settings.editSecurityLevel,
                    {.goodbye = goodbyeOffered, .monthGrid = monthGridOffered(call.settings)});
    if (!variant) nothingToDo(call);
    showMenuScreen(call, *variant, count);
    const char key = askForKey(call, *variant);
    for (const MenuCommand& c : kCommands)
      if (c.key == key) c.run(call);
  }
}

}  // namespace app::menu
