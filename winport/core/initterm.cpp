// Runs the engine's own static initialisers, after the Windows release's data has been copied in.
#include "winport/core/initterm.h"
#include "winport/core/symbol_names.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace {
using InitFunction = void (*)();
}

extern "C" {
#if TV2_EDITION_QM
extern InitFunction __start___qm_init_func[] __attribute__((weak));
extern InitFunction __stop___qm_init_func[] __attribute__((weak));
#define ENGINE_LIST_BEGIN __start___qm_init_func
#define ENGINE_LIST_END __stop___qm_init_func
// Constructs the expansion's INI objects and the like before any engine initialiser needs them.
void qm_construct_globals() __attribute__((weak));
#else
extern InitFunction __start___rb_init_func[] __attribute__((weak));
extern InitFunction __stop___rb_init_func[] __attribute__((weak));
#define ENGINE_LIST_BEGIN __start___rb_init_func
#define ENGINE_LIST_END __stop___rb_init_func
#endif
}

namespace tv2port {

unsigned long run_engine_initialisers(InitFunction* begin, InitFunction* end, bool trace) {
    unsigned long count = 0;
    for (InitFunction* f = begin; begin && f < end; ++f, ++count) {
        if (trace) {
            long offset = 0;
            const char* name = tv2port::symbol_name(reinterpret_cast<const void*>(*f), &offset);
            if (name == nullptr) name = "?";
            std::fprintf(stderr, "tv2-native: initialiser %lu %s\n", count, name);
        }
        (*f)();
    }
    return count;
}

} // namespace tv2port

extern "C" int tv2_native_original_records() {
#if TV2_EDITION_QM
    if (qm_construct_globals) qm_construct_globals();
    // The list ends with the hidden-word records' loader (winport/original), which the link puts there.
    unsigned long count = tv2port::run_engine_initialisers(ENGINE_LIST_BEGIN, ENGINE_LIST_END, false);
    std::fprintf(stderr, "qm-native: %lu static initialisers run after the original data\n", count);
#else
    bool trace = std::getenv("TV2_NATIVE_INIT_TRACE") != nullptr;
    unsigned long count = tv2port::run_engine_initialisers(ENGINE_LIST_BEGIN, ENGINE_LIST_END, trace);
    std::fprintf(stderr, "tv2-native: %lu static initialisers run after the original data\n", count);
#endif
    return 0;
}
