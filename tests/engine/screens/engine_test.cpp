// The screen engine: its dirty rectangles, the order of a frame, its lists, its waits on the fake
// clock, the focus wait, its sounds, and frames that allocate nothing.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "display/bkmous.h"
#include "foundation/globals.h"
#include "frontend/winstub.h"
#include "game/init.h"
#include "graphics/dsurface.h"
#include "screens/msanim.h"
#include "screens/msengine.h"
#include "sound/audio.h"
#include "sound/voc.h"
#include "tests/engine/screens/screens_test.h"
#include "tests/fixtures/memory_meter.h"

namespace {

using screentest::record;
using Rect = TRect<int>;

// The switch is tested here, so a test can build its set-up unrecorded and compare just the calls
// made while record().on is true.
void Note(std::string const& what) {
    if (record().on) record().calls.push_back(what);
}

// An animation that notes what the engine asks of it and changes a fixed area.
class Probe : public MSAnim {
public:
    // With finish_on at -1 the animation never reports its end. The counter behind deleted must
    // outlive the probe, as the destructor writes to it.
    Probe(std::string name, Rect area, int finish_on = -1, int* deleted = nullptr)
        : Name(std::move(name)), Area(area), FinishOn(finish_on), Deleted(deleted) {}
    // The note puts the moment of deletion into the order of calls, while the counter also works
    // with recording off.
    ~Probe() override {
        Note(Name + ".deleted");
        if (Deleted != nullptr) ++*Deleted;
    }
    // Steps is raised before the comparison, so FinishOn 1 ends the animation on its first step
    // and FinishOn 5 on its fifth. The area is reported on the last step too.
    bool Advance(Surface*, Rect& changed) override {
        Note(Name + ".Advance");
        ++Steps;
        changed = Area;
        return FinishOn >= 0 && Steps >= FinishOn;
    }
    void Redraw(Surface*, Rect const*) override { Note(Name + ".Redraw"); }
    Rect Get_Rect() const override { return Area; }
    // A test sets Finished by hand; it stays false when Advance reports the end, so the two ways
    // of finishing can be tried apart.
    bool Has_Finished() const override { return Finished; }
    // The base call must stay: it is what stops the step timer, which
    // PauseAndResumeKeepAStepsTimeLeft relies on.
    void Pause() override {
        ++Pauses;
        MSAnim::Pause();
    }
    void Resume() override {
        ++Resumes;
        MSAnim::Resume();
    }

