#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <QFont>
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
