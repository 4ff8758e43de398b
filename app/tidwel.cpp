// The calendar's main routine. Until the calendar proper lands it is a short tour of the door
// framework: start the door, greet the caller, show the welcome screen, ask for one key.
#include "app/tidwel.h"

#include <string>
#include <vector>

#include "base/convert.h"
#include "door/door.h"
#include "door/end_call.h"
#include "door/error_trap.h"
#include "door/input.h"
#include "door/output.h"
#include "door/run_program.h"
#include "door/screen_files.h"
#include "door/startup.h"

namespace app {

namespace {

// Leads one caller through a small demonstration of the door. run hands tour to runProgram; tour
// sets the title and time-out, starts the door, and then shows the welcome screen and asks for
// keys under trapErrors. Each answer comes back in d.st.inputText, which the next readInput
// replaces, so it is used before another question is asked. Keys without a meaning simply bring
// the question again.
void tour(door::Door& d, const std::vector<std::string>& arguments) {
  d.st.programTitle = "Tidewell Calendar";
  d.st.programVersion = " v2.2";
  d.st.keyboardTimeout = 240;
  door::startDoor(d, arguments);
  d.st.highAsciiAllowed = true;
  door::clearScreen(d, 0);
  door::detectAnsi(d);
  door::trapErrors(d, [&] {
    door::showTextFile(d, d.caller.color ? "SCREENS\\WELCOME.ANS" : "SCREENS\\WELCOME.ASC", 0);
    door::showText(d, "Welcome to {" + d.st.programTitle + "{, " + d.caller.firstName + "!",
                   {.fg = 11, .newLine = true, .centre = true, .markup = true});
    for (;;) {
      door::readInput(
          d, {.maxLength = 1,
              .timeoutSeconds = 90,
              .autoEnter = true,
              .prompt = "`Press` {Q{ `to quit,` {G{ `to log off or` {T{ `to try the line editor:` ",
              .promptFg = 10,
              .echo = false});
      const std::string key = base::toUpper(d.st.inputText);
      if (key == "T") {
        door::readInput(d, {.timeoutSeconds = 240, .prompt = "@Type a line:@ "});
        if (d.st.inputText == "-1") door::endCall(d, "Y");
        door::showText(d, "You typed {" + std::to_string(d.st.inputText.size()) + "{ characters.",
                       {.fg = 11, .newLine = true, .markup = true});
        continue;
      }
      // With maxLength 1 a caller cannot type two characters, so "-1" is not a typed key here; it
      // ends the call as Q does.
      if (key == "Q" || key == "-1") door::endCall(d, "Y");
      if (key == "G") {
        // Set before endCall, which receives the caller's record as part of the door.
        d.caller.logoffFlag = "Y";
        door::endCall(d, "G");
      }
    }
  });
}

}  // namespace

int run(int argc, char** argv) {
  return door::runProgram(argc, argv, tour);
}

}  // namespace app
