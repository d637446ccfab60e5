#include <dwmapi.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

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
