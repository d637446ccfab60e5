#include <fcntl.h>
#include <io.h>
#include <windows.h>
// windows.h first: the UI Automation header builds on it.
#include <uiautomationcore.h>

#include <QAccessible>
#include <QFont>
#include <QWidget>
#include <cstdio>

#include "Platform.h"

namespace {

// Wine has a face of each designed name, but wider ones that clip the
// captions, and no Times New Roman; the Linux fonts it finds through
// fontconfig have the designed metrics.
bool UnderWine() {
    static const bool wine = [] {
        const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return ntdll && GetProcAddress(ntdll, "wine_get_version");
    }();
    return wine;
}

// A stream with no handle of its own (a GUI program started from a console)
// goes to the console of the program that started this one.
void Reopen(DWORD handle, FILE* stream, const char* mode) {
    const HANDLE own = GetStdHandle(handle);
    if (own == nullptr || own == INVALID_HANDLE_VALUE) {
        if (!std::freopen("CONOUT$", mode, stream)) return;
    }
    // The texts end lines with \n, as on every other system; the C runtime
    // would make it \r\n in a file or a pipe.
    _setmode(_fileno(stream), _O_BINARY);
}

// The functions of the system's UI Automation that tell its clients of a
// window, looked up in the system folder's copy, as Qt looks up its own.
struct UiAutomation {
    using HostProviderFromHwnd = HRESULT(WINAPI*)(HWND, IRawElementProviderSimple**);
    using RaiseAutomationEvent = HRESULT(WINAPI*)(IRawElementProviderSimple*, EVENTID);
    using ClientsAreListening = BOOL(WINAPI*)();

    HostProviderFromHwnd hostProviderFromHwnd = nullptr;
    RaiseAutomationEvent raiseAutomationEvent = nullptr;
    ClientsAreListening clientsAreListening = nullptr;

    static const UiAutomation& instance() {
        static const UiAutomation uia = [] {
            UiAutomation found;
            if (const HMODULE core = LoadLibraryExW(L"uiautomationcore.dll", nullptr,
                                                    LOAD_LIBRARY_SEARCH_SYSTEM32)) {
                found.hostProviderFromHwnd = reinterpret_cast<HostProviderFromHwnd>(
                    reinterpret_cast<void*>(GetProcAddress(core, "UiaHostProviderFromHwnd")));
                found.raiseAutomationEvent = reinterpret_cast<RaiseAutomationEvent>(
                    reinterpret_cast<void*>(GetProcAddress(core, "UiaRaiseAutomationEvent")));
                found.clientsAreListening = reinterpret_cast<ClientsAreListening>(
                    reinterpret_cast<void*>(GetProcAddress(core, "UiaClientsAreListening")));
            }
            return found;
        }();
        return uia;
    }

    bool listened() const {
        return hostProviderFromHwnd && raiseAutomationEvent && clientsAreListening &&
               clientsAreListening();
    }
};

constexpr EVENTID kWindowOpenedEvent = 20016;  // UIA_Window_WindowOpenedEventId

}  // namespace

void ConnectStandardOutput() {
    AttachConsole(ATTACH_PARENT_PROCESS);
    Reopen(STD_OUTPUT_HANDLE, stdout, "w");
    Reopen(STD_ERROR_HANDLE, stderr, "w");
}

// No Wayland on Windows: the system draws the frames.
bool CompositorDecorates() {
    return true;
}

QStringList WindowFontFamilies() {
    if (UnderWine()) return {QStringLiteral("Carlito"), QStringLiteral("MS Sans Serif")};
    return {QStringLiteral("MS Sans Serif")};
}

void AddFontSubstitutions() {
    if (UnderWine())
        QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                                  QStringLiteral("Liberation Serif"));
}

// Qt's Windows plugin, placing the first new window of type Qt::Window, asks
// Direct3D for the graphics card (to keep OpenGL windows off the screen of
// the wrong card on some two-card machines); where Direct3D starts an OpenGL
// driver for that, as under Wine, the first window waits a fifth of a
// second for it.  The program draws nothing with OpenGL.  A dialog with the
// main window's hints gets the same native window: the same frame, system
// menu, icon and taskbar entry.
Qt::WindowType MainWindowCreationType() {
    return Qt::Dialog;
}

// Qt 6.4's UI Automation bridge passes no shown notification on, and makes
// the notification role a custom control.
bool ShownNotificationsSpoken() {
    return false;
}

// A value change carrying a text Qt raises as a notification
// (UiaRaiseNotificationEvent), which Narrator and NVDA speak wherever the
// focus is.
void AnnounceSentence(QObject* shownIn, const QString& sentence) {
    QAccessibleValueChangeEvent changed(shownIn, sentence);
    QAccessible::updateAccessibility(&changed);
}

// Qt 6.4 raises a window-opened event only for an element of the window
// role; a message box keeps the dialog's, by which screen readers read its
// text.  The event is raised for the box's system window instead, whose
// element UI Automation joins with Qt's.
void AnnounceOpened(QWidget* box) {
    const UiAutomation& uia = UiAutomation::instance();
    if (!uia.listened()) return;
    IRawElementProviderSimple* window = nullptr;
    if (FAILED(uia.hostProviderFromHwnd(reinterpret_cast<HWND>(box->winId()), &window)) || !window)
        return;
    uia.raiseAutomationEvent(window, kWindowOpenedEvent);
    window->Release();
}
