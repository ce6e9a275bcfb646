// Run progress of an engine run: milestones, counted events, the run-to verdict and its report,
// the frame report and automated-run settings, and the stop of the edition's own threads.
#pragma once

#include <chrono>

namespace tv2port {

// Reports a milestone; recorded only while a run-to target is set, echoed otherwise on request.
void progress(const char* name, const char* detail);
// Counts an event of a kind for the run report (distinct details only).
void progress_count(const char* kind, const char* detail);

// Called as a run report starts, before anything of it is written; lets a test fault inside the
// report. Null (the default) calls nothing.
void set_report_hook(void (*hook)());
// The clock of the frame-rate log; null (the default) is the steady clock.
void set_frame_clock(std::chrono::steady_clock::time_point (*now)());

} // namespace tv2port

extern "C" {

void tv2port_progress(const char* name, const char* detail);
void tv2port_run_to(const char* target, int seconds);
bool tv2port_run_active();
void tv2port_run_end(const char* stopped);
void tv2port_coverage_dump();
// A routine that is not rebuilt was reached: recorded, and an automated run ends with status 3
// unless TV2_NATIVE_TRAP_CONTINUE is present.
void tv2port_trap_reached(const char* name);

// Ends the run-to state of an engine run without a report (an edition swap).
void tv2port_run_retire();
// The edition's stop routine: stops its timers, socket thread and watchdog, waits up to 3 s for
// its game threads and returns how many still run.
int tv2port_stop_threads();

void tv2port_frame(int n);
int tv2port_last_frame();
void tv2port_set_skirmish(const char* map, int frames);
const char* tv2port_skirmish_map();
void tv2port_set_skirmish_order(const char* text);
const char* tv2port_skirmish_order();
int tv2port_skirmish_frames();
// The harness's network skirmish: this program's seat (-1: none) and the other seats' endpoints,
// "HOST:PORT[,...]" in seat order.
void tv2port_set_net_seat(int seat, const char* peers);
int tv2port_net_seat();
const char* tv2port_net_peers();
// The program's exit status when the game itself returns 0: a harness run that failed says so
// here (0, the default, leaves the game's own status).
void tv2port_set_exit_status(int status);
int tv2port_exit_status();
void tv2port_set_frames(int n);
typedef bool (*tv2port_point_resolver_fn)(const char* name, int* x, int* y);
void tv2port_set_point_resolver(tv2port_point_resolver_fn fn);
bool tv2port_resolve_point(const char* name, int* x, int* y);
// Raised while a script or the step server drives the game: a playback then keeps running at input.
void tv2port_set_harness_input(bool on);
bool tv2port_harness_input();
}
