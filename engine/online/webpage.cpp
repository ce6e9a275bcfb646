// The expansion's web page window and the hand-off of an address to the system's browser.
#include "online/webpage.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <shellapi.h>
#include <winreg.h>

#include "com/com.h"
#include "frontend/ownerdraw.h"
#include "ownerdraw/dialogs.h"
#include "game/gametime.h"
#include "online/ventralis.h"
#include "ownerdraw/layout.h"

// Opens web pages in the system's browser or, in the QM edition, in a browser component inside a
// dialog. Do_Web_Page_Dialog makes the dialog and a WebBrowser, whose Show_Page reads the address
// from the registry, stores it in PageAddress and loads a local frame page; OnDocumentComplete
// then loads the stored address into that page's frame. OnScriptQuit ends the dialog's loop
// through a flag kept by window. Without the component, Show_Page passes the address to ViewHTML,
// which refuses null or empty text and takes a ShellExecuteA result above 32 as success.
bool ViewHTML(char const* address) {
    if (address == nullptr || address[0] == '\0') return false;
    HINSTANCE const result = ShellExecuteA(nullptr, "open", address, nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

#if TV2_EDITION_QM

WebBrowserClassIds const WebBrowserIds = {
    {0x6C1F3A01, 0x2B7E, 0x4D11, {0x9A, 0x51, 0x3E, 0x20, 0x7D, 0x44, 0x10, 0x01}},
    {0x6C1F3A02, 0x2B7E, 0x4D11, {0x9A, 0x51, 0x3E, 0x20, 0x7D, 0x44, 0x10, 0x02}},
    {0x6C1F3A03, 0x2B7E, 0x4D11, {0x9A, 0x51, 0x3E, 0x20, 0x7D, 0x44, 0x10, 0x03}},
};

// Set by Do_Web_Page_Dialog while its browser lives. It holds no reference of its own.
WebBrowser* CurrentWebBrowser = nullptr;

namespace {

char const* const URL_KEY = "Software\\Brennock\\Morvane\\URL";
char const* const HTML_KEY = "Software\\Brennock\\Morvane";
// The frame name the component's frame page loads the stored address into.
WCHAR const WEB_TARGET_FRAME[] = u"NXLContent";

bool Read_Machine_Value(char const* key, char const* name, char* buffer, int size) {
    if (buffer == nullptr || size < 1) return false;
    buffer[0] = '\0';
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
    DWORD type = 0;
    // One byte is held back for the terminator, since registry text need not be stored with one. A
    // value too long for the rest makes the query fail, so the caller gets false and empty text,
    // not a shortened address.
    DWORD length = DWORD(size - 1);
    LSTATUS const status =
        RegQueryValueExA(handle, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &length);
    RegCloseKey(handle);
    if (status != ERROR_SUCCESS) {
        buffer[0] = '\0';
        return false;
    }
    buffer[length < DWORD(size) ? length : DWORD(size - 1)] = '\0';
    return true;
}

void Widen(char const* text, WCHAR* out, int size) {
    int i = 0;
    // The step through unsigned char matters for bytes above 127: 0xE9 becomes 0x00E9, where a
    // signed char would give 0xFFE9. Text that does not fit is cut, and the result is always
    // terminated.
    for (; text[i] != '\0' && i + 1 < size; i++) out[i] = WCHAR((unsigned char)text[i]);
    out[i] = 0;
}

// Null gives empty text, and a character from 0x100 up, which has no single byte here, becomes
// '?'.
void Narrow(WCHAR const* text, char* out, int size) {
    int i = 0;
    for (; text != nullptr && text[i] != 0 && i + 1 < size; i++)
        out[i] = text[i] < 0x100 ? char(text[i]) : '?';
    out[i] = '\0';
}

// The page dialogs' done flags, by window.
std::map<HWND, bool*>& Web_Page_Done() {
    // Links a window to the flag on the stack of the Do_Web_Page_Dialog call that waits on it, so
    // an entry must go before that call returns.
    static std::map<HWND, bool*> done;
    return done;
}

} // namespace

WebBrowser::~WebBrowser() {
    if (Browser == nullptr) return;
    // The component was given a pointer to this object, so it is detached first, while the object
    // still exists; the last step gives back the reference from CoCreateInstance.
    Browser->RemoveEventSink();
    Browser->DestroyView();
    Browser->Release();
    Browser = nullptr;
}

bool WebBrowser::Init(HWND window, RECT const& rect) {
    Window = window;
    void* made = nullptr;
    if (CoCreateInstance(WebBrowserIds.Browser, nullptr, CLSCTX_INPROC_SERVER, WebBrowserIds.BrowserInterface,
                         &made) == S_OK &&
        made != nullptr) {
        Browser = static_cast<INXLBrowser*>(made);
        Browser->SetEventSink(this);
        Browser->CreateView(window, &rect);
        Browser->SetOption(1, 1);
    }
    // True without the component as well. Browser is what tells the two cases apart, and the other
    // methods test it.
    return true;
}

bool WebBrowser::Get_Page_URL(char const* page, char* buffer, int size) const {
    if (page == nullptr) return false;
    char name[PAGE_LENGTH];
    // Without the component another registry value is read, the page's name with an X added: page
    // "News" is looked up as "NewsX".
    std::snprintf(name, sizeof name, Browser == nullptr ? "%sX" : "%s", page);
    return Read_Machine_Value(URL_KEY, name, buffer, size);
}

bool WebBrowser::Get_HTML_Path(char* buffer, int size) const {
    if (!Read_Machine_Value(HTML_KEY, "HTMLPath", buffer, size)) return false;
    size_t const n = std::strlen(buffer);
    // The file names are appended directly to the folder, so it should end in a backslash. The
    // test leaves room for that and the terminator: with size 8 a text of 6 characters can still
    // be extended.
    if ((n == 0 || buffer[n - 1] != '\\') && int(n) + 1 < size) {
        buffer[n] = '\\';
        buffer[n + 1] = '\0';
    }
    return true;
}

bool WebBrowser::Show_Page(char const* page) {
    char address[URL_LENGTH];
    if (!Get_Page_URL(page, address, sizeof address)) return false;
    if (Browser == nullptr) return ViewHTML(address);
    // Must be stored before Navigate below, because OnDocumentComplete reads it once the frame
    // page has loaded.
    Widen(address, PageAddress, PAGE_LENGTH);
    char folder[PATH_LENGTH];
    if (!Get_HTML_Path(folder, sizeof folder)) return false;
    // The 16 extra bytes take the file name: "frame.htm" needs 10 with its terminator and
    // "BadPage.htm" 12.
    char frame[PATH_LENGTH + 16];
    std::snprintf(frame, sizeof frame, "%sframe.htm", folder);
    WCHAR wide[PATH_LENGTH + 16];
    Widen(frame, wide, PATH_LENGTH + 16);
    if (Browser->Navigate(wide, 0, nullptr) != S_OK) return false;
    Show();
    return true;
}

void WebBrowser::Show() {
    if (Browser == nullptr) return;
    Browser->Show();
    Visible = true;
}

void WebBrowser::Hide() {
    if (Browser == nullptr) return;
    Browser->Hide();
    Visible = false;
}

HRESULT WebBrowser::QueryInterface(REFIID id, void** object) {
    if (object == nullptr) return E_POINTER;
    if (id == IID_IUnknown || id == WebBrowserIds.BrowserEvents) {
        *object = static_cast<INXLBrowserEvent*>(this);
        // The pointer handed out counts as a reference, which the receiver gives back with
        // Release.
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG WebBrowser::AddRef() {
    return ULONG(++References);
}

ULONG WebBrowser::Release() {
    // Kept in a local because the object, and References with it, is gone after the delete.
    int const left = --References;
    if (left == 0) delete this;
    return ULONG(left);
}

HRESULT WebBrowser::OnScriptQuit() {
    auto const found = Web_Page_Done().find(Window);
    // The window may have no entry, for a browser made outside the dialog or after WM_DESTROY; the
    // call then has no effect.
    if (found != Web_Page_Done().end() && found->second != nullptr) *found->second = true;
    return 0;
}

HRESULT WebBrowser::OnDocumentComplete(WCHAR const*, BOOL top) {
    // Only a completion marked top leads on to the stored address. Without that test the load into
    // the frame could set off the same load again.
    if (top && Browser != nullptr) Browser->Navigate(PageAddress, 0, WEB_TARGET_FRAME);
    return 0;
}

HRESULT WebBrowser::OnFailedPageCertification(WCHAR const*) {
    char folder[PATH_LENGTH];
    if (!Get_HTML_Path(folder, sizeof folder)) return 0;
    char path[PATH_LENGTH + 16];
    std::snprintf(path, sizeof path, "%sBadPage.htm", folder);
    // Replaces the refused address, so when the frame page has loaded again OnDocumentComplete
    // fills it with the local page instead.
    Widen(path, PageAddress, PAGE_LENGTH);
    std::snprintf(path, sizeof path, "%sframe.htm", folder);
    WCHAR wide[PATH_LENGTH + 16];
    Widen(path, wide, PATH_LENGTH + 16);
    if (Browser != nullptr) Browser->Navigate(wide, 0, nullptr);
    return 0;
}

// The name the registration page reports is kept for this run only; the online client's persona
// lookup and login store are not part of this program, and the password is not kept at all.
HRESULT WebBrowser::OnRegisterLogin(WCHAR const* name, WCHAR const* password) {
    (void)password;
    char narrow_name[64];
    Narrow(name, narrow_name, sizeof narrow_name);
    std::fprintf(stderr, "online: the registration's login is kept for this run only\n");
    g_NickName = narrow_name;
    return 0;
}

// The caller ends its use with Release, not delete.
WebBrowser* Create_Web_Browser(HWND window, RECT const& rect) {
    WebBrowser* const browser = new WebBrowser;
    browser->Init(window, rect);
    return browser;
}

RECT Web_Page_Rect(RECT const& client) {
    // Centres an 800 by 600 area: a client of 1024 by 768 gives left 112 and top 84. In a smaller
    // client the offsets turn negative, -80 at a width of 640, and the edges are cut off evenly.
    int const left = client.left + (client.right - client.left - 800) / 2;
    int const top = client.top + (client.bottom - client.top - 600) / 2;
    return RECT{left, top, left + 800, top + 600};
}

INT_PTR CALLBACK Web_Page_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // The shared handler goes first, and a message it answers with non-zero never reaches the two
    // cases below.
    INT_PTR const handled = OwnerDraw::Default_Dialog_Proc(window, message, wparam, lparam);
    if (handled != 0) return handled;
    if (message == WM_INITDIALOG) Resize_Dialog_To_Screen(window, POINT{800, 600});
    if (message == WM_DESTROY) Web_Page_Done().erase(window);
    return 0;
}

void Do_Web_Page_Dialog(char const* page) {
    if (page == nullptr || page[0] == '\0') return;
    HWND const dialog = OwnerDraw::Begin_Dialog(WEB_PAGE_DIALOG, Web_Page_Dialog_Proc, 0);
    if (dialog == nullptr) return;
    bool done = false;
    // Registered before the browser exists, so that a quit from the page's script finds the flag
    // at any time.
    Web_Page_Done()[dialog] = &done;
    OwnerDraw::Set_Control_Disabled(dialog, true);
    OwnerDraw::Display_Dialog(dialog);
    RECT client = {};
    GetClientRect(dialog, &client);
    WebBrowser* const browser = Create_Web_Browser(dialog, Web_Page_Rect(client));
    CurrentWebBrowser = browser;
    // A page handed to the system's browser leaves nothing here to wait for: only the component's
    // script could end the loop.
    if (browser->Show_Page(page) && browser->Browser != nullptr) {
        // Ends when the page's script quits, which sets done through OnScriptQuit, or when the
        // message handler returns true.
        while (!done && !OwnerDraw::Dialog_Message_Handler()) {
        }
    }
    // Before End_Dialog, because the component's view was created inside this dialog's window and
    // the WebBrowser destructor takes it down.
    browser->Release();
    CurrentWebBrowser = nullptr;
    // The entry points at the local flag, so it is removed here without relying on WM_DESTROY to
    // come in time.
    Web_Page_Done().erase(dialog);
    OwnerDraw::End_Dialog(dialog);
}

// False as well when the page went to the system's browser, since there is no component then.
bool Is_Web_Browser_Visible() {
    return CurrentWebBrowser != nullptr && CurrentWebBrowser->Browser != nullptr &&
           CurrentWebBrowser->Visible;
}

#endif
