// The registry of game threads that are running: filled by CreateThread, waited on when an
// edition retires so that threads still running can be named.
#pragma once

namespace tv2port {

void live_thread_add(void* start_routine);
void live_thread_remove(void* start_routine);

} // namespace tv2port

// Waits until no game thread runs or `milliseconds` have passed; copies up to `capacity` start
// routines of the threads still running into `out` and returns how many still run.
extern "C" int tv2port_wait_game_threads(int milliseconds, void** out, int capacity);
