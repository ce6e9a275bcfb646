// The edition's app layer: its globals and its engine entry.
#include "launcher/app/main.h"

#include <cstdio>
#include <cstring>

#include "launcher/app/crash.h"
#include "winport/core/initterm.h"
#include "winport/core/run_progress.h"
#include "winport/user32/toggle.h"

// The SDL host's freeze, absent while the host is not linked in.
extern "C" void tv2_sdl_host_freeze(int frozen) __attribute__((weak));

app::Settings app_settings;
std::string mods_data_dir;
std::vector<std::string> restart_args;
EngineLink* engine = nullptr;

namespace {

constexpr int engine_not_built = 69; // EX_UNAVAILABLE

// The edition toggle's click: this run ends so that the launcher starts the other edition.
void engine_toggle_clicked() {
    std::fprintf(stderr, "engine: game toggle: ending this game for %s\n",
                 engine && engine->toggle_label ? engine->toggle_label : "");
    std::fflush(stderr);
    if (engine) engine->swap_requested = 1;
    if (tv2_sdl_host_freeze) tv2_sdl_host_freeze(1);
    tv2port::request_game_exit();
}

} // namespace

#if TV2_EDITION_QM
#define ENGINE_ENTRY tv2_engine_main_qm
#define ENGINE_TITLE "Morvane"
#else
#define ENGINE_ENTRY tv2_engine_main_tv2
#define ENGINE_TITLE "Tarvos 2"
#endif

// Until the engine itself is linked in, the entry says so and ends the run with a status of its own.
extern "C" __attribute__((visibility("default"))) int ENGINE_ENTRY(int argc, char** argv, EngineLink* link) {
    engine = link;
    link->stop = tv2port_stop_threads;
    if (argc == 3 && std::strcmp(argv[1], "--crash-report") == 0) return app::crash_report(argv[2]);
    // No original data is loaded yet; the engine's own objects are still built at each start.
    tv2_native_original_records();
    if (link->toggle_label && *link->toggle_label)
        tv2port::set_game_toggle(link->toggle_label, engine_toggle_clicked);
    std::fprintf(stderr, "engine: the %s engine is not built yet\n", ENGINE_TITLE);
    return engine_not_built;
}
