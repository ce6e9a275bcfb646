// The port's seam around each frame: the frame count, the harness save and forced end from the
// environment, checkpoints, the pacing floor and the network wait's pass. Each case runs in a
// child process, since the seam reads its environment once per run.
#include <gtest/gtest.h>

#include <cstdlib>

#include "enhancements/enhance.h"
#include "tests/engine/game/frame_calls.h"
#include "tests/engine/game/frame_world.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/fake_clock.h"
#include "winport/core/hold.h"

namespace {

bool Seam() {
#if TV2_EDITION_QM
    return qm_native_main_loop();
#else
    return RB_Main_Loop_Seam();
#endif
}

// Runs the seam until the frame count reaches `frame`.
void Run_To(int frame) {
    while (rb_loop_frames < frame) Seam();
}

class SeamTest : public FrameWorld {
protected:
    void SetUp() override {
        FrameWorld::SetUp();
        Calls.Reset();
        // The seam's frames end at once: no game is running.
        GameActive = false;
        Options.GameSpeed = 3;
    }

    // The body's result is 0 when every check held, else the number of the first that failed.
    static void Expect_Child(std::function<int()> const& body) {
        tv2test::ForkResult const result = tv2test::run_forked(body, 20000);
        EXPECT_FALSE(result.timed_out);
        EXPECT_EQ(result.status, 0);
    }
};

TEST_F(SeamTest, TheFirstFrameIsOneAndTheHarnessSavesOnceAtItsFrame) {
    struct Case {
        char const* value;
        int frame;
        char const* file;
    };
    for (Case const& c : {Case{nullptr, 0, ""}, Case{"0", 0, ""}, Case{"120,NAME.SAV", 120, "NAME.SAV"},
                          Case{"abc", 0, ""}, Case{"7", 7, "SAVE0001.SAV"}}) {
        Expect_Child([&c] {
            if (c.value != nullptr) setenv("TV2_NATIVE_SAVE_AT", c.value, 1);
            if (rb_loop_frames != 0) return 1;
            Seam();
            if (rb_loop_frames != 1) return 2;
            Run_To(c.frame > 0 ? c.frame - 1 : 1);
            if (!Calls.Saves.empty()) return 3;
            Run_To(300);
            size_t const expected = c.frame > 0 ? 1 : 0;
            if (Calls.Saves.size() != expected) return 4;
            if (expected == 1 &&
                (Calls.Saves[0].first != c.file || Calls.Saves[0].second != u"Native harness save"))
                return 5;
            return 0;
        });
    }
}

TEST_F(SeamTest, ForcedEndsFireOnceEachAtTheirFrames) {
    Expect_Child([] {
        setenv("TV2_NATIVE_FORCE_END", "300,l,900", 1);
        Run_To(299);
        if (PlayerWins || PlayerLoses) return 1;
        Seam();
        if (!PlayerLoses || PlayerWins) return 2;
        PlayerLoses = false;
        Run_To(899);
        if (PlayerLoses || PlayerWins) return 3;
        Seam();
        if (!PlayerLoses) return 4;
        PlayerLoses = false;
        Run_To(2000);
        if (PlayerLoses || PlayerWins) return 5;
        return 0;
    });
    // Numbers only: each is a win.
    Expect_Child([] {
        setenv("TV2_NATIVE_FORCE_END", "2,x,4", 1);
        Run_To(2);
        if (!PlayerWins || PlayerLoses) return 1;
        PlayerWins = false;
        Run_To(3);
        if (PlayerWins) return 2;
        Run_To(4);
        if (!PlayerWins) return 3;
        return 0;
    });
}

TEST_F(SeamTest, ACheckpointIsSkippedInANetworkGameAndSavedOtherwise) {
    Expect_Child([] {
        Session.Type = GAME_IPX;
        tv2port::request_checkpoint();
        Seam();
        if (!Calls.Saves.empty()) return 1;
        // The request was taken.
        if (tv2port_take_checkpoint()) return 2;
        Session.Type = GAME_NORMAL;
        tv2port::request_checkpoint();
        Seam();
        if (Calls.Saves.size() != 1 || Calls.Saves[0].first != "CHECKPT.SAV" ||
            Calls.Saves[0].second != u"Checkpoint")
            return 3;
        return 0;
    });
}

TEST_F(SeamTest, FastestSinglePlayerFramesEndSixteenMillisecondsApart) {
    Expect_Child([] {
        tv2test::FakeClock clock;
        Options.GameSpeed = 0;
        Seam();
        uint64_t const first = RB_Last_Frame_Ns;
        Seam();
        if (RB_Last_Frame_Ns - first != 16000000) return 1;
        // A late frame is not followed by a shorter one.
        clock.advance_ms(40);
        uint64_t const late = clock.now();
        Seam();
        if (RB_Last_Frame_Ns != late) return 2;
        Seam();
        if (RB_Last_Frame_Ns - late != 16000000) return 3;
        // In a network game the seam never sleeps.
        Session.Type = GAME_IPX;
        Seam();
        uint64_t const network = RB_Last_Frame_Ns;
        Seam();
        if (RB_Last_Frame_Ns != network) return 4;
        return 0;
    });
}

TEST_F(SeamTest, TheNetworkWaitRunsAPassOnlyAwayFromFramesAndNotTwiceIn33Ms) {
    Expect_Child([] {
        tv2test::FakeClock clock;
        RB_Last_Frame_Ns = clock.now();
        if (RB_Wait_Pass_Due()) return 1;
        clock.advance_ms(99);
        if (RB_Wait_Pass_Due()) return 2;
        clock.advance_ms(1);
        if (!RB_Wait_Pass_Due()) return 3;
        if (RB_Wait_Pass_Due()) return 4;
        clock.advance_ms(32);
        if (RB_Wait_Pass_Due()) return 5;
        clock.advance_ms(1);
        if (!RB_Wait_Pass_Due()) return 6;
        return 0;
    });
}

} // namespace