    std::string Name;
    Rect Area;
    int FinishOn;
    int* Deleted;
    int Steps = 0;
    int Pauses = 0;
    int Resumes = 0;
    bool Finished = false;
};

// An engine whose frames move the fake clock on by `StepMs` and note its hooks.
class TestEngine : public MSEngine {
public:
    explicit TestEngine(tv2test::FakeClock& clock) : Clock(clock) {}
    // The order matters. The focus is looked at before OnIdle runs, so a frame whose hook takes
    // the focus away still counts as one in focus, and the clock has already moved on when the
    // hook reads it.
    void Process_Idle() override {
        Note("Process_Idle");
        ++Frames;
        if (GameInFocus) InFocusFrames++;
        Clock.advance_ms(StepMs);
        if (OnIdle) OnIdle(Frames);
    }
    // Keeps the number of rectangles pending at this point of the frame; the initial -1 would mean
    // that the hook never ran.
    void Do_Custom_Draw(Surface*) override {
        Note("Do_Custom_Draw");
        PendingAtCustomDraw = UpdateRectCount;
    }
    tv2test::FakeClock& Clock;
    int StepMs = 20;
    int Frames = 0;
    int InFocusFrames = 0;
    int PendingAtCustomDraw = -1;
    std::function<void(int)> OnIdle;
};

// Copies just the first UpdateRectCount entries, in list order, so leftovers behind the count
// cannot disturb a comparison and a changed order shows as a difference.
std::vector<Rect> Pending(MSEngine const& engine) {
    std::vector<Rect> out;
    for (int i = 0; i < engine.UpdateRectCount; ++i) out.push_back(engine.UpdateRects[i]);
    return out;
}

class Engine : public screentest::Stage {};

// ---- Dirty rectangles ----

TEST_F(Engine, UpdateRectanglesJoinAndStayBounded) {
    // The order in after is part of the check: a joined box goes to the end of the list. In the
    // last case (0, 0, 10, 10), (9, 9, 4, 4) and (12, 12, 40, 40) become one box that reaches 12 +
    // 40 = 52, while (60, 60, 5, 5) stays apart and moves to the front.
    struct Case {
        char const* what;
        std::vector<Rect> pending;
        Rect add;
        std::vector<Rect> after;
    } const cases[] = {
        {"an empty rectangle is ignored", {}, {0, 0, 0, 5}, {}},
        {"a negative height too", {{1, 1, 4, 4}}, {0, 0, 5, -1}, {{1, 1, 4, 4}}},
        {"touching edges join", {{0, 0, 10, 10}}, {10, 0, 10, 10}, {{0, 0, 20, 10}}},
        {"touching from below", {{0, 0, 10, 10}}, {0, 10, 10, 10}, {{0, 0, 10, 20}}},
        {"a gap of one pixel does not", {{0, 0, 10, 10}}, {11, 0, 10, 10}, {{0, 0, 10, 10}, {11, 0, 10, 10}}},
        {"overlap on one axis only is apart",
         {{0, 0, 10, 10}},
         {5, 20, 10, 10},
         {{0, 0, 10, 10}, {5, 20, 10, 10}}},
        {"one addition joins a chain", {{0, 0, 10, 10}, {30, 0, 10, 10}}, {8, 0, 24, 10}, {{0, 0, 40, 10}}},
        {"a chain through a box that grows",
         {{0, 0, 10, 10}, {60, 60, 5, 5}, {12, 12, 40, 40}},
         {9, 9, 4, 4},
         {{60, 60, 5, 5}, {0, 0, 52, 52}}},
    };
    for (Case const& c : cases) {
        MSEngine engine;
        for (Rect const& r : c.pending) engine.Add_Update_Rect(r);
        // The pending rectangles go through Add_Update_Rect too, so a case must list ones that do
        // not touch; otherwise they would join here and the case would test something else.
        ASSERT_EQ(Pending(engine), c.pending) << c.what << ": the pending set-up";
        engine.Add_Update_Rect(c.add);
        EXPECT_EQ(Pending(engine), c.after) << c.what;
    }
}

TEST_F(Engine, AFullListGrowsTheEntryWhoseBoxWithTheNewOneIsSmallest) {
    MSEngine engine;
    // Twenty 4 x 4 squares on a 10-pixel grid, apart from each other.
    for (int i = 0; i < 20; ++i) engine.Add_Update_Rect({(i % 10) * 10, (i / 10) * 10, 4, 4});
    // The list is full at 20, so from here on a rectangle that touches none of the others has to
    // be merged into an entry instead of being added.
    ASSERT_EQ(engine.UpdateRectCount, 20);
    // Nearest to square 13 (30, 10): the box with it is (30, 10, 4, 12) = 48; every other is larger.
    engine.Add_Update_Rect({30, 18, 4, 4});
    // Square 13 ends at y 14 and the new one starts at 18, so this is no ordinary join of touching
    // boxes.
    EXPECT_EQ(engine.UpdateRectCount, 20);
    EXPECT_EQ(engine.UpdateRects[13], (Rect{30, 10, 4, 12}));
    // Equal boxes with squares 4 (40, 0) and 5 (50, 0) from (45, -30): 9 x 34 both; the earlier grows.
    engine.Add_Update_Rect({45, -30, 4, 4});
    EXPECT_EQ(engine.UpdateRectCount, 20);
    EXPECT_EQ(engine.UpdateRects[4], (Rect{40, -30, 9, 34}));
    EXPECT_EQ(engine.UpdateRects[5], (Rect{50, 0, 4, 4}));
}

// ---- The frame ----

TEST_F(Engine, AFrameRunsInTheGameOrder) {
    // A frame moves the clock by 20 ms, more than one 16 ms tick, so Wait_Delay(1) runs exactly
    // one frame.
    TestEngine engine(clock);
    engine.Add_Animation(new Probe("a", {0, 0, 8, 8}));
    engine.Add_Animation(new Probe("b", {20, 0, 8, 8}));
    record().on = true;
    engine.Wait_Delay(1);
    record().on = false;
    // Both animations advance before the first copy, and their areas are copied one by one because
    // x 8 to 20 lies free between them. The pump and the sleep close the frame.
    std::vector<std::string> const want = {"Call_Back",     "Process_Idle", "Wait_Blit",
                                           "a.Advance",     "b.Advance",    "copy 0,0,8,8",
                                           "copy 20,0,8,8", "pump",         "Sleep(0)"};
    EXPECT_EQ(record().calls, want);
}

TEST_F(Engine, BlitAllWithNothingPendingLeavesTheCursorAlone) {
    // Stands in for the game's cursor and notes when the engine draws and erases it around a copy.
    struct Cursor : BKMouseClass {
        Cursor() : BKMouseClass(nullptr, nullptr) {}
        void Draw_Mouse(Surface*, bool) override { Note("Draw_Mouse"); }
        void Erase_Mouse(Surface*, bool) override { Note("Erase_Mouse"); }
    };
    // The global pointer is put back at the end; left as it is, it would point to a local object
    // that is gone.
    BKMouseClass* const saved = MouseCursor;
    Cursor cursor;
    MouseCursor = &cursor;
    MSEngine engine;
    record().on = true;
    engine.Blit_All(HiddenSurface);
    EXPECT_TRUE(record().calls.empty());
    engine.Add_Update_Rect({5, 6, 7, 8});
    engine.Blit_All(HiddenSurface);
    // The cursor is drawn before the copy so that it reaches the screen with the pixels, and
    // erased after it so that the hidden surface is left without it.
    std::vector<std::string> const want = {"Draw_Mouse", "copy 5,6,7,8", "Erase_Mouse"};
    EXPECT_EQ(record().calls, want);
    EXPECT_EQ(engine.UpdateRectCount, 0);
    record().calls.clear();
    // Blit_Rect takes its rectangle directly and not from the pending list; a width of 0 must not
    // even touch the cursor.
    engine.Blit_Rect(HiddenSurface, {0, 0, 0, 3});
    EXPECT_TRUE(record().calls.empty()) << "an empty rectangle is not copied";
    engine.Blit_Rect(HiddenSurface, {1, 2, 3, 4});
    std::vector<std::string> const one = {"Draw_Mouse", "copy 1,2,3,4", "Erase_Mouse"};
    EXPECT_EQ(record().calls, one);
    record().on = false;
    MouseCursor = saved;
}

TEST_F(Engine, AFullRedrawLeavesTheWholeSurfaceBeforeTheAnimationsAddTheirs) {
    // The fill marks the background, so finding the same value on HiddenSurface later proves that
    // the copy took place.
    AlternateSurface->Fill(0x0F0F);
    TestEngine engine(clock);
    engine.Add_Update_Rect({1, 1, 2, 2});
    engine.Add_Update_Rect({100, 100, 2, 2});
    engine.Add_Animation(new Probe("a", {400, 400, 8, 8}));
    // This flag asks for the full redraw; Advance clears it, so that the next frame is an ordinary
    // one.
    SurfacesRestored = true;
    record().on = true;
    engine.Advance(HiddenSurface);
    record().on = false;
    EXPECT_FALSE(SurfacesRestored);
    // The two small rectangles have been absorbed by the one for the whole surface, and the
    // animation has not added its own yet.
    EXPECT_EQ(engine.PendingAtCustomDraw, 1);
    std::vector<std::string> const want = {"a.Redraw", "Do_Custom_Draw", "a.Advance"};
    EXPECT_EQ(record().calls, want);
    // The animation's area lies off the surface's, so both stay apart.
    std::vector<Rect> const pending = {{0, 0, screentest::WIDTH, screentest::HEIGHT}, {400, 400, 8, 8}};
    EXPECT_EQ(Pending(engine), pending);
    EXPECT_EQ(HiddenSurface->Get_Pixel({10, 10}), 0x0F0F) << "the background is copied whole";
}

TEST_F(Engine, AFinishedAnimationIsDeletedItsAreaCopiedAndTheNextAdvanced) {
    TestEngine engine(clock);
    int deleted = 0;
    // Finishes on its first step, so one frame covers the advance, the deletion and the copy.
    engine.Add_Animation(new Probe("a", {0, 0, 4, 4}, 1, &deleted));
    engine.Add_Animation(new Probe("b", {50, 50, 4, 4}));
    record().on = true;
    engine.Wait_Delay(1);
    record().on = false;
    EXPECT_EQ(deleted, 1);
    ASSERT_EQ(engine.Anims.Count(), 1);
    EXPECT_EQ(static_cast<Probe*>(engine.Anims[0])->Name, "b");
    // The deletion moves b from index 1 to 0 in the middle of the pass, and b must still get its
    // step in this frame. The area of a is copied although a is gone, or its last picture would
    // stay on the screen.
    std::vector<std::string> const want = {"Call_Back", "Process_Idle", "Wait_Blit",    "a.Advance",
                                           "a.deleted", "b.Advance",    "copy 0,0,4,4", "copy 50,50,4,4",
                                           "pump",      "Sleep(0)"};
    EXPECT_EQ(record().calls, want);
}

// ---- Lists ----

TEST_F(Engine, ListsReplaceRemoveAndRefuse) {
    MSEngine engine;
    int deleted = 0;
    EXPECT_EQ(engine.Add_Animation(nullptr), -1);
    Probe* a = new Probe("a", {}, -1, &deleted);
    Probe* b = new Probe("b", {}, -1, &deleted);
    EXPECT_EQ(engine.Add_Animation(a), 0);
    EXPECT_EQ(engine.Add_Animation(b), 1);
    EXPECT_EQ(engine.Add_Animation(a), 0) << "a pointer listed twice answers its first place";
    // The repeated add did take a third entry. It is dropped without deleting a, since a second
    // pointer to a would dangle once Replace_Anim deletes a below.
    engine.Anims.Delete_Index(2);

    Probe* unlisted = new Probe("u", {}, -1, &deleted);
    Probe* c = new Probe("c", {}, -1, &deleted);
    // The new animation comes first and the old one second. As the old one is not listed, c goes
    // to index 0 and pushes a and b to 1 and 2.
    engine.Replace_Anim(c, unlisted);
    ASSERT_EQ(engine.Anims.Count(), 3);
    EXPECT_EQ(engine.Anims[0], c) << "the old one is not listed: the new one goes first";
    EXPECT_EQ(deleted, 0) << "an unlisted old one is not deleted";
    // The engine never took this one over, so the test frees it, and the counter is reset because
    // this deletion raised it too.
    delete unlisted;
    deleted = 0;

    Probe* d = new Probe("d", {}, -1, &deleted);
    engine.Replace_Anim(d, a);
    ASSERT_EQ(engine.Anims.Count(), 3);
    EXPECT_EQ(engine.Anims[0], c);
    EXPECT_EQ(engine.Anims[1], d) << "right after the old one's place";
    EXPECT_EQ(engine.Anims[2], b);
    EXPECT_EQ(deleted, 1);

    // Lives on the stack, so an engine that deleted an unlisted animation would free memory that
    // was never allocated with new.
    Probe stranger("s", {});
    engine.Remove_Anim(&stranger);
    engine.Remove_Anim(nullptr);
    EXPECT_EQ(engine.Anims.Count(), 3);
    EXPECT_EQ(deleted, 1) << "removing an unlisted one deletes nothing";
    engine.Remove_Anim(d);
    EXPECT_EQ(engine.Anims.Count(), 2);
    EXPECT_EQ(engine.Anims[1], b) << "the later entries move up";
    EXPECT_EQ(deleted, 2);
}

// ---- Waits ----

TEST_F(Engine, WaitForAnimReturnsWithoutAFrameForTimeOutZeroOrAnUnlistedOne) {
    TestEngine engine(clock);
    Probe* a = new Probe("a", {});
    engine.Add_Animation(a);
    engine.Wait_For_Anim(a, 0);
    EXPECT_EQ(engine.Frames, 0);
    Probe stranger("s", {});
    // The time-out is long enough that a wait which did begin would run frames and show in the
    // count.
    engine.Wait_For_Anim(&stranger, 300000);
    EXPECT_EQ(engine.Frames, 0);
    // Still listed, but Has_Finished now answers true, which is enough to end the wait before its
    // first frame.
    a->Finished = true;
    engine.Wait_For_Anim(a, 300000);
    EXPECT_EQ(engine.Frames, 0);
}

TEST_F(Engine, WaitForAnimEndsWhenTheEngineDeletesItOrTheTimeRunsOut) {
    TestEngine engine(clock);
    // The fifth Advance reports the end and the engine deletes the probe, so the pointer must not
    // be used after the wait; the checks read the engine alone.
    Probe* a = new Probe("a", {}, 5);
    engine.Add_Animation(a);
    engine.Wait_For_Anim(a, 300000);
    EXPECT_EQ(engine.Anims.Count(), 0);
    EXPECT_EQ(engine.Frames, 5);

    engine.Frames = 0;
    engine.Add_Animation(new Probe("b", {}));
    engine.Wait_For_Anim(engine.Anims[0], 10);
    // 20 ms frames: each one-tick wait is one frame, and 10 ticks are 160 ms.
    EXPECT_GE(engine.Frames, 8);
    // 160 ms at 20 ms a frame gives 8 frames; the upper bound leaves room for ticks that do not
    // line up with the frames.
    EXPECT_LE(engine.Frames, 11);
}

TEST_F(Engine, WaitDelayRunsFramesForItsTicks) {
    TestEngine engine(clock);
    engine.StepMs = 100;
    engine.Wait_Delay(1);
    EXPECT_EQ(engine.Frames, 1) << "a frame longer than the tick still runs once";
    engine.Frames = 0;
    // At 4 ms a frame about four fit into the 16 ms tick; the bounds allow for where in the tick
    // the wait begins.
    engine.StepMs = 4;
    engine.Wait_Delay(1);
    EXPECT_GE(engine.Frames, 2) << "as many frames as fit in the tick";
    EXPECT_LE(engine.Frames, 5);
}

TEST_F(Engine, FocusLostPausesOnceSleepsWithPumpingAndResumesOnce) {
    TestEngine engine(clock);
    Probe* a = new Probe("a", {});
    Probe* b = new Probe("b", {});
    engine.Add_Animation(a);
    engine.Add_Animation(b);
    // One frame is now exactly one tick, so ten ticks can be compared with ten frames.
    engine.StepMs = 16;
    uint64_t lost_at = 0;
    engine.OnIdle = [&](int frame) {
        if (frame == 3) {
            GameInFocus = false;
            // Read after the frame has moved the clock, so the three seconds start at the end of
            // frame 3.
            lost_at = clock.now();
        }
    };
    // Three seconds away: the focus comes back after the sleep that reaches them.
    record().after_sleep = [&] {
        // The clock counts nanoseconds. Sleeps of 500 ms reach 3,000 ms with the sixth, which is
        // where the expected number of sleeps comes from.
        if (!GameInFocus && clock.now() - lost_at >= 3'000'000'000ull) GameInFocus = true;
    };
    record().on = true;
    engine.Wait_Delay(10);
    record().on = false;
    // Six sleeps pass while the focus is away, yet each animation is paused and resumed a single
    // time: the engine must not pause again on every turn of its waiting loop.
    EXPECT_EQ(a->Pauses, 1);
    EXPECT_EQ(b->Pauses, 1);
    EXPECT_EQ(a->Resumes, 1);
    EXPECT_EQ(b->Resumes, 1);
    int sleeps = 0;
    for (size_t i = 0; i < record().calls.size(); ++i)
        if (record().calls[i] == "Sleep(500)") {
            ++sleeps;
            // Stops the test before the next line could read past the end of the calls.
            ASSERT_LT(i + 1, record().calls.size());
            EXPECT_EQ(record().calls[i + 1], "pump") << "each sleep is followed by the pump";
        }
    EXPECT_EQ(sleeps, 6);
    // 16 ms frames in focus, one tick each: the ten ticks are all spent in focus.
    EXPECT_EQ(engine.InFocusFrames, 10);
    EXPECT_EQ(engine.Frames, 10);
#if TV2_EDITION_QM
    EXPECT_TRUE(record().debug_lines.empty()) << "the expansion writes no focus lines";
#else
    std::vector<std::string> lines = {"MSEngine - Pausing animations\n"};
    for (int i = 0; i < 6; ++i) lines.push_back("MSEngine - Sleeping\n");
    lines.push_back("MSEngine - Resuming animations\n");
    EXPECT_EQ(record().debug_lines, lines);
#endif
}

TEST_F(Engine, PauseAndResumeKeepAStepsTimeLeft) {
    Probe a("a", {});
    a.Timer = 30;
    // Ten ticks of 16 ms leave 20 of the 30. The 5,000 ms spent paused take nothing off, and five
    // more ticks after Resume leave 15.
    clock.advance_ms(16 * 10);
    a.Pause();
    EXPECT_EQ(a.Timer.Value(), 20);
    clock.advance_ms(5000);
    EXPECT_EQ(a.Timer.Value(), 20);
    a.Resume();
    EXPECT_EQ(a.Timer.Value(), 20);
    clock.advance_ms(16 * 5);
    EXPECT_EQ(a.Timer.Value(), 15);
}

// ---- Sounds ----

TEST_F(Engine, SoundEffectsNeedNamesAndADevice) {
    MSEngine engine;
    EXPECT_FALSE(engine.Add_Sound_Effect(nullptr, "x"));
    EXPECT_FALSE(engine.Add_Sound_Effect("x", nullptr));
    ASSERT_FALSE(AudioDeviceAvailable()) << "the suite opens no audio device";
    // A missing device is not a failure for the caller: the effect is accepted and its record is
    // listed.
    EXPECT_TRUE(engine.Add_Sound_Effect("Click", "CLICK.WAV"));
    ASSERT_EQ(engine.Sounds.Count(), 1);
    EXPECT_EQ(engine.Sounds[0]->Name, nullptr) << "without a device the record has no name, so none is found";
    // Neither call has an expectation; it is enough that the search gets past a record whose Name
    // is null, and that a null request returns.
    engine.Play_Sound_Effect("Click", 100);
    engine.Play_Sound_Effect(nullptr, 100);
}

// ---- Memory ----

TEST_F(Engine, FramesOfTwentyShapeAnimationsAllocateNothing) {
    Put_Shape("SPIN.SHP", 6, 12, 10);
    PaletteClass palette(RGBClass(10, 20, 30));
    ConvertClass drawer(palette, palette, *HiddenSurface, 1, false);
    TestEngine engine(clock);
    // Five to a row, 60 pixels apart across and 40 down: number 7 stands at (120, 40).
    for (int i = 0; i < 20; ++i)
        engine.Add_Animation(
            new MSShapeAnim("SPIN.SHP", (i % 5) * 60, (i / 5) * 40, &drawer, 0, true, ShapeFlags_Type(0)));
    SurfacesRestored = true;
    // Lets the full redraw and the first steps pass before the meter starts, so that memory taken
    // once at the beginning is not counted against the frames.
    engine.Wait_Delay(2);
    tv2test::MemoryMeter meter;
    // Recording is off here, so the notes add nothing to the list of calls, which would otherwise
    // grow with the frames.
    for (int frame = 0; frame < 1000; ++frame) engine.Wait_Delay(1);
    EXPECT_EQ(meter.peak(), 0u);
    // Shows that the frames still had all their work to do and that no animation ended on the way.
    EXPECT_EQ(engine.Anims.Count(), 20);
}

} // namespace
