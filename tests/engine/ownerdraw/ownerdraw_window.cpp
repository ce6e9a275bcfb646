// A test program for owner-drawn dialogs in a real window: a dialog from a template of a
// generated game executable, prepared by the layer and painted through its common procedure
// (background picture, a dimmed label, an edit line with the focus), then a tooltip shown and
// ended. After each step the window is shot with the X tools; prints each shot's path and the
// picture rectangle, the cells' rectangles and the caret's place, and writes what the screen
// surface held at each shot.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "files/ramfile.h"
#include "frontend/winstub.h"
#include "game/init.h"
#include "graphics/bitfont.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "launcher/host/host.h"
#include "ownerdraw/oddraw.h"
#include "ownerdraw/odkit.h"
#include "ownerdraw/odpaint.h"
#include "ownerdraw/odtooltip.h"
#include "ownerdraw/ownerdraw.h"
#include "ownerdraw/surfcache.h"
#include "tests/engine/ownerdraw/ownerdraw_window.h"
#include "tests/engine/ownerdraw/sample_paint.h"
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

using namespace ownerdrawwindow;

// Opens a dialog from a generated executable, lets the owner-draw layer prepare it, then gives its
// three windows a painter that draws a fixed sample. main builds things in order of need:
// executable, SDL host, main window, video mode, surfaces, font, picture, dialog. A checked step
// that fails ends the program with its own exit code. The printed caret place is worked out from
// the shared sample text and caret index, so the output can be compared with the pictures.
std::u16string const& EDIT_TEXT = ownerdraw_test::SAMPLE_EDIT_TEXT;
constexpr int CARET = ownerdraw_test::SAMPLE_CARET;

// Keeps events flowing during the wait, where a plain sleep would leave them queued. It lasts at
// least ms, and can run over by about one 10 ms delay.
void settle(int ms) {
    const uint64_t end = SDL_GetTicks64() + uint64_t(ms);
    while (SDL_GetTicks64() < end) {
        tv2port::host()->pump_events();
        SDL_Delay(10);
    }
}

// Positions and sizes are in dialog units, not pixels, so main asks the finished windows for their
// rectangles. Item 12 plays the edit field but is a Static: preparation would swap a visible Edit
// for an entry window.
std::vector<uint8_t> Template() {
    tv2test::TemplateLayout layout;
    layout.style = WS_POPUP | WS_VISIBLE;
    layout.x = 30;
    layout.y = 20;
    layout.cx = 160;
    layout.cy = 100;
    auto item = [](uint32_t id, int16_t x, int16_t y, int16_t cx, int16_t cy) {
        tv2test::TemplateItem it;
        it.class_field.ordinal = 0x82; // Static
        it.id = id;
        it.style = WS_CHILD | WS_VISIBLE;
        it.x = x;
        it.y = y;
        it.cx = cx;
        it.cy = cy;
        return it;
    };
    layout.items = {item(10, 8, 8, 60, 12), item(12, 8, 40, 90, 14)};
    return tv2test::write_template(layout);
}

// Turns edges into a position and a size: left 30 and right 190 give a width of 160. The result is
// in screen coordinates, which main also uses to place the tooltip on the surface.
TRect<int> Window_Box(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return {int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top)};
}

// The test procedure of the dialog and its controls: paints the sample, passes the rest on.
LRESULT CALLBACK Painter(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message != WM_PAINT) {
        // Hands the message to the procedure the window had before subclassing. Sending it to the
        // window's current procedure would lead back to Painter.
        WNDPROC const previous = OwnerDraw::Find_Original_Proc(window);
        return previous != nullptr ? CallWindowProcA(previous, window, message, wparam, lparam) : 0;
    }
    ownerdraw_test::Paint_Sample(window);
    return 0;
}

