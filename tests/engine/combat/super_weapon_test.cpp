// A house's super weapon driven frame by frame: the grant, the clock stages the sidebar shows,
// readiness and its speech, holds, set charges, tab flashing, aiming that is not followed up, and
// the switchable weapon's drain; every value worked out by hand from the charge time.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "combat/super.h"
#include "combat/suprtype.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "houses/house.h"
#include "rules/rules.h"
#include "sound/audio.h"
#include "tests/engine/combat/combat_test_support.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/memory_stream.h"
#include "save/swizzle.h"
#include "tests/fixtures/game_sound.h"

using tv2test::Announcer;
namespace {
// The initializer registers the speech environment before main runs, so it is set up ahead of the
// first test. The test framework owns the object, which must not be deleted here.
auto* const super_weapon_test_speech =
    ::testing::AddGlobalTestEnvironment(new tv2test::SuiteSpeechEnvironment);
} // namespace

namespace super_weapon_test {

// The base edition's names for the same operations.
#if TV2_EDITION_QM
bool Give(SuperClass& w, bool one_time, bool announce = true) {
    // The last argument is fixed at false in this helper; the seeded run calls the grant directly
    // because it varies that one too.
    return w.Grant(one_time, announce, false);
}
// True only when the hold state really changes: holding a held weapon, a one-time weapon or one
// with CanHold off gives false.
bool Hold(SuperClass& w, bool hold) {
    return w.SetOnHold(hold);
}
bool Can_Fire(SuperClass const& w) {
    return w.CanFire();
}
#else
bool Give(SuperClass& w, bool one_time, bool announce = true) {
    return w.Enable(one_time, announce, false);
}
bool Hold(SuperClass& w, bool hold) {
    return w.Suspend(hold);
}
bool Can_Fire(SuperClass const& w) {
    return w.Can_Place();
}
#endif

// Holds one weapon at a time for a human owner. Frame is a global clock that the weapon's timer
// reads, so each test starts it at 0 and moves it by hand, which keeps the expected values simple
// sums. Unless a test changes it, the charge time is the type's default of 4500 frames.
struct SuperWeapons_ : CombatWorld {
    void SetUp() override {
        CombatWorld::SetUp();
        SavedFrame = Frame;
        Frame = 0;
        Rule->ChargeToDrainRatio = 1.5;
        Announcer().Clear();
        Owner = new HouseClass(nullptr);
        Owner->IsHuman = true;
        Type = SuperWeaponTypeClass::Find_Or_Make("SWNUKE");
        Type->Type = SPECIAL_MULTI_MISSILE;
    }
    // The weapon goes before the house it belongs to. Deleting a null Weapon is harmless, so a
    // test may already have deleted its own, provided it also cleared the pointer.
    void TearDown() override {
        delete Weapon;
        Weapon = nullptr;
        delete Owner;
        Frame = SavedFrame;
        Announcer().Clear();
        CombatWorld::TearDown();
    }
    // Replaces the pointer without deleting what it held, so a test that makes weapons in a loop
    // has to delete the last one first. The type's fields should be set by then if the grant is to
    // use them.
    SuperClass& Make() {
        Weapon = new SuperClass(Type, Owner);
        return *Weapon;
    }
    // One AI pass on every frame up to and including `last`; the last pass's answer.
    bool Run_To(int last, bool announce = true) {
        // Frame is raised before the pass, so a weapon granted at frame 0 and run to 4500 gets
        // 4500 passes, the last of them at frame 4500. The clock only goes forward: if Frame is
        // already at or past the target, no pass runs and the answer is false.
        bool changed = false;
        while (Frame < last) {
            ++Frame;
            changed = Weapon->AI(announce);
        }
        return changed;
    }
    // Counts every exact match since the announcer was last cleared, so a line spoken twice in one
    // test gives 2.
    int Spoken(char const* line) const {
        int n = 0;
        for (int i = 0; i < Announcer().Count(); ++i) n += std::string(Announcer()[i]) == line;
        return n;
    }

