#include "CommandLine.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    "-style fusion, -reverse; see ledovar(1).\n";

// Qt's own options (QGuiApplication, QApplication and the X11 platform), with
// and without a value.  Qt takes them with one dash or two.
constexpr std::string_view qtOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry",
    "qwindowicon", "icon", "qwindowtitle", "title", "session", "style", "stylesheet",
    "display", "name", "visual"};
constexpr std::string_view qtFlags[] = {
    "reverse", "testability", "widgetcount", "nograb", "dograb"};
// The ones Qt also takes as -name=value.
constexpr std::string_view qtOptionsWithEquals[] = {
    "style", "stylesheet", "qmljsdebugger"};

bool isIn(std::string_view name, std::span<const std::string_view> names) {
    for (const auto candidate : names) {
        if (candidate == name) return true;
    }
    return false;
}

// What the start-up was told to use, for the no-display message.
std::string platformOption;
std::string displayOption;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The display the platform plugin tried, in words.
std::string displayTried() {
    std::string platform = platformOption.empty() ? environment("QT_QPA_PLATFORM") : platformOption;
    platform = platform.substr(0, platform.find(';'));
    if (platform.empty() || platform == "xcb") {
        const std::string display = displayOption.empty() ? environment("DISPLAY") : displayOption;
        if (display.empty()) return "no X display is set: DISPLAY is empty";
        return "tried the X display \"" + display + "\"";
    }
    if (platform.rfind("wayland", 0) == 0) {
        std::string display = environment("WAYLAND_DISPLAY");
        if (display.empty()) display = "wayland-0";
        return "tried the Wayland display \"" + display + "\"";
    }
    return "the window platform \"" + platform + "\" did not start";
}

QtMessageHandler qtHandler = nullptr;

// Qt ends a start-up whose platform plugin finds no display with a fatal
// error that advises reinstalling and then aborts, after a warning that the
// plugin "could not be loaded even though it was found"; say what happened
// instead.  The plugin's own word (which display, why) is kept.
void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("platform plugin"))) {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "ledovar: no display could be opened (%s).\n", displayTried().c_str());
            std::fflush(stderr);
            std::_Exit(1);
        }
        if (message.contains(QLatin1String("even though it was found"))) return;
    }
    qtHandler(type, context, message);
}

}  // namespace

std::optional<int> HandleCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-h" || argument == "--help") {
            std::fputs(usage, stdout);
            return 0;
        }
        if (argument == "--version") {
            std::printf("Ledovar %s\n", kVersion);
            return 0;
        }
        std::string_view name = argument;
        if (name.substr(0, 2) == "--") name.remove_prefix(2);
        else if (name.substr(0, 1) == "-") name.remove_prefix(1);
        else name = {};
        if (const auto equals = name.find('='); equals != std::string_view::npos) {
            if (isIn(name.substr(0, equals), qtOptionsWithEquals)) continue;
            name = {};  // reported below as unknown
        }
        if (!name.empty() && isIn(name, qtOptionsWithValue)) {
            if (i + 1 == argc) {
                std::fprintf(stderr, "ledovar: option '%s' needs a value\n"
                                     "Try 'ledovar --help' for more information.\n", argv[i]);
                return 2;
            }
            ++i;
            if (name == "platform") platformOption = argv[i];
            if (name == "display") displayOption = argv[i];
            continue;
        }
        if (!name.empty() && isIn(name, qtFlags)) continue;
        if (argument.size() > 1 && argument[0] == '-')
            std::fprintf(stderr, "ledovar: unknown option '%s'\n", argv[i]);
        else
            std::fprintf(stderr, "ledovar: unexpected argument '%s'\n", argv[i]);
        std::fputs("Try 'ledovar --help' for more information.\n", stderr);
        return 2;
    }
    qtHandler = qInstallMessageHandler(handleMessage);
    return std::nullopt;
}
