// A test program for a real window: the main window made through CreateWindowExA, four coloured
// corner squares blitted into the primary surface, and a shot of the window taken with the X
// tools, before and after a resize. Prints one line per shot with the picture rectangle.
#include <SDL_syswm.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ddraw.h"
#include "launcher/host/host.h"
#include "windows.h"
#include "winport/core/host.h"

namespace {

IDirectDrawSurface* primary = nullptr;

void fill(int x, int y, int w, int h, DWORD colour) {
    RECT r{x, y, x + w, y + h};
    DDBLTFX fx{};
    fx.dwSize = sizeof(fx);
    fx.dwFillColor = colour;
    primary->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL, &fx);
}

void paint() {
    fill(0, 0, 800, 600, 0x0000);
    fill(0, 0, 100, 100, 0xF800);
    fill(700, 0, 100, 100, 0x07E0);
    fill(0, 500, 100, 100, 0x001F);
    app::host_state().last_present_ms = 0;
    fill(700, 500, 100, 100, 0xFFFF);
    tv2port::host()->wait_begins();
}

void settle(int ms) {
    const uint64_t end = SDL_GetTicks64() + uint64_t(ms);
    while (SDL_GetTicks64() < end) {
        tv2port::host()->pump_events();
        SDL_Delay(10);
    }
}

bool shot(SDL_Window* window, const std::string& path) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        std::fprintf(stderr, "real-window: not an X11 window: %s\n", SDL_GetError());
        return false;
    }
    const std::string command = "import -window " +
                                std::to_string(static_cast<unsigned long>(info.info.x11.window)) + " '" +
                                path + "'";
    return std::system(command.c_str()) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 64;
    const std::string out = argv[1];
    tv2_install_sdl_host();
    WNDCLASSA c{};
    c.lpszClassName = "Corners";
    c.lpfnWndProc = DefWindowProcA;
    RegisterClassA(&c);
    HWND main_window = CreateWindowExA(0, "Corners", "Corner squares", 0, 0, 0, 800, 600, nullptr, nullptr,
                                       nullptr, nullptr);
    SDL_Window* window = tv2_sdl_host_window();
    if (!main_window || !window) {
        std::fprintf(stderr, "real-window: no window: %s\n", SDL_GetError());
        return 2;
    }
    IDirectDraw* dd = nullptr;
    DirectDrawCreate(nullptr, &dd, nullptr);
    dd->SetDisplayMode(800, 600, 16);
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    dd->CreateSurface(&desc, &primary, nullptr);

    const int sizes[][2] = {{800, 600}, {1000, 600}, {640, 720}};
    for (const auto& size : sizes) {
        SDL_SetWindowSize(window, size[0], size[1]);
        settle(300);
        paint();
        settle(200);
        paint();
        const std::string path =
            out + "/window-" + std::to_string(size[0]) + "x" + std::to_string(size[1]) + ".png";
        if (!shot(window, path)) return 3;
        const auto& p = app::host_state().picture;
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        std::printf("shot %s %d %d %.0f %.0f %.0f %.0f\n", path.c_str(), w, h, p.x, p.y, p.w, p.h);
    }
    primary->Release();
    dd->Release();
    DestroyWindow(main_window);
    tv2_sdl_host_release();
    return 0;
}
