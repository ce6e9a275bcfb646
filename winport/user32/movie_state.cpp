// The small movie state kept in the port for the host and the dialog builder.
#include "winport/user32/movie_state.h"

#include <cstdio>

#include "winport/kernel32/clocks.h"

namespace tv2port {

namespace {

constexpr uint64_t frame_fresh_ns = 1'000'000'000;

bool fullscreen_movies = false;
bool frame_seen = false;
uint64_t last_frame_ns = 0;
bool skipping = false;

} // namespace

bool movie_playing() {
    return fullscreen_movies && frame_seen && tv2port_game_ns() - last_frame_ns < frame_fresh_ns;
}

void set_fullscreen_movies(bool on) {
    fullscreen_movies = on;
}

void note_movie_frame() {
    frame_seen = true;
    last_frame_ns = tv2port_game_ns();
}

void set_skip_startup_movies(bool skip) {
    if (skipping && !skip) std::fprintf(stderr, "port: start-up movies skipped until the first dialog\n");
    skipping = skip;
}

bool skip_startup_movies() {
    return skipping;
}

} // namespace tv2port
