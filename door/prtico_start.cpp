// Door start-up (placeholder until it lands).
#include "door/prtico.h"

namespace door {
void startDoor(Door&, std::string_view) {}
void openLine(Door& d) {
  int16_t status = d.st.irqNumber;
  d.line->open(d.caller.comPort, status, d.st.useFossil);
  // The handler keeps a reference to d, so d must outlive the armed event.
  d.line->armCarrierEvent([&d] { handleCarrierLoss(d); });
}
bool readConfigLine(Door& d, std::string& line) {
  // At the end, line keeps its old contents.
  if (d.configNext >= d.configLines.size()) return false;
  line = d.configLines[d.configNext++];
  return true;
}
}  // namespace door
