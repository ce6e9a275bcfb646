// The expansion's web page window: an embedded browser component when one is registered, else the
// page's address handed to the system's browser. No component is registered here.
#pragma once

#include <objbase.h>
#include <windows.h>

// Opens the address in the system's browser through the host; false for no address or when none
// can be opened.
bool ViewHTML(char const* address);

#if TV2_EDITION_QM

// The component's class and interfaces, values the game executable fixes.
struct WebBrowserClassIds {
    CLSID Browser;
    IID BrowserInterface;
    IID BrowserEvents;
};
extern WebBrowserClassIds const WebBrowserIds;

// The component's interface, by slot: release through IUnknown, then these.
struct INXLBrowser : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CreateView(HWND window, RECT const* rect) = 0;
    virtual HRESULT STDMETHODCALLTYPE DestroyView() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetEventSink(IUnknown* sink) = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveEventSink() = 0;
    virtual HRESULT STDMETHODCALLTYPE Show() = 0;
    virtual HRESULT STDMETHODCALLTYPE Hide() = 0;
    virtual HRESULT STDMETHODCALLTYPE Slot9() = 0;
    virtual HRESULT STDMETHODCALLTYPE Slot10() = 0;
    virtual HRESULT STDMETHODCALLTYPE Slot11() = 0;
    virtual HRESULT STDMETHODCALLTYPE Slot12() = 0;
    virtual HRESULT STDMETHODCALLTYPE Slot13() = 0;
    virtual HRESULT STDMETHODCALLTYPE Slot14() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetOption(int option, int value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Navigate(WCHAR const* address, int flags, WCHAR const* frame) = 0;

protected:
    ~INXLBrowser() = default;
};

struct INXLBrowserEvent : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE OnScriptQuit() = 0;
    virtual HRESULT STDMETHODCALLTYPE OnBeforeNavigate(WCHAR const* address, WCHAR const* frame) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnDocumentComplete(WCHAR const* address, BOOL top) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnDownloadBegin() = 0;
    virtual HRESULT STDMETHODCALLTYPE OnProgressChange(int progress, int maximum) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnDownloadComplete() = 0;
    virtual HRESULT STDMETHODCALLTYPE OnNavigateComplete(WCHAR const* address) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnStatusTextChange(WCHAR const* text) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnTitleChange(WCHAR const* text) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnNewWindow() = 0;
    virtual HRESULT STDMETHODCALLTYPE OnShowMessage(WCHAR const* text) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnFailedPageCertification(WCHAR const* address) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnErrorMsg(WCHAR const* text) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnRegisterLogin(WCHAR const* name, WCHAR const* password) = 0;

protected:
    ~INXLBrowserEvent() = default;
};

class WebBrowser : public INXLBrowserEvent {
public:
    enum { PAGE_LENGTH = 512, URL_LENGTH = 512, PATH_LENGTH = 260 };

    WebBrowser() = default;
    virtual ~WebBrowser();
    WebBrowser(WebBrowser const&) = delete;
    WebBrowser& operator=(WebBrowser const&) = delete;

    bool Init(HWND window, RECT const& rect);
    bool Show_Page(char const* page);
    bool Get_Page_URL(char const* page, char* buffer, int size) const;
    bool Get_HTML_Path(char* buffer, int size) const;
    void Show();
    void Hide();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE OnScriptQuit() override;
    HRESULT STDMETHODCALLTYPE OnBeforeNavigate(WCHAR const*, WCHAR const*) override { return 0; }
    HRESULT STDMETHODCALLTYPE OnDocumentComplete(WCHAR const* address, BOOL top) override;
    HRESULT STDMETHODCALLTYPE OnDownloadBegin() override { return 0; }
    HRESULT STDMETHODCALLTYPE OnProgressChange(int, int) override { return 0; }
    HRESULT STDMETHODCALLTYPE OnDownloadComplete() override { return 0; }
    HRESULT STDMETHODCALLTYPE OnNavigateComplete(WCHAR const*) override { return 0; }
    HRESULT STDMETHODCALLTYPE OnStatusTextChange(WCHAR const*) override { return 0; }
    HRESULT STDMETHODCALLTYPE OnTitleChange(WCHAR const*) override { return 0; }
    HRESULT STDMETHODCALLTYPE OnNewWindow() override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE OnShowMessage(WCHAR const*) override { return 0; }
    HRESULT STDMETHODCALLTYPE OnFailedPageCertification(WCHAR const* address) override;
    HRESULT STDMETHODCALLTYPE OnErrorMsg(WCHAR const*) override { return 0; }
    HRESULT STDMETHODCALLTYPE OnRegisterLogin(WCHAR const* name, WCHAR const* password) override;

    int References = 1;
    INXLBrowser* Browser = nullptr;
    WCHAR PageAddress[PAGE_LENGTH] = {};
    bool Visible = false;
    HWND Window = nullptr;
};

WebBrowser* Create_Web_Browser(HWND window, RECT const& rect);
// The 800 by 600 area centred in a dialog's client area.
RECT Web_Page_Rect(RECT const& client);
INT_PTR CALLBACK Web_Page_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Shows the named page (a registry value of the installation) in dialog 305 until its script quits.
void Do_Web_Page_Dialog(char const* page);
// The open page dialog's window; null when none is open.
extern WebBrowser* CurrentWebBrowser;
enum { WEB_PAGE_DIALOG = 305 };

#endif
