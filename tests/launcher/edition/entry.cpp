// The test edition's entry: reports what it finds, changes every kind of global, and asks for a
// swap while ONE_GAME_TEST_SWAPS is above 0.
#include <cstdlib>
#include <cstring>
#include <string>

#include "launcher/engine_link.h"
#include "tests/launcher/edition/globals.h"
#include "winport/core/symbol_names.h"

#if TV2_EDITION_QM
#define ENTRY tv2_engine_main_qm
#else
#define ENTRY tv2_engine_main_tv2
#endif

namespace {

// Tells whether local_static() has run in this load without calling it, which would construct the
// object.
bool local_made;

Noisy& local_static() {
    // The comma expression sets the flag as part of the one-time initialisation, so later calls
    // leave it alone.
    static Noisy n{(local_made = true, "local")};
    return n;
}

void plain_handler() {
    std::printf("test-edition: %s atexit handler\n", TV2_EDITION_WORD);
    std::fflush(stdout);
}

// ONE_GAME_TEST_STUCK names a game thread that never ends, as far as the launcher can tell.
int stop() {
    // Being set is enough: even an empty value gives 1.
    return std::getenv("ONE_GAME_TEST_STUCK") ? 1 : 0;
}

// The virtual members give the class a vtable, whose address print_names() looks up.
struct Probe {
    virtual ~Probe() = default;
    virtual int kind() const { return 1; }
};

void print_name(const char* what, const void* address) {
    // If the lookup finds nothing and leaves the offset alone, the line ends in "(none)+-1".
    long offset = -1;
    const char* name = tv2port::symbol_name(address, &offset);
    std::printf("test-edition: %s name %s: %s+%ld\n", TV2_EDITION_WORD, what, name ? name : "(none)", offset);
}

// ONE_GAME_TEST_NAMES: the names diagnostics give to routines and tables of this edition.
void print_names() {
    Probe probe;
    const void* table = nullptr;
    // The common C++ ABIs keep the vtable pointer in the object's first word; memcpy reads it
    // without an aliasing violation.
    std::memcpy(&table, static_cast<const void*>(&probe), sizeof table);
    print_name("routine", reinterpret_cast<const void*>(&stop));
    print_name("inside", reinterpret_cast<const char*>(reinterpret_cast<const void*>(&print_name)) + 1);
    print_name("table", table);
    print_name("library", reinterpret_cast<const void*>(&std::getenv));
    print_name("nothing", nullptr);
}

} // namespace

extern "C" __attribute__((visibility("default"))) int ENTRY(int argc, char** argv, EngineLink* link) {
    // This must come before the assignments below. Fresh globals print 7, 0, ok, built, 3 and
    // local=0; values left from an earlier run would print 99, 5, changed, the new text, 1000 and
    // local=1.
    std::printf("test-edition: %s start: initialised=%d zeroed=%d pointer=%s constructed=%s numbers=%zu "
                "local=%d after_swap=%u toggle=%s args=%d last=%s\n",
                TV2_EDITION_WORD, initialised, zeroed, pointer == &initialised ? "ok" : "changed",
                constructed == "built at start-up, long enough to live on the heap" ? "built"
                                                                                    : constructed.c_str(),
                numbers.size(), local_made ? 1 : 0, link->after_swap, link->toggle_label, argc,
                argc > 1 ? argv[argc - 1] : "-");
    initialised = 99;
    zeroed = 5;
    pointer = nullptr;
    constructed = "changed by the run, and long enough to need the heap as well";
    numbers.assign(1000, 4);
    local_static();
    // Registered after the local static is built, so at exit the handler runs before that object's
    // destructor.
    std::atexit(plain_handler);
    link->stop = stop;
    if (std::getenv("ONE_GAME_TEST_NAMES")) print_names();

    const char* swaps = std::getenv("ONE_GAME_TEST_SWAPS");
    int left = swaps ? std::atoi(swaps) : 0;
    if (left > 0) {
        // The count is kept in the environment because the globals are expected to start afresh.
        // From "2", two runs ask for a swap, leaving "1" and then "0", and a third does not.
        setenv("ONE_GAME_TEST_SWAPS", std::to_string(left - 1).c_str(), 1);
        link->swap_requested = 1;
    }
    std::fflush(stdout);
    return 5;
}
