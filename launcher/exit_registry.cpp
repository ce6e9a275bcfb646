// Per-edition exit-time handler registry: run at a swap for the retiring edition, and at process
// exit for whatever is still registered, so no object is destroyed twice after several swaps.
#include "launcher/exit_registry.h"

#include <cstdlib>
#include <mutex>
#include <vector>

namespace one_game {

namespace {

struct Handler {
    void (*with_arg)(void*);
    void (*plain)();
    void* arg;
};

struct Registry {
    std::mutex lock;
    std::vector<Handler> handlers[2];
};

// Never destroyed: editions register into it until the process ends.
Registry& registry() {
    static Registry* r = [] {
        auto* made = new Registry;
        std::atexit([] {
            run_exit_handlers(1);
            run_exit_handlers(0);
        });
        return made;
    }();
    return *r;
}

int add(int edition, Handler h) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    r.handlers[edition].push_back(h);
    return 0;
}

} // namespace

void run_exit_handlers(int edition) {
    Registry& r = registry();
    for (;;) {
        Handler h;
        {
            // A handler may register another one; take them one at a time.
            std::lock_guard<std::mutex> guard(r.lock);
            if (r.handlers[edition].empty()) return;
            h = r.handlers[edition].back();
            r.handlers[edition].pop_back();
        }
        if (h.with_arg)
            h.with_arg(h.arg);
        else if (h.plain)
            h.plain();
    }
}

size_t pending_exit_handlers(int edition) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.handlers[edition].size();
}

} // namespace one_game

extern "C" int one_game_cxa_atexit_tv2(void (*fn)(void*), void* arg, void*) {
    return one_game::add(0, {fn, nullptr, arg});
}
extern "C" int one_game_cxa_atexit_qm(void (*fn)(void*), void* arg, void*) {
    return one_game::add(1, {fn, nullptr, arg});
}
extern "C" int one_game_atexit_tv2(void (*fn)()) { return one_game::add(0, {nullptr, fn, nullptr}); }
extern "C" int one_game_atexit_qm(void (*fn)()) { return one_game::add(1, {nullptr, fn, nullptr}); }
