// Radiation sites: the amount laid on each cell of the square by distance and height, the light's
// levels and tints, the decay over a lifetime, reinforcement, the first frame after a load, a
// lifetime shorter than a decay step, and the cell levels against the python model over seeded
// sites, adds and loads.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "combat/radsite.h"
#include "effects/lightsrc.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "game/scenario.h"
#include "map/cell.h"
#include "rules/rules.h"
#include "save/swizzle.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/temp_dir.h"

namespace radsite_test {

using Bytes = std::vector<unsigned char>;

// A 40 x 40 map of flat ground at level 0 in a scenario at frame 0; relighting is held off, the
// light's own levels being what the site sets.
struct Sites : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        tv2test::Make_Map(40, 40);
        scenario.Start();
        Scen->Theater = TheaterType(0);
        // Recalc is static and shared with other suites; TearDown puts the saved value back.
        saved_recalc = LightSourceClass::Recalc;
        LightSourceClass::Recalc = 0;
        // With these rules a site of level 100 lasts 100 x 10 = 1000 frames. It has 1000 / 30 = 33
        // decay steps and 1000 / 60 = 16 light steps, both cut to whole numbers.
        Rule->RadDurationMultiple = 10;
        Rule->RadLevelDelay = 30;
        Rule->RadLightDelay = 60;
        Rule->RadLightFactor = 0.5;
        Rule->RadTintFactor = 1.0;
        Rule->RadColor = RGBClass(0, 255, 0);
    }
    void TearDown() override {
        while (RadSites.Count() > 0) delete RadSites[RadSites.Count() - 1];
        // The lists' storage goes too: the globals' suite expects them as a program starts.
        RadSites.Clear();
        // The lights come after the sites, because a site that is deleted still has its own light
        // to deal with.
        LightSourceClass::Reset();
        LightSources.Clear();
        LightSourceClass::Recalc = saved_recalc;
        // Tests that load sites can leave entries behind. A later resolve would write through them
        // into objects that are gone.
        Swizzler.Requests.Clear();
        Swizzler.Registrations.Clear();
        scenario.Stop();
        Map.Free_Cells();
        Frame = 0;
        RulesWorld::TearDown();
    }

    // As a detonation makes one.
    static RadSiteClass* Make(Cell const& at, int spread, int level) {
        EXPECT_TRUE(Map.Is_Valid(at)) << at.X << "," << at.Y;
        auto* site = new RadSiteClass;
        // Cell, spread and level are set first because Activate works from them when it lays the
        // radiation and sets up the light.
        site->SetBaseCell(&at);
        site->SetSpread(spread);
        site->SetRadLevel(level);
        site->Activate();
        // Activate does not stand in for this step: the cell needs its own pointer for
        // Get_Rad_Site to find the site.
        Map[at].Set_Rad_Site(site);
        return site;
    }

    // Reads the exact amount stored on the cell. The cell's GetRadLevel answers a whole number
    // capped by the rules, which would hide small errors.
    static double Level(int x, int y) { return Map[Cell(short(x), short(y))].RadLevel; }

    static void Frames(int count) {
        for (int n = 0; n < count; ++n) {
            ++Frame;
            // A site whose time runs out removes itself from RadSites inside AI. Walking from the
            // end means no other site is skipped when that happens.
            for (int i = RadSites.Count() - 1; i >= 0; i--) RadSites[i]->AI();
        }
    }

    // The site saved and loaded into a fresh one that takes its place in the cell and owns its
    // light; the old one goes.
    static RadSiteClass* Reload(RadSiteClass* site) {
        tv2test::MemoryStream out;
        EXPECT_EQ(site->Save(&out, FALSE), S_OK);
        // The new site joins RadSites while the old one is still there; the count is back to what
        // it was once the old one is deleted.
        auto* loaded = new RadSiteClass;
        tv2test::MemoryStream in(out.bytes());
        EXPECT_EQ(loaded->Load(&in), S_OK);
        // The saved pointer is the old address of the light. Registering that address as pointing
        // to the same light makes the resolve below hand the living light to the loaded site.
        if (site->Light != nullptr) Swizzler.Here_I_Am(LONGLONG(uintptr_t(site->Light)), site->Light);
        Swizzler.Process_Tables();
        // The light now belongs to the loaded site, so the old one must let go of it before it is
        // deleted.
        site->Light = nullptr;
        delete site;
        // Set after the old site is gone, so that the cell ends up naming the loaded one. The
        // amounts already on the cells stay as they were.
        Map[loaded->BaseCell].Set_Rad_Site(loaded);
        return loaded;
    }

    tv2test::ScenarioInPlay scenario;
    int saved_recalc = 1;
};

