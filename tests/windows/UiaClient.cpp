// A UI Automation client, as a screen reader starts: "uia-client ask TITLE"
// asks each shown window of that title for its element (WM_GETOBJECT), after
// which the program serves UI Automation; "uia-client read TITLE" reads the
// first such window's element through the system's UI Automation core and
// prints its CONTROL-TYPE, AUTOMATION-ID and NAME apart by tabs.  Exits with
// 1 when no such window is shown, 2 when the core cannot read it.
#include <windows.h>
// windows.h first: the UI Automation header builds on it.
#include <uiautomationcore.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr LPARAM kRootObject = -25;  // UiaRootObjectId
constexpr PROPERTYID kControlType = 30003, kName = 30005, kAutomationId = 30011;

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

void Ask(const std::vector<HWND>& windows) {
    for (HWND window : windows) {
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(window, WM_GETOBJECT, 0, kRootObject, SMTO_BLOCK, 10000, &answer);
    }
}

// The core's node functions (uiautomationcoreapi.h), which MinGW's headers
// leave out.
using Node = void*;
using NodeFromHandle = HRESULT(WINAPI*)(HWND, Node*);
using GetPropertyValue = HRESULT(WINAPI*)(Node, PROPERTYID, VARIANT*);
using NodeRelease = BOOL(WINAPI*)(Node);

std::string Utf8(const wchar_t* text, int length) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string utf8(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

int Read(HWND window) {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    const HMODULE core =
        LoadLibraryExW(L"uiautomationcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!core) return 2;
    const auto nodeFromHandle = reinterpret_cast<NodeFromHandle>(
        reinterpret_cast<void*>(GetProcAddress(core, "UiaNodeFromHandle")));
    const auto getPropertyValue = reinterpret_cast<GetPropertyValue>(
        reinterpret_cast<void*>(GetProcAddress(core, "UiaGetPropertyValue")));
    const auto nodeRelease = reinterpret_cast<NodeRelease>(
        reinterpret_cast<void*>(GetProcAddress(core, "UiaNodeRelease")));
    Node node = nullptr;
    if (!nodeFromHandle || !getPropertyValue || !nodeRelease ||
        FAILED(nodeFromHandle(window, &node)) || !node)
        return 2;
    std::string fields;
    for (const PROPERTYID id : {kControlType, kAutomationId, kName}) {
        VARIANT value;
        VariantInit(&value);
        if (FAILED(getPropertyValue(node, id, &value))) return 2;
        if (!fields.empty()) fields += '\t';
        if (value.vt == VT_I4) fields += std::to_string(value.lVal);
        if (value.vt == VT_BSTR) fields += Utf8(value.bstrVal, int(SysStringLen(value.bstrVal)));
        VariantClear(&value);
    }
    nodeRelease(node);
    std::printf("%s\n", fields.c_str());
    return 0;
}

}  // namespace

int main() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    const std::wstring mode = count == 3 ? arguments[1] : L"";
    if (mode != L"ask" && mode != L"read") {
        std::fprintf(stderr, "usage: uia-client ask|read TITLE\n");
        return 64;
    }
    const std::vector<HWND> windows = WindowsTitled(arguments[2]);
    if (windows.empty()) return 1;
    if (mode == L"read") return Read(windows.front());
    Ask(windows);
    return 0;
}
