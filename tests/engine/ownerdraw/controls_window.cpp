// A test program for the owner-drawn dialog controls in a real window: a dialog from a template
// of a generated game executable with an entry field, a push button, two radio buttons, a check
// box, a group box, a typed caption, a slider, a progress bar and three tabs, prepared and painted
// by the layer over generated art. The X tools type "abc" into the field, click the check box and
// drag the slider's thumb; after each step the window is shot. Prints the cells' rectangles, each
// shot's path and what the controls hold, and writes what the screen surface held at each shot.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <SDL_syswm.h>

#include "files/ramfile.h"
#include "foundation/wstring.h"
#include "frontend/winstub.h"
#include "game/init.h"
#include "graphics/bitfont.h"
#include "graphics/bittext.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "launcher/host/host.h"
#include "ownerdraw/oddraw.h"
#include "ownerdraw/odmessages.h"
#include "ownerdraw/odpaint.h"
#include "ownerdraw/ownerdraw.h"
#include "ownerdraw/surfcache.h"
#include "tests/engine/ownerdraw/controls_window.h"
#include "tests/fixtures/dialog_templates.h"
#include "tests/fixtures/font_files.h"
#include "tests/fixtures/game_exe.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/picture_files.h"
#include "tests/fixtures/x11_shot.h"
#include "tests/winport/original/exe_tables.h"
#include "windows.h"
#include "winport/core/host.h"
#include "winport/original/original_image.h"

namespace {

using namespace controlswindow;

constexpr UINT TRACK_GETPOS = 0x400, TRACK_SETRANGE = 0x406, PROGRESS_SETPOS = 0x402;

void settle(int ms) {
    uint64_t const end = SDL_GetTicks64() + uint64_t(ms);
    while (SDL_GetTicks64() < end) {
        tv2port::host()->pump_events();
        MSG m;
        for (int i = 0; i < 1000 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        SDL_Delay(5);
    }
}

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

TRect<int> Window_Box(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return {int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top)};
}

// The dialog's own paint, as the dialog procedures give it: its background.
LRESULT CALLBACK Dialog_Painter(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_PAINT) {
        Dialog_On_WM_PAINT(window);
        ValidateRect(window, nullptr);
        return 0;
    }
    WNDPROC const previous = OwnerDraw::Find_Original_Proc(window);
    return previous != nullptr ? CallWindowProcA(previous, window, message, wparam, lparam) : 0;
}

INT_PTR CALLBACK Dialog_Proc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        OwnerDraw::PrepareDialogChildControls(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

void Dump(Surface& surface, std::string const& path) {
    std::ofstream out(path, std::ios::binary);
    for (int y = 0; y < surface.Get_Height(); ++y)
        for (int x = 0; x < surface.Get_Width(); ++x) {
            unsigned const p = unsigned(surface.Get_Pixel({x, y}));
            out.put(char(p & 0xFF)).put(char(p >> 8));
        }
}

unsigned long X_Window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info)) return 0;
    return static_cast<unsigned long>(info.info.x11.window);
}

void X_Tool(std::string const& actions) {
    if (std::system(("xdotool " + actions).c_str()) != 0)
        std::fprintf(stderr, "controls-window: xdotool failed: %s\n", actions.c_str());
    settle(200);
}

