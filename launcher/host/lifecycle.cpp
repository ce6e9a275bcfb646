// What the host does once per game frame (held releases, statistics, periodic checkpoints, pans),
// and the app's life: the pause wish and its causes, background and foreground, the checkpoint on
// the way out with its resume marker, audio interruptions and a network game's background time.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "launcher/host/hooks.h"
#include "launcher/host/host.h"
#include "launcher/host/input.h"
#include "launcher/host/script.h"
#include "launcher/hostos.h"
#include "winport/core/hold.h"
#include "winuser.h"

namespace app {

namespace {

// Turns per-frame ticks and SDL or system events into one pause wish, which update_pause works out
// from flags in the shared InputState and host state. Going to the background normally requests a
// checkpoint and a pause; game_held then writes the resume marker once the game has stopped, and a
// return to the foreground removes it. A network game keeps running in the background until
// check_background_time sees the time run short, leaves the game and lets the pause take hold.
// Handlers change the flags first and call update_pause afterwards, since it reads only the
// current state.
constexpr uint64_t stats_period_ms = 30000;
// Used only in the log text; the wait itself is the comparison with 2499 in check_background_time,
// which likewise ends at 2500 ms.
constexpr uint64_t leave_hold_ms = 2500;

// The background time left in seconds: simulated in test mode, else the system's (-1: no limit).
double time_left(uint64_t now) {
    const InputState& I = input_state();
    // A negative test value means no simulation. With 30 set and 12000 ms since
    // background_since_ms, the result is 18.0; it goes below zero once overdue, so in test mode a
    // negative result does not mean "no limit".
    if (I.test_background_seconds >= 0)
        return I.test_background_seconds - static_cast<double>(now - I.background_since_ms) / 1000.0;
    return hostos::background_time_remaining();
}

void remove_marker_logged() {
    // Fails silently when there is no marker, the usual case if no checkpoint was saved while
    // away.
    if (unlink(resume_marker_path().c_str()) == 0)
        std::fprintf(stderr, "host: resume marker removed (back in the foreground)\n");
}

void write_marker() {
    const std::string path = resume_marker_path();
    // O_TRUNC replaces a marker left from before, and O_NOFOLLOW makes the open fail if the path
    // itself is a symbolic link.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        // The next start will not offer a resume: say why.
        std::fprintf(stderr, "host: resume marker not written: %s: %s\n", path.c_str(), std::strerror(errno));
        return;
    }
    static const char text[] = "CHECKPT.SAV\n";
    // Writes 12 bytes, leaving out the terminating zero. A short write counts as failure, and the
    // file is then unlinked so that no partial marker stays behind.
    const bool ok = write(fd, text, sizeof text - 1) == static_cast<ssize_t>(sizeof text - 1);
    close(fd);
    if (!ok) {
        std::fprintf(stderr, "host: resume marker not written: %s: %s\n", path.c_str(), std::strerror(errno));
        unlink(path.c_str());
        return;
    }
    std::fprintf(stderr, "host: resume marker written (checkpoint saved on the way to the background)\n");
}

} // namespace

std::string resume_marker_path() {
    return hostos::settings_dir() + "/resume.pending";
}

