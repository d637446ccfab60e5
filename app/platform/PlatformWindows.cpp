#include <dwmapi.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// windows.h first: the UI Automation header builds on it.
#include <uiautomationcore.h>

#include <QAccessible>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <QWindow>
#include <cstdio>

#include "Platform.h"

namespace {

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

// Taking Qt's Windows plugin down waits on no thread of its own.
void EndBeforeTeardown(int) {}

// No Wayland on Windows: the system draws the frames.
bool CompositorDecorates() {
    return true;
}

// "MS Sans Serif" is a raster face on Windows: Qt would take its 10-point
// size for 11 pixels, draw it blocky at any scale above 100 %, and find only
// the letters of the user's code page in it.  "Microsoft Sans Serif" is its
// TrueType form, in every Windows since 2000, with the Central European
// letters.  Where a system lacks it, Carlito has the nearest widths
// (fonts-crosextra-carlito, as Wine finds it through fontconfig), and Tahoma,
// which every Windows and Wine have, keeps every caption inside its control.
QStringList WindowFontFamilies() {
    return {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Carlito"),
            QStringLiteral("Tahoma")};
}

// Times New Roman's metric twin where the system has no Times New Roman.
void AddFontSubstitutions() {
    const QString times = QStringLiteral("Times New Roman");
    if (!QFontDatabase::isSmoothlyScalable(times))
        QFont::insertSubstitution(times, QStringLiteral("Liberation Serif"));
}

// Windows shows a window's big icon in the taskbar and Alt+Tab, its small
// one in the title bar; Qt gives a window its one icon for both.  The big
// one is made once and kept for the program's lifetime, as Windows does not
// copy it.
void SetTaskbarIcon(QWidget* window, const QIcon& icon) {
    static const HICON big = [&icon] {
        const QSize size(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
        return icon.pixmap(icon.actualSize(size), 1).toImage().toHICON();
    }();
    SendMessageW(reinterpret_cast<HWND>(window->winId()), WM_SETICON, ICON_BIG,
                 reinterpret_cast<LPARAM>(big));
}

// Qt 6.4 takes every framed window to have the invisible resize borders of
// Windows 10's resizable windows, and leaves them out of its frame: a
// window placed by that frame lands beside where it belongs wherever the
// borders differ.  The frame the user sees is the one the window manager
// (DWM) draws, or the window's rectangle where none answers.
QMargins VisibleFrameMargins(const QWindow* window) {
    const auto handle = reinterpret_cast<HWND>(window->winId());
    RECT frame;
    if (FAILED(DwmGetWindowAttribute(handle, DWMWA_EXTENDED_FRAME_BOUNDS, &frame, sizeof frame)) &&
        !GetWindowRect(handle, &frame))
        return window->frameMargins();
    RECT client;
    POINT origin{0, 0};
    if (!GetClientRect(handle, &client) || !ClientToScreen(handle, &origin))
        return window->frameMargins();
    const qreal ratio = window->devicePixelRatio();
    const auto logical = [ratio](LONG pixels) { return qRound(pixels / ratio); };
    return {logical(origin.x - frame.left), logical(origin.y - frame.top),
            logical(frame.right - origin.x - client.right),
            logical(frame.bottom - origin.y - client.bottom)};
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
