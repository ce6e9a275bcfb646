// The owner-drawn tab control on a prepared dialog, read back from the screen in 5-6-5: the tab
// size it sets, the body's frame below the tab row, the tabs drawn with the current one last, a
// tab whose text is refused showing "Title", and the reach of a tab to the left edge.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "files/ramfile.h"
#include "foundation/wstring.h"
#include "graphics/bitfont.h"
#include "graphics/bsurface.h"
#include "graphics/bittext.h"
#include "ownerdraw/odcontrol.h"
#include "ownerdraw/odmessages.h"
#include "ownerdraw/ownerdraw.h"
#include "ownerdraw/surfcache.h"
#include "tests/engine/ownerdraw/painted_dialog.h"
#include "tests/engine/ownerdraw/pixel_formats.h"
#include "tests/fixtures/font_files.h"
#include "winport/gdi32/gdi_testing.h"

namespace ownerdraw_test {
namespace {

constexpr int MARK = 0x0841;
// The white screen under the control dimmed by alpha 0: each channel times 255 >> 8.
constexpr int BACK = 0xF7DE;
// 0x00FFFF and 0x00AAAA as 5-6-5: red 0xAA >> 3 = 21, green 0xAA >> 2 = 42.
constexpr int CURRENT_TEXT = 0xFFE0;
constexpr int OTHER_TEXT = 0xAD40;

// Each piece in a colour of its own; the ends 4 x 12, so the tabs are 11 high.
struct Piece {
    char const* name;
    int width, height, colour;
};
constexpr Piece PIECES[] = {
    {"tab_tlu.pcx", 4, 12, 0x0011}, {"tab_tld.pcx", 4, 12, 0x0012}, {"tab_tru.pcx", 4, 12, 0x0013},
    {"tab_trd.pcx", 4, 12, 0x0014}, {"tab_tmu.pcx", 8, 12, 0x0015}, {"tab_tmd.pcx", 8, 12, 0x0016},
    {"tab_fml.pcx", 2, 2, 0x0021},  {"tab_fmr.pcx", 2, 2, 0x0022},  {"tab_ftm.pcx", 2, 2, 0x0023},
    {"tab_fbm.pcx", 2, 2, 0x0024},  {"tab_ftl.pcx", 2, 2, 0x0025},  {"tab_ftr.pcx", 2, 2, 0x0026},
    {"tab_fbl.pcx", 2, 2, 0x0027},  {"tab_fbr.pcx", 2, 2, 0x0028},
};
int Colour(char const* name) {
    for (Piece const& p : PIECES)
        if (std::string(p.name) == name) return p.colour;
    return -1;
}

// Solid glyphs three rows high, each advancing one more: A 3, B 6, T 5, e 4, i 1, l 2, t 3.
std::unique_ptr<BitFont> Tab_Font() {
    std::vector<fixtures::FontGlyph> glyphs;
    for (int w : {3, 6, 5, 4, 1, 2, 3}) {
        std::string const row(size_t(w), '#');
        glyphs.push_back({w, {row, row, row}});
    }
    std::vector<uint8_t> bytes = fixtures::font_file_ranged(
        fixtures::FontShape{},
        {{0, 'A', 'B'}, {2, 'T', 'T'}, {3, 'e', 'e'}, {4, 'i', 'i'}, {5, 'l', 'l'}, {6, 't', 't'}}, glyphs);
    auto font = std::make_unique<BitFont>(nullptr);
    RAMFileClass file(bytes.data(), int(bytes.size()));
    EXPECT_TRUE(font->Load(file));
    return font;
}

// Between the test and the standard tab control: records the tabs whose texts are fetched,
// refuses the texts of `Refused`, and answers `Place` for every tab rectangle when it is set.
WNDPROC Standard = nullptr;
std::vector<int> Fetched;
int Refused = -1;
RECT const* Place = nullptr;

LRESULT CALLBACK Tab_Spy(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == TCM_GETITEMA) {
        Fetched.push_back(int(wparam));
        if (int(wparam) == Refused) return FALSE;
    }
    if (message == TCM_GETITEMRECT && Place != nullptr) {
        *reinterpret_cast<RECT*>(lparam) = *Place;
        return TRUE;
    }
    return CallWindowProcA(Standard, window, message, wparam, lparam);
}

class Tabs : public Painted {
protected:
    void SetUp() override {
        Painted::SetUp();
        odtest::Use_565();
        Fetched.clear();
        Refused = -1;
        Place = nullptr;
        shown.Fill(0xFFFF);
        saved_visible = VisibleSurface;
        VisibleSurface = &shown;
        saved_font = BitFont::Instance;
        saved_printer = BitText::Instance;
        // The printer makes a font of its own, which goes at once.
        printer = new BitText;
        Release_Font(BitFont::Instance);
        font = Tab_Font();
        BitFont::Instance = font.get();
        BitText::Instance = printer;
        for (Piece const& p : PIECES) {
            SurfaceCacheEntry entry{};
            entry.surface = new BSurface(p.width, p.height, 2);
            entry.surface->Fill(p.colour);
            SurfaceCache.Remove(p.name);
            SurfaceCache.Cache.add(Wstring(p.name), entry);
        }
        tv2test::TemplateLayout layout;
        layout.style = WS_VISIBLE;
        layout.cx = 400;
        layout.cy = 200;
        layout.items = {Item(500, 0, "SysTabControl32", CHILD)};
        resources.dialogs[923] = tv2test::write_template(layout);
        dialog = Open(923);
        ASSERT_NE(dialog, nullptr);
        tabs = GetDlgItem(dialog, 500);
        ASSERT_NE(tabs, nullptr);
        MoveWindow(tabs, 20, 20, 300, 100, FALSE);
        Standard = OwnerDraw::Find_Original_Proc(tabs);
        ASSERT_NE(Standard, nullptr);
        OwnerDraw::DialogProcs.updateValue(tabs, &Tab_Spy);
        Pump();
    }
    void TearDown() override {
        VisibleSurface = saved_visible;
        for (Piece const& p : PIECES) SurfaceCache.Remove(p.name);
        Painted::TearDown();
        // The printer takes the shown font with it: this one is the suite's own.
        BitFont::Instance = nullptr;
        delete printer;
        BitFont::Instance = saved_font;
        BitText::Instance = saved_printer;
    }
    void Add(char const* text) {
        std::string copy = text;
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = copy.data();
        SendMessageA(tabs, TCM_INSERTITEMA, 99, LPARAM(&item));
    }
    void Repaint() {
        AlternateSurface->Fill(MARK);
        Fetched.clear();
        InvalidateRect(tabs, nullptr, FALSE);
        Pump();
    }
    TRect<int> Control() { return OwnerDraw::Control_Screen_Rect(tabs); }
    int At(int x, int y) { return AlternateSurface->Get_Pixel({x, y}); }
    // The lengths of the runs of `colour` along the first row of the span that holds it.
    std::vector<int> Runs(int colour, int left, int right, int top, int bottom) {
        for (int y = top; y < bottom; ++y) {
            std::vector<int> runs;
            int run = 0;
            for (int x = left; x <= right; ++x) {
                if (x < right && At(x, y) == colour) {
                    ++run;
                } else if (run > 0) {
                    runs.push_back(run);
                    run = 0;
                }
            }
            if (!runs.empty()) return runs;
        }
        return {};
    }