    int SavedFrame = 0;
    HouseClass* Owner = nullptr;
    SuperWeaponTypeClass* Type = nullptr;
    SuperClass* Weapon = nullptr;
};

TEST_F(SuperWeapons_, APermanentGrantChargesThroughTheClockStagesAndAnnouncesOnce) {
    SuperClass& w = Make();
    EXPECT_EQ(w.Anim_Stage(), 0) << "not granted";
    Frame = 1000;
    EXPECT_TRUE(Give(w, false));
    EXPECT_FALSE(Give(w, false)) << "granted twice";
    struct Step {
        int frame;
        int stage;
        bool ready;
    } const steps[] = {{1000, 0, false},  {1001, 0, false},  {1083, 0, false}, {1084, 1, false},
                       {3250, 27, false}, {5499, 53, false}, {5500, 54, true}, {5600, 54, true}};
    // The stage is 54 x elapsed / 4500, rounded down: 83 frames give 0.996 and so 0, 84 give 1.008
    // and so 1, and 4499 give 53. Stage 54 comes only with readiness. The frames must rise because
    // Run_To cannot go back, and the first step makes no pass, so it sees the weapon just as
    // granted. The last step shows that the line is not repeated.
    for (Step const& s : steps) {
        SCOPED_TRACE(s.frame);
        Run_To(s.frame);
        EXPECT_EQ(w.Anim_Stage(), s.stage);
        EXPECT_EQ(w.IsReady, s.ready);
        EXPECT_EQ(Spoken("EVA_NuclearMissileReady"), s.ready ? 1 : 0);
    }
    EXPECT_TRUE(Can_Fire(w));
#if TV2_EDITION_QM
    EXPECT_EQ(w.ReadyFrame, 5500);
#endif
}

TEST_F(SuperWeapons_, TheRemoteHouseIsSilentAndAHoldDelaysReadiness) {
    SuperClass& w = Make();
    Frame = 1000;
    Give(w, false);
    Run_To(2000, false);
    EXPECT_TRUE(Hold(w, true));
    EXPECT_FALSE(Hold(w, true)) << "already held";
    EXPECT_FALSE(Can_Fire(w));
    Run_To(3000, false);
    // The hold came 1000 frames into the charge with 3500 left, and the 1000 held frames do not
    // count. After the release at 3000 the weapon is ready at 3000 + 3500 = 6500, not 5500.
    EXPECT_EQ(w.ChargeTimer.Value(), 3500);
    EXPECT_TRUE(Hold(w, false));
    Run_To(6499, false);
    EXPECT_FALSE(w.IsReady);
    // The pass that makes the weapon ready is the one that answers true.
    EXPECT_TRUE(Run_To(6500, false));
    EXPECT_TRUE(w.IsReady);
    EXPECT_EQ(Announcer().Count(), 0);
}

TEST_F(SuperWeapons_, AOneTimeGrantIsReadyAtOnceAndGoneAfterFiring) {
    SuperClass& w = Make();
    Frame = 400;
    // The charge starts, and is made full at once.
    EXPECT_TRUE(Give(w, true));
    // No AI pass has run since the grant, so readiness, the last stage and the speech all come
    // from the grant itself.
    EXPECT_TRUE(w.IsReady);
    EXPECT_EQ(w.Anim_Stage(), 54);
    EXPECT_EQ(Spoken("EVA_NuclearMissileReady"), 1);
    EXPECT_FALSE(Hold(w, true)) << "a one-time weapon is never held";
    // True means that the weapon is gone and no longer granted, not merely that it fired. A
    // permanent weapon answers false after firing, and so does one with nothing to fire.
    EXPECT_TRUE(w.Discharged(true, Cell(10, 10)));
    EXPECT_FALSE(w.IsGranted);
    EXPECT_FALSE(w.IsReady);
    EXPECT_EQ(w.Anim_Stage(), 0);
    EXPECT_FALSE(w.Discharged(true, Cell(10, 10))) << "nothing left to fire";
}

TEST_F(SuperWeapons_, AFiredPermanentWeaponChargesAgainFromEmpty) {
    SuperClass& w = Make();
    Give(w, false);
    EXPECT_FALSE(w.Discharged(true, Cell(1, 1))) << "not ready";
    Run_To(4500);
    ASSERT_TRUE(w.IsReady);
    EXPECT_FALSE(w.Discharged(true, Cell(1, 1)));
    EXPECT_TRUE(w.IsGranted);
    EXPECT_FALSE(w.IsReady);
    // The frame has not moved since the firing, so the whole charge time is still left.
    EXPECT_EQ(w.ChargeTimer.Value(), 4500);
    // A trigger's permanent grant cannot be held.
    w.CanHold = false;
    EXPECT_FALSE(Hold(w, true));
}

TEST_F(SuperWeapons_, AZeroChargeTimeDividesNothing) {
    Type->RechargeTime = 0;
    SuperClass& w = Make();
    Give(w, false);
    // With a charge time of 0 there is no total to divide by, so the stage is given as 53: fully
    // charged but not yet ready. Readiness still needs one AI pass.
    EXPECT_EQ(w.Anim_Stage(), 53);
    Run_To(1);
    EXPECT_TRUE(w.IsReady);
    EXPECT_EQ(w.Anim_Stage(), 54);
    // The flag is changed on the type after the weapon was made and takes effect at once, so the
    // stage is worked out from the type on each call.
    Type->UseChargeDrain = true;
    EXPECT_EQ(w.Anim_Stage(), 53) << "a switchable weapon never shows 54";
}

TEST_F(SuperWeapons_, APreClickWeaponAimedButNotUsedIsReadyAgainAndSaysSo) {
    Type->Type = SPECIAL_RAZEZO_ZAZEVO;
    Type->PreClick = true;
    SuperClass& w = Make();
    Give(w, false);
    Run_To(4500);
    ASSERT_TRUE(w.IsReady);
    EXPECT_EQ(Spoken("EVA_RazezozazevoReady"), 1);
    // For a pre-click weapon the firing only drops the ready flag and starts no new charge. The
    // next pass, at 4501, makes it ready again and speaks a second time, where an ordinary weapon
    // would wait another 4500 frames.
    EXPECT_FALSE(w.Discharged(true, Cell(5, 5)));
    EXPECT_FALSE(w.IsReady);
    EXPECT_TRUE(Run_To(4501));
    EXPECT_TRUE(w.IsReady);
    EXPECT_EQ(Spoken("EVA_RazezozazevoReady"), 2);
}

TEST_F(SuperWeapons_, ASwitchableWeaponDrainsWhileOnAndKeepsWhatItDidNotUse) {
    Type->UseChargeDrain = true;
    Type->RechargeTime = 900;
    SuperClass& w = Make();
    EXPECT_TRUE(Give(w, false));
    // DrainState is 0 while charging from empty, 1 when the weapon can be switched on, and 2 while
    // it is on and draining. A weapon that is not switchable in this way does not need it.
    EXPECT_EQ(w.DrainState, 0);
    EXPECT_FALSE(Can_Fire(w));
    Run_To(900);
    EXPECT_EQ(w.DrainState, 1);
    EXPECT_TRUE(Can_Fire(w));
    // On: (900 - 0) x 1.5 frames of drain, the clock running back from 53.
    EXPECT_FALSE(w.Discharged(true, Cell(2, 2)));
    EXPECT_EQ(w.DrainState, 2);
    EXPECT_EQ(w.ChargeTimer.Value(), 1350);
    EXPECT_EQ(w.Anim_Stage(), 53);
    // The drain began at frame 900 with 1350 frames to run, so 450 frames later 900 are left.
    Run_To(900 + 450);
    EXPECT_EQ(w.ChargeTimer.Value(), 900);
    EXPECT_EQ(w.Anim_Stage(), 36) << "54 x 900 / 1350";
    // Off after 450: 900 - 900 / 1.5 = 300 frames until ready again, still usable meanwhile.
    EXPECT_FALSE(w.Discharged(true, Cell(2, 2)));
    EXPECT_EQ(w.DrainState, 1);
    EXPECT_EQ(w.ChargeTimer.Value(), 300);
    EXPECT_TRUE(Can_Fire(w));
    // Twice more with the same 300 left: drained (900 - 300) x 1.5, then off with 900 - 300 / 1.5.
    EXPECT_FALSE(w.Discharged(true, Cell(2, 2)));
    // Frame stands still between these switches, so turning the weapon on and off costs nothing:
    // 300 frames of charge missing become 900 of drain, and back to 300.
    EXPECT_EQ(w.ChargeTimer.Value(), 900);
    EXPECT_FALSE(w.Discharged(true, Cell(2, 2)));
    EXPECT_EQ(w.DrainState, 1);
    EXPECT_EQ(w.ChargeTimer.Value(), 300);
    // A drain that runs out starts a full charge.
    EXPECT_FALSE(w.Discharged(true, Cell(2, 2)));
    // This drain also starts with 300 frames missing, so it lasts (900 - 300) x 1.5 = 900 frames.
    // The 900 on the clock afterwards is the type's full charge time, which only happens to be the
    // same number.
    int const drained = Frame + 900;
    Run_To(drained);
    EXPECT_EQ(w.DrainState, 0);
    EXPECT_EQ(w.ChargeTimer.Value(), 900);
}

// A stored weapon whose countdown or states no weapon reaches is refused and left fresh.
TEST_F(SuperWeapons_, AStoredWeaponOutOfRangeIsRefusedWhole) {
    struct Case {
        char const* what;
        int delay;
        int started;
        int drain;
        int stage;
        bool loads;
    } const cases[] = {
        {"a sound record", 900, 40, 2, 31, true},          {"a negative countdown", -5, 40, 2, 31, false},
        {"a start before stopped", 900, -7, 2, 31, false}, {"an unknown drain state", 900, 40, 3, 31, false},
        {"a stage past ready", 900, 40, 1, 55, false},     {"a stage before none", 900, 40, 1, -2, false},
    };
    // Each refused record has one field out of range, so a failure points at the check for that
    // field. The fields are written directly because the weapon's own methods do not reach such
    // values.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        SuperClass& w = Make();
        Give(w, false);
        w.ChargeTimer.Delay = c.delay;
        w.ChargeTimer.StartedAt = c.started;
        w.DrainState = c.drain;
        w.LastStage = c.stage;
        std::vector<unsigned char> const bytes = tv2test::saved_bytes(w);
        SuperClass loaded;
        tv2test::MemoryStream in(bytes);
        HRESULT const result = loaded.Load(&in);
        EXPECT_EQ(SUCCEEDED(result), c.loads);
        if (c.loads) {
            EXPECT_TRUE(loaded.IsGranted);
            EXPECT_EQ(loaded.ChargeTimer.Delay, c.delay);
            EXPECT_EQ(loaded.DrainState, c.drain);
        } else {
            // A refused load must leave the weapon as if newly made, even though the record itself
            // says it is granted. The type and house stay null and no pointer request may remain,
            // since a later fix-up would write into a weapon that was turned down.
            EXPECT_FALSE(loaded.IsGranted);
            EXPECT_EQ(loaded.Type, nullptr);
            EXPECT_EQ(loaded.House, nullptr);
            EXPECT_EQ(loaded.DrainState, -1);
            EXPECT_EQ(loaded.LastStage, -1);
            EXPECT_EQ(Swizzler.Requests.Count(), 0) << "no fix-up is left behind";
        }
        // The accepted record does leave pointer requests. They are dropped, and the type and
        // house cleared, before the loaded weapon is destroyed at the end of the loop.
        Swizzler.Reset();
        loaded.Type = nullptr;
        loaded.House = nullptr;
        delete Weapon;
        Weapon = nullptr;
    }
}