TEST_F(Sites, TheSquareGetsItsShareByDistanceFromTheCentre) {
    // The expected heights rest on this value: one level up makes an edge neighbour sqrt(256^2 +
    // 104^2) = 276 leptons away, three levels make it 403.
    ASSERT_EQ(LEVEL_LEPTON_H, 104);
    // Level 384 makes each share a whole number: (384 - d) with d the truncated distance.
    struct Case {
        // The reach is spread x 256 + 128 leptons and the share is level x (reach - d) / reach.
        // With spread 1 the reach is 384, so at 276 the cell gets 108 and at 403 nothing; with
        // spread 2 it is 640.
        char const* name;
        int spread, dx, dy, height;
        double expected;
    } const cases[] = {
        {"spread 0, the centre", 0, 0, 0, 0, 384.0},
        {"spread 0, a neighbour is past the reach", 0, 1, 0, 0, 0.0},
        {"spread 1, the centre", 1, 0, 0, 0, 384.0},
        {"spread 1, an edge neighbour at 256", 1, 1, 0, 0, 128.0},
        {"spread 1, an edge neighbour to the north", 1, 0, -1, 0, 128.0},
        {"spread 1, a corner at 362", 1, 1, 1, 0, 22.0},
        {"spread 1, a corner to the south west", 1, -1, 1, 0, 22.0},
        {"spread 1, two cells off is outside the square", 1, 2, 0, 0, 0.0},
        {"spread 1, an edge one level up is at 276", 1, 1, 0, 1, 108.0},
        {"spread 1, an edge two levels up is at 329", 1, 1, 0, 2, 55.0},
        {"spread 1, an edge three levels up is past the reach", 1, 1, 0, 3, 0.0},
        {"spread 2, two cells off at 512 of 640", 2, 2, 0, 0, 384.0 * 128 / 640},
        {"spread 2, a knight's step at 572", 2, 2, 1, 0, 384.0 * 68 / 640},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The height goes in before the site is made, since the distance is measured while the
        // amounts are laid.
        Map[Cell(short(40 + c.dx), short(40 + c.dy))].Level = static_cast<signed char>(c.height);
        RadSiteClass* site = Make(Cell(40, 40), c.spread, 384);
        EXPECT_DOUBLE_EQ(Level(40 + c.dx, 40 + c.dy), c.expected);
        EXPECT_DOUBLE_EQ(site->GetRadLevelAt(Cell(short(40 + c.dx), short(40 + c.dy))), c.expected);
        delete site;
        // Deleting a site leaves its amounts on the cells, so levels and heights are put back by
        // hand for the next case.
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            cell->RadLevel = 0;
            cell->Level = 0;
        }
    }
}

TEST_F(Sites, AnyCellBelowTheCentreGetsLessThanOnFlatGround) {
    // Raising the centre puts its neighbours one level lower. The height difference is squared in
    // the distance, so an edge neighbour gets the same 108 as one that stands a level higher.
    Map[Cell(40, 40)].Level = 1;
    RadSiteClass* site = Make(Cell(40, 40), 1, 384);
    EXPECT_DOUBLE_EQ(Level(40, 40), 384.0);
    EXPECT_DOUBLE_EQ(Level(41, 40), 108.0);
    // The corner at sqrt(2 * 256^2 + 104^2) = 376.6.
    EXPECT_DOUBLE_EQ(Level(41, 41), 8.0);
    EXPECT_EQ(site->BaseCell, Cell(40, 40));
}

TEST_F(Sites, TheLevelNowFallsWithTheTimeLeft) {
    // The level now is level x time left / duration, cut to a whole number: 7 x 2 / 3 is 4.67 and
    // gives 4. A duration of zero or less answers 0 and is not divided by.
    struct Case {
        int level, duration, left, expected;
    } const cases[] = {
        {100, 1000, 1000, 100}, {100, 1000, 500, 50}, {100, 1000, 1, 0},
        {7, 3, 2, 4},           {100, 0, 50, 0},      {100, -5, 50, 0},
    };
    RadSiteClass site;
    for (Case const& c : cases) {
        site.Level = c.level;
        site.Duration = c.duration;
        site.TimeLeft = c.left;
        EXPECT_EQ(site.GetRadLevel(), c.expected) << c.level << " " << c.duration << " " << c.left;
    }
    // Setting a level also starts a full lifetime: 42 x 10 = 420 frames, all of them left.
    site.SetRadLevel(42);
    EXPECT_EQ(site.Level, 42);
    EXPECT_EQ(site.Duration, 420);
    EXPECT_EQ(site.TimeLeft, 420);
}

