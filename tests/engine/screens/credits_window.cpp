// A test program for the credits in a real window of 800 x 600: the demo data's credits file and
// font. A second thread takes a shot of the window while the credits scroll and then presses Esc
// through the X server; prints the shot's path and, at the end, that the credits returned.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "display/bkmous.h"
#include "files/gamefiles.h"
#include "foundation/filesource.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/winstub.h"
#include "game/init.h"
#include "graphics/bittext.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "input/keyboard.h"
#include "launcher/host/host.h"
#include "screens/egos.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/game_tree.h"
#include "windows.h"
#include "winport/core/host.h"
// Last: the X headers it brings define words the engine uses.
#include <SDL_syswm.h>

namespace {

constexpr int WIDTH = 800, HEIGHT = 600;

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (Keyboard != nullptr && Keyboard->Message_Handler(window, message, wparam, lparam)) return 0;
    return DefWindowProcA(window, message, wparam, lparam);
}

std::string X_Window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    return std::to_string(static_cast<unsigned long>(info.info.x11.window));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 64;
    std::string const out = argv[1];
    tv2test::GameTree tree(false, false);
    tv2demo::DemoFiles files;
    std::string error;
    tv2demo::Edition const edition = TV2_EDITION_QM ? tv2demo::Edition::Expansion : tv2demo::Edition::Base;
    if (!tv2demo::Build_Demo_Parts(edition, {"credits", "texts", "game flow"}, files, error)) {
        std::fprintf(stderr, "credits-window: %s\n", error.c_str());
        return 2;
    }
    for (auto const& [name, bytes] : files)
        if (name.find('/') == std::string::npos)
            tree.data_file(name, std::string(bytes.begin(), bytes.end()));

    tv2_install_sdl_host();
    WNDCLASSA c{};
    c.lpszClassName = "Credits";
    c.lpfnWndProc = Procedure;
    RegisterClassA(&c);
    MainWindow =
        CreateWindowExA(0, "Credits", "Credits", 0, 0, 0, WIDTH, HEIGHT, nullptr, nullptr, nullptr, nullptr);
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
    VisibleRect = TRect<int>{0, 0, WIDTH, HEIGHT};
    HiddenSurface = new DSurface(WIDTH, HEIGHT, true);
    AlternateSurface = new DSurface(WIDTH, HEIGHT, true);
    BKKeyboardClass keyboard;
    Keyboard = &keyboard;
    FoundationFiles = &GameFiles;
    StringTable::LoadFile(TV2_EDITION_QM ? "tv2md.csf" : "tv2.csf");
    BitText::Instance = new BitText;

    // The shot once the first phrases are well up the screen, then Esc.
    std::string const id = X_Window(window);
    std::atomic<int> result{0};
    std::thread script([&] {
        SDL_Delay(5000);
        std::string const path = out + "/credits-" + TV2_EDITION_WORD + ".png";
        if (std::system(("import -window " + id + " '" + path + "'").c_str()) != 0) result = 6;
        std::printf("shot %s\n", path.c_str());
        std::fflush(stdout);
        if (std::system(("xdotool key --window " + id + " Escape").c_str()) != 0) result = 7;
    });
    Show_Credits();
    script.join();
    std::printf("credits returned, %d phrases left\n", EgoList.Count());
    std::fflush(stdout);
    delete HiddenSurface;
    HiddenSurface = nullptr;
    delete AlternateSurface;
    AlternateSurface = nullptr;
    VisibleSurface = nullptr;
    primary.reset();
    Reset_Video_Mode();
    DestroyWindow(MainWindow);
    tv2_sdl_host_release();
    return result;
}
