// A test program for the owner-drawn dialog controls in a real window: a dialog from a template
// of a generated game executable with an entry field, a push button, two radio buttons, a check
// box, a group box, a typed caption, a slider, a progress bar and three tabs, prepared and painted
// by the layer over generated art. The X tools type "abc" into the field, click the check box and
// drag the slider's thumb; after each step the window is shot. Prints the cells' rectangles, each
// shot's path and what the controls hold, and writes what the screen surface held at each shot.
#include <cstdio>
#include <string>
#include <utility>

#include "foundation/wstring.h"
#include "graphics/bsurface.h"
#include "ownerdraw/odmessages.h"
#include "ownerdraw/ownerdraw.h"
#include "ownerdraw/surfcache.h"
#include "tests/engine/ownerdraw/controls_window.h"
#include "tests/engine/ownerdraw/window_program.h"

namespace {

using namespace controlswindow;

constexpr UINT TRACK_GETPOS = 0x400, TRACK_SETRANGE = 0x406, PROGRESS_SETPOS = 0x402;

std::vector<uint8_t> Template() {
    tv2test::TemplateLayout layout;
    layout.style = WS_POPUP | WS_VISIBLE;
    layout.x = 10;
    layout.y = 10;
    layout.cx = 380;
    layout.cy = 280;
    auto item = [](uint32_t id, uint16_t klass, char const* name, uint32_t style, char const* caption) {
        tv2test::TemplateItem it;
        it.class_field.ordinal = klass;
        if (klass == 0) it.class_field.text = name;
        it.id = id;
        it.style = WS_CHILD | WS_VISIBLE | style;
        it.x = 4;
        it.y = 4;
        it.cx = 40;
        it.cy = 16;
        it.title.text = caption;
        return it;
    };
    layout.items = {item(FIELD, 0x81, "", WS_TABSTOP, ""),
                    item(PUSH, 0x80, "", 11, ""),
                    item(RADIO_A, 0x80, "", 9, ""),
                    item(RADIO_B, 0x80, "", 9, ""),
                    item(CHECK, 0x80, "", 3, ""),
                    item(GROUP, 0x80, "", 7, ""),
                    item(TYPED, 0x82, "", 0, ""),
                    item(SLIDER, 0, "msctls_trackbar32", 0, ""),
                    item(BAR, 0, "msctls_progress32", 0, ""),
                    item(TABS, 0, "SysTabControl32", 0, "")};
    return tv2test::write_template(layout);
}

// A picture of the art in one colour with a darker rim, cached as the layer would find it.
void Art(char const* name, int width, int height, unsigned short colour) {
    SurfaceCacheEntry entry{};
    entry.surface = new BSurface(width, height, 2);
    entry.surface->Fill(colour & 0x7BEF);
    for (int y = 1; y < height - 1; ++y)
        for (int x = 1; x < width - 1; ++x) entry.surface->Put_Pixel({x, y}, colour);
    SurfaceCache.Remove(name);
    SurfaceCache.Cache.add(Wstring(name), entry);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 64;
    std::string const out = argv[1];
    windowprogram::Program program("controls-window", WIDTH, HEIGHT, DIALOG_ID, Template());
    // The buttons' three parts up and down, the check box's two pictures, the slider's track and
    // grip, and the tabs' pieces.
    for (char look : {'u', 'd'}) {
        unsigned short const base = look == 'u' ? 0x4A69 : 0x8C51;
        for (char const* part : {"li", "mi", "ri"}) {
            std::string const name = std::string("b") + look + "e_" + part + "24.pcx";
            Art(name.c_str(), part[0] == 'm' ? 16 : part[0] == 'l' ? 7 : 10, 24, base);
        }
    }
    Art("cue_i.pcx", 18, 18, 0x8410);
    Art("cce_i.pcx", 18, 18, 0x07E0);
    Art("trofl.pcx", 4, 8, 0x6B4D);
    Art("trofm.pcx", 8, 8, 0x6B4D);
    Art("trofr.pcx", 4, 8, 0x6B4D);
    Art("trakgrip.pcx", 12, 20, 0xFD20);
    for (char look : {'u', 'd'}) {
        unsigned short const base = look == 'u' ? 0x39E7 : 0x2945;
        for (char const* part : {"tl", "tm", "tr"}) {
            std::string const name = std::string("tab_") + part + look + ".pcx";
            Art(name.c_str(), part[1] == 'm' ? 8 : 4, 16, base);
        }
    }
    for (char const* part : {"fml", "fmr", "ftm", "fbm", "ftl", "ftr", "fbl", "fbr"})
        Art((std::string("tab_") + part + ".pcx").c_str(), 2, 2, 0xC618);

    if (int const failed = program.Open("odcontrols.bmp")) return failed;
    HWND const dialog = program.Dialog;
    struct Place {
        int id, x, y, w, h;
    };
    for (Place const& p :
         {Place{FIELD, 10, 10, 120, 16}, Place{PUSH, 150, 6, 60, 24}, Place{RADIO_A, 10, 36, 60, 24},
          Place{RADIO_B, 80, 36, 60, 24}, Place{CHECK, 10, 66, 100, 18}, Place{GROUP, 230, 6, 120, 80},
          Place{TYPED, 10, 92, 160, 14}, Place{SLIDER, 10, 112, 200, 24}, Place{BAR, 10, 144, 200, 12},
          Place{TABS, 10, 164, 300, 80}}) {
        HWND const control = GetDlgItem(dialog, p.id);
        if (control == nullptr) {
            std::fprintf(stderr, "controls-window: control %d missing\n", p.id);
            return 9;
        }
        MoveWindow(control, p.x, p.y, p.w, p.h, FALSE);
    }
    auto item = [&](int id) { return GetDlgItem(dialog, id); };
    SendMessageA(item(SLIDER), TRACK_SETRANGE, TRUE, MAKELPARAM(0, 100));
    SendMessageA(item(SLIDER), ODM_SETTRACKSTEP, 0, STEP);
    SendMessageA(item(BAR), PROGRESS_SETPOS, BAR_POSITION, 0);
    SendMessageA(item(TABS), ODM_INITCONTROL, 0, 0);
    for (char const* name : {"MAP", "TEAMS", "RULES"}) {
        std::string text = name;
        TCITEMA tab{};
        tab.mask = TCIF_TEXT;
        tab.pszText = text.data();
        SendMessageA(item(TABS), TCM_INSERTITEMA, 99, LPARAM(&tab));
    }
    SendMessageA(item(TABS), TCM_SETCURSEL, 1, 0);
    SendMessageA(item(RADIO_A), 0xF1 /* BM_SETCHECK */, 1, 0);
    // The captions as wide texts: the template's would be looked up as labels of a string table.
    for (auto const& [id, text] : {std::pair<int, char16_t const*>{PUSH, u"Go"},
                                   {RADIO_A, u"One"},
                                   {RADIO_B, u"Two"},
                                   {CHECK, u"Check"},
                                   {TYPED, u"Typed line"}})
        SendMessageA(item(id), ODM_SETTEXTW, 0, LPARAM(text));
    // The caption typed as the classification types the game's typed lines.
    OwnerDraw::WinData& typed = *OwnerDraw::Find_Data(item(TYPED));
    typed.DrawMode = 1;
    typed.Animating = false;
    typed.TypedCount = 1;
    typed.TypingInterval = 10;
    typed.TypingStep = 1;
    typed.TypingGlow = 4;
    SendMessageA(dialog, ODM_PRESENTED, 0, 0);
    for (int id = FIELD; id <= TABS; ++id) SendMessageA(item(id), ODM_PRESENTED, 0, 0);
    SendMessageA(item(TYPED), ODM_STARTTYPING, 0, 0);
    InvalidateRect(dialog, nullptr, FALSE);
    UpdateWindow(dialog);
    windowprogram::Settle(600);

    struct Cell {
        char const* name;
        int id;
    };
    for (Cell const& cell :
         {Cell{"field", FIELD}, Cell{"push", PUSH}, Cell{"radio-a", RADIO_A}, Cell{"radio-b", RADIO_B},
          Cell{"check", CHECK}, Cell{"group", GROUP}, Cell{"typed", TYPED}, Cell{"slider", SLIDER},
          Cell{"bar", BAR}, Cell{"tabs", TABS}}) {
        TRect<int> const box = windowprogram::Window_Box(item(cell.id));
        std::printf("cell %s %d %d %d %d\n", cell.name, box.X, box.Y, box.Width, box.Height);
    }

    HWND const field = item(FIELD);
    int shot = 0;
    auto take = [&]() -> bool {
        // The caret blinks once a second from its field's focus: shot just after the focus, it shows.
        if (GetFocus() == field) SendMessageA(field, WM_SETFOCUS, 0, 0);
        std::string const name = SHOTS[shot++];
        if (!program.Shoot(out, "controls", name)) return false;
        WCHAR text[64] = {};
        SendMessageA(field, ODM_GETTEXTW, 64, LPARAM(text));
        std::string narrow;
        for (int i = 0; text[i] != 0; ++i) narrow += char(text[i]);
        OwnerDraw::WinData const* f = OwnerDraw::Find_Data(field);
        std::printf("state %s field %s caret %d focus %d check %d slider %d typed %d\n", name.c_str(),
                    narrow.empty() ? "-" : narrow.c_str(), f != nullptr ? f->Caret : -1, GetFocus() == field,
                    int(SendMessageA(item(CHECK), 0xF0 /* BM_GETCHECK */, 0, 0)),
                    int(SendMessageA(item(SLIDER), TRACK_GETPOS, 0, 0)), typed.TypedCount);
        std::fflush(stdout);
        return true;
    };
    if (!take()) return 10;

    TRect<int> const f = windowprogram::Window_Box(field);
    program.X_Tool(program.At(f.X + 20, f.Y + f.Height / 2) + " click 1");
    program.X_Tool("type --window " + program.Window_Word() + " abc");
    if (!take()) return 11;

    TRect<int> const k = windowprogram::Window_Box(item(CHECK));
    program.X_Tool(program.At(k.X + 8, k.Y + k.Height / 2) + " click 1");
    if (!take()) return 12;

    // The thumb from 0 to about a third of the way, in two moves with the button held.
    TRect<int> const s = windowprogram::Window_Box(item(SLIDER));
    program.X_Tool(program.At(s.X + 8, s.Y + s.Height / 2) + " mousedown 1");
    program.X_Tool(program.At(s.X + 40, s.Y + s.Height / 2));
    program.X_Tool(program.At(s.X + 67, s.Y + s.Height / 2));
    program.X_Tool("mouseup 1");
    if (!take()) return 13;

    return 0;
}