void frame(int n) {
    InputState& I = input_state();
    release_held_buttons();
    const uint64_t now = host_now_ms();
    // The first frame starts the window and is itself counted, as the increment follows.
    if (!I.stats_started) {
        I.stats_started = true;
        I.stats_since = now;
        I.stats_frames = 0;
    }
    ++I.stats_frames;
    if (now - I.stats_since >= stats_period_ms) {
        const std::string report = hostos::device_report();
        std::fprintf(stderr, "host: stats: %.1f frames/s%s%s\n",
                     I.stats_frames * 1000.0 / static_cast<double>(now - I.stats_since), report.empty() ? "" : ", ",
                     report.c_str());
        I.stats_since = now;
        I.stats_frames = 0;
    }
    if (S.checkpoints && S.checkpoint_period_ms != 0) {
        // Zero means the clock has not started, so the first eligible frame only starts it and the
        // first checkpoint comes a full period later. A clock reading of 0 is stored as 1 to keep
        // the two apart.
        if (I.last_checkpoint_ms == 0) {
            I.last_checkpoint_ms = now != 0 ? now : 1;
        } else if (now - I.last_checkpoint_ms >= S.checkpoint_period_ms) {
            I.last_checkpoint_ms = now;
            tv2port::request_checkpoint();
        }
    }
    // After more than 250 ms without pan input the leftover fractions are dropped, so they cannot
    // leak into the next gesture.
    if (I.pan_last_ms != 0 && now - I.pan_last_ms > 250) {
        I.pan_last_ms = 0;
        I.pan_wheel = I.pan_dy = I.pan_dx = 0;
    } else {
        // Only whole pixels are used and the fraction carries over: 2.7 scrolls by 2 and leaves
        // 0.7, so slow pans still add up.
        const int dx = static_cast<int>(I.pan_dx), dy = static_cast<int>(I.pan_dy);
        if (dx != 0 || dy != 0) {
            I.pan_dx -= static_cast<float>(dx);
            I.pan_dy -= static_cast<float>(dy);
            if (!tv2_native_scroll_map(static_cast<int>(I.pointer_x), static_cast<int>(I.pointer_y), dx, dy)) {
                I.pan_wheel -= static_cast<float>(dy);
                // Where the map does not take the scroll, 40 pixels of vertical pan make one wheel
                // notch of 120. A dy of 90 brings pan_wheel from 0 to -90, posts two notches of
                // -120 and leaves -10 for later frames.
                while (std::fabs(I.pan_wheel) >= 40) {
                    const int delta = I.pan_wheel > 0 ? 120 : -120;
                    // The signed delta travels in the high word of the first parameter; going
                    // through uint32_t keeps the shift of a negative value well defined.
                    post_to_main(WM_MOUSEWHEEL, static_cast<uintptr_t>(static_cast<uint32_t>(delta) << 16),
                                 static_cast<intptr_t>(point_lparam(I.pointer_x, I.pointer_y)));
                    I.pan_wheel += I.pan_wheel > 0 ? -40 : 40;
                }
            }
        }
    }
    script_frame_step(n);
}

void update_pause() {
    const InputState& I = input_state();
    // A network game running on in the background is no cause for a pause until background_runs is
    // cleared.
    const bool background = I.in_background && !I.background_runs;
    const bool wanted = background || I.focus_paused || S.folded || I.audio_interrupted;
    if (wanted != tv2port::pause_requested())
        std::fprintf(stderr, "host: pause %s (background %d focus %d folded %d audio %d)\n", wanted ? "on" : "off",
                     background ? 1 : 0, I.focus_paused ? 1 : 0, S.folded ? 1 : 0, I.audio_interrupted ? 1 : 0);
    tv2port::request_pause(wanted);
    // Once the game is to be held there is nothing left to run, so the background time is given
    // back to the system.
    if (wanted && I.in_background) hostos::background_task_end();
}

int lifecycle_watch(void*, SDL_Event* event) {
    InputState& I = input_state();
    const uint32_t type = event->type;
    // SDL makes the window's surface anew after this; what was drawn into the old one is gone.
    if (tv2_event_kind(*event) == SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED) ++S.surface_generation;
    if (type == SDL_EVENT_WILL_ENTER_FOREGROUND || type == SDL_EVENT_DID_ENTER_FOREGROUND) {
        if (I.net_inactive && !I.in_background) std::fprintf(stderr, "host: active again (network game)\n");
        I.net_inactive = false;
        // WILL and DID may both arrive; the first one does the work and the second stops here.
        if (!I.in_background) return 1;
        std::fprintf(stderr, "host: foreground%s\n", I.background_runs ? " (network game ran on)" : "");
        I.in_background = I.background_runs = I.background_leaving = false;
        hostos::background_task_end();
        if (S.checkpoints) remove_marker_logged();
        S.layout_dirty = false;
        update_pause();
        return 1;
    }
    if (type != SDL_EVENT_WILL_ENTER_BACKGROUND && type != SDL_EVENT_DID_ENTER_BACKGROUND) return 1;
    if (I.in_background) return 1;
    const uint64_t now = host_now_ms();
    if (tv2_native_network_game()) {
        // WILL only marks a network game as inactive, since the app may become active again
        // without reaching the background. DID does the real switch.
        if (type == SDL_EVENT_WILL_ENTER_BACKGROUND) {
            if (!I.net_inactive) std::fprintf(stderr, "host: inactive (network game: the game runs on)\n");
            I.net_inactive = true;
            return 1;
        }
        I.in_background = I.background_runs = true;
        I.background_leaving = false;
        // Must be set before time_left is called, which measures the simulated time from it.
        I.background_since_ms = now;
        I.background_asked = I.test_background_seconds >= 0 ? true : hostos::background_task_begin("TV2 network game");
        const double left = time_left(now);
        char seconds[32] = "";
        if (left >= 0) std::snprintf(seconds, sizeof seconds, " %lld s", static_cast<long long>(left));
        std::fprintf(stderr, "host: background (network game: the game runs on; background time %s%s)\n",
                     I.background_asked ? "asked" : "not available", seconds);
        update_pause();
        return 1;
    }
    std::fprintf(stderr, "host: background\n");
    I.in_background = true;
    // Taken before the request, so that game_held can tell a checkpoint saved since then from an
    // older one.
    I.checkpoint_before_background = tv2port::last_checkpoint_saved_ns();
    if (S.checkpoints) tv2port::request_checkpoint();
    update_pause();
    return 1;
}

