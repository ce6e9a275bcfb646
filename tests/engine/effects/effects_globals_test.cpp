// The effect files' start values: the wind tables, the relighting pass, the spot-light set-up,
// the ripple's speed, the storm's times and the kamikaze tracker's timer.
#include <gtest/gtest.h>

#include "effects/blight.h"
#include "effects/interpal.h"
#include "effects/ionblast.h"
#include "effects/ionstorm.h"
#include "effects/kamikaze.h"
#include "effects/lightsrc.h"
#include "effects/linetrail.h"
#include "effects/particle.h"
#include "effects/psys.h"
#include "effects/spotlight.h"
#include "effects/worldfx.h"
#include "foundation/timer.h"

namespace {

// Compares the effect modules' globals and static tables with literal values, then steps a local
// kamikaze tracker through chosen frames. No fixture resets anything, so the start-value checks
// hold only if nothing earlier in the same process has changed those globals. Time moves only
// where the last test writes Frame, and that test puts the old value back at its end.
TEST(EffectsGlobals, TheWindTablesDriftSmokeOneStepLessInDirectionThree) {
    int const smoke_x[8] = {0, 2, 2, 1, 0, -2, -2, -2};
    int const gas_x[8] = {0, 2, 2, 2, 0, -2, -2, -2};
    int const y[8] = {-2, -2, 0, 2, 2, 2, 0, -2};
    for (int d = 0; d < 8; ++d) {
        EXPECT_EQ(ParticleClass::SmokeWindX[d], smoke_x[d]) << d;
        EXPECT_EQ(ParticleClass::GasWindX[d], gas_x[d]) << d;
        EXPECT_EQ(ParticleClass::SmokeWindY[d], y[d]) << d;
        EXPECT_EQ(ParticleClass::GasWindY[d], y[d]) << d;
    }
}

TEST(EffectsGlobals, ListsStartEmptyAndThePassesWithTheirDocumentedValues) {
    EXPECT_EQ(LightSources.Count(), 0);
    EXPECT_EQ(LightSourceClass::PendingCells.Count(), 0);
    EXPECT_EQ(LineTrailArray.Count(), 0);
    EXPECT_EQ(SpotLights.Count(), 0);
    EXPECT_EQ(AlphaShapes.Count(), 0);
    EXPECT_EQ(IonBlastClass::IonBlasts.Count(), 0);
    EXPECT_EQ(LaserDrawClass::LaserDraws.Count(), 0);
    EXPECT_EQ(Particles.Count(), 0);
    EXPECT_EQ(ParticleSystems.Count(), 0);
    EXPECT_EQ(BuildingLights.Count(), 0);
    EXPECT_EQ(GasSystem, nullptr);
    // Relighting is enabled from the start; at 0 a light still changes its state but relights no
    // cell.
    EXPECT_EQ(LightSourceClass::Recalc, 1);
    EXPECT_EQ(_update_interval, 50);
    EXPECT_EQ(_pending_index, 0);
    EXPECT_EQ(SpotLightColorMode, -1);
    EXPECT_EQ(SpotLightMMXBuffer, nullptr);
    EXPECT_FALSE(SpotLightSurfacesMade);
    EXPECT_FALSE(AlphaShapeClass::BrightnessCalculated);
    EXPECT_EQ(InterpolationPalette, nullptr);
    EXPECT_EQ(CopyType, 0);
#if TV2_EDITION_QM
    EXPECT_DOUBLE_EQ(WaveSpeed, 7.1125);
    EXPECT_EQ(LightningStorm::Coords, Cell(0, 0));
    EXPECT_EQ(LightningStorm::StartTime, -1);
    EXPECT_EQ(NukeFlash::Duration, -1);
    EXPECT_EQ(PsyDom::Anim, nullptr);
#else
    EXPECT_EQ(IonStormClass::StartFrame, -1);
    EXPECT_EQ(IonStormClass::NukeFlashDelay, -1);
    EXPECT_EQ(IonStormClass::Owner, nullptr);
    EXPECT_EQ(IonStormClass::CloudsPresent.Count(), 0);
#endif
}

TEST(EffectsGlobals, TheKamikazeTrackerUpdatesAfter100FramesThenEvery30AndAtOnceAfterAClear) {
    int const saved = Frame;
    // Set before the tracker is made, because its timer counts from the frame current at
    // construction.
    Frame = 500;
#if TV2_EDITION_QM
    Kamikaze tracker;
#else
    KamikazeClass tracker;
#endif
    EXPECT_EQ(tracker.UpdateTimer.Value(), 100);
    // 99 of the 100 frames are gone, so Update must leave the timer running with 1 left.
    Frame = 599;
    tracker.Update();
    EXPECT_EQ(tracker.UpdateTimer.Value(), 1);
    Frame = 600;
    tracker.Update();
    EXPECT_EQ(tracker.UpdateTimer.Value(), 30);
    // The timer set at 600 would still have 20 frames to go here, so the 1 read below can only
    // come from Clear.
    Frame = 610;
    tracker.Clear();
    EXPECT_EQ(tracker.UpdateTimer.Value(), 1);
    Frame = 611;
    tracker.Update();
    EXPECT_EQ(tracker.UpdateTimer.Value(), 30);
    // Removing what it does not hold changes nothing.
    tracker.Remove(nullptr);
    EXPECT_EQ(tracker.Nodes.Count(), 0);
    // Frame is shared by the whole process, so later tests get back the value they would have had.
    Frame = saved;
}

} // namespace
