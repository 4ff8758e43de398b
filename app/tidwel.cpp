// The calendar's main routine: for now a short tour of the door framework.
#include "app/tidwel.h"

namespace app {

int run(int, char**) { return 0; }

}  // namespace app