TEST_F(Sites, ActivationSetsTheLightsLevelsAndTints) {
    // A channel is scaled as value x 1000 / 255 and cut before the tint factor applies, so 128
    // gives 501, and 1503 at a factor of 3. On theater 1 red and blue are -501 times the factor
    // whatever the colour, and the limit of 2000 does not touch negative values.
    struct Case {
        char const* name;
        int theater;
        RGBClass color;
        double light, tint;
        int level;
        int intensity, red, green, blue;
    } const cases[] = {
        {"green on theater 1", 1, RGBClass(0, 255, 0), 0.5, 1.0, 100, 50, -501, 1000, -501},
        {"theater 1 keeps only green's colour", 1, RGBClass(255, 128, 255), 0.5, 1.0, 100, 50, -501, 501,
         -501},
        {"theater 0 scales each channel", 0, RGBClass(255, 128, 1), 0.5, 1.0, 100, 50, 1000, 501, 3},
        {"tints and intensity stop at 2000", 0, RGBClass(255, 128, 0), 30.0, 3.0, 100, 2000, 2000, 1503, 0},
        {"negative tints are not raised", 1, RGBClass(0, 255, 0), 0.5, 5.0, 100, 50, -2505, 2000, -2505},
        {"fractions truncate toward zero", 1, RGBClass(0, 0, 0), 0.333, 0.5, 10, 3, -250, 0, -250},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Theater and rules have to be in place before Make, because the tints are worked out
        // during activation.
        Scen->Theater = TheaterType(c.theater);
        Rule->RadColor = c.color;
        Rule->RadLightFactor = c.light;
        Rule->RadTintFactor = c.tint;
        RadSiteClass* site = Make(Cell(40, 40), 2, c.level);
        EXPECT_EQ(site->Intensity, c.intensity);
        EXPECT_EQ(site->TintRed, c.red);
        EXPECT_EQ(site->TintGreen, c.green);
        EXPECT_EQ(site->TintBlue, c.blue);
        ASSERT_NE(site->Light, nullptr);
        EXPECT_EQ(site->Light->Intensity, c.intensity);
        EXPECT_EQ(site->Light->TintRed, c.red);
        EXPECT_EQ(site->Light->TintGreen, c.green);
        EXPECT_EQ(site->Light->TintBlue, c.blue);
        // The light reaches as far as the radiation: 2 x 256 + 128 leptons for a spread of 2.
        EXPECT_EQ(site->Light->Visibility, 640);
        EXPECT_EQ(site->Light->Location.X, 40 * 256 + 128);
        EXPECT_EQ(site->Light->Location.Y, 40 * 256 + 128);
        EXPECT_EQ(site->Light->DetailLevel, 0);
        EXPECT_TRUE(site->Light->IsActive);
        // Duration 10 x level: steps of 30 and 60 frames.
        EXPECT_EQ(site->LevelSteps, c.level * 10 / 30);
        EXPECT_EQ(site->LightSteps, c.level * 10 / 60);
        // The step is a whole-number division, so an intensity of 50 over 16 steps goes down by 3
        // at a time and the remainder is left over.
        EXPECT_EQ(site->IntensityStep, site->LightSteps != 0 ? c.intensity / site->LightSteps : 0);
        delete site;
    }
}

