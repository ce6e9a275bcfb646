// The engine hold, the game clock and frame clock, checkpoint and resume requests and the
// installation id of an edition.
#include "winport/core/hold.h"

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <unistd.h>

#include "winport/core/host.h"
#include "winport/core/os.h"

namespace tv2port {

namespace {

constexpr uint64_t keep_alive_period_ns = 50'000'000;
constexpr uint64_t hold_step_ns = 10'000'000;
constexpr uint64_t checkpoint_grace_ns = 1'000'000'000;
constexpr uint64_t frame_ns = 16'000'000;
constexpr uint64_t frame_overrun_ns = 5'000'000'000;

// Earliest clock reading at which the next keep-alive may go out; starting at 0 lets the first
// call through.
std::atomic<uint64_t> keep_alive_next{0};

std::atomic<bool> pause_wanted{false};
std::atomic<bool> holding{false};

// Guards the plain fields below, down to frame_clock_slipped.
std::mutex game_clock_lock;
bool hold_in_progress = false;
uint64_t held_since_ns = 0;
// What ordinary_clock subtracts from the time. Stopping a frame clock that ran ahead wraps it
// below zero, and the unsigned subtraction undoes that: a frame value of 1200 at time 1000 stores
// -200, so time 1050 reads 1250.
uint64_t held_total_ns = 0;
bool frame_clock_on = false;
uint64_t frame_clock_value = 0;
uint64_t frame_clock_wall = 0;
uint64_t frame_clock_thread = 0;
bool frame_clock_slipped = false;

std::atomic<bool> checkpoint_wanted{false};
std::atomic<uint64_t> checkpoint_asked_ns{0};
std::atomic<uint64_t> checkpoint_saved_at{0};

std::string resume_file;
// Keeps the characters alive behind the pointer that tv2port_take_resume returns.
std::string resume_handed_out;

std::atomic<uint32_t> install_id{0};
std::atomic<bool> install_id_set{false};

// The ordinary game clock at `now`; game_clock_lock held.
uint64_t ordinary_clock(uint64_t now) {
    // During a hold the result stands still: held since 500 with 100 already held, it reads 400 at
    // whatever time it is asked.
    return (hold_in_progress ? held_since_ns : now) - held_total_ns;
}

uint32_t draw_install_id() {
    uint32_t value = 0;
    int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    bool drawn = false;
    if (fd >= 0) {
        drawn = read(fd, &value, sizeof value) == static_cast<ssize_t>(sizeof value);
        close(fd);
    }
    if (!drawn) {
        // Without the device the id still differs between installations started at other times.
        std::fprintf(stderr, "port: /dev/urandom unreadable: installation id taken from the clock\n");
        // The process id goes into the upper half, and the next line folds both halves together so
        // that all 64 bits affect the 32-bit id.
        uint64_t t = os::host_monotonic_ns() ^ (static_cast<uint64_t>(getpid()) << 32);
        value = static_cast<uint32_t>(t ^ (t >> 32));
    }
    return value;
}

} // namespace

namespace {

void keep_alive_at(uint64_t now) {
    uint64_t next = keep_alive_next.load();
    if (now < next) return;
    // Of several threads that saw the same deadline, one wins the exchange and calls the host; the
    // others return. The new deadline counts from now, so a long gap is not followed by a burst of
    // catch-up calls.
    if (!keep_alive_next.compare_exchange_strong(next, now + keep_alive_period_ns)) return;
    call_host(&Host::keep_alive);
}

} // namespace

void keep_alive() {
    keep_alive_at(os::monotonic_ns());
}

void request_pause(bool wanted) {
    pause_wanted.store(wanted);
}
bool pause_requested() {
    return pause_wanted.load();
}
bool held() {
    return holding.load();
}

void hold_if_paused() {
    // A call made from a host callback during the hold returns here instead of starting a second
    // hold inside the first.
    if (!pause_wanted.load() || holding.load()) return;
    // A fresh checkpoint request postpones the hold so that the engine can still reach its save:
    // asked at 10 s, the hold may begin at 11 s, or as soon as tv2port_take_checkpoint has cleared
    // the request.
    if (checkpoint_wanted.load() && os::monotonic_ns() - checkpoint_asked_ns.load() < checkpoint_grace_ns)
        return;
    {
        std::lock_guard<std::mutex> guard(game_clock_lock);
        // The clock freezes before the host hears of the hold, so callbacks already read the
        // stopped time.
        held_since_ns = os::monotonic_ns();
        hold_in_progress = true;
    }
    holding.store(true);
    call_host(&Host::game_held, true);
    std::fprintf(stderr, "port: pause: game held (clocks stopped)\n");
    while (pause_wanted.load()) {
        call_host(&Host::pump_events);
        os::sleep_ns(hold_step_ns);
    }
    uint64_t held_for;
    {
        std::lock_guard<std::mutex> guard(game_clock_lock);
        // Held from 1000 to 4000, the total grows by 3000 and the clock goes on from the value it
        // froze at. Both changes share one lock, so no reader sees the hold ended without its time
        // subtracted.
        held_for = os::monotonic_ns() - held_since_ns;
        held_total_ns += held_for;
        held_since_ns = 0;
        hold_in_progress = false;
    }
    holding.store(false);
    call_host(&Host::game_held, false);
    std::fprintf(stderr, "port: pause: game resumed after %llu ms\n",
                 static_cast<unsigned long long>(held_for / 1'000'000));
}

uint64_t game_clock_ns() {
    uint64_t now = 0;
    return game_clock_ns_read(now);
}

// The game clocks' callers also give the host its turn: one reading of the system clock serves both.
uint64_t game_clock_ns_keeping_alive() {
    uint64_t now = 0;
    // The lock is released again before the host's turn, so a keep_alive callback may read the
    // game clock itself.
    uint64_t const value = game_clock_ns_read(now);
    keep_alive_at(now);
    return value;
}

uint64_t game_clock_ns_read(uint64_t& now) {
    std::lock_guard<std::mutex> guard(game_clock_lock);
    // Read under the lock: a time taken before waiting for it could be older than a hold that has
    // just been added to the total, and the clock would step back.
    now = os::monotonic_ns();
    if (!frame_clock_on) return ordinary_clock(now);
    // Past 5 s without an advance or touch, reads on the thread that started the frame clock move
    // it; other threads get the value unchanged.
    if (now - frame_clock_wall > frame_overrun_ns && os::thread_id() == frame_clock_thread) {
        if (!frame_clock_slipped) {
            frame_clock_slipped = true;
            std::fprintf(stderr,
                         "port: frame clock: a frame ran over 5 s: the clock follows the wall clock in it\n");
        }
        // Only the excess is added: with the frame marked at 10 s, a read at 17 s adds 2 s and
        // moves the mark to 12 s, so a read at 18 s adds just 1 s more.
        frame_clock_value += now - frame_clock_wall - frame_overrun_ns;
        frame_clock_wall = now - frame_overrun_ns;
    }
    return frame_clock_value;
}

void frame_clock(int kind) {
    std::lock_guard<std::mutex> guard(game_clock_lock);
    uint64_t now = os::monotonic_ns();
    switch (kind) {
    case frame_clock_kind::start:
        if (frame_clock_on) return;
        // Taking over the ordinary clock's value keeps the game from seeing a jump.
        frame_clock_value = ordinary_clock(now);
        frame_clock_wall = now;
        frame_clock_thread = os::thread_id();
        frame_clock_on = true;
        std::fprintf(stderr, "port: frame clock: the game's clock advances 16 ms a loop frame\n");
        break;
    case frame_clock_kind::advance:
        if (!frame_clock_on) return;
        frame_clock_value += frame_ns;
        frame_clock_wall = now;
        break;
    // Restarts the 5 s allowance without moving the game's time.
    case frame_clock_kind::touch:
        if (frame_clock_on) frame_clock_wall = now;
        break;
    case frame_clock_kind::stop:
        if (!frame_clock_on) return;
        // The ordinary clock goes on from the frame clock's value.
        held_total_ns = (hold_in_progress ? held_since_ns : now) - frame_clock_value;
        frame_clock_on = false;
        std::fprintf(stderr, "port: frame clock: stopped\n");
        break;
    default:
        break;
    }
}

void request_checkpoint() {
    // The time is stored before the flag; otherwise hold_if_paused could pair the new request with
    // an old time and find its grace already over.
    checkpoint_asked_ns.store(os::monotonic_ns());
    checkpoint_wanted.store(true);
}

uint64_t last_checkpoint_saved_ns() {
    return checkpoint_saved_at.load();
}

void request_resume(const char* save_file) {
    resume_file = save_file ? save_file : "";
}
bool resume_pending() {
    return !resume_file.empty();
}

// Asking does not use up the request: the answers stay the same until tv2port_take_resume empties
// the name.
unsigned resume_dialog_command(unsigned dialog_template) {
    if (!resume_pending()) return 0;
    if (dialog_template == 226) return 1667;
    if (dialog_template == 256) return 1673;
    return 0;
}

void set_install_id(uint32_t id) {
    // The id goes in before the flag, so a reader that sees the flag finds the id. The separate
    // flag lets 0 be a valid id.
    install_id.store(id);
    install_id_set.store(true);
}

} // namespace tv2port

extern "C" void tv2port_frame_clock(int kind) {
    tv2port::frame_clock(kind);
}

extern "C" bool tv2port_take_checkpoint() {
    // Test and clear are one step, so one request is taken once; requests repeated before a take
    // merge into one.
    return tv2port::checkpoint_wanted.exchange(false);
}

extern "C" void tv2port_checkpoint_saved() {
    tv2port::checkpoint_saved_at.store(tv2port::os::monotonic_ns());
}

extern "C" const char* tv2port_take_resume() {
    using namespace tv2port;
    if (resume_file.empty()) return nullptr;
    resume_handed_out = resume_file;
    resume_file.clear();
    return resume_handed_out.c_str();
}

extern "C" uint32_t tv2port_install_id() {
    using namespace tv2port;
    if (!install_id_set.load()) {
        install_id.store(draw_install_id());
        install_id_set.store(true);
    }
    return install_id.load();
}
