// The engine hold, the game clock and frame clock, checkpoints, resume and the installation id,
// on a fake monotonic clock.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/fixtures/fake_clock.h"
#include "winport/core/hold.h"
#include "winport/core/host.h"

namespace {

using namespace tv2port;
// Clock readings in these tests are in nanoseconds, so 7 * ms is seven milliseconds on the game
// clock.
constexpr uint64_t ms = 1'000'000;

// A host whose callbacks record what the port asked of it.
struct Recorder {
    // The callbacks in table() are lambdas that capture nothing, so what they record has to be
    // static. It therefore outlives a test, and SetUp clears it.
    static inline int pumps = 0;
    static inline int keep_alives = 0;
    static inline std::vector<bool> held_calls;
    static inline std::function<void()> on_pump;
    static Host table() {
        Host h{};
        h.pump_events = [] {
            // The count goes up before the hook runs, so a hook that compares pumps with 300 acts
            // during the 300th turn, not after it.
            ++pumps;
            if (on_pump) on_pump();
        };
        h.keep_alive = [] { ++keep_alives; };
        h.game_held = [](bool held) { held_calls.push_back(held); };
        return h;
    }
};

// The host pointer, pause request, checkpoint request and frame clock live in the port, not in the
// fixture. Whatever a case leaves set there would reach the next one, so TearDown undoes each of
// them.
class HoldTest : public testing::Test {
protected:
    void SetUp() override {
        Recorder::pumps = 0;
        Recorder::keep_alives = 0;
        Recorder::held_calls.clear();
        Recorder::on_pump = nullptr;
        set_host(&table);
    }
    void TearDown() override {
        frame_clock(frame_clock_kind::stop);
        request_pause(false);
        // Taking the checkpoint clears a request that a case left behind. An untaken one could
        // delay the hold in the next case.
        tv2port_take_checkpoint();
        // The port was given the address of the table member, which dies with the fixture, so the
        // pointer has to be withdrawn here.
        set_host(nullptr);
    }
    tv2test::FakeClock clock;
    Host table = Recorder::table();
};

// The hold runs inside hold_if_paused() until the pump hook withdraws the request. The log reports
// 3000 ms for 300 turns, so each turn of the hold moves the fake clock by 10 ms.
TEST_F(HoldTest, GameClockStandsStillDuringAHold) {
    clock.advance_ms(20);
    uint64_t before = game_clock_ns();
    request_pause(true);
    uint64_t inside = 0;
    Recorder::on_pump = [&] {
        EXPECT_TRUE(held());
        inside = game_clock_ns();
        // This call comes from within the hold while the pause is still requested. It has to
        // return at once; a second hold would pump again from here and recurse.
        hold_if_paused(); // not nested
        if (Recorder::pumps == 300) request_pause(false);
    };
    testing::internal::CaptureStderr();
    hold_if_paused();
    std::string log = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(held());
    EXPECT_EQ(Recorder::pumps, 300);
    EXPECT_EQ(inside, before);
    EXPECT_EQ(game_clock_ns(), before) << "3 s held, none of it counted";
    clock.advance_ms(7);
    EXPECT_EQ(game_clock_ns(), before + 7 * ms) << "and the clock goes on without a jump";
    EXPECT_EQ(Recorder::held_calls, (std::vector<bool>{true, false}));
    EXPECT_EQ(log, "port: pause: game held (clocks stopped)\nport: pause: game resumed after 3000 ms\n");
}

TEST_F(HoldTest, NoHoldWithoutAPauseRequest) {
    hold_if_paused();
    EXPECT_EQ(Recorder::pumps, 0);
    EXPECT_TRUE(Recorder::held_calls.empty());
    EXPECT_FALSE(pause_requested());
    request_pause(true);
    EXPECT_TRUE(pause_requested());
}

// The second is counted from the checkpoint request: 200 ms pass before the pause, 799 more make
// 999 and the hold still waits, and one more makes 1000 and lets it begin.
TEST_F(HoldTest, UntakenCheckpointDelaysTheHoldForOneSecond) {
    request_checkpoint();
    clock.advance_ms(200);
    request_pause(true);
    Recorder::on_pump = [] { request_pause(false); };
    testing::internal::CaptureStderr();
    hold_if_paused();
    clock.advance_ms(799);
    hold_if_paused();
    EXPECT_EQ(Recorder::pumps, 0) << "the main loop still has time to save";
    clock.advance_ms(1);
    hold_if_paused();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Recorder::pumps, 1);
    // Starting the hold does not use up the checkpoint. The first take still returns true and
    // clears it, so the second returns false.
    EXPECT_TRUE(tv2port_take_checkpoint()) << "nobody took it";
    EXPECT_FALSE(tv2port_take_checkpoint());
}

