// Object layers (sorted insertion, the sorting pass, the save format) and the logic tick (the
// in-logic flag, the regrowth and ambient timers, the trigger springs, the detail level).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/layer.h"
#include "game/logic.h"
#include "save/swizzle.h"
#include "tests/engine/game/frame_world.h"
#include "tests/engine/map/test_maps.h"
#include "tests/fixtures/memory_stream.h"
#include "triggers/tag.h"

namespace {

// The keys are read by index, front to back, so the vector shows the layer's stored order and a
// test can compare a whole layer in one expectation.
std::vector<int> Layer_Keys(LayerClass const& layer) {
    std::vector<int> keys;
    for (int i = 0; i < layer.Count(); i++) keys.push_back(layer[i]->Sort_Y());
    return keys;
}

// The events the logic tags were offered, and the event at which a tag's trigger fires.
std::vector<int> Sprung;
int FireAt = -1;

// A stream whose writes fail after `good` of them.
class FailingStream : public tv2test::MemoryStream {
public:
    // A stream built with 0 refuses its first write; one built with 2 would let two through and
    // refuse the third.
    explicit FailingStream(int good) : good_(good) {}
    // The count is tested before it is lowered, so `good` writes reach the memory stream. A
    // refused write stores no bytes and leaves `written` as it was.
    HRESULT Write(void const* buffer, ULONG count, ULONG* written) override {
        if (good_-- <= 0) return HRESULT(0x80030070u);
        return MemoryStream::Write(buffer, count, written);
    }

private:
    int good_;
};

// The linker's wrap option sends calls of the mangled TagClass::Spring symbol to this function.
// The name must match that symbol exactly, which is why it is extern "C", and the tag arrives as
// an ordinary first parameter in place of `this`. If Spring's signature changes, the mangled name
// here has to change with it.
extern "C" bool __wrap__ZN8TagClass6SpringEiP11ObjectClassRK4CellbP11TechnoClass(TagClass*, int event,
                                                                                 ObjectClass*, Cell const&,
                                                                                 bool, TechnoClass*) {
    // The event is recorded before the answer is given, so the firing event itself is the last
    // entry in the list.
    Sprung.push_back(event);
    return event == FireAt;
}

using LayerTest = FrameWorld;

TEST_F(LayerTest, SortedAddPutsEqualKeysAfterTheirEquals) {
    LayerClass layer;
    KeyedObject first(20);
    ASSERT_TRUE(layer.Sorted_Add(&first));
    EXPECT_EQ(layer[0], &first);

    // With keys 10, 20, 20, 30 in place, another 20 has to land at index 3, behind b and c and in
    // front of d.
    LayerClass sorted;
    KeyedObject a(10), b(20), c(20), d(30), added(20);
    for (KeyedObject* object : {&a, &b, &c, &d}) sorted.Add(object);
    ASSERT_TRUE(sorted.Submit(&added, true));
    ASSERT_EQ(sorted.Count(), 5);
    // The three 20s look alike in the key list, so the pointer is what proves the new object went
    // behind its equals.
    EXPECT_EQ(sorted[3], &added);
    EXPECT_EQ(Layer_Keys(sorted), (std::vector<int>{10, 20, 20, 20, 30}));

    // Without sorting the object goes to the end.
    KeyedObject last(0);
    // A sorted insertion would put key 0 at the front; finding it at index 5 shows that `false`
    // skips the search.
    sorted.Submit(&last, false);
    EXPECT_EQ(sorted[5], &last);
}

TEST_F(LayerTest, OneSortPassMovesEachKeyOnePlace) {
    LayerClass layer;
    KeyedObject a(30), b(20), c(10);
    for (KeyedObject* object : {&a, &b, &c}) layer.Add(object);
    // The pass walks forward over neighbouring pairs. From 30, 20, 10 the first swap gives 20, 30,
    // 10 and the second 20, 10, 30: the largest key is carried to the end while the smaller ones
    // advance by one. A second pass is needed to bring 10 to the front.
    layer.Sort();
    EXPECT_EQ(Layer_Keys(layer), (std::vector<int>{20, 10, 30}));
    layer.Sort();
    EXPECT_EQ(Layer_Keys(layer), (std::vector<int>{10, 20, 30}));

    // Equal keys never swap.
    LayerClass equal;
    KeyedObject x(5), y(5);
    equal.Add(&x);
    equal.Add(&y);
    equal.Sort();
    // Both keys are 5, so the order can be told from the pointers alone. Swapping equals would
    // make objects change places from one pass to the next.
    EXPECT_EQ(equal[0], &x);
}

TEST_F(LayerTest, SavesTheCountAndPointersAndLoadsThemThroughTheFixUp) {
    LayerClass empty;
    tv2test::MemoryStream nothing;
    ASSERT_EQ(empty.Save(&nothing), S_OK);
    // An empty layer still writes its four-byte count, so a load has something to read and ends
    // with no entries.
    EXPECT_EQ(nothing.bytes(), (std::vector<unsigned char>{0, 0, 0, 0}));
    nothing.rewind();
    LayerClass none;
    EXPECT_EQ(none.Load(&nothing), S_OK);
    EXPECT_EQ(none.Count(), 0);

    // Both directions check the stream pointer first and report a null one as E_POINTER.
    EXPECT_EQ(empty.Save(nullptr), E_POINTER);
    EXPECT_EQ(none.Load(nullptr), E_POINTER);

    KeyedObject a(1), b(2);
    LayerClass layer;
    layer.Add(&a);
    layer.Add(&b);
    tv2test::MemoryStream stream;
    ASSERT_EQ(layer.Save(&stream), S_OK);
    // The save holds a four-byte count and then one raw pointer per object, 20 bytes for two
    // objects where pointers take 8. The objects' own contents are not part of it.
    ASSERT_EQ(stream.bytes().size(), 4u + 2 * sizeof(void*));

    // The saved pointers name the objects of the saving game; the loaded game's are others.
    KeyedObject loaded_a(1), loaded_b(2);
    // The order of calls matters from here: reset the table, load the layer, announce where each
    // old address now lives, then process the tables. The entries are checked after that last
    // step.
    Swizzler.Reset();
    stream.rewind();
    LayerClass restored;
    ASSERT_EQ(restored.Load(&stream), S_OK);
    ASSERT_EQ(restored.Count(), 2);
    // Going through uintptr_t, which is unsigned, keeps a 32-bit address from being sign-extended
    // when it is widened to LONGLONG.
    Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<uintptr_t>(&a)), &loaded_a);
    Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<uintptr_t>(&b)), &loaded_b);
    Swizzler.Process_Tables();
    EXPECT_EQ(restored[0], &loaded_a);
    EXPECT_EQ(restored[1], &loaded_b);
}

