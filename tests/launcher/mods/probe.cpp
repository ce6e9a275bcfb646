// A test edition that installs the app's crash handler, opens the session log and then faults on
// request (CRASH_PROBE: "segv" in a named routine, "stub" in a routine not rebuilt), or runs the
// crash-report mode for "--crash-report" and a log.
#include <cstdlib>
#include <cstring>

#include "launcher/app/app_files.h"
#include "launcher/app/crash.h"
#include "launcher/engine_link.h"

#if TV2_EDITION_QM
#define ENTRY tv2_engine_main_qm
extern "C" int LCW_Comp(const void*, void*, int);
#else
#define ENTRY tv2_engine_main_tv2
extern "C" int tv2_native_draw_selftest();
#endif

namespace probe {

struct Armour {
    int points;
};

__attribute__((noinline)) int Take_Damage(volatile Armour* armour, int amount) {
    // Stored first, so that the faulting read lies past the routine's first byte at every level.
    volatile int dealt = amount;
    const int left = armour->points - dealt;
    armour->points = left;
    return left;
}

} // namespace probe

// The automated run's record is not linked into this program.
extern "C" void tv2port_trap_reached(const char*) {}

extern "C" __attribute__((visibility("default"))) int ENTRY(int argc, char** argv, EngineLink*) {
    if (argc == 3 && std::strcmp(argv[1], "--crash-report") == 0) return app::crash_report(argv[2]);
    app::install_crash_handler();
    app::open_log();
    const char* mode = std::getenv("CRASH_PROBE");
    if (mode && std::strcmp(mode, "segv") == 0) {
        // An unmapped address the compiler cannot see through (and not null, which the sanitizer
        // would stop at first): the fault happens at run time.
        const char* where = std::getenv("CRASH_PROBE_ADDRESS");
        auto* armour =
            reinterpret_cast<volatile probe::Armour*>(std::strtoul(where ? where : "10", nullptr, 16));
        // Used after the call, so that the entry's frame stays on the stack (no tail call).
        return probe::Take_Damage(armour, 5) + 1;
    }
    if (mode && std::strcmp(mode, "stub") == 0) {
#if TV2_EDITION_QM
        return LCW_Comp(nullptr, nullptr, 0);
#else
        return tv2_native_draw_selftest();
#endif
    }
    return 0;
}
