// A test program for a real window: the main window made through CreateWindowExA, four coloured
// corner squares blitted into the primary surface, and a shot of the window taken with the X
// tools, before and after a resize. Prints one line per shot with the picture rectangle.
// With "input" after the folder, it drives the window with xdotool instead and prints the messages
// the game receives: clicks, keys, the focus and the quit request.
#include <SDL_syswm.h>

#include <csignal>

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

unsigned long x_window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return static_cast<unsigned long>(info.info.x11.window);
}

bool run(const std::string& command) {
    std::fprintf(stderr, "real-window: %s\n", command.c_str());
    return std::system(command.c_str()) == 0;
}

// Reads the game's messages for a while, printing the ones the test looks at; PeekMessageA pumps
// the host (and holds while the game is paused).
int read_messages(HWND main_window, int ms, UINT until = 0) {
    int activations = 0;
    const uint64_t end = SDL_GetTicks64() + uint64_t(ms);
    while (SDL_GetTicks64() < end) {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.hwnd != main_window) continue;
            const int x = static_cast<int16_t>(m.lParam & 0xFFFF), y = static_cast<int16_t>(m.lParam >> 16 & 0xFFFF);
            switch (m.message) {
            case WM_LBUTTONDOWN:
                std::printf("left down %d %d\n", x, y);
                break;
            case WM_LBUTTONUP:
                std::printf("left up %d %d\n", x, y);
                break;
            case WM_KEYDOWN:
                std::printf("keydown 0x%x\n", static_cast<unsigned>(m.wParam));
                break;
            case WM_CHAR:
                std::printf("char %u\n", static_cast<unsigned>(m.wParam));
                break;
            case WM_ACTIVATEAPP:
                ++activations;
                std::printf("activate %u at %llu\n", static_cast<unsigned>(m.wParam),
                            static_cast<unsigned long long>(SDL_GetTicks64()));
                break;
            default:
                break;
            }
            std::fflush(stdout);
            if (until && m.message == until) return activations;
        }
        SDL_Delay(5);
    }
    return activations;
}

int input_run(HWND main_window, SDL_Window* window) {
    const unsigned long id = x_window(window);
    if (!id) return 3;
    const std::string w = std::to_string(id);
    settle(300);
    paint();
    if (!run("xdotool windowfocus --sync " + w)) return 4;
    read_messages(main_window, 300);
    std::printf("step click\n");
    if (!run("xdotool mousemove --window " + w + " 400 300 click 1")) return 4;
    read_messages(main_window, 400);
    SDL_SetWindowSize(window, 1600, 1200);
    settle(300);
    paint();
    settle(200);
    std::printf("step click after resize\n");
    if (!run("xdotool mousemove --window " + w + " 800 600 click 1")) return 4;
    read_messages(main_window, 400);
    std::printf("step key\n");
    if (!run("xdotool key a")) return 4;
    read_messages(main_window, 400);
    std::printf("step fullscreen\n");
    std::fflush(stdout);
    if (!run("xdotool key alt+Return")) return 4;
    read_messages(main_window, 800);
    if (tv2_sdl_host_fullscreen()) tv2_host_set_fullscreen(false);
    if (!run("xdotool windowfocus --sync " + w)) return 4;
    read_messages(main_window, 300);
    // Another client takes the focus; the game hears of it 150 ms later and, with the focus pause
    // on, holds until the focus comes back.
    std::printf("step focus\n");
    std::fflush(stdout);
    if (!run("xmessage -name tv2other -geometry 200x100+1700+0 other >/dev/null 2>&1 & "
             "xdotool search --sync --classname tv2other windowfocus --sync")) return 4;
    std::printf("focus lost at %llu\n", static_cast<unsigned long long>(SDL_GetTicks64()));
    std::fflush(stdout);
    run("(sleep 1; xdotool windowfocus " + w + ") >/dev/null 2>&1 &");
    read_messages(main_window, 4000, WM_ACTIVATEAPP);
    read_messages(main_window, 2500, WM_ACTIVATEAPP);
    // A close request: SDL turns the termination signal into a quit event.
    std::printf("step quit\n");
    std::fflush(stdout);
    raise(SIGTERM);
    read_messages(main_window, 2000);
    return 5; // the quit path ends the process with 0 before this
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 64;
    const std::string out = argv[1];
    const bool input = argc > 2 && std::string(argv[2]) == "input";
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
    if (input) return input_run(main_window, window);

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