TEST_F(Sites, ALifetimeDecaysInEqualStepsDimsTheLightAndEndsTheSite) {
    // Level 30: 300 frames, ten decay steps of 30 frames and five fade steps of 60.
    RadSiteClass* site = Make(Cell(40, 40), 1, 30);
    EXPECT_EQ(site->LevelSteps, 10);
    EXPECT_EQ(site->LightSteps, 5);
    EXPECT_EQ(site->Intensity, 15);
    EXPECT_EQ(site->IntensityStep, 3);
    Frames(29);
    EXPECT_DOUBLE_EQ(Level(40, 40), 30.0);
    EXPECT_EQ(site->TimeLeft, 271);
    Frames(1);
    EXPECT_DOUBLE_EQ(Level(40, 40), 27.0);
    // An edge neighbour was given 30 x 128 / 384 = 10, and it loses a tenth of that per step, like
    // the centre.
    EXPECT_DOUBLE_EQ(Level(41, 40), 10.0 - 1.0);
    // The light runs on its own timer of 60 frames and does not dim at the decay step of frame 30.
    EXPECT_EQ(site->Light->Intensity, 15);
    Frames(30);
    EXPECT_DOUBLE_EQ(Level(40, 40), 24.0);
    // At frame 60, 240 frames left: the tint in proportion, the intensity one step down.
    EXPECT_EQ(site->Light->Intensity, 12);
    EXPECT_EQ(site->Light->TintGreen, 240 * 1000 / 300);
    EXPECT_EQ(site->Light->TintRed, 0);
    EXPECT_EQ(site->GetRadLevel(), 24);
    // Frame 299 in all, the last one on which the site still exists.
    Frames(239);
    ASSERT_EQ(RadSites.Count(), 1);
    EXPECT_EQ(site->TimeLeft, 1);
    EXPECT_EQ(Map[Cell(40, 40)].Get_Rad_Site(), site);
    // When the time is up the site deletes itself, clears the cell's pointer and takes its light
    // along. The site pointer dangles after this call.
    Frames(1);
    EXPECT_EQ(RadSites.Count(), 0);
    EXPECT_EQ(Map[Cell(40, 40)].Get_Rad_Site(), nullptr);
    EXPECT_EQ(LightSources.Count(), 0);
    EXPECT_NEAR(Level(40, 40), 0.0, 1e-9);
    EXPECT_NEAR(Level(41, 41), 0.0, 1e-9);
}

TEST_F(Sites, ACellNeverFallsBelowZeroAndIsReadCappedAtTheMaximum) {
    Rule->RadLevelMax = 50;
    RadSiteClass* site = Make(Cell(40, 40), 0, 80);
    // The cap applies to the reading alone; the field still holds the full 80.
    EXPECT_EQ(Map[Cell(40, 40)].GetRadLevel(), 50);
    // One step of this site is 80 / 26, about 3.08, a little more than the 3 put here. The result
    // must stop at zero and not go negative.
    Map[Cell(40, 40)].RadLevel = 3.0;
    site->DecreaseRadiation();
    EXPECT_EQ(Map[Cell(40, 40)].RadLevel, 0.0);
    site->Deactivate();
    EXPECT_EQ(Map[Cell(40, 40)].RadLevel, 0.0);
    EXPECT_EQ(Map[Cell(40, 40)].GetRadLevel(), 0);
}

TEST_F(Sites, AHalfFadedSiteHitAgainContinuesAtTheSumWithAFreshLifetimeAndLight) {
    Rule->RadDurationMultiple = 3;
    Rule->RadLightDelay = 30;
    RadSiteClass* site = Make(Cell(40, 40), 1, 100);
    LightSourceClass* light = site->Light;
    Frames(150);
    EXPECT_EQ(site->TimeLeft, 150);
    // Five of ten steps taken.
    EXPECT_DOUBLE_EQ(Level(40, 40), 50.0);
    EXPECT_LT(light->Intensity, 50);
    // The new level is what is left now plus the amount added, 50 + 100 = 150, and not the
    // original 100 plus 100. The lifetime follows from it: 150 x 3 = 450 frames.
    site->Add(100);
    EXPECT_EQ(site->Level, 150);
    EXPECT_EQ(site->Duration, 450);
    EXPECT_EQ(site->TimeLeft, 450);
    EXPECT_EQ(site->Spread, 1);
    EXPECT_EQ(site->BaseCell, Cell(40, 40));
    // The site keeps its light object and resets the levels on it.
    EXPECT_EQ(site->Light, light);
    EXPECT_EQ(light->Intensity, 75);
    EXPECT_EQ(site->LevelSteps, 15);
    // The old share is taken off six steps' worth (150 / 30 + 1), which clears it, then the new
    // level is laid.
    EXPECT_DOUBLE_EQ(Level(40, 40), 150.0);
    EXPECT_DOUBLE_EQ(Level(41, 40), 50.0);
    EXPECT_EQ(site->LevelTimer.Value(), 30);
    // The fresh share is 150 over 15 steps, so a step takes 10 again.
    Frames(30);
    EXPECT_DOUBLE_EQ(Level(40, 40), 140.0);
}

