// A stand-in for the system's UI Automation core (uiautomationcore.dll) in
// the program's process under Wine, which records what the program hands
// to screen readers.  It exports what Qt and the program look up, as
// Windows 10 has them, the notification event included, which Wine's own
// core lacks.
//
// Each record is a line in the UTF-8 file named by LEDOVAR_UIA_RECORD, its
// fields apart by tabs:
//   notification KIND PROCESSING CONTROL-TYPE NAME TEXT
//   event ID CONTROL-TYPE NAME IS-DIALOG, then the element's tree
//   property ID CONTROL-TYPE NAME NEW-VALUE
//   tree TITLE, when a client asks a window for its element, then its tree
// where a tree is a line "element DEPTH CONTROL-TYPE AUTOMATION-ID NAME"
// for each element, depth first, and a line "end".
#include <windows.h>
// windows.h first: the UI Automation header builds on it.
#include <uiautomationcore.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

constexpr PROPERTYID kControlType = 30003;   // UIA_ControlTypePropertyId
constexpr PROPERTYID kName = 30005;          // UIA_NamePropertyId
constexpr PROPERTYID kAutomationId = 30011;  // UIA_AutomationIdPropertyId
constexpr PROPERTYID kIsDialog = 30174;      // UIA_IsDialogPropertyId
constexpr LPARAM kRootObject = -25;          // UiaRootObjectId

std::string Utf8(const wchar_t* text, int length = -1) {
    if (!text) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string utf8(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), size, nullptr, nullptr);
    if (length < 0 && !utf8.empty()) utf8.pop_back();  // the terminating NUL
    // A field holds no tab or line break of its own.
    for (char& c : utf8)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return utf8;
}

void Record(const std::string& line) {
    const char* path = std::getenv("LEDOVAR_UIA_RECORD");
    if (!path) return;
    if (FILE* file = std::fopen(path, "ab")) {
        std::fputs((line + "\n").c_str(), file);
        std::fclose(file);
    }
}

std::string Property(IRawElementProviderSimple* element, PROPERTYID id) {
    VARIANT value;
    VariantInit(&value);
    if (FAILED(element->GetPropertyValue(id, &value))) return "?";
    std::string text;
    switch (value.vt) {
        case VT_BSTR:
            text = Utf8(value.bstrVal, int(SysStringLen(value.bstrVal)));
            break;
        case VT_I4:
            text = std::to_string(value.lVal);
            break;
        case VT_BOOL:
            text = value.boolVal ? "true" : "false";
            break;
        default:
            break;
    }
    VariantClear(&value);
    return text;
}

std::string Described(IRawElementProviderSimple* element) {
    return Property(element, kControlType) + "\t" + Property(element, kName);
}

void RecordTree(IRawElementProviderSimple* element, int depth = 0) {
    Record("element\t" + std::to_string(depth) + "\t" + Property(element, kControlType) + "\t" +
           Property(element, kAutomationId) + "\t" + Property(element, kName));
    IRawElementProviderFragment* fragment = nullptr;
    if (FAILED(element->QueryInterface(IID_IRawElementProviderFragment,
                                       reinterpret_cast<void**>(&fragment))))
        return;
    IRawElementProviderFragment* child = nullptr;
    fragment->Navigate(NavigateDirection_FirstChild, &child);
    fragment->Release();
    while (child) {
        IRawElementProviderSimple* simple = nullptr;
        if (SUCCEEDED(child->QueryInterface(IID_IRawElementProviderSimple,
                                            reinterpret_cast<void**>(&simple)))) {
            RecordTree(simple, depth + 1);
            simple->Release();
        }
        IRawElementProviderFragment* next = nullptr;
        child->Navigate(NavigateDirection_NextSibling, &next);
        child->Release();
        child = next;
    }
}