TEST_F(HoldTest, CheckpointSavedTimeIsRecorded) {
    EXPECT_FALSE(tv2port_take_checkpoint());
    request_checkpoint();
    EXPECT_TRUE(tv2port_take_checkpoint());
    clock.advance_ms(3);
    // Taking a checkpoint and reporting it saved are separate steps. The time recorded is that of
    // the report, 3 ms after the take.
    tv2port_checkpoint_saved();
    EXPECT_EQ(last_checkpoint_saved_ns(), clock.now());
}

TEST_F(HoldTest, WithoutAHostTheHoldSleepsUntilReleased) {
    set_host(nullptr);
    request_pause(true);
    // With no host there is no pump hook to end the hold, so the release comes from the fake
    // clock's sleep hook. Four sleeps of 10 ms give the 40 ms in the log.
    clock.on_each_sleep([&] {
        if (clock.sleep_count() == 4) request_pause(false);
    });
    testing::internal::CaptureStderr();
    hold_if_paused();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "port: pause: game held (clocks stopped)\nport: pause: game resumed after 40 ms\n");
    keep_alive();
    EXPECT_EQ(Recorder::keep_alives, 0);
}

TEST_F(HoldTest, KeepAliveGivesOneTurnPerFiftyMilliseconds) {
    // An earlier case's turn may still be running on this clock, which every case starts at the
    // same time: the first turn comes once it is over.
    for (int i = 0; i < 1'000'000 && Recorder::keep_alives == 0; ++i) {
        // The turn limit keeps its state between cases, so the first turn may be refused for a
        // while. The loop steps 1 ms at a time and is bounded, so a turn that never comes fails
        // the assertion below instead of hanging.
        keep_alive();
        if (Recorder::keep_alives == 0) clock.advance_ms(1);
    }
    ASSERT_EQ(Recorder::keep_alives, 1);
    keep_alive();
    EXPECT_EQ(Recorder::keep_alives, 1);
    clock.advance_ms(49);
    keep_alive();
    EXPECT_EQ(Recorder::keep_alives, 1);
    clock.advance_ms(1);
    keep_alive();
    EXPECT_EQ(Recorder::keep_alives, 2);
}

// Ten frames take 5 * 900 + 5 * 3 = 4515 ms on the wall clock, yet the game clock moves 10 * 16 =
// 160 ms.
TEST_F(HoldTest, FrameClockAdvancesSixteenMillisecondsAFrame) {
    testing::internal::CaptureStderr();
    uint64_t before = game_clock_ns();
    tv2port_frame_clock(frame_clock_kind::start);
    for (int frame = 0; frame < 10; ++frame) {
        clock.advance_ms(frame % 2 ? 3 : 900); // however long the frames take
        frame_clock(frame_clock_kind::advance);
    }
    EXPECT_EQ(game_clock_ns() - before, 160 * ms);

    frame_clock(frame_clock_kind::start);
    EXPECT_EQ(game_clock_ns() - before, 160 * ms) << "a start while on changes nothing";

    // A touch does not move the clock but restarts the overrun limit.
    clock.advance_ms(4000);
    // The two waits of 4000 ms add up to 8000 without an advance. Only because the touch starts
    // the limit anew does neither pass 5 s; otherwise the clock would move and the log would gain
    // an overrun line.
    frame_clock(frame_clock_kind::touch);
    clock.advance_ms(4000);
    EXPECT_EQ(game_clock_ns() - before, 160 * ms);

    frame_clock(frame_clock_kind::stop);
    EXPECT_EQ(game_clock_ns() - before, 160 * ms) << "the ordinary clock goes on from the frame clock";
    clock.advance_ms(5);
    EXPECT_EQ(game_clock_ns() - before, 165 * ms);
    frame_clock(frame_clock_kind::advance);
    frame_clock(7);
    EXPECT_EQ(game_clock_ns() - before, 165 * ms) << "an advance while off changes nothing";
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        "port: frame clock: the game's clock advances 16 ms a loop frame\nport: frame clock: stopped\n");
}

