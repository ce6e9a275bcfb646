// A test program for the graphic menu in a real window of 640 x 480: the demo data's menu laid in
// as the theatre choice's file. Three presentations, each driven by the X server's pointer and
// keys from a second thread: a shot after the intro, the pointer over item 2 (a shot) and a
// click; Escape; item 3 disabled, the pointer over it (a shot), a click on it, then Enter over
// item 1. Prints what each presentation returned and how often item 2's highlight sound started.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "display/bkmous.h"
#include "files/gamefiles.h"
#include "foundation/filesource.h"
#include "foundation/globals.h"
#include "frontend/winstub.h"
#include "gadgets/graphmenu.h"
#include "game/init.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "input/keyboard.h"
#include "launcher/host/host.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/demo_graphmenu.h"
#include "tests/fixtures/game_tree.h"
#include "windows.h"
#include "winport/core/host.h"
// Last: the X headers it brings define words the engine uses.
#include <SDL_syswm.h>

namespace {

// The shots and the pointer positions are measured in this size. With the demo menu's background
// of 400 x 300, LEFT is (640 - 400) / 2 = 120 and TOP is (480 - 300) / 2 = 90, the corner the
// companion test measures from.
constexpr int WIDTH = 640, HEIGHT = 480;
// The background is centred: its corner on the screen.
constexpr int LEFT = (WIDTH - tv2demo::GMD_BACK_W) / 2, TOP = (HEIGHT - tv2demo::GMD_BACK_H) / 2;

// A pointer message packs x in the low 16 bits of lparam and y in the next 16. Both globals are
// tested for null because the window exists before main sets Keyboard and MouseCursor, and
// MouseCursor is cleared again before the window is destroyed.
LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // The game's own procedure moves the cursor with the pointer.
    if (message == WM_MOUSEMOVE && MouseCursor != nullptr)
        MouseCursor->Set_Mouse_Point(int(lparam & 0xFFFF), int((lparam >> 16) & 0xFFFF));
    // A message the keyboard takes ends here with 0; the rest get the default handling.
    if (Keyboard != nullptr && Keyboard->Message_Handler(window, message, wparam, lparam)) return 0;
    return DefWindowProcA(window, message, wparam, lparam);
}

// The window's X number in decimal, as xdotool and import take it on their command lines. Empty
// when SDL gives no window information or runs on a driver other than X11; main then stops with 6.
std::string X_Window(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads the version from the structure before it fills it, so it has to be set before the
    // call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return "";
    return std::to_string(static_cast<unsigned long>(info.info.x11.window));
}

// Atomic because Run counts on the script's thread while main reads the total on its own.
std::atomic<int> failures{0};

// A command that fails is reported and counted, but the script goes on; main turns a count above
// zero into exit status 8 at the end.
void Run(std::string const& command) {
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "graphmenu-window: failed: %s\n", command.c_str());
        ++failures;
    }
}

void Pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The middle of item n on the screen.
std::string Over(std::string const& x_window, int n) {
    // Items count from 1. Item 2's plate of 160 x 48 has its corner at (240, 210), so the pointer
    // goes to (320, 234).
    return "xdotool mousemove --window " + x_window + " " +
           std::to_string(LEFT + tv2demo::GMD_ITEM_X + tv2demo::GMD_ITEM_W / 2) + " " +
           std::to_string(TOP + tv2demo::GMD_Item_Y(n) + tv2demo::GMD_ITEM_H / 2);
}