INT_PTR CALLBACK Dialog_Proc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        // Runs inside CreateDialogParamA, so the windows already have their records when main
        // looks for them.
        OwnerDraw::PrepareDialogChildControls(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

// Writes bare pixels row by row, low byte first, with no header or padding: 0xF81F becomes 1F F8,
// and a 400 by 300 surface gives 240000 bytes.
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

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 64;
    // The directory for shots and dumps. It has to exist, as an ofstream creates no directories.
    const std::string out = argv[1];
    tv2test::GameTree tree(false, false);

    // The dialog's template is a resource of the executable the player's copy would give.
    tv2test::GameExeOptions options;
    tv2test::ExeResource dialog_resource;
    // 5 is RT_DIALOG. The name below has to be the number later passed to CreateDialogParamA, or
    // the template is not found.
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
    c.lpszClassName = "OwnerDrawWindow";
    c.lpfnWndProc = DefWindowProcA;
    RegisterClassA(&c);
    MainWindow = CreateWindowExA(0, "OwnerDrawWindow", "Owner-drawn dialog", 0, 0, 0, WIDTH, HEIGHT, nullptr,
                                 nullptr, nullptr, nullptr);
    SDL_Window* window = tv2_sdl_host_window();
    if (!MainWindow || !window) {
        std::fprintf(stderr, "ownerdraw-window: no window: %s\n", SDL_GetError());
        return 2;
    }
    WindowedMode = true;
    GameInFocus = true;
    if (!Set_Video_Mode(MainWindow, WIDTH, HEIGHT, 16)) return 3;
    std::unique_ptr<DSurface> primary(DSurface::Create_Primary(nullptr));
    if (!primary) return 4;
    // The global borrows the surface and primary owns it, so the global is cleared before primary
    // is reset. AlternateSurface has no such owner and is deleted by hand.
    VisibleSurface = primary.get();
    AlternateSurface = new DSurface(WIDTH, HEIGHT, true);
    AlternateSurface->Fill(0);
    primary->Fill(0);
    settle(300);

    // A letter font, and a background picture of diagonal bands in the display's format.
    auto font = std::make_unique<BitFont>(nullptr);
    // Each range gives its first glyph and the characters it covers: 'c' is the third in the range
    // starting at 26, so it uses glyph 28, and the space uses 52.
    std::vector<uint8_t> bytes =
        fixtures::font_file_ranged(fixtures::FontShape{8, 1, 3, 5},
                                   {{0, 'A', 'Z'}, {26, 'a', 'z'}, {52, ' ', ' '}}, fixtures::font_letters());
    RAMFileClass file(bytes.data(), int(bytes.size()));
    if (!font->Load(file)) return 5;
    BitFont::Instance = font.get();
    std::vector<std::array<uint8_t, 3>> colours(256);
    // Entry 200 becomes 90, 126, 120. The largest results, 103 and 145 at entry 255, still fit a
    // byte.
    for (int v = 0; v < 256; ++v)
        colours[size_t(v)] = {uint8_t(40 + v / 4), uint8_t(60 + v / 3), uint8_t(120)};
    std::vector<uint8_t> pixels(size_t(WIDTH) * HEIGHT);
    // Bands are 8 wide along x + y. At (10, 0) the band is 1, giving 200 + 10 = 210; at (60, 5) it
    // is 8, which is even, giving 10. The largest index is 249, within the 256 colours.
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            pixels[size_t(y * WIDTH + x)] = uint8_t(((x + y) / 8 % 2) * 200 + (x % 50));
    std::vector<uint8_t> const bmp = fixtures::bmp_file(WIDTH, HEIGHT, colours, pixels);
    if (!SurfaceCache.CacheBMP("odwindow.bmp", bmp.data(), int(bmp.size()), 0, 2)) return 6;
    OwnerDraw::Dialog_Back_Name = "odwindow.bmp";

    HWND const dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(DIALOG_ID), MainWindow, Dialog_Proc, 0);
    if (dialog == nullptr || OwnerDraw::Find_Data(dialog) == nullptr) return 8;
    HWND const label = GetDlgItem(dialog, 10), edit = GetDlgItem(dialog, 12);
    if (label == nullptr || edit == nullptr) return 9;
    // Has to follow the dialog's creation: preparation stores a procedure chosen by window class,
    // and this replaces it.
    for (HWND w : {dialog, label, edit}) OwnerDraw::SubclassProcs.updateValue(w, Painter);

    TRect<int> const edit_box = Window_Box(edit);
    TRect<int> const tip{edit_box.X + 10, edit_box.Y + edit_box.Height + 4, 90, 14};
    // Starts 2 pixels inside the field and adds each character's width plus a 1 pixel gap: four
    // characters 3 pixels wide would put the caret 2 + 16 = 18 pixels from the field's left edge.
    int caret_x = edit_box.X + 2;
    for (char16_t ch : EDIT_TEXT.substr(0, CARET)) caret_x += font->Char_Pixel_Width(ch) + 1;
    for (auto const& [name, box] : {std::pair<char const*, TRect<int>>{"dialog", Window_Box(dialog)},
                                    {"label", Window_Box(label)},
                                    {"edit", edit_box},
                                    {"tip", tip}})
        std::printf("cell %s %d %d %d %d\n", name, box.X, box.Y, box.Width, box.Height);
    std::printf("caret %d %d %d %d\n", caret_x, edit_box.Y + 2, edit_box.Y + edit_box.Height - 4,
                OwnerDraw::Blend_Color(0, 0xFFFF, 255));

    int shot = 0;
    // Uses the next name in SHOTS, so calls must follow that order and number three at most. No
    // events are pumped here between the window shot and the surface dump, so the two can be
    // compared.
    auto take = [&]() -> bool {
        Show();
        std::string const name = SHOTS[shot++];
        std::string const path = out + "/ownerdraw-" + TV2_EDITION_WORD + "-" + name + ".png";
        if (!tv2test::shoot_x11_window(window, path)) return false;
        Dump(*VisibleSurface, out + "/screen-" + TV2_EDITION_WORD + "-" + name + ".raw");
        auto const& p = app::host_state().picture;
        std::printf("shot %s %s %.0f %.0f %.0f %.0f\n", name.c_str(), path.c_str(), p.x, p.y, p.w, p.h);
        // Pushes the line out at once, so finished shots are reported even if a later step
        // crashes.
        std::fflush(stdout);
        return true;
    };
    InvalidateRect(dialog, nullptr, FALSE);
    UpdateWindow(dialog);
    if (!take()) return 10;
    OwnerDraw::Start_Tooltip(tip, reinterpret_cast<WCHAR const*>(u"Name your side"), edit);
    if (!take()) return 11;
    // No repaint is asked for: the last shot relies on End_Tooltip putting the saved pixels back.
    OwnerDraw::End_Tooltip();
    if (!take()) return 12;

    // The dialog goes while its surfaces, font and picture still exist. The globals are cleared
    // before their objects die, the surfaces go before the video mode is reset, and the SDL host
    // is released last.
    DestroyWindow(dialog);
    SurfaceCache.Remove("odwindow.bmp");
    BitFont::Instance = nullptr;
    delete AlternateSurface;
    AlternateSurface = nullptr;
    VisibleSurface = nullptr;
    primary.reset();
    Reset_Video_Mode();
    DestroyWindow(MainWindow);
    tv2_sdl_host_release();
    return 0;
}
