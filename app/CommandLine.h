// The command line of a desktop program: --help, --version and Qt's own
// options; and a plain message, not an abort, when no display can be opened.
#pragma once

#include <optional>

// Call first in main(), before the application object exists.  Answers
// --help and --version, rejects what it does not know, and returns the
// program's exit status when it should end now (0 after --help or --version,
// 2 for a usage error); none of this needs a display.  Otherwise it returns
// nothing, leaving Qt's own options in argv for the application object, and
// from then on a start-up that cannot open the display ends with a message
// naming the display tried and status 1.
std::optional<int> HandleCommandLine(int argc, char** argv);