// Gives the state in the model's own form, to be compared as a whole line, so the order, the
// spaces and the leading "=" all matter. Nine ints of at most eleven characters, with their
// separators, fit well within the buffer.
std::string State_Line(SuperClass const& w) {
    char text[160];
    std::snprintf(text, sizeof text, "= %d %d %d %d %d %d %d %d %d", Frame, w.ChargeTimer.Value(),
                  w.ChargeTimer.Is_Active() ? 1 : 0, int(w.IsReady), int(w.IsGranted), int(w.IsOnHold),
                  w.DrainState, w.Anim_Stage(), Announcer().Count());
    return text;
}

// The model's seeded runs: each step the weapon takes, then the state it must be left in.
TEST_F(SuperWeapons_, SeededRunsOfGrantsHoldsChargesAndFiringsFollowTheModel) {
    tv2test::ChildResult const run =
        tv2test::run_child({"/usr/bin/python3", SUPER_MODEL, "timer", TV2_EDITION_WORD, "17", "1000"});
    ASSERT_EQ(run.status, 0) << run.output;
    std::istringstream in(run.output);
    int line_number = 0;
    int checked = 0;
    for (std::string line; std::getline(in, line);) {
        ++line_number;
        std::istringstream words(line);
        std::string op;
        words >> op;
        // A line with "=" takes no step but checks the state left by the steps before it. The
        // first mismatch ends the test, since later states build on this one.
        if (op == "=") {
            ASSERT_NE(Weapon, nullptr);
            ASSERT_EQ(State_Line(*Weapon), line) << "line " << line_number;
            ++checked;
            continue;
        }
        // Starts a fresh weapon with its own settings and clock. The announcer is cleared because
        // its count is part of the state line. The weapon is not yet granted, so a later step must
        // do that.
        if (op == "run") {
            int recharge = 0, switchable = 0, manual = 0, frame = 0;
            double ratio = 0.0;
            words >> recharge >> ratio >> switchable >> manual >> frame;
            delete Weapon;
            Weapon = nullptr;
            Announcer().Clear();
            Type->RechargeTime = recharge;
            Type->UseChargeDrain = switchable != 0;
            Type->ManualControl = manual != 0;
            Rule->ChargeToDrainRatio = ratio;
            Frame = frame;
            Make();
            continue;
        }
        SuperClass& w = *Weapon;
        // Steps carry up to two operands, and any that are missing stay 0. A weapon must exist by
        // now, so the model's first line has to be a "run".
        int a = 0, b = 0;
        words >> a >> b;
        if (op == "a") {
            // The operand is a number of frames from now, not a frame to reach: "a 5" makes five
            // passes.
            Run_To(Frame + a);
        } else if (op == "g") {
#if TV2_EDITION_QM
            w.Grant(a != 0, true, b != 0);
#else
            w.Enable(a != 0, true, b != 0);
#endif
        } else if (op == "h") {
            Hold(w, a != 0);
        } else if (op == "d") {
            w.Discharged(true, Cell(4, 4));
        } else if (op == "l") {
#if TV2_EDITION_QM
            w.Lose();
#else
            w.Remove();
#endif
        } else if (op == "r") {
            w.Reset();
        } else if (op == "f") {
            w.Forced_Charge(true);
        } else if (op == "c") {
            w.CanHold = a != 0;
#if TV2_EDITION_QM
        } else if (op == "s") {
            w.SetCharge(a);
#endif
        } else {
            // A step the model gains must be added above, or the test stops here. The "s" step is
            // known in one edition only, so the model must not write it for the other.
            FAIL() << "unknown step at line " << line_number << ": " << line;
        }
    }
    // Without this, output holding no state lines would pass with nothing compared.
    EXPECT_GT(checked, 0);
}

