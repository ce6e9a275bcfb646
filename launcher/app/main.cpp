// The edition's app layer: its globals and its engine entry.
#include "launcher/app/main.h"

#include <cstdio>

#include "winport/core/initterm.h"
#include "winport/core/run_progress.h"

app::Settings app_settings;
std::string mods_data_dir;
std::vector<std::string> restart_args;
app::CrashDialog app::crash_dialog = {1, 0, 0};
EngineLink* engine = nullptr;

namespace {

constexpr int engine_not_built = 69; // EX_UNAVAILABLE

} // namespace

#if TV2_EDITION_QM
#define ENGINE_ENTRY tv2_engine_main_qm
#define ENGINE_TITLE "Morvane"
#else
#define ENGINE_ENTRY tv2_engine_main_tv2
#define ENGINE_TITLE "Tarvos 2"
#endif

// Until the engine itself is linked in, the entry says so and ends the run with a status of its own.
extern "C" __attribute__((visibility("default"))) int ENGINE_ENTRY(int, char**, EngineLink* link) {
    engine = link;
    link->stop = tv2port_stop_threads;
    // No original data is loaded yet; the engine's own objects are still built at each start.
    tv2_native_original_records();
    std::fprintf(stderr, "engine: the %s engine is not built yet\n", ENGINE_TITLE);
    return engine_not_built;
}