TEST_F(Sites, AfterALoadTheFirstFrameDecaysAndFadesAtOnce) {
    RadSiteClass* site = Make(Cell(40, 40), 1, 30);
    Frames(10);
    EXPECT_EQ(site->Light->Intensity, 15);
    site = Reload(site);
    EXPECT_EQ(RadSites.Count(), 1);
    ASSERT_NE(site->Light, nullptr);
    // Both timers come back at zero, so the next frame takes a decay step and a light step
    // although the old timers had 20 and 50 frames to go.
    EXPECT_EQ(site->LevelTimer.Value(), 0);
    EXPECT_EQ(site->LightTimer.Value(), 0);
    Frames(1);
    EXPECT_DOUBLE_EQ(Level(40, 40), 27.0);
    EXPECT_EQ(site->Light->Intensity, 12);
    // Ten frames before the load and one after it leave 289 of the 300.
    EXPECT_EQ(site->Light->TintGreen, 289 * 1000 / 300);
    EXPECT_EQ(site->LevelTimer.Value(), 30);
    EXPECT_EQ(site->LightTimer.Value(), 60);
    // After that early step the timers run their full delay, so the next decay falls 30 frames
    // later.
    Frames(29);
    EXPECT_DOUBLE_EQ(Level(40, 40), 27.0);
    Frames(1);
    EXPECT_DOUBLE_EQ(Level(40, 40), 24.0);
}

TEST_F(Sites, ASavedSquareWiderThanAnyMapIsRefused) {
    struct Case {
        int spread;
        bool kept;
    } const cases[] = {{0, true},
                       {3, true},
                       {RadSiteClass::MAX_SAVED_SPREAD, true},
                       {RadSiteClass::MAX_SAVED_SPREAD + 1, false},
                       {-1, false},
                       {0x7FFFFFFF, false}};
    for (Case const& c : cases) {
        RadSiteClass site;
        site.BaseCell = Cell(40, 40);
        site.Spread = c.spread;
        // A made-up address that is saved as a number and not followed. It gives the load
        // something to ask the Swizzler about.
        site.Light = reinterpret_cast<LightSourceClass*>(uintptr_t(0x50000));
        tv2test::MemoryStream out;
        ASSERT_EQ(site.Save(&out, FALSE), S_OK);
        // Cleared before the site leaves scope, since its destructor would take the address for a
        // real light.
        site.Light = nullptr;
        auto* loaded = new RadSiteClass;
        tv2test::MemoryStream in(out.bytes());
        EXPECT_EQ(SUCCEEDED(loaded->Load(&in)), c.kept) << c.spread;
        if (c.kept) {
            // The reach in leptons has to match the loaded spread: 3 gives 3 x 256 + 128 = 896.
            EXPECT_EQ(loaded->SpreadLeptons, c.spread * 256 + 128);
            EXPECT_EQ(Swizzler.Requests.Count(), 1);
            // Still the unresolved saved address, which the delete below must not treat as a
            // light.
            loaded->Light = nullptr;
        } else {
            // A refused load must leave no pointer and no request behind, or a later resolve would
            // write into the deleted site.
            EXPECT_EQ(loaded->Light, nullptr);
            EXPECT_EQ(Swizzler.Requests.Count(), 0);
        }
        // The pending request refers to the loaded site, so it goes before the site does.
        Swizzler.Requests.Clear();
        delete loaded;
    }
}

TEST_F(Sites, ALifetimeShorterThanADecayStepTakesItsWholeShareWhenStepped) {
    // A delay of 0: no steps to share over, so each step takes all the site laid.
    Rule->RadLevelDelay = 0;
    Rule->RadLightDelay = 0;
    RadSiteClass* site = Make(Cell(40, 40), 1, 30);
    EXPECT_EQ(site->LevelSteps, 0);
    EXPECT_EQ(site->LightSteps, 0);
    EXPECT_EQ(site->IntensityStep, 0);
    Frames(1);
    EXPECT_EQ(Level(40, 40), 0.0);
    EXPECT_EQ(Level(41, 41), 0.0);
    // With no light steps the intensity step is 0, so the light keeps its full 30 x 0.5 = 15.
    EXPECT_EQ(site->Light->Intensity, 15);

    // A lifetime of 20 frames under a step of 30: an add takes the old share off whole.
    Rule->RadLevelDelay = 30;
    Rule->RadDurationMultiple = 1;
    // Four cells from the first site and with spread 0, so the two share no cells.
    RadSiteClass* brief = Make(Cell(40, 44), 0, 20);
    EXPECT_EQ(brief->LevelSteps, 0);
    // 20 frames are left of 20, so the new level is 20 + 40 = 60. It lasts 60 frames, which is
    // long enough for two steps of 30.
    brief->Add(40);
    EXPECT_DOUBLE_EQ(Level(40, 44), 60.0);
    EXPECT_EQ(brief->LevelSteps, 2);
}

