#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWidget>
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
