// A test program for a real window: the display scene drawn through the display set-up into the
// primary of an 800 x 600 window, then a shot of the window taken with the X tools. Prints the
// shot's path and the picture rectangle.
#include <SDL_syswm.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "launcher/host/host.h"
#include "tests/engine/graphics/display_scene.h"
#include "windows.h"
#include "winport/core/host.h"

namespace {

void settle(int ms) {
    const uint64_t end = SDL_GetTicks64() + uint64_t(ms);
    while (SDL_GetTicks64() < end) {
        tv2port::host()->pump_events();
        SDL_Delay(10);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 64;
    const std::string out = argv[1];
    tv2_install_sdl_host();
    WNDCLASSA c{};
    c.lpszClassName = "Scene";
    c.lpfnWndProc = DefWindowProcA;
    RegisterClassA(&c);
    MainWindow = CreateWindowExA(0, "Scene", "Display scene", 0, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    SDL_Window* window = tv2_sdl_host_window();
    if (!MainWindow || !window) {
        std::fprintf(stderr, "display-window: no window: %s\n", SDL_GetError());
        return 2;
    }
    WindowedMode = true;
    if (!Set_Video_Mode(MainWindow, 800, 600, 16)) return 3;
    std::unique_ptr<DSurface> primary(DSurface::Create_Primary(nullptr));
    if (!primary) return 4;
    settle(300);
    for (int i = 0; i < 2; ++i) {
        app::host_state().last_present_ms = 0;
        gfxtest::Draw_Display_Scene(*primary);
        tv2port::host()->wait_begins();
        settle(200);
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 5;
    const std::string path = out + "/display-scene.png";
    const std::string command =
        "import -window " + std::to_string(static_cast<unsigned long>(info.info.x11.window)) + " '" + path + "'";
    if (std::system(command.c_str()) != 0) return 6;
    const auto& p = app::host_state().picture;
    std::printf("shot %s %.0f %.0f %.0f %.0f\n", path.c_str(), p.x, p.y, p.w, p.h);
    primary.reset();
    Reset_Video_Mode();
    DestroyWindow(MainWindow);
    tv2_sdl_host_release();
    return 0;
}