TEST_F(LayerTest, AFailedWriteEndsTheSaveAndACountPastTheStreamReadsWhatIsThere) {
    KeyedObject a(1);
    LayerClass layer;
    layer.Add(&a);
    // With no good writes the very first one fails. Save hands back the stream's own error code,
    // and nothing has been stored.
    FailingStream failing(0);
    EXPECT_EQ(layer.Save(&failing), HRESULT(0x80030070u));
    EXPECT_TRUE(failing.bytes().empty());

    // A count of a million over one stored pointer: one entry, no more.
    std::vector<unsigned char> bytes{0x40, 0x42, 0x0F, 0x00};
    // The stream now holds the count and the bytes of a single null pointer, far less than the
    // count promises.
    bytes.resize(bytes.size() + sizeof(void*), 0);
    tv2test::MemoryStream stream(bytes);
    Swizzler.Reset();
    LayerClass loaded;
    // Running out of stream is not an error for Load: it answers S_OK, and the layer's count
    // follows the entries read, not the stored number.
    EXPECT_EQ(loaded.Load(&stream), S_OK);
    EXPECT_EQ(loaded.Count(), 1);
    // The tables are not processed in this test, so the reset drops whatever the load registered
    // before `loaded` goes out of scope.
    Swizzler.Reset();
}

using LogicTest = FrameWorld;

TEST_F(LogicTest, AnObjectIsListedOnceAndRemovingAnUnlistedOneClearsItsFlag) {
    KeyedObject object;
    EXPECT_TRUE(Logic.Submit(&object));
    // A second Submit also answers true but adds nothing; the count of 1 below is what shows the
    // duplicate was ignored.
    EXPECT_TRUE(Logic.Submit(&object));
    EXPECT_EQ(Logic.Count(), 1);
    EXPECT_TRUE(object.IsInLogic);

    KeyedObject stray;
    // The flag is set by hand without listing the object. Remove must clear it even though it
    // finds nothing to take out, and the listed object must stay.
    stray.IsInLogic = true;
    Logic.Remove(&stray);
    EXPECT_FALSE(stray.IsInLogic);
    EXPECT_EQ(Logic.Count(), 1);
    Logic.Remove(&object);
    EXPECT_EQ(Logic.Count(), 0);
    EXPECT_FALSE(object.IsInLogic);
}

