// What a screen reader does first: "uia-client TITLE" asks each shown window
// of that title for its UI Automation element (WM_GETOBJECT), after which
// the program serves UI Automation.  Exits with 1 when no such window is
// shown.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr LPARAM kRootObject = -25;  // UiaRootObjectId

std::vector<HWND> WindowsTitled(const std::wstring& title) {
    struct Search {
        std::wstring title;
        std::vector<HWND> found;
    } search{title, {}};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* search = reinterpret_cast<Search*>(data);
            wchar_t text[512] = {};
            GetWindowTextW(window, text, 512);
            if (IsWindowVisible(window) && search->title == text) search->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

int main() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (count != 2) {
        std::fprintf(stderr, "usage: uia-client TITLE\n");
        return 64;
    }
    const std::vector<HWND> windows = WindowsTitled(arguments[1]);
    for (HWND window : windows) {
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(window, WM_GETOBJECT, 0, kRootObject, SMTO_BLOCK, 10000, &answer);
    }
    return windows.empty() ? 1 : 0;
}
