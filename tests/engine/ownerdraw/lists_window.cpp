// A test program for owner-drawn lists and combo boxes in a real window: a dialog from a template
// of a generated game executable with a list of 30 wide names (one coloured) and a combo box of 8
// colours with swatches, prepared and painted by the layer. The X tools click the list's down
// arrow, drag its thumb to the bottom, open the combo's list and pick its row 3; after each step
// the window is shot. Prints the cells' rectangles, each shot's path and what the controls hold,
// and writes what the screen surface held at each shot.
#include <cstdio>
#include <string>
#include <utility>

#include "ownerdraw/combo.h"
#include "ownerdraw/odmessages.h"
#include "ownerdraw/odproc.h"
#include "ownerdraw/ownerdraw.h"
#include "ownerdraw/scrollbar.h"
#include "tests/engine/ownerdraw/lists_window.h"
#include "tests/engine/ownerdraw/window_program.h"
#include "winuser_controls.h"

namespace {

using namespace listswindow;

constexpr UINT LIST_ADD_WIDE = 1229, COMBO_ADD_WIDE = 1218;
constexpr COLORREF SWATCHES[COLOURS] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF,
                                        0xFF00FF, 0xFFFF00, 0xFFFFFF, 0x808080};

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

int Top_Index(HWND list) {
    return int(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 64;
    std::string const out = argv[1];
    windowprogram::Program program("lists-window", WIDTH, HEIGHT, DIALOG_ID, Template());
    if (int const failed = program.Open("odlists.bmp")) return failed;
    HWND const dialog = program.Dialog;
    HWND const list = GetDlgItem(dialog, LIST), combo = GetDlgItem(dialog, COMBO);
    if (list == nullptr || combo == nullptr) return 9;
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
    windowprogram::Settle(100);

    HWND const bar = reinterpret_cast<HWND>(SendMessageA(list, ODM_GETSCROLLBAR, 0, 0));
    if (bar == nullptr || OwnerDraw::Find_Data(bar) == nullptr) {
        std::fprintf(stderr, "lists-window: no bar: %d rows of %d\n",
                     int(SendMessageA(list, LB_GETCOUNT, 0, 0)),
                     int(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0)));
        return 13;
    }
    for (auto const& [name, box] :
         {std::pair<char const*, TRect<int>>{"list", windowprogram::Window_Box(list)},
          {"bar", windowprogram::Window_Box(bar)},
          {"combo", windowprogram::Window_Box(combo)}})
        std::printf("cell %s %d %d %d %d\n", name, box.X, box.Y, box.Width, box.Height);
    std::printf("rows %d %d\n", int(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0)),
                int(SendMessageA(list, LB_GETCOUNT, 0, 0)));

    int shot = 0;
    auto take = [&]() -> bool {
        std::string const name = SHOTS[shot++];
        if (!program.Shoot(out, "lists", name)) return false;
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
    TRect<int> const b = windowprogram::Window_Box(bar);
    program.X_Tool(program.At(b.X + b.Width / 2, b.Y + b.Height - 10) + " click 1");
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
    program.X_Tool(program.At(b.X + b.Width / 2, thumb_y) + " mousedown 1");
    program.X_Tool(program.At(b.X + b.Width / 2, thumb_y + 20));
    program.X_Tool(program.At(b.X + b.Width / 2, b.Y + b.Height - 4));
    program.X_Tool("mouseup 1");
    if (!take()) return 12;

    // The combo's arrow opens its list over the list box.
    TRect<int> const k = windowprogram::Window_Box(combo);
    program.X_Tool(program.At(k.X + k.Width - 8, k.Y + k.Height / 2) + " click 1");
    HWND const drop = OwnerDraw::Combo_Drop_Window(combo);
    if (drop != nullptr) {
        TRect<int> const d = windowprogram::Window_Box(drop);
        std::printf("cell drop %d %d %d %d\n", d.X, d.Y, d.Width, d.Height);
        std::printf("topmost %d\n",
                    OwnerDraw::TopmostWindows.count > 0 &&
                        OwnerDraw::TopmostWindows.items[OwnerDraw::TopmostWindows.count - 1] == drop);
    }
    if (!take()) return 14;
    if (drop != nullptr) {
        TRect<int> const d = windowprogram::Window_Box(drop);
        int const row = int(SendMessageA(combo, 0x154 /* CB_GETITEMHEIGHT */, 0, 0));
        program.X_Tool(program.At(d.X + 20, d.Y + 1 + CHOSEN * row + row / 2) + " click 1");
    }
    if (!take()) return 15;

    return 0;
}
