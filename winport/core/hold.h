// The seam between the engine and the host: keep-alive turns, the hold while the app is paused,
// the game clock that stops during a hold (or advances 16 ms a frame), checkpoint requests, the
// resume of a saved game at start and the installation id.
#pragma once

#include <cstdint>

namespace tv2port {

// Gives the host's keep_alive a turn, at most once every 50 ms across all threads.
void keep_alive();

void request_pause(bool wanted);
bool pause_requested();
// True while the engine thread is inside the hold.
bool held();
// On the engine thread: holds while a pause is wanted, pumping host events every 10 ms.
void hold_if_paused();

// Monotonic time minus the time spent held, or the frame clock while that mode is on.
uint64_t game_clock_ns();
// The same, reading the system clock under the clock's lock into `now`.
uint64_t game_clock_ns_read(uint64_t& now);
// game_clock_ns() and keep_alive() on one reading of the system clock.
uint64_t game_clock_ns_keeping_alive();

namespace frame_clock_kind {
constexpr int stop = 0;
constexpr int start = 1;
constexpr int advance = 2;
constexpr int touch = 3;
} // namespace frame_clock_kind
void frame_clock(int kind);

void request_checkpoint();
// Monotonic time of the last completed checkpoint save; 0 when none.
uint64_t last_checkpoint_saved_ns();

// The save to load once the game's menus come up; null or empty asks for none.
void request_resume(const char* save_file);
bool resume_pending();
// Command the dialog builder posts to the dialog of a template while a resume is pending; 0: none.
unsigned resume_dialog_command(unsigned dialog_template);

void set_install_id(uint32_t id);

} // namespace tv2port

extern "C" {
void tv2port_frame_clock(int kind);
// True when a checkpoint was asked for; the request is cleared.
bool tv2port_take_checkpoint();
void tv2port_checkpoint_saved();
// The pending save's name, handed out once; valid until the next hand-out. Null when none.
const char* tv2port_take_resume();
uint32_t tv2port_install_id();
}
