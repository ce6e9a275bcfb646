// The edition's app layer: its globals and its engine entry, which takes over the launch record,
// chooses the run mode, prepares the run and hands over to the game.
#include "launcher/app/main.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "launcher/app/crash.h"
#include "launcher/app/run_options.h"
#include "launcher/app/startup.h"
#include "launcher/hostos.h"
#include "winport/core/initterm.h"
#include "winport/core/paths.h"
#include "winport/core/run_progress.h"
#include "winport/core/stubs.h"
#include "winport/core/unimplemented.h"
#include "winport/original/original_data.h"
#include "winport/user32/movie_state.h"
#include "winport/user32/toggle.h"

// The SDL host, absent from programs that link the app layer without it (the tests). Declared as
// the host defines them, with C linkage, or the references would never be bound.
extern "C" {
void tv2_sdl_host_freeze(bool frozen) __attribute__((weak));
void tv2_install_sdl_host() __attribute__((weak));
void tv2_sdl_host_use_window(SDL_Window* window) __attribute__((weak));
SDL_Window* tv2_sdl_host_window() __attribute__((weak));
void tv2_sdl_host_release() __attribute__((weak));
void tv2_sdl_host_close_audio() __attribute__((weak));
}
// The engine's own entry; until the engine is linked in, the run says that it is not built.
extern "C" int WinMain(void* instance, void* previous, char* command_line, int show) __attribute__((weak));

app::Settings app_settings;
std::string mods_data_dir;
std::vector<std::string> restart_args;
EngineLink* engine = nullptr;

namespace {

constexpr int engine_not_built = 69; // EX_UNAVAILABLE

// The game's command line lives for the whole run.
char command_line[1024];

#if TV2_EDITION_QM
#define ENGINE_ENTRY tv2_engine_main_qm
#define ENGINE_TITLE "Morvane"
constexpr uint32_t this_edition = 1;
#else
#define ENGINE_ENTRY tv2_engine_main_tv2
#define ENGINE_TITLE "Tarvos 2"
constexpr uint32_t this_edition = 0;
#endif

// The edition toggle's click: this run ends so that the launcher starts the other edition.
void engine_toggle_clicked() {
    std::fprintf(stderr, "engine: game toggle: ending this game for %s\n",
                 engine && engine->toggle_label ? engine->toggle_label : "");
    std::fflush(stderr);
    if (engine) engine->swap_requested = 1;
    if (tv2_sdl_host_freeze) tv2_sdl_host_freeze(1);
    tv2port::request_game_exit();
}

// TV2_NATIVE_TEST_SWAPS=n: the next n ends of WinMain swap editions as the toggle would, so that
// a test can run both editions in turn without a front end to click in.
void test_swap() {
    const char* text = std::getenv("TV2_NATIVE_TEST_SWAPS");
    const int left = text ? std::atoi(text) : 0;
    if (left <= 0 || !engine) return;
    setenv("TV2_NATIVE_TEST_SWAPS", std::to_string(left - 1).c_str(), 1);
    std::fprintf(stderr, "app: test swap (%d more)\n", left - 1);
    engine->swap_requested = 1;
}

int smoke_test(const char* data_dir) {
    SDL_Window* window = SDL_CreateWindow("TV2", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 800, 600,
                                          SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "window: %s\n", SDL_GetError());
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    std::printf("data directory: %s\n", data_dir ? data_dir : "(none: pass --data-dir or set TV2_DATA_DIR)");
    std::fflush(stdout);
    bool quit = false;
    for (int frame = 0; frame < 10 && !quit; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT) quit = true;
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        SDL_Delay(16);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

// From the data folder to the game's end. Returns only for a swap or when the engine is absent.
int game_run(const app::RunOptions& options, const char* data_dir, bool interactive) {
    if (data_dir) tv2port::set_data_dir(data_dir);
    if (!interactive && options.mod && *options.mod) app::use_mod_of_automated_run(options.mod, data_dir);
    int units = 0;
    const int last = tv2port_initterm_last(&units);
    std::printf("initterm: main reached; %d initialiser units ran, the last starting at original entry #%d\n",
                units, last);
    std::fflush(stdout);
    if (data_dir && !options.smoke_test) {
        tv2port::load_original_data(tv2port::original_globals(), tv2_original_storage);
        tv2_native_original_records();
    }
    if (options.smoke_test) return smoke_test(data_dir);
    if (tv2_install_sdl_host) tv2_install_sdl_host();
    std::snprintf(command_line, sizeof command_line, "%s", options.game_args ? options.game_args : "");
    tv2port::progress("main", nullptr);
    tv2port::progress("winmain", nullptr);
    if (!WinMain) {
        std::fprintf(stderr, "engine: the %s engine is not built yet\n", ENGINE_TITLE);
        return engine_not_built;
    }
    int r = WinMain(reinterpret_cast<void*>(0x400000), nullptr, command_line, 1);
    if (r == 0) r = tv2port_exit_status();
    test_swap();
    if (!engine->swap_requested) {
        char summary[64];
        std::snprintf(summary, sizeof summary, "WinMain returned %d", r);
        tv2port_run_end(summary);
        std::fprintf(stderr, "app: WinMain returned %d: exit\n", r);
        std::fflush(stderr);
        // The mixer the audio callback reads is freed with the program's other statics.
        if (tv2_sdl_host_close_audio) tv2_sdl_host_close_audio();
        std::exit(r);
    }
    tv2port_run_retire();
    std::fprintf(stderr, "engine: WinMain returned %d: swapping\n", r);
    std::fflush(stderr);
    return r;
}

int run_entry(int argc, char** argv) {
    if (std::getenv("TV2_NATIVE_DRAW_SELFTEST")) return tv2_native_draw_selftest();
    if (std::getenv("TV2_NATIVE_VQA_SELFTEST")) return tv2_native_vqa_selftest();
    if (app::crash_report_requested(argc, argv)) return app::crash_report(argv[2]);

    static app::RunOptions options;
    options = app::RunOptions{};
    app::read_run_options(argc, argv, options, restart_args, app::port_option_actions());
    app::RunMode mode;
    if (!app::choose_run_mode(options, hostos::launched_as_app(), mode)) return 64;

    if (mode == app::RunMode::interactive) {
        static std::string game_folder;
        int result = 0;
        if (!app::interactive_startup(options, game_folder, result)) return result;
        return game_run(options, game_folder.c_str(), true);
    }
    if (const int r = app::prepare_write_folder_and_run_to(options)) return r;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    return game_run(options, options.data_dir, false);
}

} // namespace

extern "C" __attribute__((visibility("default"))) int ENGINE_ENTRY(int argc, char** argv, EngineLink* link) {
    if (!link || link->version != ENGINE_LINK_VERSION || link->edition != this_edition) return 70;
    engine = link;
    link->swap_requested = 0;
    if (link->window && tv2_sdl_host_use_window) tv2_sdl_host_use_window(link->window);
    if (link->toggle_label && *link->toggle_label)
        tv2port::set_game_toggle(link->toggle_label, engine_toggle_clicked);
    if (link->after_swap) tv2port::set_skip_startup_movies(true);

    const int result = run_entry(argc, argv);

    link->stop = tv2port_stop_threads;
    if (tv2_sdl_host_window) link->window = tv2_sdl_host_window();
    if (tv2_sdl_host_release) tv2_sdl_host_release();
    return result;
}