// The model's view of a run: the instructions it is given and the levels it answers.
struct Script {
    // Rules, heights and events are written in the order the engine goes through them, since the
    // model replays them from the top.
    std::ostringstream text;
    std::vector<std::vector<double>> dumps;
};

// Both corners are included and x runs fastest within y. The model has to list its levels in the
// same order, as they are compared by position.
std::vector<double> Dump(int x0, int y0, int x1, int y1) {
    std::vector<double> values;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) values.push_back(Sites::Level(x, y));
    }
    return values;
}

TEST_F(Sites, TheCellLevelsMatchTheModelOverSeededSitesAddsAndLoads) {
    Rule->RadDurationMultiple = 2;
    Rule->RadLevelDelay = 7;
    Rule->RadLightDelay = 11;
    Script script;
    // These numbers repeat the rules set just above; changing one side alone makes the model
    // compute other levels.
    script.text << "rules 2 7 11\n";
    // A fixed seed makes the run repeatable, so a failing dump can be looked at again.
    std::mt19937 random(0x5173);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    // Heights scattered over the middle of the map.
    for (int n = 0; n < 40; ++n) {
        int const x = pick(32, 48), y = pick(32, 48), level = pick(0, 4);
        Map[Cell(short(x), short(y))].Level = static_cast<signed char>(level);
        script.text << "height " << x << " " << y << " " << level << "\n";
    }
    int made = 0;
    // The count is tested after a whole batch of up to five, so the run ends with between 200 and
    // 204 sites made.
    while (made < 200) {
        for (int n = 0; n < 5; ++n) {
            int const x = pick(35, 45), y = pick(35, 45), spread = pick(0, 3), level = pick(1, 90);
            // A cell holds one site: the creator adds to it instead.
            if (Map[Cell(short(x), short(y))].Get_Rad_Site() != nullptr) continue;
            Make(Cell(short(x), short(y)), spread, level);
            ++made;
            script.text << "site " << x << " " << y << " " << spread << " " << level << "\n";
        }
        for (int step = 0; step < 12; ++step) {
            int const what = pick(0, 9);
            // A roll of 0 with no site alive falls through to running frames, so an add is not
            // written without a site to take it.
            if (what == 0 && RadSites.Count() > 0) {
                int const index = pick(0, RadSites.Count() - 1), level = pick(1, 60);
                RadSites[index]->Add(level);
                // The site is named by its place in RadSites, so the model must keep its list in
                // the same order as the engine through expiries and loads.
                script.text << "add " << index << " " << level << "\n";
            } else if (what == 1) {
                int const count = RadSites.Count();
                // Walks a copy, because Reload deletes a site and makes another, which changes
                // RadSites during the loop.
                std::vector<RadSiteClass*> old(&RadSites[0], &RadSites[0] + count);
                for (RadSiteClass* site : old) Reload(site);
                script.text << "load\n";
            } else {
                int const frames = pick(1, 9);
                Frames(frames);
                for (int f = 0; f < frames; ++f) script.text << "frame\n";
            }
        }
        // Centres lie from 35 to 45 and spreads go up to 3, so 32 to 48 takes in all the cells a
        // site can reach.
        script.dumps.push_back(Dump(32, 32, 48, 48));
        script.text << "dump 32 32 48 48\n";
    }

    tv2test::TempDir dir;
    std::string const in = dir.write("script.txt", script.text.str());
    std::string const out = dir.path() + "/levels.txt";
    tv2test::ChildResult const run = tv2test::run_child({"/usr/bin/python3", RADSITE_MODEL, in, out});
    ASSERT_EQ(run.status, 0) << run.output;
    std::ifstream answer(out);
    size_t index = 0;
    for (std::string line; std::getline(answer, line); ++index) {
        // Guards the index below in case the model answers with more lines than there were dumps.
        ASSERT_LT(index, script.dumps.size());
        std::istringstream words(line);
        std::vector<double> const& engine = script.dumps[index];
        for (size_t cell = 0; cell < engine.size(); ++cell) {
            // A line that is too short leaves the -1 in place, which a cell level cannot be, so
            // the missing number shows up as a failure.
            double expected = -1;
            words >> expected;
            ASSERT_DOUBLE_EQ(engine[cell], expected) << "dump " << index << " cell " << cell;
        }
    }
    // Catches a model that answered too few dumps, which the loop alone would let pass.
    EXPECT_EQ(index, script.dumps.size());
}

} // namespace radsite_test