std::string At(SDL_Window* window, int x, int y) {
    auto const& p = app::host_state().picture;
    return "mousemove --window " + std::to_string(X_Window(window)) + " " + std::to_string(int(p.x) + x) +
           " " + std::to_string(int(p.y) + y);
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
    tv2test::GameTree tree(false, false);

    tv2test::GameExeOptions options;
    tv2test::ExeResource dialog_resource;
    dialog_resource.type = 5;
    dialog_resource.name = DIALOG_ID;
    dialog_resource.data = Template();
    options.extra_resources.push_back(dialog_resource);
    tv2test::GameExe const exe = tv2test::make_game_exe(options);
    tv2test::TestBuilds tables{tv2test::kEditionGame};
    tables.describe(0, exe, tv2test::kEditionGame == tv2build::Game::qm);
    tv2test::ExeOnDisk disk(exe.bytes);
    if (!tv2port::original_image_loaded()) return 7;

    tv2_install_sdl_host();
    WNDCLASSA c{};
    c.lpszClassName = "ControlsWindow";
    c.lpfnWndProc = DefWindowProcA;
    RegisterClassA(&c);
    MainWindow = CreateWindowExA(0, "ControlsWindow", "Owner-drawn controls", 0, 0, 0, WIDTH, HEIGHT, nullptr,
                                 nullptr, nullptr, nullptr);
    SDL_Window* window = tv2_sdl_host_window();
    if (!MainWindow || !window) {
        std::fprintf(stderr, "controls-window: no window: %s\n", SDL_GetError());
        return 2;
    }
    WindowedMode = true;
    GameInFocus = true;
    if (!Set_Video_Mode(MainWindow, WIDTH, HEIGHT, 16)) return 3;
    std::unique_ptr<DSurface> primary(DSurface::Create_Primary(nullptr));
    if (!primary) return 4;
    VisibleSurface = primary.get();
    AlternateSurface = new DSurface(WIDTH, HEIGHT, true);
    AlternateSurface->Fill(0);
    primary->Fill(0);
    settle(300);

    // The printer makes a font of its own, which goes at once for the letter font.
    auto printer = std::make_unique<BitText>();
    Release_Font(BitFont::Instance);
    BitText::Instance = printer.get();
    auto font = std::make_unique<BitFont>(nullptr);
    std::vector<uint8_t> bytes =
        fixtures::font_file_ranged(fixtures::FontShape{8, 1, 3, 5},
                                   {{0, 'A', 'Z'}, {26, 'a', 'z'}, {52, ' ', ' '}}, fixtures::font_letters());
    RAMFileClass file(bytes.data(), int(bytes.size()));
    if (!font->Load(file)) return 5;
    BitFont::Instance = font.get();
    std::vector<std::array<uint8_t, 3>> colours(256);
    for (int v = 0; v < 256; ++v)
        colours[size_t(v)] = {uint8_t(40 + v / 4), uint8_t(60 + v / 3), uint8_t(120)};
    std::vector<uint8_t> pixels(size_t(WIDTH) * HEIGHT);
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            pixels[size_t(y * WIDTH + x)] = uint8_t(((x + y) / 8 % 2) * 200 + (x % 50));
    std::vector<uint8_t> const bmp = fixtures::bmp_file(WIDTH, HEIGHT, colours, pixels);
    if (!SurfaceCache.CacheBMP("odcontrols.bmp", bmp.data(), int(bmp.size()), 0, 2)) return 6;
    OwnerDraw::Dialog_Back_Name = "odcontrols.bmp";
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

    HWND const dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(DIALOG_ID), MainWindow, Dialog_Proc, 0);
    if (dialog == nullptr || OwnerDraw::Find_Data(dialog) == nullptr) return 8;
    OwnerDraw::SubclassProcs.updateValue(dialog, Dialog_Painter);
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
    settle(600);

    struct Cell {
        char const* name;
        int id;
    };
    for (Cell const& cell :
         {Cell{"field", FIELD}, Cell{"push", PUSH}, Cell{"radio-a", RADIO_A}, Cell{"radio-b", RADIO_B},
          Cell{"check", CHECK}, Cell{"group", GROUP}, Cell{"typed", TYPED}, Cell{"slider", SLIDER},
          Cell{"bar", BAR}, Cell{"tabs", TABS}}) {
        TRect<int> const box = Window_Box(item(cell.id));
        std::printf("cell %s %d %d %d %d\n", cell.name, box.X, box.Y, box.Width, box.Height);
    }

    HWND const field = item(FIELD);
    int shot = 0;
    auto take = [&]() -> bool {
        // The caret blinks once a second from its field's focus: shot just after the focus, it shows.
        if (GetFocus() == field) SendMessageA(field, WM_SETFOCUS, 0, 0);
        app::host_state().last_present_ms = 0;
        tv2port::host()->wait_begins();
        settle(250);
        std::string const name = SHOTS[shot++];
        std::string const path = out + "/controls-" + TV2_EDITION_WORD + "-" + name + ".png";
        if (!tv2test::shoot_x11_window(window, path)) return false;
        Dump(*VisibleSurface, out + "/controls-screen-" + TV2_EDITION_WORD + "-" + name + ".raw");
        auto const& p = app::host_state().picture;
        std::printf("shot %s %s %.0f %.0f %.0f %.0f\n", name.c_str(), path.c_str(), p.x, p.y, p.w, p.h);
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

    TRect<int> const f = Window_Box(field);
    X_Tool(At(window, f.X + 20, f.Y + f.Height / 2) + " click 1");
    X_Tool("type --window " + std::to_string(X_Window(window)) + " abc");
    if (!take()) return 11;

    TRect<int> const k = Window_Box(item(CHECK));
    X_Tool(At(window, k.X + 8, k.Y + k.Height / 2) + " click 1");
    if (!take()) return 12;

    // The thumb from 0 to about a third of the way, in two moves with the button held.
    TRect<int> const s = Window_Box(item(SLIDER));
    X_Tool(At(window, s.X + 8, s.Y + s.Height / 2) + " mousedown 1");
    X_Tool(At(window, s.X + 40, s.Y + s.Height / 2));
    X_Tool(At(window, s.X + 67, s.Y + s.Height / 2));
    X_Tool("mouseup 1");
    if (!take()) return 13;

    DestroyWindow(dialog);
    SurfaceCache.Remove("odcontrols.bmp");
    BitFont::Instance = nullptr;
    printer.reset();
    BitText::Instance = nullptr;
    delete AlternateSurface;
    AlternateSurface = nullptr;
    VisibleSurface = nullptr;
    primary.reset();
    Reset_Video_Mode();
    DestroyWindow(MainWindow);
    tv2_sdl_host_release();
    return 0;
}