#if TV2_EDITION_QM
TEST_F(SuperWeapons_, SetChargeTakesOnlyPercentagesOfAGrantedWeapon) {
    SuperClass& w = Make();
    w.SetCharge(50);
    EXPECT_FALSE(w.IsReady);
    EXPECT_EQ(w.ChargeTimer.Value(), 0) << "not granted: unchanged";
    Give(w, false);
    struct Case {
        int percent;
        int left;
        int stage;
        bool ready;
    } const cases[] = {{50, 2250, 27, false}, {99, 45, 53, false},  {0, 4500, 0, false},
                       {101, 4500, 0, false}, {-1, 4500, 0, false}, {100, 0, 54, true}};
    // The time left is 4500 x (100 - percent) / 100, so 99 leaves 45 frames, and 54 x 4455 / 4500
    // gives stage 53. The order matters: 101 and -1 are ignored, and show 4500 only because the 0
    // before them put the clock there. 100 makes the weapon ready at once, without an AI pass.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.percent);
        w.SetCharge(c.percent);
        EXPECT_EQ(w.ChargeTimer.Value(), c.left);
        EXPECT_EQ(w.Anim_Stage(), c.stage);
        EXPECT_EQ(w.IsReady, c.ready);
    }
    // The weapon's own time stands in for the type's until it is reset.
    w.SetRechargeTime(600);
    EXPECT_EQ(w.GetRechargeTime(), 600);
    w.ResetRechargeTime();
    EXPECT_EQ(w.GetRechargeTime(), 4500);
}

