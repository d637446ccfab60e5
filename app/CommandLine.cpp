/*
 * Walks the arguments once, from left to right, and stops at the first one that settles the run: a
 * request for help or the version, an option lacking its value, or something unknown. Qt's options
 * are matched by name against three tables and passed over, while the values of two of them are
 * also copied into the result. An exit status still unset at the end means that start-up goes on.
 */
#include "CommandLine.h"

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "ProgramInfo.h"

namespace {

constexpr const char* usage =
    "Usage: ledovar [OPTION]...\n"
    "Work out the series resistor for an LED (a Czech desktop calculator).\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "Qt's options are accepted too, for example -platform wayland, -display :1,\n"
    "-style fusion; see ledovar(1).\n";

// Qt's own options (QGuiApplication, QApplication and the X11 platform), with
// and without a value.  Qt takes them with one dash or two.  Not -reverse: the
// windows are laid out, pixel by pixel, for their Czech texts, which read left
// to right, and mirrored they would come apart.
constexpr std::string_view qtOptionsWithValue[] = {"platform",
                                                   "platformpluginpath",
                                                   "platformtheme",
                                                   "plugin",
                                                   "qwindowgeometry",
                                                   "geometry",
                                                   "qwindowicon",
                                                   "icon",
                                                   "qwindowtitle",
                                                   "title",
                                                   "session",
                                                   "style",
                                                   "stylesheet",
                                                   "display",
                                                   "name",
                                                   "visual"};
constexpr std::string_view qtFlags[] = {"testability", "widgetcount", "nograb", "dograb"};
// The ones Qt also takes as -name=value.
constexpr std::string_view qtOptionsWithEquals[] = {"style", "stylesheet", "qmljsdebugger"};

bool isIn(std::string_view name, std::span<const std::string_view> names) {
    for (const auto candidate : names) {
        if (candidate == name) return true;
    }
    return false;
}

}  // namespace

CommandLine HandleCommandLine(int argc, char** argv) {
    CommandLine result;
    // The first decisive argument wins: "-x --help" reports -x and gives status 2, while "--help
    // -x" prints the help and gives 0.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-h" || argument == "--help") {
            std::fputs(usage, stdout);
            result.exitStatus = 0;
            return result;
        }
        if (argument == "--version") {
            std::printf("Ledovar %s\n", kVersion);
            result.exitStatus = 0;
            return result;
        }
        std::string_view name = argument;
        // Two dashes are tested before one, since "--style" also starts with a single dash. A word
        // without a dash gets an empty name, which skips the option tables and ends in the error
        // below.
        if (name.substr(0, 2) == "--")
            name.remove_prefix(2);
        else if (name.substr(0, 1) == "-")
            name.remove_prefix(1);
        else
            name = {};
        // "-style=fusion" is cut to "style" and accepted, without touching the next argument.
        // "-platform=xcb" is refused, although "-platform xcb" is fine.
        if (const auto equals = name.find('='); equals != std::string_view::npos) {
            if (isIn(name.substr(0, equals), qtOptionsWithEquals)) continue;
            name = {};  // reported below as unknown
        }
        if (!name.empty() && isIn(name, qtOptionsWithValue)) {
            if (i + 1 == argc) {
                std::fprintf(stderr,
                             "ledovar: option '%s' needs a value\n"
                             "Try 'ledovar --help' for more information.\n",
                             argv[i]);
                result.exitStatus = 2;
                return result;
            }
            // Steps over the value, so that it is not judged as an argument itself, even if it
            // starts with a dash. When an option is repeated, the last value stays.
            ++i;
            if (name == "platform") result.platform = argv[i];
            if (name == "display") result.display = argv[i];
            continue;
        }
        if (!name.empty() && isIn(name, qtFlags)) continue;
        // A lone "-" counts as an unexpected argument, "--" as an unknown option.
        if (argument.size() > 1 && argument[0] == '-')
            std::fprintf(stderr, "ledovar: unknown option '%s'\n", argv[i]);
        else
            std::fprintf(stderr, "ledovar: unexpected argument '%s'\n", argv[i]);
        std::fputs("Try 'ledovar --help' for more information.\n", stderr);
        result.exitStatus = 2;
        return result;
    }
    return result;
}