// The cast passes over items of other kinds. The result is -1 when no image item has ID 2, which
// keeps a missing item apart from one never lit (0).
int Item2_Highlights(GraphicMenu& menu) {
    for (int i = 0; i < menu.Items.Count(); ++i)
        if (auto* item = dynamic_cast<GraphicMenuImageItem*>(menu.Items[i]))
            if (item->ID == 2) return item->HighlightPlays;
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 64;
    std::string const out = argv[1];
    tv2test::GameTree tree(false, false);
    tv2demo::DemoFiles files;
    std::string error;
    tv2demo::Edition const edition = TV2_EDITION_QM ? tv2demo::Edition::Expansion : tv2demo::Edition::Base;
    if (!tv2demo::Build_Demo_Parts(edition, {"graphic menu"}, files, error)) {
        std::fprintf(stderr, "graphmenu-window: %s\n", error.c_str());
        return 2;
    }
    // Only files without a folder in their name are laid in, and the menu's file takes the name
    // that Do_Graphic_Menu is given below.
    for (auto const& [name, bytes] : files)
        if (name.find('/') == std::string::npos)
            tree.data_file(name == tv2demo::GMD_MENU_FILE ? "VNSChoice.ini" : name,
                           std::string(bytes.begin(), bytes.end()));

    tv2_install_sdl_host();
    WNDCLASSA c{};
    c.lpszClassName = "GraphicMenu";
    c.lpfnWndProc = Procedure;
    RegisterClassA(&c);
    MainWindow = CreateWindowExA(0, "GraphicMenu", "Graphic menu", 0, 0, 0, WIDTH, HEIGHT, nullptr, nullptr,
                                 nullptr, nullptr);
    SDL_Window* window = tv2_sdl_host_window();
    if (!MainWindow || !window) return 3;
    WindowedMode = true;
    GameInFocus = true;
    if (!Set_Video_Mode(MainWindow, WIDTH, HEIGHT, 16)) return 4;
    std::unique_ptr<DSurface> primary(DSurface::Create_Primary(nullptr));
    if (!primary) return 5;
    VisibleSurface = primary.get();
    VideoModeWidth = WIDTH;
    VideoModeHeight = HEIGHT;
    HiddenSurface = new DSurface(WIDTH, HEIGHT, true);
    AlternateSurface = new DSurface(WIDTH, HEIGHT, true);
    // Keyboard and cursor live on main's stack and the globals only point at them. The cursor is
    // built on HiddenSurface, so that surface has to be made first.
    BKKeyboardClass keyboard;
    Keyboard = &keyboard;
    BKMouseClass mouse(HiddenSurface, MainWindow);
    MouseCursor = &mouse;
    FoundationFiles = &GameFiles;
    std::string const x_window = X_Window(window);
    if (x_window.empty()) return 6;
    std::string const section = tv2demo::GMD_SECTION;

    struct Presentation {
        bool disable_three;
        std::function<void()> script;
    };
    // The path is printed and flushed at once, so the output shows how far a run came even if it
    // is cut off later.
    auto shot = [&](char const* what) {
        std::string const path = out + "/graphmenu-" + what + "-" + TV2_EDITION_WORD + ".png";
        Run("import -window " + x_window + " '" + path + "'");
        std::printf("shot %s\n", path.c_str());
        std::fflush(stdout);
    };
    // The scripts hold references to main's locals; they stay valid because each thread is joined
    // within its turn of the loop.
    std::vector<Presentation> const runs = {
        {false,
         [&] {
             // (20, 20) lies outside the background, so no item is lit in the first shot.
             Run("xdotool mousemove --window " + x_window + " 20 20");
             Pause(1500);
             shot("intro");
             Run(Over(x_window, 2));
             Pause(1000);
             shot("lit");
             Run(Over(x_window, 2) + " click 1");
         }},
        {false,
         [&] {
             Pause(1000);
             Run("xdotool key --window " + x_window + " Escape");
         }},
        {true,
         [&] {
             Pause(1000);
             Run(Over(x_window, 3));
             Pause(1000);
             shot("disabled");
             // The pause after the click gives the menu time to act on it before the pointer moves
             // on, so a choice of item 3 would show in the returned number.
             Run(Over(x_window, 3) + " click 1");
             Pause(1000);
             Run(Over(x_window, 1));
             Pause(500);
             Run("xdotool key --window " + x_window + " Return");
         }},
    };
    for (size_t i = 0; i < runs.size(); ++i) {
        GraphicMenu* menu = Do_Graphic_Menu("VNSChoice.ini", section.c_str());
        if (menu == nullptr) return 7;
        // Done before the thread starts, so the script never meets the item enabled.
        if (runs[i].disable_three) menu->Set_Item_Enabled(3, false);
        std::thread script(runs[i].script);
        // Presentation holds the main thread until a choice is made, which is why the input has to
        // come from another one.
        int const chosen = menu->Presentation();
        // Presentation can return while the script's last command is still finishing. The join
        // comes before the menu is deleted and before the next script moves the same pointer.
        script.join();
        std::printf("presentation %zu returned %d; item 2 highlighted %d times\n", i + 1, chosen,
                    Item2_Highlights(*menu));
        std::fflush(stdout);
        delete menu;
    }
    delete HiddenSurface;
    HiddenSurface = nullptr;
    delete AlternateSurface;
    AlternateSurface = nullptr;
    MouseCursor = nullptr;
    VisibleSurface = nullptr;
    primary.reset();
    Reset_Video_Mode();
    DestroyWindow(MainWindow);
    tv2_sdl_host_release();
    return failures.load() == 0 ? 0 : 8;
}
