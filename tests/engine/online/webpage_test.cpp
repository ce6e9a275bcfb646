// The expansion's web page window without a browser component: the page's registry value, the
// HTML folder, the centred page area, the visibility test, and the page dialog handing a web
// address to the host's URL opener (recorded here) and nothing else.
#include <gtest/gtest.h>

#include <cstring>
#include <shellapi.h>
#include <string>
#include <vector>
#include <windows.h>
#include <winreg.h>

#include "online/webpage.h"
#include "ownerdraw/odpaint_stand_ins.h"
#include "winport/core/host.h"
#include "tests/engine/ownerdraw/dialog_opening.h"

#if TV2_EDITION_QM

namespace {

// Stands in for the machine around the web page window: the host's URL opener is replaced by one
// that notes the address here, and the page addresses come from registry values the cases write.
// The fixture installs the recorder in a copy of the host table, registers a template for the page
// dialog and undoes the host change afterwards. The last case has no fixture and does the same
// swap by hand. This list is shared, so it is cleared before each use.
std::vector<std::string> OpenedAddresses;

bool Record_Open(char const* address) {
    OpenedAddresses.push_back(address);
    // Returning true reports the address as opened, which ViewHTML passes on as its own result.
    return true;
}

// A failed assertion in here ends only this helper; the calling case goes on with the value unset.
void Set_Machine_Value(char const* key, char const* name, char const* value) {
    HKEY handle = nullptr;
    ASSERT_EQ(
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr),
        ERROR_SUCCESS);
    // The stored size counts the closing zero, as a REG_SZ value needs.
    ASSERT_EQ(RegSetValueExA(handle, name, 0, REG_SZ, reinterpret_cast<BYTE const*>(value),
                             DWORD(std::strlen(value) + 1)),
              ERROR_SUCCESS);
    RegCloseKey(handle);
}

char const* const URL_KEY = "Software\\Brennock\\Morvane\\URL";
char const* const HTML_KEY = "Software\\Brennock\\Morvane";

} // namespace

class WebPage : public ownerdraw_test::Opening {
protected:
    void SetUp() override {
        Opening::SetUp();
        saved_host = tv2port::host();
        // The copy keeps the host's other entries working, so only the URL opener differs during a
        // case.
        table = saved_host != nullptr ? *saved_host : tv2port::Host{};
        table.open_url = Record_Open;
        tv2port::set_host(&table);
        OpenedAddresses.clear();
        tv2test::TemplateLayout layout;
        layout.style = WS_VISIBLE;
        layout.cx = 500;
        layout.cy = 400;
        resources.dialogs[WEB_PAGE_DIALOG] = tv2test::write_template(layout);
    }
    void TearDown() override {
        // The old host goes back before the table is destroyed, because set_host was given the
        // table's address.
        tv2port::set_host(saved_host);
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, URL_KEY);
        Opening::TearDown();
    }
    tv2port::Host const* saved_host = nullptr;
    tv2port::Host table = {};
};

TEST_F(WebPage, ThePageAreaIsCentredInTheClientArea) {
    struct Case {
        RECT client;
        RECT page;
    };
    // The page is 800 by 600. In a 1024 by 768 client area the spare 224 and 168 are halved,
    // giving left 112 and top 84. A single spare pixel halves to 0.
    Case const cases[] = {
        {{0, 0, 1024, 768}, {112, 84, 912, 684}},
        {{0, 0, 801, 601}, {0, 0, 800, 600}},
        {{10, 20, 810, 620}, {10, 20, 810, 620}},
        // Narrower than the page: it reaches out on both sides, the half rounded toward zero.
        {{0, 0, 799, 599}, {0, 0, 800, 600}},
    };
    for (Case const& c : cases) {
        RECT const got = Web_Page_Rect(c.client);
        EXPECT_EQ(got.left, c.page.left) << c.client.right;
        EXPECT_EQ(got.top, c.page.top) << c.client.bottom;
        EXPECT_EQ(got.right, c.page.right);
        EXPECT_EQ(got.bottom, c.page.bottom);
    }
}

