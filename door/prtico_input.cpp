// The input engine and field editor (placeholder until they land).
#include "door/prtico.h"

namespace door {
void readInput(Door& d, int16_t, int32_t, int16_t, int16_t, int16_t, std::string_view, int16_t,
               int16_t, int16_t, int16_t, int16_t) { d.st.inputText = "-1"; }
void checkLimits(Door&) {}
void flushInput(Door&, int16_t) {}
void handleCarrierLoss(Door& d) { endCall(d, "N"); }
void refreshPort(Door&) {}
}  // namespace door
