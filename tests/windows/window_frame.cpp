// Prints where Windows has the visible top-level window whose title holds
// the given text: its window rectangle (the frame) and its client area, in
// screen pixels, "left top right bottom" each, on one line.  The tests read
// it under Wine, where the X window shows the client area only.
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

struct Search {
    const wchar_t* text;
    HWND found;
};

BOOL CALLBACK Look(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    wchar_t title[256];
    if (IsWindowVisible(window) && GetWindowTextW(window, title, 256) &&
        std::wcsstr(title, search->text)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 2;
    // The screen's own pixels, not those of a 96-dpi program.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    Search search{argv[1], nullptr};
    EnumWindows(Look, reinterpret_cast<LPARAM>(&search));
    if (!search.found) return 1;
    RECT frame;
    RECT client;
    POINT origin{0, 0};
    GetWindowRect(search.found, &frame);
    GetClientRect(search.found, &client);
    ClientToScreen(search.found, &origin);
    std::printf("%ld %ld %ld %ld %ld %ld %ld %ld\n", frame.left, frame.top, frame.right,
                frame.bottom, origin.x, origin.y, origin.x + client.right,
                origin.y + client.bottom);
    return 0;
}
