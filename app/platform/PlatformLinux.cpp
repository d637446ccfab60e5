#include <wayland-client.h>

#include <QGuiApplication>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "Platform.h"

void ConnectStandardOutput() {}

// Qt's Wayland plugin stops its event thread as it is taken down.  When that
// thread has been handed a read of the connection and has not yet woken to
// poll (on a busy machine), it stops without giving the read back, and the
// thread of the frame callbacks then waits forever for it: the windows are
// gone but the program never ends.  What is left unsent only ends what the
// compositor ends anyway when the connection closes.
void EndBeforeTeardown(int status) {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();  // at exit, which _Exit skips
#endif
    std::fflush(nullptr);
    std::_Exit(status);
}

// Whether the compositor offers server-side decorations
// (zxdg_decoration_manager_v1): KWin does and draws the frames, weston and
// GNOME's mutter leave them to the clients.  Asked over a connection of our
// own, found the way Qt found its own (WAYLAND_DISPLAY).  When none can be
// made, Qt's own title bar stays.
bool CompositorDecorates() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return true;
    bool decorates = false;
    wl_registry* registry = wl_display_get_registry(display);
    static const wl_registry_listener listener{
        [](void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
            if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0)
                *static_cast<bool*>(data) = true;
        },
        [](void*, wl_registry*, uint32_t) {}};
    wl_registry_add_listener(registry, &listener, &decorates);
    if (wl_display_roundtrip(display) < 0) decorates = true;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return decorates;
}

// Debian has no MS Sans Serif; Carlito's metrics keep every caption inside
// its control at the designed size.
QStringList WindowFontFamilies() {
    return {QStringLiteral("MS Sans Serif"), QStringLiteral("Carlito")};
}

// fontconfig already gives Times New Roman's metric twin, Liberation Serif.
void AddFontSubstitutions() {}

// Docks and task switchers show the desktop entry's icon.
void SetTaskbarIcon(QWidget*, const QIcon&) {}

// The window manager's frame, as it tells Qt.
QMargins VisibleFrameMargins(const QWindow* window) {
    return window->frameMargins();
}

// Made as what it is: nothing here costs a Qt::Window more than a dialog.
Qt::WindowType MainWindowCreationType() {
    return Qt::Window;
}

bool ShownNotificationsSpoken() {
    return true;
}

// Orca speaks the result line's notification each time it is shown, and
// reads a message box as the toolkit tells it the box became active.
void AnnounceSentence(QObject*, const QString&) {}

void AnnounceOpened(QWidget*) {}