TEST_F(LogicTest, TheTickCountsAFrameAndGivesEveryListedObjectItsTurn) {
    KeyedObject a, b;
    Logic.Submit(&a);
    Logic.Submit(&b);
    // FramesThisSecond is a global that other tests also advance, so the test measures the change
    // and not the value.
    int const before = FramesThisSecond;
    Logic.AI();
    EXPECT_EQ(FramesThisSecond, before + 1);
    EXPECT_EQ(a.Ticks, 1);
    EXPECT_EQ(b.Ticks, 1);
}

TEST_F(LogicTest, TheShroudGrowsBackEveryRateTimesNineHundredFrames) {
    struct Case {
        bool grow;
        double rate;
        std::vector<int> restarts;
    };
    // A rate of 1.5 gives 1.5 * 900 = 1350 frames, so restarts fall at 0, 1350 and 2700, and the
    // next, 4050, lies past the loop's end. With growth off, or a rate of zero, the timer is left
    // alone.
    for (Case const& c : {Case{true, 1.5, {0, 1350, 2700}}, Case{false, 1.5, {}}, Case{true, 0.0, {}}}) {
        Rule->ShroudGrow = c.grow;
        Rule->ShroudRate = c.rate;
        // Each case gets a new scenario, so a timer started by the case before cannot shift the
        // restarts of this one.
        delete Scen;
        Scen = new ScenarioClass;
        std::vector<int> restarts;
        // Logic.AI does not advance Frame, so the loop does it; the frame timers take their time
        // from it.
        for (Frame = 0; Frame <= 3000; Frame++) {
            // This has to be a copy, since the tick changes the timer in place; the one below can
            // be a reference.
            CDTimerClass<FrameTimerClass> const before = Scen->ShroudRegrowTimer;
            Logic.AI();
            CDTimerClass<FrameTimerClass> const& after = Scen->ShroudRegrowTimer;
            // From the second restart on, Delay is 1350 before and after, so StartedAt is the
            // field that gives the restart away.
            if (after.StartedAt != before.StartedAt || after.Delay != before.Delay) restarts.push_back(Frame);
        }
        EXPECT_EQ(restarts, c.restarts) << "grow " << c.grow << " rate " << c.rate;
        if (!c.restarts.empty()) {
            EXPECT_EQ(Scen->ShroudRegrowTimer.Delay, 1350);
        }
    }
}

TEST_F(LogicTest, TheAmbientLightStepsToItsTargetAndATargetBelowZeroIsRaised) {
    // A rate of 0.2 makes 0.2 * 900 = 180 frames between steps, and a step of 0.05 is 5 points of
    // light. Going from 50 to 80 takes six steps.
    Rule->AmbientChangeRate = 0.2;
    Rule->AmbientChangeStep = 0.05;
    Scen->AmbientCurrent = 50;
    Scen->AmbientTarget = 80;
    std::vector<int> levels;
    // The loop covers ten intervals, more than the six steps need, so it also shows that the light
    // stays at 80 once it is there.
    for (Frame = 0; Frame < 180 * 10; Frame++) {
        int const before = Scen->AmbientCurrent;
        Logic.AI();
        if (Scen->AmbientCurrent != before) levels.push_back(Scen->AmbientCurrent);
    }
    EXPECT_EQ(levels, (std::vector<int>{55, 60, 65, 70, 75, 80}));
    EXPECT_EQ(Scen->AmbientTimer.Delay, 180);

    Scen->AmbientTarget = -20;
    // The timer is emptied by hand so that the next tick takes a step at once instead of waiting
    // out its 180 frames.
    Scen->AmbientTimer.Delay = 0;
    Scen->AmbientTimer.StartedAt = -1;
    Logic.AI();
    EXPECT_EQ(Scen->AmbientTarget, 0);
    // The target is raised to 0 and the step taken in the same tick, so the light is already at 80
    // - 5 = 75.
    EXPECT_EQ(Scen->AmbientCurrent, 75);
    EXPECT_TRUE(Scen->LightingChanged);
}

