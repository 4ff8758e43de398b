// The door framework's main unit: start-up, the input engine and field editor, screen files and
// pause prompts, and the end of the call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "door/door.h"

namespace door {

// Reads the command line, the configuration's door lines and the drop file, draws the status
// rows and opens the line. `commandLine` is the program's arguments joined by blanks.
void startDoor(Door& d, std::string_view commandLine);

// Asks a question and waits for the answer, enforcing the call's limits; the answer is left
// in d.st.inputText ("-1" after the question's time-out).
void readInput(Door& d, int16_t maxLength, int32_t timeout, int16_t echoForeground,
               int16_t echoBackground, int16_t autoEnter, std::string_view prompt,
               int16_t promptForeground, int16_t promptBackground, int16_t promptRow,
               int16_t promptColumn, int16_t echo);

// One pass's limit checks: keyboard silence, time left, the port refresh. May end the call.
void checkLimits(Door& d);

// Discards waiting input: 1 the line, 2 the local keyboard, anything else both.
void flushInput(Door& d, int16_t which);

// The carrier is gone: ends the call once the door has started (does not return then).
void handleCarrierLoss(Door& d);

// Closes and reopens the line as start-up opened it (only a checking of the carrier on a line
// that closing would end), with the carrier event disarmed around it.
void refreshPort(Door& d);
// Opens the line on comPort with the FOSSIL check and arms the carrier event (start-up step 13).
void openLine(Door& d);

// "Press (ENTER) to Continue" and wait for ENTER.
void pausePrompt(Door& d);
// "Press (ENTER) to Continue or (E) to Exit" and wait for one key (left in inputText).
void pauseOrExitPrompt(Door& d);
// Clears the screen and shows a text file in 21-line pages; pauseAtEnd 1 adds a pause prompt.
void showTextFile(Door& d, std::string_view path, int16_t pauseAtEnd);
// Sends a file's bytes unchanged in 256-byte blocks; uninterruptible 0 lets either side stop it.
void sendFile(Door& d, std::string_view path, int16_t pauseAtEnd, int16_t uninterruptible);

// True when the command line asks for a local run (LOCAL as one of its words, any case).
bool commandLineIsLocal(std::string_view commandLine);

// Ends the call: "Y" farewell, "N" none, "G" the caller's goodbye. Never returns.
[[noreturn]] void endCall(Door& d, std::string_view code);

// The next line of the configuration file after the door's own lines; false at its end.
bool readConfigLine(Door& d, std::string& line);

}  // namespace door
