// Descriptor helpers shared by the host backends of the line and the terminal keyboard: raw
// terminal mode saved and given back, poll-gated reads and an always-readable descriptor.
#pragma once

#include <termios.h>

#include <cstddef>

namespace serial {

// How a terminal is put into raw mode.
enum class RawKind {
  Terminal,    // no echo, no line editing, no signals, no bit stripped; speed, format and flow kept
  SerialPort,  // the same, plus RTS/CTS and XON/XOFF flow control and DCD honoured (CLOCAL off)
};

// The raw mode of a terminal found in mode `found`: its speed, data bits, parity and stop bits
// as they were.
termios rawModeOf(const termios& found, RawKind kind);

// Switches the terminal at `fd` to raw mode, remembering the mode it had the first time (a
// second call keeps the first saved mode). False when `fd` is not a terminal.
bool enterRawMode(int fd, RawKind kind = RawKind::Terminal);
// Gives the terminal at `fd` back the mode saved by enterRawMode; nothing when none was saved.
// Modes still saved when the program exits are given back then.
void leaveRawMode(int fd);
// True while a saved mode is held for `fd`.
bool rawModeHeld(int fd);
// Gives every terminal held in raw mode its saved mode for now, keeping the hold (the door is
// about to stop or die). Safe inside a signal handler.
void giveBackTerminalModes();
// Puts every held terminal back in the door's raw mode (the door was continued). Safe inside a
// signal handler.
void retakeTerminalModes();

// What one non-blocking read found.
struct ReadResult {
  size_t count = 0;    // bytes placed in the buffer
  bool ended = false;  // end of file, a hang-up or a read error: no more input will come
};
// Reads what `fd` has ready, at most `capacity` bytes, without ever waiting: polls first and
// reads only when the descriptor is readable.
ReadResult readReady(int fd, char* buffer, size_t capacity);

// One read of what `fd` has ready, for a descriptor whose reads never wait (a socket is read
// with MSG_DONTWAIT, so it may block otherwise).
ReadResult readNow(int fd, char* buffer, size_t capacity, bool socket);

// A non-blocking descriptor of our own on the terminal or pipe that `fd` reaches, opened for
// `accessMode` (O_RDONLY, O_WRONLY), so reads and writes need no poll while `fd` and whoever
// shares it keep their flags. -1 when `fd` is something else (a file, a socket) or cannot be
// opened again.
int reopenNonBlocking(int fd, int accessMode);
// True when reads and writes on `fd` never wait.
bool isNonBlocking(int fd);
// True when `fd` is a socket.
bool isSocket(int fd);
// Sends small writes on a TCP socket at once instead of holding them for the peer's ACK;
// nothing for other descriptors.
void sendWithoutDelay(int fd);

// A descriptor that always polls readable: given as the wait descriptor by sources that
// already hold input, so a wait returns at once.
int alwaysReadableFd();

// Makes sure SIGPIPE cannot end the program (a broken line shows as a failed write).
void ignoreSigpipe();

}  // namespace serial