TEST_F(LogicTest, ATagIsOfferedTheGlobalEventsUntilOneFires) {
    tv2test::TestTag tag;
    LogicTags.Add(&tag);
    Scen->VariablesChanged = true;
    Scen->LightingChanged = true;
    Scen->CrateTaken = true;
    Scen->MissionTimer.StartedAt = 0;
    Scen->MissionTimer.Delay = 0;

    struct Case {
        int fire;
        std::vector<int> offered;
    };
    // The row with -1 gives the full order of ten offers. Firing at 27 ends the list after two,
    // and firing at 13 after eight, leaving 51 and 14 unoffered.
    for (Case const& c : {Case{27, {50, 27}}, Case{-1, {50, 27, 28, 36, 37, 45, 46, 13, 51, 14}},
                          Case{13, {50, 27, 28, 36, 37, 45, 46, 13}}}) {
        Sprung.clear();
        FireAt = c.fire;
        // The tick lowers these flags, so they are raised again for each case, as is the timer; a
        // timer with no delay counts as run out.
        Scen->VariablesChanged = Scen->LightingChanged = Scen->CrateTaken = true;
        Scen->MissionTimer.StartedAt = 0;
        Scen->MissionTimer.Delay = 0;
        Logic.AI();
        EXPECT_EQ(Sprung, c.offered) << "fires at " << c.fire;
        // The one-tick flags and the run-out mission timer are gone after the tick.
        EXPECT_FALSE(Scen->VariablesChanged || Scen->CrateTaken);
        // A StartedAt of -1 marks a stopped timer. The timer is stopped even when the tag fired at
        // 27, long before the later events were reached.
        EXPECT_EQ(Scen->MissionTimer.StartedAt, -1);
    }
    // The next tick offers only the two countdown events.
    Sprung.clear();
    FireAt = -1;
    Logic.AI();
    EXPECT_EQ(Sprung, (std::vector<int>{13, 51}));
    // LogicTags is global and the tag is a local, so the list must let go of it before the test
    // returns.
    LogicTags.Clear();
    FireAt = -1;
}

// The limits the program starts with, taken before any case runs: a scenario started by an
// earlier case sets them from its rules.
int const StartMinFrameRate = Detail::MinFrameRate;
int const StartBufferZoneWidth = Detail::BufferZoneWidth;

TEST(DetailLevel, EffectsComeBackOnlyAboveTheBufferZone) {
    int const minimum = StartMinFrameRate;
    int const zone = StartBufferZoneWidth;
#if TV2_EDITION_QM
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(zone, 0);
#else
    EXPECT_EQ(minimum, 15);
    EXPECT_EQ(zone, 5);
#endif
    // Fixed limits are set here so that the steps below give the same answers in either edition,
    // whatever its starting values.
    Set_Frame_Rate_Limit(15);
    Set_Buffer_Zone_Width(5);
    FPSCounter::ReducedEffects = false;
    struct Step {
        int rate;
        unsigned answer;
        bool reduced;
    };
    // The steps depend on their order, since ReducedEffects carries over. At 14 the rate is below
    // 15, so effects are cut and the answer becomes 15 + 5 = 20. At 19 it is still below 20 and
    // they stay cut; 20 brings them back. The last 15 is not below the minimum, so nothing is cut.
    for (Step const& step : {Step{16, 15, false}, Step{14, 20, true}, Step{19, 20, true}, Step{20, 15, false},
                             Step{15, 15, false}}) {
        FPSCounter::CurrentFrameRate = step.rate;
        // GetMinFrameRate also updates ReducedEffects, so it has to be called before the flag is
        // checked.
        EXPECT_EQ(Detail::GetMinFrameRate(), step.answer) << "at " << step.rate;
        EXPECT_EQ(FPSCounter::ReducedEffects, step.reduced) << "at " << step.rate;
    }
    // The limits are static and shared with other tests, so the starting values go back in.
    Set_Frame_Rate_Limit(minimum);
    Set_Buffer_Zone_Width(zone);
    FPSCounter::ReducedEffects = false;
    FPSCounter::CurrentFrameRate = 0;
}

} // namespace
