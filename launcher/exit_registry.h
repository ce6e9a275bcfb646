// Exit-time handlers of each edition, kept apart from the other edition's and the launcher's.
// Each edition's partial link sends its __cxa_atexit and atexit calls here.
#pragma once

#include <cstddef>

namespace one_game {

// Runs the edition's registered handlers, newest first, and forgets them.
void run_exit_handlers(int edition);
size_t pending_exit_handlers(int edition);

} // namespace one_game

extern "C" int one_game_cxa_atexit_tv2(void (*fn)(void*), void* arg, void* dso);
extern "C" int one_game_cxa_atexit_qm(void (*fn)(void*), void* arg, void* dso);
extern "C" int one_game_atexit_tv2(void (*fn)());
extern "C" int one_game_atexit_qm(void (*fn)());
