// A plain message, not an abort, when the program cannot open its display.
#pragma once

#include "CommandLine.h"

// Call before the application object exists.  From then on, a start-up
// that cannot open the display ends with a message naming the display tried
// (the command line's, else the environment's) and status 1.
void ExplainDisplayFailure(const CommandLine& commandLine);