TEST_F(WebPage, WithoutAComponentThePageNameGetsAnX) {
    // The value under the plain name is a decoy: with no component, "News" must be looked up as
    // "NewsX".
    Set_Machine_Value(URL_KEY, "News", "https://wrong.example/");
    Set_Machine_Value(URL_KEY, "NewsX", "https://news.example/page");
    WebBrowser* const browser = Create_Web_Browser(nullptr, RECT{0, 0, 800, 600});
    EXPECT_EQ(browser->Browser, nullptr);
    char address[512];
    ASSERT_TRUE(browser->Get_Page_URL("News", address, sizeof address));
    EXPECT_STREQ(address, "https://news.example/page");
    EXPECT_FALSE(browser->Get_Page_URL("Missing", address, sizeof address));
    browser->Release();
}

TEST_F(WebPage, TheHtmlFolderEndsInABackslash) {
    WebBrowser browser;
    char folder[260];
    Set_Machine_Value(HTML_KEY, "HTMLPath", "C:\\Game\\html");
    ASSERT_TRUE(browser.Get_HTML_Path(folder, sizeof folder));
    EXPECT_STREQ(folder, "C:\\Game\\html\\");
    // A folder that already ends in a backslash must not get a second one.
    Set_Machine_Value(HTML_KEY, "HTMLPath", "C:\\Game\\web\\");
    ASSERT_TRUE(browser.Get_HTML_Path(folder, sizeof folder));
    EXPECT_STREQ(folder, "C:\\Game\\web\\");
}

TEST_F(WebPage, TheBrowserIsVisibleOnlyWithAComponent) {
    EXPECT_FALSE(Is_Web_Browser_Visible());
    WebBrowser* const browser = Create_Web_Browser(nullptr, RECT{0, 0, 800, 600});
    CurrentWebBrowser = browser;
    browser->Show();
    EXPECT_FALSE(browser->Visible);
    // Even with the flag forced on, the window does not count as visible, because the component is
    // also required.
    browser->Visible = true;
    EXPECT_FALSE(Is_Web_Browser_Visible());
    // The global is cleared first so that it does not point to a released browser. The count of 0
    // below shows that nothing else held a reference.
    CurrentWebBrowser = nullptr;
    EXPECT_EQ(browser->Release(), 0u);
}

TEST_F(WebPage, TheDialogHandsAWebAddressToTheHostAndClosesAtOnce) {
    // No page name: no dialog, nothing opened.
    Do_Web_Page_Dialog(nullptr);
    Do_Web_Page_Dialog("");
    // A page without an address: the dialog closes at once.
    Do_Web_Page_Dialog("Ladder");
    EXPECT_TRUE(OpenedAddresses.empty());
    // An address that is not a web address is not handed on.
    Set_Machine_Value(URL_KEY, "LocalX", "file:///etc/passwd");
    Do_Web_Page_Dialog("Local");
    EXPECT_TRUE(OpenedAddresses.empty());
    Set_Machine_Value(URL_KEY, "NewsX", "https://news.example/page");
    Do_Web_Page_Dialog("News");
    EXPECT_EQ(OpenedAddresses, std::vector<std::string>({"https://news.example/page"}));
    // The dialog leaves no current browser behind once it has closed.
    EXPECT_EQ(CurrentWebBrowser, nullptr);
    EXPECT_FALSE(Is_Web_Browser_Visible());
}

TEST(ShellOpen, OnlyWebAddressesReachTheHost) {
    tv2port::Host const* const saved = tv2port::host();
    tv2port::Host table = saved != nullptr ? *saved : tv2port::Host{};
    table.open_url = Record_Open;
    tv2port::set_host(&table);
    OpenedAddresses.clear();
    EXPECT_FALSE(ViewHTML(nullptr));
    EXPECT_FALSE(ViewHTML(""));
    // A bare host name is refused as well: the address has to start with a web scheme.
    EXPECT_FALSE(ViewHTML("news.example"));
    EXPECT_FALSE(ViewHTML("javascript:alert(1)"));
    EXPECT_TRUE(ViewHTML("http://a.example/"));
    // ShellExecute reports success with a value above 32. The "print" verb fails even for a web
    // address, and the list below shows that it never reached the host.
    EXPECT_LE(
        reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "print", "https://b.example/", nullptr, nullptr, 1)),
        32);
    EXPECT_EQ(OpenedAddresses, std::vector<std::string>({"http://a.example/"}));
    // The table is local to this case, so the old host has to be back before it ends.
    tv2port::set_host(saved);
}

#endif
