// A test program for owner-drawn lists and combo boxes in a real window: a dialog from a template
// of a generated game executable with a list of 30 wide names (one coloured) and a combo box of 8
// colours with swatches, prepared and painted by the layer. The X tools click the list's down
// arrow, drag its thumb to the bottom, open the combo's list and pick its row 3; after each step
// the window is shot. Prints the cells' rectangles, each shot's path and what the controls hold,
// and writes what the screen surface held at each shot.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <SDL_syswm.h>

#include "files/ramfile.h"
#include "frontend/winstub.h"
#include "game/init.h"
#include "graphics/bitfont.h"
#include "graphics/bittext.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "launcher/host/host.h"
#include "ownerdraw/combo.h"
#include "ownerdraw/oddraw.h"
#include "ownerdraw/odpaint.h"
#include "ownerdraw/odmessages.h"
#include "ownerdraw/odproc.h"
#include "ownerdraw/ownerdraw.h"
#include "ownerdraw/scrollbar.h"
#include "ownerdraw/surfcache.h"
#include "tests/engine/ownerdraw/lists_window.h"
#include "tests/fixtures/dialog_templates.h"
#include "tests/fixtures/font_files.h"
#include "tests/fixtures/game_exe.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/picture_files.h"
#include "tests/fixtures/x11_shot.h"
#include "tests/winport/original/exe_tables.h"
#include "windows.h"
#include "winuser_controls.h"
#include "winport/core/host.h"
#include "winport/original/original_image.h"

namespace {

using namespace listswindow;

constexpr UINT LIST_ADD_WIDE = 1229, COMBO_ADD_WIDE = 1218;
constexpr COLORREF SWATCHES[COLOURS] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF,
                                        0xFF00FF, 0xFFFF00, 0xFFFFFF, 0x808080};

// The host's events and the emulation's messages, for a while.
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
    auto item = [](uint32_t id, uint16_t klass, uint32_t style) {
        tv2test::TemplateItem it;
        it.class_field.ordinal = klass;
        it.id = id;
        it.style = WS_CHILD | WS_VISIBLE | style;
        it.x = 4;
        it.y = 4;
        it.cx = 40;
        it.cy = 20;
        return it;
    };
    layout.items = {item(LIST, 0x83, 0), item(COMBO, 0x85, 3)};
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

void Show() {
    app::host_state().last_present_ms = 0;
    tv2port::host()->wait_begins();
    settle(250);
}

unsigned long X_Window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info)) return 0;
    return static_cast<unsigned long>(info.info.x11.window);
}

// The X tools' mouse, in the window's pixels (the game's screen is shown at 1:1 from its corner).
void Mouse(SDL_Window* window, std::string const& actions) {
    std::string const command = "xdotool " + actions;
    (void)window;
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "lists-window: xdotool failed: %s\n", actions.c_str());
    settle(200);
}

std::string At(SDL_Window* window, int x, int y) {
    auto const& p = app::host_state().picture;
    return "mousemove --window " + std::to_string(X_Window(window)) + " " + std::to_string(int(p.x) + x) +
           " " + std::to_string(int(p.y) + y);
}

