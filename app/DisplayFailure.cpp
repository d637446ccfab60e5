#include "DisplayFailure.h"

#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// What the start-up was told to use.
std::string platformOption;
std::string displayOption;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The display one platform plugin tried, in words.
std::string displayTried(const std::string& platform) {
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

// Every platform Qt tried, in its order: the platform may be a list such as
// "wayland;xcb", each tried until one starts.
std::string displaysTried() {
    const std::string platforms =
        platformOption.empty() ? environment("QT_QPA_PLATFORM") : platformOption;
    std::string words;
    std::size_t start = 0;
    do {
        const std::size_t end = std::min(platforms.find(';', start), platforms.size());
        const std::string platform = platforms.substr(start, end - start);
        if (!platform.empty() || (words.empty() && end == platforms.size())) {
            words += (words.empty() ? "" : "; ") + displayTried(platform);
        }
        start = end + 1;
    } while (start <= platforms.size());
    return words;
}

QtMessageHandler qtHandler = nullptr;

// Qt ends a start-up whose platform plugin finds no display with a fatal
// error that advises reinstalling and then aborts, after a warning that the
// plugin "could not be loaded even though it was found"; say what happened
// instead.  The plugin's own word (which display, why) is kept.
void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("platform plugin"))) {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "ledovar: no display could be opened (%s).\n",
                         displaysTried().c_str());
            std::fflush(stderr);
            std::_Exit(1);
        }
        if (message.contains(QLatin1String("even though it was found"))) return;
    }
    qtHandler(type, context, message);
}

}  // namespace

void ExplainDisplayFailure(const CommandLine& commandLine) {
    platformOption = commandLine.platform;
    displayOption = commandLine.display;
    qtHandler = qInstallMessageHandler(handleMessage);
}