// Past 5 s without an advance, the game clock gains only the excess: 7000 - 5000 = 2000 ms.
// Another 1000 ms of waiting then counts in full.
TEST_F(HoldTest, FrameOverFiveSecondsFollowsTheWallClockOnTheEngineThread) {
    testing::internal::CaptureStderr();
    frame_clock(frame_clock_kind::start);
    uint64_t start = game_clock_ns();

    clock.advance_ms(7000);
    uint64_t other_thread_reading = 0;
    // The other thread reads first, while the overrun is still unapplied. Read after the engine
    // thread, the clock would already have moved and the check would show nothing.
    std::thread([&] { other_thread_reading = game_clock_ns(); }).join();
    EXPECT_EQ(other_thread_reading, start) << "other threads never move the clock";
    EXPECT_EQ(game_clock_ns(), start + 2000 * ms);
    clock.advance_ms(1000);
    EXPECT_EQ(game_clock_ns(), start + 3000 * ms);

    // The advance adds its 16 ms to the 3000 already gained and opens a new 5 s allowance. Exactly
    // 5000 ms stays at 3016, and 2 ms more give 3018.
    frame_clock(frame_clock_kind::advance);
    clock.advance(5000 * ms);
    EXPECT_EQ(game_clock_ns(), start + 3016 * ms) << "exactly 5 s does not count";
    clock.advance_ms(2);
    EXPECT_EQ(game_clock_ns(), start + 3018 * ms);
    std::string log = testing::internal::GetCapturedStderr();
    const std::string slip =
        "port: frame clock: a frame ran over 5 s: the clock follows the wall clock in it\n";
    // Equal first and last positions mean the line occurs at most once. They are also equal when
    // it is missing, which the next check rules out.
    EXPECT_EQ(log.find(slip), log.rfind(slip)) << "written once per run";
    EXPECT_NE(log.find(slip), std::string::npos);
}

TEST_F(HoldTest, FrameClockIgnoresAHold) {
    testing::internal::CaptureStderr();
    frame_clock(frame_clock_kind::start);
    uint64_t start = game_clock_ns();
    request_pause(true);
    Recorder::on_pump = [] {
        if (Recorder::pumps == 50) request_pause(false);
    };
    hold_if_paused();
    EXPECT_EQ(game_clock_ns(), start);
    frame_clock(frame_clock_kind::advance);
    frame_clock(frame_clock_kind::stop);
    clock.advance_ms(1);
    // The 50 held turns add nothing. The 17 ms are one frame advance of 16 and the 1 ms that
    // passes on the ordinary clock after the stop.
    EXPECT_EQ(game_clock_ns(), start + 17 * ms);
    testing::internal::GetCapturedStderr();
}

TEST(Resume, HandedOutExactlyOnce) {
    EXPECT_FALSE(resume_pending());
    EXPECT_EQ(resume_dialog_command(226), 0u);
    EXPECT_EQ(tv2port_take_resume(), nullptr);

    request_resume("CHECKPT.SAV");
    EXPECT_TRUE(resume_pending());
    const struct {
        unsigned dialog;
        unsigned command;
    } cases[] = {{226, 1667}, {256, 1673}, {225, 0}, {0, 0}};
    // Asking for a dialog's command does not use up the resume; only tv2port_take_resume() does.
    // After that the same dialog gets 0 again.
    for (const auto& c : cases) EXPECT_EQ(resume_dialog_command(c.dialog), c.command) << c.dialog;

    const char* name = tv2port_take_resume();
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "CHECKPT.SAV");
    EXPECT_FALSE(resume_pending());
    EXPECT_EQ(resume_dialog_command(226), 0u);
    EXPECT_EQ(tv2port_take_resume(), nullptr);

    request_resume(nullptr);
    EXPECT_FALSE(resume_pending());
    request_resume("");
    EXPECT_FALSE(resume_pending());
}

TEST(InstallId, StaysTheSameAndCanBeSet) {
    uint32_t first = tv2port_install_id();
    EXPECT_EQ(tv2port_install_id(), first);
    set_install_id(0xC0FFEEu);
    EXPECT_EQ(tv2port_install_id(), 0xC0FFEEu);
    set_install_id(0);
    EXPECT_EQ(tv2port_install_id(), 0u) << "0 is a valid id once set";
}

TEST(HostTable, CallsOnlyInstalledSlots) {
    static int frames = 0;
    Host h{};
    h.frame = [](int n) { frames += n; };
    h.open_audio = [](int rate, void (*)(int16_t*, int)) { return rate == 44100; };
    // The checks below need an empty host pointer, so a test that installs a table must remove it
    // before it ends.
    EXPECT_EQ(host(), nullptr);
    call_host(&Host::frame, 3);
    EXPECT_FALSE(call_host<bool>(&Host::open_audio, 44100, nullptr));
    set_host(&h);
    EXPECT_EQ(host(), &h);
    call_host(&Host::frame, 3);
    call_host(&Host::pump_events);
    // The same call was made twice, but without a table the first one did nothing, so the sum is 3
    // and not 6.
    EXPECT_EQ(frames, 3);
    EXPECT_TRUE(call_host<bool>(&Host::open_audio, 44100, nullptr));
    // A slot left null in an installed table is skipped, and the caller gets the zero value of the
    // return type, here a null pointer.
    EXPECT_EQ(call_host<void*>(&Host::create_window, "title", 640, 480), nullptr);
    set_host(nullptr);
}

} // namespace