TEST_F(SuperWeapons_, TheTabFlashesForTheTypesFrames) {
    struct Case {
        int frames;
        bool at_ready;
        bool at_149;
        bool at_150;
        bool at_299;
        bool at_300;
    } const cases[] = {{-1, true, true, true, true, true},
                       {0, false, false, false, false, false},
                       {150, true, true, false, false, false},
                       {300, true, true, true, true, false}};
    // A value of -1 flashes for as long as the weapon is ready and 0 not at all. Any other value
    // counts frames from readiness with the end left out: 150 still flashes at 149 and has stopped
    // at 150.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.frames);
        Type->FlashSidebarTabFrames = c.frames;
        // The case before left the clock at 4800, and Run_To would make no pass from there, so
        // each case starts again from 0.
        Frame = 0;
        SuperClass& w = Make();
        Give(w, false);
        EXPECT_FALSE(w.ShouldFlashTab()) << "charging";
        Run_To(4500);
        EXPECT_EQ(w.ShouldFlashTab(), c.at_ready);
        // Frame is set without running the weapon, so the answer comes from the current frame
        // measured against the frame of readiness, not from a count kept by the AI.
        Frame = 4500 + 149;
        EXPECT_EQ(w.ShouldFlashTab(), c.at_149);
        Frame = 4500 + 150;
        EXPECT_EQ(w.ShouldFlashTab(), c.at_150);
        Frame = 4500 + 299;
        EXPECT_EQ(w.ShouldFlashTab(), c.at_299);
        Frame = 4500 + 300;
        EXPECT_EQ(w.ShouldFlashTab(), c.at_300);
        delete Weapon;
        Weapon = nullptr;
    }
}
#endif

} // namespace super_weapon_test
