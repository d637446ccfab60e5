// The command line of a desktop program: --help, --version and Qt's own
// options.
#pragma once

#include <optional>
#include <string>

struct CommandLine {
    // The status to end the program with now: 0 after --help or --version,
    // 2 for a usage error.
    std::optional<int> exitStatus;
    // The window platform and the display Qt's options name, if they do.
    std::string platform;
    std::string display;
};

// Call first in main(), before the application object exists.  Answers
// --help and --version and rejects what it does not know (none of this needs
// a display), leaving Qt's own options in argv for the application object.
CommandLine HandleCommandLine(int argc, char** argv);