    BSurface shown{800, 600, 2};
    Surface* saved_visible = nullptr;
    std::unique_ptr<BitFont> font;
    BitFont* saved_font = nullptr;
    BitText* printer = nullptr;
    BitText* saved_printer = nullptr;
    HWND dialog = nullptr;
    HWND tabs = nullptr;
};

TEST_F(Tabs, TheyAreAsWideAsTheGameSetsAndOneLessThanTheEndPieceHigh) {
    Add("A");
    RECT r{};
    ASSERT_TRUE(SendMessageA(tabs, TCM_GETITEMRECT, 0, LPARAM(&r)));
    EXPECT_EQ(r.right - r.left, 89);
    EXPECT_EQ(r.bottom - r.top, 11);
}

TEST_F(Tabs, TheCurrentTabIsDrawnLastOverTheBodysFrame) {
    Add("A");
    Add("B");
    Add("AB");
    SendMessageA(tabs, TCM_SETCURSEL, 1, 0);
    Repaint();
    EXPECT_EQ(Fetched, (std::vector<int>{2, 0, 1}));
    TRect<int> const c = Control();
    // The standard control's tabs start 2 in and 2 down: tab 0 reaches to the edge (2 pixels),
    // tab 1 (91..180) and tab 2 (180..269) 6 to the left of their places.
    EXPECT_EQ(At(c.X, c.Y + 3), Colour("tab_tld.pcx"));
    EXPECT_EQ(At(c.X + 40, c.Y + 3), Colour("tab_tmd.pcx"));
    EXPECT_EQ(At(c.X + 130, c.Y + 3), Colour("tab_tmu.pcx"));
    EXPECT_EQ(At(c.X + 176, c.Y + 3), Colour("tab_tru.pcx"));
    EXPECT_EQ(At(c.X + 220, c.Y + 3), Colour("tab_tmd.pcx"));
    // Where tab 0's right end and the current tab's left end meet (85..90), the current one lies on
    // top; it covers tab 2's left end (174..177) whole, and its own right end ends at 179.
    EXPECT_EQ(At(c.X + 87, c.Y + 3), Colour("tab_tlu.pcx"));
    EXPECT_EQ(At(c.X + 179, c.Y + 3), Colour("tab_tru.pcx"));
    EXPECT_EQ(At(c.X + 180, c.Y + 3), Colour("tab_tmd.pcx"));
    EXPECT_EQ(At(c.X + 290, c.Y + 3), MARK);
    // Texts: the current one in the primary colour, the others in the other tabs' colour.
    EXPECT_EQ(Runs(CURRENT_TEXT, c.X + 85, c.X + 180, c.Y, c.Y + 30), (std::vector<int>{6}));
    EXPECT_EQ(Runs(OTHER_TEXT, c.X, c.X + 85, c.Y, c.Y + 30), (std::vector<int>{3}));
    EXPECT_EQ(Runs(OTHER_TEXT, c.X + 180, c.X + 269, c.Y, c.Y + 30), (std::vector<int>{3, 6}));

    // The body starts 11 + 3 below the control's top: corners, edges and the dimmed back inside.
    int const top = c.Y + 14, bottom = c.Y + c.Height - 1, right = c.X + c.Width - 1;
    EXPECT_EQ(At(c.X, top), Colour("tab_ftl.pcx"));
    EXPECT_EQ(At(right, top), Colour("tab_ftr.pcx"));
    EXPECT_EQ(At(c.X, bottom), Colour("tab_fbl.pcx"));
    EXPECT_EQ(At(right, bottom), Colour("tab_fbr.pcx"));
    EXPECT_EQ(At(c.X, top + 40), Colour("tab_fml.pcx"));
    EXPECT_EQ(At(right, top + 40), Colour("tab_fmr.pcx"));
    EXPECT_EQ(At(c.X + 150, top), Colour("tab_ftm.pcx"));
    EXPECT_EQ(At(c.X + 150, bottom), Colour("tab_fbm.pcx"));
    EXPECT_EQ(At(c.X + 150, top + 40), BACK);
    EXPECT_EQ(At(c.X + 150, top - 1), MARK);
    EXPECT_EQ(At(c.X + 150, bottom + 1), MARK);
}

TEST_F(Tabs, ATabWhoseTextIsRefusedShowsTitle) {
    Add("A");
    Add("B");
    SendMessageA(tabs, TCM_SETCURSEL, 1, 0);
    Refused = 0;
    Repaint();
    TRect<int> const c = Control();
    // T 5, i 1, t 3, l 2, e 4, a pixel apart.
    EXPECT_EQ(Runs(OTHER_TEXT, c.X, c.X + 85, c.Y, c.Y + 30), (std::vector<int>{5, 1, 3, 2, 4}));
    EXPECT_EQ(Runs(CURRENT_TEXT, c.X + 85, c.X + 180, c.Y, c.Y + 30), (std::vector<int>{6}));
}

TEST_F(Tabs, ATabReachesUpTo6PixelsLeftButNotPastTheEdge) {
    Add("A");
    struct Case {
        int left, drawn_from;
    };
    for (Case const& k : {Case{0, 0}, Case{3, 0}, Case{6, 0}, Case{10, 4}, Case{40, 34}}) {
        RECT const place{k.left, 2, k.left + 60, 13};
        Place = &place;
        Repaint();
        TRect<int> const c = Control();
        // Tab 0 is the current one.
        EXPECT_EQ(At(c.X + k.drawn_from, c.Y + 3), Colour("tab_tlu.pcx")) << k.left;
        if (k.drawn_from > 0) {
            EXPECT_EQ(At(c.X + k.drawn_from - 1, c.Y + 3), MARK) << k.left;
        }
        EXPECT_EQ(At(c.X + k.left + 59, c.Y + 3), Colour("tab_tru.pcx")) << k.left;
        EXPECT_EQ(At(c.X + k.left + 60, c.Y + 3), MARK) << k.left;
    }
}

// The classes the layer does not draw print their entry fields in its text colour, transparently.
TEST_F(Tabs, UndrawnClassesLetTheirFieldsPrintTransparently) {
    namespace gdi = tv2port::gdi_testing;
    HDC const dc = GetDC(dialog);
    gdi::record_calls(true);
    LRESULT const brush = OwnerDraw::SysListViewHandler(tabs, 0x133 /* WM_CTLCOLOREDIT */, WPARAM(dc), 0);
    std::vector<gdi::Call> const calls = gdi::calls();
    gdi::record_calls(false);
    ReleaseDC(dialog, dc);
    EXPECT_EQ(brush, LRESULT(GetStockObject(NULL_BRUSH)));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, gdi::Call::text_colour);
    EXPECT_EQ(calls[0].colour, COLORREF(0x00FFFF));
    EXPECT_EQ(calls[1].kind, gdi::Call::background_mode);
    EXPECT_EQ(calls[1].colour, COLORREF(TRANSPARENT));
}

} // namespace
} // namespace ownerdraw_test
