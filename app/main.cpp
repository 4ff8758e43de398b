// Process entry: hands the command line to the calendar's main routine.
#include "app/main_routine.h"

int main(int argc, char** argv) { return app::run(argc, argv); }