void game_held(bool held) {
    const InputState& I = input_state();
    if (S.audio_device) SDL_PauseAudioDevice(S.audio_device, held ? 1 : 0);
    std::fprintf(stderr, "host: game %s\n", held ? "held (paused)" : "running again");
    // The marker is written only if the saved time has changed since the app left, so a failed or
    // skipped checkpoint does not offer a resume.
    if (held && I.in_background && S.checkpoints &&
        tv2port::last_checkpoint_saved_ns() != I.checkpoint_before_background)
        write_marker();
}

void audio_interruption(bool began) {
    std::fprintf(stderr, "host: audio interruption %s\n", began ? "began" : "ended");
    input_state().audio_interrupted = began;
    update_pause();
}

void resume_unreported_foreground() {
    InputState& I = input_state();
    // Applies only to the touch interface while the host still believes it is in the background or
    // unfocused. Otherwise both pieces of evidence are cleared, so that old ones cannot trigger a
    // later resume.
    if (!(S.touch_ui && (I.in_background || (S.pause_on_focus_loss && !I.window_focused)))) {
        I.active_since = 0;
        I.unreported_finger = false;
        return;
    }
    const uint64_t now = host_now_ms();
    if (hostos::app_active()) {
        if (I.active_since == 0) I.active_since = now != 0 ? now : 1;
    } else {
        I.active_since = 0;
    }
    // A touch is proof enough at once; the active state must hold for 500 ms without a break, as
    // any inactive reading resets active_since.
    const char* reason = I.unreported_finger                                ? "a touch"
                         : I.active_since != 0 && now - I.active_since >= 500 ? "app active"
                                                                             : nullptr;
    if (!reason) return;
    std::fprintf(stderr, "host: active again with no foreground from SDL (%s): resume\n", reason);
    I.unreported_finger = false;
    I.active_since = 0;
    if (I.in_background) {
        I.in_background = false;
        S.layout_dirty = false;
        update_pause();
    }
    if (!I.window_focused) {
        I.window_focused = true;
        I.window_focus_ms = now - 150;
    }
}

void check_background_time() {
    InputState& I = input_state();
    if (!I.background_runs) return;
    const uint64_t now = host_now_ms();
    if (I.background_leaving) {
        // Second stage, after leaving was started: the game runs on for 2500 ms, or until the
        // network game has ended if that is sooner, and only then is it paused.
        if (now - I.background_leave_ms > 2499 || !tv2_native_network_game()) {
            I.background_runs = false;
            update_pause();
        }
        return;
    }
    const double left = time_left(now);
    const bool in_play = tv2_native_network_game() && tv2_enh_game_in_play();
    const bool up = I.test_background_seconds >= 0 ? left <= 0 : hostos::background_task_expired();
    // A system value of -1 means no limit and does not trigger this. With 30 simulated seconds it
    // triggers after 25001 ms, at 4.999 left. If no background time was granted, the first check
    // triggers it.
    if (!(up || (left >= 0 && left < 5) || !I.background_asked)) return;
    I.background_leaving = true;
    I.background_leave_ms = now;
    // When play is under way and leaving succeeds, background_runs stays set so the game keeps
    // running for the second stage. In the other cases the pause follows immediately.
    if (in_play && tv2_native_leave_network_game()) {
        std::fprintf(stderr,
                     "host: background time nearly up (%.1f s left): left the network game, holding in %llu ms\n",
                     left, static_cast<unsigned long long>(leave_hold_ms));
        return;
    }
    std::fprintf(stderr, "host: background time nearly up (%.1f s left): holding\n", left);
    I.background_runs = false;
    update_pause();
}

} // namespace app