// A system window's own provider, which the real core joins with the
// program's element for that window: here only the window it stands for.
class HostProvider : public IRawElementProviderSimple {
public:
    static std::set<IRawElementProviderSimple*>& all() {
        static std::set<IRawElementProviderSimple*> hosts;
        return hosts;
    }

    explicit HostProvider(HWND window) : window_(window) { all().insert(this); }
    virtual ~HostProvider() { all().erase(this); }
    HWND window() const { return window_; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (id == IID_IUnknown || id == IID_IRawElementProviderSimple) {
            *object = static_cast<IRawElementProviderSimple*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (!left) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* options) override {
        *options = ProviderOptions_ServerSideProvider;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID, IUnknown** pattern) override {
        *pattern = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID, VARIANT* value) override {
        VariantInit(value);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE
    get_HostRawElementProvider(IRawElementProviderSimple** host) override {
        *host = nullptr;
        return S_OK;
    }

private:
    HWND window_;
    ULONG references_ = 1;
};

// While a window is asked for its element on behalf of an event, the
// element it answers with.
bool asking = false;
IRawElementProviderSimple* answer = nullptr;

std::string WindowTitle(HWND window) {
    wchar_t title[512] = {};
    GetWindowTextW(window, title, 512);
    return Utf8(title);
}

}  // namespace

extern "C" {

__declspec(dllexport) BOOL WINAPI UiaClientsAreListening() {
    return TRUE;
}

__declspec(dllexport) LRESULT WINAPI
    UiaReturnRawElementProvider(HWND window, WPARAM, LPARAM object,
                                IRawElementProviderSimple* element) {
    if (asking) {
        if (element) element->AddRef();
        answer = element;
    } else if (object == kRootObject && element) {
        Record("tree\t" + WindowTitle(window));
        RecordTree(element);
        Record("end");
    }
    return 0;
}

__declspec(dllexport) HRESULT WINAPI
    UiaHostProviderFromHwnd(HWND window, IRawElementProviderSimple** host) {
    if (!window || !host) return E_INVALIDARG;
    *host = new HostProvider(window);
    return S_OK;
}

__declspec(dllexport) HRESULT WINAPI
    UiaRaiseAutomationEvent(IRawElementProviderSimple* element, EVENTID id) {
    if (!element) return E_INVALIDARG;
    IRawElementProviderSimple* described = element;
    if (HostProvider::all().count(element)) {
        // The element of a system window is the one the program answers
        // a client with.
        asking = true;
        answer = nullptr;
        SendMessageW(static_cast<HostProvider*>(element)->window(), WM_GETOBJECT, 0, kRootObject);
        asking = false;
        if (!answer) {
            Record("event\t" + std::to_string(id) + "\t?\t?\t?");
            return S_OK;
        }
        described = answer;
    }
    Record("event\t" + std::to_string(id) + "\t" + Described(described) + "\t" +
           Property(described, kIsDialog));
    RecordTree(described);
    Record("end");
    if (described != element) described->Release();
    return S_OK;
}

__declspec(dllexport) HRESULT WINAPI
    UiaRaiseAutomationPropertyChangedEvent(IRawElementProviderSimple* element, PROPERTYID id,
                                           VARIANT, VARIANT newValue) {
    if (!element) return E_INVALIDARG;
    const std::string value =
        newValue.vt == VT_BSTR ? Utf8(newValue.bstrVal, int(SysStringLen(newValue.bstrVal))) : "";
    Record("property\t" + std::to_string(id) + "\t" + Described(element) + "\t" + value);
    return S_OK;
}

__declspec(dllexport) HRESULT WINAPI
    UiaRaiseNotificationEvent(IRawElementProviderSimple* element, int kind, int processing,
                              BSTR text, BSTR) {
    if (!element) return E_INVALIDARG;
    Record("notification\t" + std::to_string(kind) + "\t" + std::to_string(processing) + "\t" +
           Described(element) + "\t" + Utf8(text, int(SysStringLen(text))));
    return S_OK;
}

}  // extern "C"