int Top_Index(HWND list) {
    return int(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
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
    c.lpszClassName = "ListsWindow";
    c.lpfnWndProc = DefWindowProcA;
    RegisterClassA(&c);
    MainWindow = CreateWindowExA(0, "ListsWindow", "Owner-drawn lists", 0, 0, 0, WIDTH, HEIGHT, nullptr,
                                 nullptr, nullptr, nullptr);
    SDL_Window* window = tv2_sdl_host_window();
    if (!MainWindow || !window) {
        std::fprintf(stderr, "lists-window: no window: %s\n", SDL_GetError());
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
    // A background of diagonal bands in the display's format.
    std::vector<std::array<uint8_t, 3>> colours(256);
    for (int v = 0; v < 256; ++v)
        colours[size_t(v)] = {uint8_t(40 + v / 4), uint8_t(60 + v / 3), uint8_t(120)};
    std::vector<uint8_t> pixels(size_t(WIDTH) * HEIGHT);
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            pixels[size_t(y * WIDTH + x)] = uint8_t(((x + y) / 8 % 2) * 200 + (x % 50));
    std::vector<uint8_t> const bmp = fixtures::bmp_file(WIDTH, HEIGHT, colours, pixels);
    if (!SurfaceCache.CacheBMP("odlists.bmp", bmp.data(), int(bmp.size()), 0, 2)) return 6;
    OwnerDraw::Dialog_Back_Name = "odlists.bmp";

    HWND const dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(DIALOG_ID), MainWindow, Dialog_Proc, 0);
    if (dialog == nullptr || OwnerDraw::Find_Data(dialog) == nullptr) return 8;
    HWND const list = GetDlgItem(dialog, LIST), combo = GetDlgItem(dialog, COMBO);
    if (list == nullptr || combo == nullptr) return 9;
    OwnerDraw::SubclassProcs.updateValue(dialog, Dialog_Painter);
    // The combo sits above the list, so that its open list lies over it.
    MoveWindow(list, 10, 50, 170, 122, FALSE);
    MoveWindow(combo, 60, 20, 140, 24, FALSE);
    SendMessageA(list, ODM_INITCONTROL, 0, 0);
    SendMessageA(combo, ODM_INITCONTROL, 0, 0);
    for (int i = 0; i < ROWS; ++i) {
        // Wide names: letters beyond 8 bits become spaces in this font's eyes, the rest shows.
        std::u16string const name = u"Player " + std::u16string(1, char16_t('A' + i % 26)) + u" \u00e9\u4e2d";
        SendMessageA(list, LIST_ADD_WIDE, 0, LPARAM(name.c_str()));
    }
    SendMessageA(list, ODM_SETITEMCOLOR, COLOURED_ROW, 0x0000FF);
    char16_t const* names[COLOURS] = {u"Red",    u"Green", u"Blue",  u"Yellow",
                                      u"Purple", u"Cyan",  u"White", u"Grey"};
    for (int i = 0; i < COLOURS; ++i) {
        SendMessageA(combo, COMBO_ADD_WIDE, 0, LPARAM(names[i]));
        SendMessageA(combo, ODM_SETITEMCOLOR, WPARAM(i), LPARAM(SWATCHES[i]));
    }
    SendMessageA(combo, ODM_SETCOLORSWATCHES, 0, 1);
    SendMessageA(combo, ODM_SETMAXDROPITEMS, 0, COLOURS);
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    settle(100);

    HWND const bar = reinterpret_cast<HWND>(SendMessageA(list, ODM_GETSCROLLBAR, 0, 0));
    if (bar == nullptr || OwnerDraw::Find_Data(bar) == nullptr) {
        std::fprintf(stderr, "lists-window: no bar: %d rows of %d\n",
                     int(SendMessageA(list, LB_GETCOUNT, 0, 0)),
                     int(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0)));
        return 13;
    }
    for (auto const& [name, box] : {std::pair<char const*, TRect<int>>{"list", Window_Box(list)},
                                    {"bar", Window_Box(bar)},
                                    {"combo", Window_Box(combo)}})
        std::printf("cell %s %d %d %d %d\n", name, box.X, box.Y, box.Width, box.Height);
    std::printf("rows %d %d\n", int(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0)),
                int(SendMessageA(list, LB_GETCOUNT, 0, 0)));

    int shot = 0;
    auto take = [&]() -> bool {
        Show();
        std::string const name = SHOTS[shot++];
        std::string const path = out + "/lists-" + TV2_EDITION_WORD + "-" + name + ".png";
        if (!tv2test::shoot_x11_window(window, path)) return false;
        Dump(*VisibleSurface, out + "/lists-screen-" + TV2_EDITION_WORD + "-" + name + ".raw");
        auto const& p = app::host_state().picture;
        std::printf("shot %s %s %.0f %.0f %.0f %.0f\n", name.c_str(), path.c_str(), p.x, p.y, p.w, p.h);
        std::printf("state %s top %d current %d dropped %d\n", name.c_str(), Top_Index(list),
                    int(SendMessageA(combo, CB_GETCURSEL, 0, 0)),
                    OwnerDraw::Combo_Drop_Window(combo) != nullptr);
        std::fflush(stdout);
        return true;
    };
    InvalidateRect(dialog, nullptr, FALSE);
    UpdateWindow(dialog);
    if (!take()) return 10;

    // The bar's down arrow, 10 pixels above its foot.
    TRect<int> const b = Window_Box(bar);
    Mouse(window, At(window, b.X + b.Width / 2, b.Y + b.Height - 10) + " click 1");
    if (!take()) return 11;

    // The thumb, from where it is now to the bar's foot.
    OwnerDraw::WinData const* bar_data = OwnerDraw::Find_Data(bar);
    RECT client{};
    GetClientRect(bar, &client);
    int const inset = OwnerDraw::OWNERDRAW_NAME(ControlInsetPx, Border_Width);
    OwnerDraw::ScrollGeometry const g = OwnerDraw::Scroll_Geometry(
        int(client.bottom) - 2 * inset, int(bar_data->ControlState[OwnerDraw::ScrollMax]));
    int const thumb_y =
        b.Y + inset + g.Thumb_Top(int(bar_data->ControlState[OwnerDraw::ScrollPos])) + g.Thumb / 2;
    std::printf("thumb %d %d\n", thumb_y, g.Thumb);
    Mouse(window, At(window, b.X + b.Width / 2, thumb_y) + " mousedown 1");
    Mouse(window, At(window, b.X + b.Width / 2, thumb_y + 20));
    Mouse(window, At(window, b.X + b.Width / 2, b.Y + b.Height - 4));
    Mouse(window, "mouseup 1");
    if (!take()) return 12;

    // The combo's arrow opens its list over the list box.
    TRect<int> const k = Window_Box(combo);
    Mouse(window, At(window, k.X + k.Width - 8, k.Y + k.Height / 2) + " click 1");
    HWND const drop = OwnerDraw::Combo_Drop_Window(combo);
    if (drop != nullptr) {
        TRect<int> const d = Window_Box(drop);
        std::printf("cell drop %d %d %d %d\n", d.X, d.Y, d.Width, d.Height);
        std::printf("topmost %d\n",
                    OwnerDraw::TopmostWindows.count > 0 &&
                        OwnerDraw::TopmostWindows.items[OwnerDraw::TopmostWindows.count - 1] == drop);
    }
    if (!take()) return 14;
    if (drop != nullptr) {
        TRect<int> const d = Window_Box(drop);
        int const row = int(SendMessageA(combo, 0x154 /* CB_GETITEMHEIGHT */, 0, 0));
        Mouse(window, At(window, d.X + 20, d.Y + 1 + CHOSEN * row + row / 2) + " click 1");
    }
    if (!take()) return 15;

    DestroyWindow(dialog);
    SurfaceCache.Remove("odlists.bmp");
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
