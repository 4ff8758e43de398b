// The fuzz targets of the parsers: one entry per parser, shared by the libFuzzer mains and the
// corpus replay test. Each checks invariants that hold for any input and aborts when one breaks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzzing {

// The ANSI interpreter of the local console. The first byte sets the mode (full screen, text
// rows, starting cursor); the rest is written in pieces and at once, and the two must agree.
int console(const uint8_t* data, size_t size);

// The key decoder. The first byte seeds how the rest is cut into feeds, takes and escape
// time-outs.
int keys(const uint8_t* data, size_t size);

// The markup translation of the output engine. Three leading bytes give the colours, blink,
// markup and colour flags; the rest is the text.
int markup(const uint8_t* data, size_t size);

// The drop-file readers (and, when the first byte's top bit is set, the writers after them).
// The first byte picks the kind and which of its files carries the rest of the input.
int dropFile(const uint8_t* data, size_t size);

// What the drop-file target has seen so far in this process, so a replay can tell that both
// ways out were reached.
struct DropFileCounts {
  long filled = 0;   // the reader filled the record
  long refused = 0;  // base::DoorError or dropfiles::ReaderStop
};
const DropFileCounts& dropFileCounts();

// The number of drop-file variants the first byte chooses among (its low seven bits modulo
// this; the top bit asks for the write-back).
inline constexpr int kDropFileVariants = 13;

}  // namespace fuzzing
