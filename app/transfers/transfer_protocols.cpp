// The six transfer protocols as one table.
#include "app/transfers/transfer_protocols.h"

namespace app::transfers {

namespace {
// lrzsz's receivers in restricted mode keep every name inside their working directory; -q keeps
// their progress reports off the line's neighbour, standard error.
const Protocol kProtocols[] = {
    {'Z', "ZModem", " sz -m ", " restrict rz -m ", "sz", {"-q"}, "rz", {"-R", "-q"}, false},
    {'X', "XModem", " sx ", " rx ", "sx", {"-q"}, "rx", {"-R", "-q"}, true},
    {'1', "XModem-1K", " sx -k ", " rx -k ", "sx", {"-k", "-q"}, "rx", {"-R", "-q"}, true},
    {'C', "XModem-CRC", " sc ", " rc ", "sx", {"-q"}, "rx", {"-R", "-c", "-q"}, true},
    {'Y', "YModem", " sb ", " restrict rb ", "sb", {"-q"}, "rb", {"-R", "-q"}, false},
    {'K',
     "YModem-1K",
     " sb -k ",
     " restrict rb -k ",
     "sb",
     {"-k", "-q"},
     "rb",
     {"-R", "-q"},
     false},
};
}  // namespace

std::optional<Protocol> protocolOfKey(char key) {
  for (const Protocol& p : kProtocols) {
    if (p.key == key) return p;
  }
  return std::nullopt;
}

}  // namespace app::transfers
