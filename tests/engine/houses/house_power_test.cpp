// A house's power, radar and spy satellite: the fraction, the recount over the counted buildings,
// the outages as the per-frame update ends them, the player's radar switch, the satellite's
// reveal, the power-event sinks and the radar spies.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "com/com.h"
#include "combat/super.h"
#include "combat/suprtype.h"
#include "display/mouse.h"
#include "display/radar.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/map.h"
#include "foundation/random.h"
#include "rules/rules.h"
#include "session/session.h"
#include "sound/voc.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/game_sound.h"

namespace {

// The radar's opening and closing sounds: every real switch of the radar plays one of them.
int const RADAR_ON_SOUND = 41;
int const RADAR_OFF_SOUND = 42;

// Adds up changes in both directions since SetUp cleared the sound list, so off, on, off gives 3.
// Other sounds, such as the satellite's 31 and 32, are skipped.
int Radar_Toggles() {
    int count = 0;
    for (int i = 0; i < tv2test::HeardSounds.Count(); ++i) {
        int const sound = tv2test::HeardSounds[i].Sound;
        if (sound == RADAR_ON_SOUND || sound == RADAR_OFF_SOUND) ++count;
    }
    return count;
}

// Counts what the house's power-event point tells it: method 1 (enough power), method 2 (short).
struct PowerSink : IPowerEvents {
    // By COM's rule a successful query hands out a counted reference, so the count rises before
    // the return, and a refused one leaves a null pointer behind.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IPowerEvents || iid == IID_IUnknown) {
            *out = static_cast<IPowerEvents*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The count is kept for form only: Release never deletes, because the tests keep their sinks
    // on the stack.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++Refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --Refs; }
    HRESULT STDMETHODCALLTYPE Power_Restored() override {
        Heard.push_back(1);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Power_Short() override {
        Heard.push_back(2);
        return S_OK;
    }
    // Starts at 1 for the test's own hold, so balanced calls from the connection point never bring
    // it to zero.
    ULONG Refs = 1;
    // Keeps the order as well as the number of events: {2, 1} is a shortage followed by a
    // recovery.
    std::vector<int> Heard;
};

// The common fixture: two houses of different countries on a 32 by 32 map, with Own as the
// player's house and Rival as the other. The engine's state is global, so whatever SetUp or a test
// changes has to be put back in TearDown or it would reach the next test.
struct PowerWorld : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        Scen = new ScenarioClass;
        tv2test::Make_Map(32, 32);
        Session.Type = GAME_NORMAL;
        ScenarioInit = 0;
        MuteSWLaunches = 0;
        GameActive = false;
        Frame = 0;
        Rule->SpySatActivationSound = 31;
        Rule->SpySatDeactivationSound = 32;
        // The radar starts off, so the number of toggles a test expects can be counted from a
        // known state.
        Map.IsRadarExisting = false;
        Map.Mode = 0;
        Map.ActivationState = 0;
        Rule->RadarOn = RADAR_ON_SOUND;
        Rule->RadarOff = RADAR_OFF_SOUND;
        // Emptied so that the counts in a test cover only what the test itself causes.
        tv2test::HeardSounds.Clear();
        Red = new HouseTypeClass("PowerRed");
        Blue = new HouseTypeClass("PowerBlue");
        // Must run before the houses are constructed: a derived fixture makes its super weapon
        // types here, and its tests then index each house's Supers by those types without any
        // further preparation.
        Make_Types();
        Own = new HouseClass(Red);
        Rival = new HouseClass(Blue);
        PlayerPtr = Own;
    }
    // Hook for derived fixtures that need their own types before the houses exist; nothing to make
    // here.
    virtual void Make_Types() {}
    void TearDown() override {
        // Buildings go first, while their houses still exist, and each is marked as off the map
        // and in limbo so that its destructor deals with an unplaced building.
        for (BuildingClass* building : Made) {
            building->IsOnMap = false;
            building->IsInLimbo = true;
            delete building;
        }
        // The two loops that follow delete the last entry until the count reaches zero, so they
        // end only because each destructor takes its object out of the global list.
        Made.clear();
        while (Houses.Count() > 0) delete Houses[Houses.Count() - 1];
        while (SuperWeapons.Count() > 0) delete SuperWeapons[SuperWeapons.Count() - 1];
        // The house it pointed to has just been deleted.
        PlayerPtr = nullptr;
        GameActive = false;
        ScenarioInit = 0;
        Session.Type = GAME_NORMAL;
        Frame = 0;
        Map.IsRadarExisting = false;
        Map.Mode = 0;
        Map.ActivationState = 0;
        tv2test::HeardSounds.Clear();
        delete Scen;
        Scen = nullptr;
        Map.Free_Cells();
        RulesWorld::TearDown();
    }

    // A full-strength type making `power` (negative: draining it).
    BuildingTypeClass* Type(char const* id, int power) {
        // Asking again for an id already in use rewrites the figures for the buildings made from
        // it earlier, so the tests take a different id for each power value.
        BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(id);
        type->Strength = 100;
        // One signed number is split over two fields that are never negative: 100 gives bonus 100
        // and drain 0, -40 gives bonus 0 and drain 40, and 0 leaves both at zero.
        type->PowerBonus = power > 0 ? power : 0;
        type->PowerDrain = power < 0 ? -power : 0;
        return type;
    }
    // A building of the house, listed, placed and out of limbo, unless told otherwise.
    BuildingClass* Make(BuildingTypeClass* type, HouseClass* house, bool placed = true) {
        // The building is put straight into the house's list, with no tracking call and no recount
        // flag. The house's power figures therefore stay as they were until a test asks for a
        // recount or sets IsPowerRecalcNeeded.
        BuildingClass* building = new BuildingClass(type, house);
        building->Strength = type->Strength;
        // A switched-off building is passed over as a radar and puts a powered super weapon on
        // hold, so the tests start with it on.
        building->IsOn = true;
        building->IsOnMap = placed;
        building->IsInLimbo = !placed;
        // Undiscovered by default, which is what keeps the player's buildings out of the count in
        // a campaign.
        building->IsDiscoveredByPlayer = false;
        house->Buildings.Add(building);
        // Remembered apart from the house's list, so TearDown still deletes a building that Forget
        // has taken off that list.
        Made.push_back(building);
        return building;
    }
    // Takes the building off the house's list without deleting it, and asks for the recount by
    // hand because the bare list removal does not go through the house's tracking.
    static void Forget(HouseClass* house, BuildingClass* building) {
        house->Buildings.Delete(building);
        house->IsPowerRecalcNeeded = true;
    }

    HouseTypeClass* Red = nullptr;
    HouseTypeClass* Blue = nullptr;
    HouseClass* Own = nullptr;
    HouseClass* Rival = nullptr;
    // Every building from Make; the fixture owns them, so a test must not delete one itself.
    std::vector<BuildingClass*> Made;
};

using HousePower = PowerWorld;

// A drain of zero gives 1.0 even with no output, so nothing is divided by zero, and a surplus such
// as 150 of 100 is capped at 1.0. Equal figures count as powered.
TEST_F(HousePower, TheFractionDividesInSinglePrecisionAndFullPowerIsOutputAtLeastDrain) {
    struct Case {
        int output, drain;
        double fraction;
        bool powered;
    } const cases[] = {
        {0, 0, 1.0, true},
        {0, 50, 0.0, false},
        {150, 100, 1.0, true},
        {75, 100, 0.75, false},
        {100, 300, 0.3333333432674408, false},
        {100, 100, 1.0, true},
    };
    for (Case const& c : cases) {
        Own->PowerOutput = c.output;
        Own->PowerDrain = c.drain;
        SCOPED_TRACE(std::to_string(c.output) + "/" + std::to_string(c.drain));
        // Compared exactly on purpose: 100 / 300 as a float, widened to double, is
        // 0.3333333432674408, while a division in double would give 0.3333333333333333 and fail.
        EXPECT_EQ(Own->Power_Fraction(), c.fraction);
        EXPECT_EQ(Own->Is_Powered(), c.powered);
        EXPECT_EQ(Own->Power_Output(), c.output);
        EXPECT_EQ(Own->Power_Drain(), c.drain);
    }
}

TEST_F(HousePower, TheRecountTakesOnlyPlacedListedBuildingsOutOfLimbo) {
    // Outside a campaign discovery plays no part, so the undiscovered buildings that Make leaves
    // are counted.
    Session.Type = GAME_SKIRMISH;
    Make(Type("PPLANT", 100), Own);
    Make(Type("PPLANT2", 50), Own);
    Make(Type("PUSER", -120), Own);
    Make(Type("PLIMBO", 500), Own, false);
    Own->Recalc_Power_Drain();
    // 100 + 50; the 500 in limbo is left out. The drain of 120 is kept as its own sum and not
    // taken off the output.
    EXPECT_EQ(Own->PowerOutput, 150);
    EXPECT_EQ(Own->PowerDrain, 120);
    EXPECT_FALSE(Own->IsPowerRecalcNeeded);
    // The radar depends on the power, so the recount clears its own flag and raises the radar's,
    // which passes the work on to the next step of the update.
    EXPECT_TRUE(Own->IsRadarRecalcNeeded);

    // Nothing listed: no power, no need, full power.
    Rival->Recalc_Power_Drain();
    EXPECT_EQ(Rival->PowerOutput, 0);
    EXPECT_EQ(Rival->PowerDrain, 0);
    EXPECT_EQ(Rival->Power_Fraction(), 1.0);
    EXPECT_TRUE(Rival->Is_Powered());
}

TEST_F(HousePower, InACampaignThePlayersShroudedBuildingsWaitUntilDiscovered) {
    Own->IsHuman = true;
    BuildingClass* plant = Make(Type("CPLANT", 100), Own);
    BuildingClass* user = Make(Type("CUSER", -40), Own);
    // As undiscovered as the player's plant, yet counted at once: the wait applies to the player's
    // side only.
    Make(Type("CPLANT", 100), Rival);
    Own->Recalc_Power_Drain();
    Rival->Recalc_Power_Drain();
    EXPECT_EQ(Own->PowerOutput, 0);
    EXPECT_EQ(Own->PowerDrain, 0);
    EXPECT_EQ(Rival->PowerOutput, 100);
    // Discovery alone changes no figure here; the recount after it picks the buildings up.
    plant->IsDiscoveredByPlayer = true;
    user->IsDiscoveredByPlayer = true;
    Own->Recalc_Power_Drain();
    EXPECT_EQ(Own->PowerOutput, 100);
    EXPECT_EQ(Own->PowerDrain, 40);

    // Outside a campaign they count at once, and so does a house the player only controls.
    plant->IsDiscoveredByPlayer = false;
    Session.Type = GAME_SKIRMISH;
    Own->Recalc_Power_Drain();
    EXPECT_EQ(Own->PowerOutput, 100);
    Session.Type = GAME_NORMAL;
    // PlayerControl alone is enough for the discovery rule to apply. The plant was set back to
    // undiscovered above, so the output drops from 100 to 0 once the session is a campaign again.
    Own->IsHuman = false;
    Own->PlayerControl = true;
    Own->Recalc_Power_Drain();
    EXPECT_EQ(Own->PowerOutput, 0);
}

#if TV2_EDITION_QM
// One drained plant takes away the output of all of them: 100 + 200 becomes 0, while the drain of
// 50 is still counted. Once the plant is free, the full 300 returns at the next recount.
TEST_F(HousePower, ADrainedPowerPlantBlacksOutTheWholeHouse) {
    Session.Type = GAME_SKIRMISH;
    BuildingClass* drained = Make(Type("DPLANT", 100), Own);
    Make(Type("DPLANT2", 200), Own);
    BuildingClass* user = Make(Type("DUSER", -50), Own);
    // A drainer is tied to a building by the building's record alone: no list holds it.
    BuildingClass* drainer = Make(Type("DRAINER", 0), Rival);
    EXPECT_FALSE(drained->IsBeingDrained());
    drained->SetDrainedBy(drainer);
    // The consumer is tied to the drainer as well and stays so after the plant is released, which
    // shows in the second recount that only a drained producer matters.
    user->SetDrainedBy(drainer);
    EXPECT_TRUE(drained->IsBeingDrained());
    Own->Recalc_Power_Drain();
    EXPECT_EQ(Own->PowerOutput, 0);
    EXPECT_EQ(Own->PowerDrain, 50);
    EXPECT_TRUE(Own->IsPowerDrained);
    // A drained consumer alone is no drained power plant.
    drained->SetDrainedBy(nullptr);
    EXPECT_FALSE(drained->IsBeingDrained());
    Own->Recalc_Power_Drain();
    EXPECT_EQ(Own->PowerOutput, 300);
    EXPECT_FALSE(Own->IsPowerDrained);
}
#endif

TEST_F(HousePower, ABlackoutHoldsOutputAtZeroUntilItsLastFrameAndRadarFollows) {
    Session.Type = GAME_SKIRMISH;
    Make(Type("BPLANT", 100), Own);
    BuildingTypeClass* radar = Type("BRADAR", -40);
    radar->Radar = true;
    Make(radar, Own);
    // An update before the outage sets the starting point, with output 100 against drain 40 and
    // the radar on. This is the first of the three toggles.
    Frame = 99;
    Own->Update_Power_And_Radar();
    EXPECT_EQ(Own->PowerOutput, 100);
    EXPECT_TRUE(Map.IsRadarExisting);

    Frame = 100;
    Own->CreatePowerOutage(30);
    // The outage only asks for a recount; the output falls to zero in the update that follows, on
    // the same frame.
    EXPECT_TRUE(Own->IsPowerRecalcNeeded);
    std::vector<int> output;
    std::vector<bool> radar_on;
    // The loop steps the global Frame itself, because the outage timer is read against it; a local
    // counter would leave the timer standing still.
    for (Frame = 100; Frame <= 131; Frame++) {
        Own->Update_Power_And_Radar();
        output.push_back(Own->PowerOutput);
        radar_on.push_back(Map.IsRadarExisting);
    }
    // Frame 129 is the one with a single frame left.
    for (int f = 100; f <= 131; f++) {
        SCOPED_TRACE(f);
        // An outage of 30 begun on frame 100 has 100 + 30 - 129 = 1 frame left on frame 129, and
        // the update ends it there. Output is thus zero for the 29 frames 100 to 128.
        EXPECT_EQ(output[f - 100], f < 129 ? 0 : 100);
        // With output 0 against drain 40 the house is short, so the radar goes off on frame 100
        // and comes back on 129, in the same update as the power.
        EXPECT_EQ(radar_on[f - 100], f >= 129);
    }
    EXPECT_EQ(Own->PowerBlackoutTimer.Value(), 0);
    EXPECT_EQ(Radar_Toggles(), 3);
}

TEST_F(HousePower, ABlackoutDuringSetUpZeroesOutputAtTheFirstUpdateWithoutAnEvent) {
    Session.Type = GAME_SKIRMISH;
    PowerSink sink;
    IConnectionPoint* point = nullptr;
    // The point comes back with a reference that the test has to release at the end.
    ASSERT_EQ(Own->FindConnectionPoint(IID_IPowerEvents, &point), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(&sink, &cookie), S_OK);
    // Any value but zero marks set-up, during which the sinks are not told of a shortage.
    ScenarioInit = 1;
    Make(Type("SPLANT", 100), Own);
    Own->CreatePowerOutage(10);
    Own->Adjust_Drain(30);
    // The drain moves at once even though GameActive is false, unlike the output, which
    // Adjust_Power leaves alone until a game is running.
    EXPECT_EQ(Own->PowerDrain, 30);
    Own->Update_Power_And_Radar();
    EXPECT_EQ(Own->PowerOutput, 0);
    EXPECT_TRUE(sink.Heard.empty());
    // The sink is a local variable, so the connection must be cut before the test returns;
    // otherwise the point would keep a pointer to a dead object. Release then gives back the
    // reference from FindConnectionPoint.
    point->Unadvise(cookie);
    point->Release();
}

TEST_F(HousePower, TheFirstQualifyingRadarAloneDecides) {
    Session.Type = GAME_SKIRMISH;
    BuildingTypeClass* radar = Type("RRADAR", 0);
    radar->Radar = true;
    // Starting from on makes the first call a real switch, so the three calls below give off, on,
    // off and three sounds.
    Map.IsRadarExisting = true;

    // No buildings: off, unless the scenario gives radar.
    Own->Recalc_Radar_Availability();
    EXPECT_FALSE(Map.IsRadarExisting);
    Scen->FreeRadar = true;
    Own->Recalc_Radar_Availability();
    EXPECT_TRUE(Map.IsRadarExisting);
    Scen->FreeRadar = false;
    Own->Recalc_Radar_Availability();
    EXPECT_FALSE(Map.IsRadarExisting);
    ASSERT_EQ(Radar_Toggles(), 3);

    // The order of the list matters in what follows: first is met before second.
    BuildingClass* first = Make(radar, Own);
    BuildingClass* second = Make(radar, Own);
    Own->Recalc_Radar_Availability();
    EXPECT_TRUE(Map.IsRadarExisting);
    // A repeat changes nothing and toggles nothing.
    Own->Recalc_Radar_Availability();
    EXPECT_EQ(Radar_Toggles(), 4);

    // A disabled radar is not passed over. It ends the search with a no, so the working one behind
    // it is never asked. Being warped out acts the same way.
    first->EmpRemaining = 50;
    Own->Recalc_Radar_Availability();
    EXPECT_FALSE(Map.IsRadarExisting) << "an EMP-disabled radar ahead of a working one";
    first->EmpRemaining = 0;
    first->BeingWarpedOut = true;
    Own->Recalc_Radar_Availability();
    EXPECT_FALSE(Map.IsRadarExisting);
    first->BeingWarpedOut = false;
    // Being sold is different: such a radar is skipped and the search goes on. Here it reaches
    // second, whose EMP then gives the no.
    first->MissionQueue = MISSION_SELLING;
    second->EmpRemaining = 50;
    Own->Recalc_Radar_Availability();
    EXPECT_FALSE(Map.IsRadarExisting) << "the one selling is passed, the next decides";
    second->EmpRemaining = 0;
    Own->Recalc_Radar_Availability();
    EXPECT_TRUE(Map.IsRadarExisting);
    first->MissionQueue = MISSION_NONE;
    // The mission in progress counts just like the queued one, so first is still skipped and
    // second keeps the radar on.
    first->Mission = MISSION_SELLING;
    Own->Recalc_Radar_Availability();
    EXPECT_TRUE(Map.IsRadarExisting);
    // A switched-off radar is passed too, and only the player's house decides.
    first->IsOn = false;
    second->IsOn = false;
    // Rival has no buildings, so if its answer were applied the radar would go off. The call
    // leaves its flag clear and the map as it was.
    Rival->Recalc_Radar_Availability();
    EXPECT_TRUE(Map.IsRadarExisting);
    EXPECT_FALSE(Rival->IsRadarRecalcNeeded);
    Own->Recalc_Radar_Availability();
    EXPECT_FALSE(Map.IsRadarExisting);
}

TEST_F(HousePower, LowPowerAndARadarOutageTakeTheRadarDown) {
    Session.Type = GAME_SKIRMISH;
    BuildingTypeClass* radar = Type("LRADAR", -100);
    radar->Radar = true;
    Make(radar, Own);
    Make(Type("LPLANT", 50), Own);
    // Output 50 against drain 100: the radar building stands and works, but the house is short.
    Own->Update_Power_And_Radar();
    EXPECT_FALSE(Map.IsRadarExisting);
    Make(Type("LPLANT2", 50), Own);
    // Make raises no flag, so without this line the update would have no reason to notice the new
    // plant. With it the house has 100 of 100, which is enough.
    Own->IsPowerRecalcNeeded = true;
    Own->Update_Power_And_Radar();
    EXPECT_TRUE(Map.IsRadarExisting);
    Frame = 10;
    Own->Create_Radar_Outage(5);
    EXPECT_TRUE(Own->IsRadarRecalcNeeded);
    Own->Update_Power_And_Radar();
    EXPECT_FALSE(Map.IsRadarExisting);
    // The radar outage ends by the same rule as a blackout: 10 + 5 - 14 leaves one frame, and the
    // update on that frame clears the timer.
    Frame = 14;
    Own->Update_Power_And_Radar();
    EXPECT_TRUE(Map.IsRadarExisting);
    EXPECT_EQ(Own->RadarBlackoutTimer.Value(), 0);
}

#if TV2_EDITION_QM
TEST_F(HousePower, ASpySatelliteRevealsForEveryHouseAndSoundsOnlyForThePlayer) {
    Session.Type = GAME_SKIRMISH;
    BuildingTypeClass* satellite = Type("SSAT", 0);
    satellite->SpySat = true;
    BuildingClass* rival_sat = Make(satellite, Rival);
    // The house's own flags change for any house, but the sound belongs to the player's house, so
    // the list stays empty for Rival both on gain and on loss.
    Rival->Recalc_Spy_Satellite();
    EXPECT_TRUE(Rival->IsSpySatActive);
    EXPECT_TRUE(Rival->IsMapRevealed);
    EXPECT_EQ(tv2test::HeardSounds.Count(), 0);
    Forget(Rival, rival_sat);
    Rival->Recalc_Spy_Satellite();
    EXPECT_FALSE(Rival->IsSpySatActive);
    EXPECT_FALSE(Rival->IsMapRevealed);
    EXPECT_EQ(tv2test::HeardSounds.Count(), 0);

    BuildingClass* own_sat = Make(satellite, Own);
    Own->Recalc_Spy_Satellite();
    EXPECT_TRUE(Own->IsSpySatActive);
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    // The whole record is compared once here; the later checks look at the sound's number only.
    EXPECT_EQ(tv2test::HeardSounds[0], (tv2test::Global_Play(31, 1.0f, 8192)));
    // One being warped out is lost.
    own_sat->BeingWarpedOut = true;
    Own->Recalc_Spy_Satellite();
    EXPECT_FALSE(Own->IsSpySatActive);
    ASSERT_EQ(tv2test::HeardSounds.Count(), 2);
    EXPECT_EQ(tv2test::HeardSounds[1].Sound, 32);
}

TEST_F(HousePower, ASpyInTheRadarReshroudsOnlyWithoutASatellite) {
    // The flags are set by hand with no satellite building, so this tests ReshroudMap alone: while
    // IsSpySatActive is set the map stays revealed, and once it is clear the same call shrouds it.
    Rival->IsMapRevealed = true;
    Rival->IsSpySatActive = true;
    Rival->ReshroudMap();
    EXPECT_TRUE(Rival->IsMapRevealed);
    Rival->IsSpySatActive = false;
    Rival->ReshroudMap();
    EXPECT_FALSE(Rival->IsMapRevealed);
}
#else
TEST_F(HousePower, TheBaseGamesSatelliteServesOnlyThePlayer) {
    Session.Type = GAME_SKIRMISH;
    BuildingTypeClass* satellite = Type("SSAT", 0);
    satellite->SpySat = true;
    Make(satellite, Rival);
    // In this edition a satellite of a house other than the player's changes nothing, not even the
    // house's own flag.
    Rival->Update_Spy_Satellite();
    EXPECT_FALSE(Rival->IsSpySatActive);
    EXPECT_EQ(tv2test::HeardSounds.Count(), 0);
    BuildingClass* own_sat = Make(satellite, Own);
    Own->Update_Spy_Satellite();
    EXPECT_TRUE(Own->IsSpySatActive);
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(tv2test::HeardSounds[0].Sound, 31);
    // The loss is found by the satellite missing from the list at the next update, which plays the
    // second sound.
    Forget(Own, own_sat);
    Own->Update_Spy_Satellite();
    EXPECT_FALSE(Own->IsSpySatActive);
    ASSERT_EQ(tv2test::HeardSounds.Count(), 2);
    EXPECT_EQ(tv2test::HeardSounds[1].Sound, 32);
}
#endif

TEST_F(HousePower, SinksHearOnlyACrossingAndOnlyOutsideSetUp) {
    PowerSink sink;
    IConnectionPoint* point = nullptr;
    ASSERT_EQ(Own->FindConnectionPoint(IID_IPowerEvents, &point), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(&sink, &cookie), S_OK);
    Own->PowerOutput = 100;
    Own->PowerDrain = 50;

    // Without a running game the output does not move.
    Own->Adjust_Power(-80);
    EXPECT_EQ(Own->PowerOutput, 100);
    EXPECT_TRUE(sink.Heard.empty());

    GameActive = true;
    Own->Adjust_Drain(40);
    EXPECT_TRUE(sink.Heard.empty()) << "90 of 100 keeps the comparison";
    // 90 + 20 = 110 against 100 crosses the line, so method 2 is told once. The next 5 make it
    // 115, but the house was short already, so nothing more is heard.
    Own->Adjust_Drain(20);
    EXPECT_EQ(sink.Heard, std::vector<int>({2}));
    Own->Adjust_Drain(5);
    EXPECT_EQ(sink.Heard, std::vector<int>({2}));
    // 115 against 115 is enough, since equal figures count as powered, and the crossing back is
    // told as method 1.
    Own->Adjust_Power(15);
    EXPECT_EQ(Own->PowerOutput, 115);
    EXPECT_EQ(sink.Heard, std::vector<int>({2, 1}));

    // During set-up the figures still move, 115 + 100 = 215, but the crossing this makes is kept
    // from the sinks.
    ScenarioInit = 1;
    Own->Adjust_Drain(100);
    EXPECT_EQ(Own->PowerDrain, 215);
    EXPECT_EQ(sink.Heard, std::vector<int>({2, 1}));
    ScenarioInit = 0;
    point->Unadvise(cookie);
    point->Release();
}

TEST_F(HousePower, ABuildingArrivingRaisesTheDrainAtOnceAndLeavingWaitsForTheRecount) {
    Session.Type = GAME_SKIRMISH;
    PowerSink sink;
    IConnectionPoint* point = nullptr;
    ASSERT_EQ(Own->FindConnectionPoint(IID_IPowerEvents, &point), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(&sink, &cookie), S_OK);
    Make(Type("JPLANT", 50), Own);
    Own->Recalc_Power_Drain();
    BuildingClass* user = Make(Type("JUSER", -70), Own);
    // The drain goes from 0 to 70 against an output of 50 with no recount, and the shortage is
    // told straight away.
    Own->Tracking_Active_Add(user, false);
    EXPECT_EQ(Own->PowerDrain, 70);
    EXPECT_EQ(sink.Heard, std::vector<int>({2}));
    Own->IsPowerRecalcNeeded = false;
    Forget(Own, user);
    // Forget raises the flag itself, so it is cleared again here; only then does the check below
    // prove that Tracking_Active_Remove raised it.
    Own->IsPowerRecalcNeeded = false;
    Own->Tracking_Active_Remove(user, false);
    EXPECT_EQ(Own->PowerDrain, 70);
    EXPECT_TRUE(Own->IsPowerRecalcNeeded);
    // The building is off the list by now, so the recount brings the drain from 70 to 0.
    Own->Update_Power_And_Radar();
    EXPECT_EQ(Own->PowerDrain, 0);
    point->Unadvise(cookie);
    point->Release();
}

TEST_F(HousePower, ARadarSpyIsKeptByCountryBit) {
    // The mask has 32 bits, and shifting by 32 or more would be undefined in the expectations
    // below.
    ASSERT_LT(Blue->HeapIndex, 32);
    Rival->Update_Spied_Radar(Own);
    // The bit belongs to the spying house's country, not to the house spied on or to the house as
    // such, so two spying houses of one country would share a bit.
    EXPECT_EQ(Rival->RadarSpiedBy, 1u << Red->HeapIndex);
    Own->Update_Spied_Radar(Rival);
    EXPECT_EQ(Own->RadarSpiedBy, 1u << Blue->HeapIndex);
    // A country past the 32nd has no bit.
    int const index = Blue->HeapIndex;
    // Changed only for the one call and put back before the checks, so nothing later meets the
    // false index.
    Blue->HeapIndex = 40;
    testing::internal::CaptureStderr();
    Own->Update_Spied_Radar(Rival);
    std::string const log = testing::internal::GetCapturedStderr();
    Blue->HeapIndex = index;
    // The mask keeps its earlier bit: the refused country adds nothing and clears nothing, and the
    // refusal is written to the error stream.
    EXPECT_EQ(Own->RadarSpiedBy, 1u << index);
    EXPECT_NE(log.find("no bit"), std::string::npos);
}

// ---- Super weapons. ----

struct SupersWorld : PowerWorld {
    // Three types that differ in one trait each: one without special traits, one that needs power,
    // and one that can be switched off from the shell. IsPowered is set on all three, so no test
    // leans on the constructor's default.
    void Make_Types() override {
        Plain = new SuperWeaponTypeClass("HSPLAIN");
        Powered = new SuperWeaponTypeClass("HSPOWERED");
        Powered->IsPowered = true;
        Shell = new SuperWeaponTypeClass("HSSHELL");
        Shell->DisableableFromShell = true;
        for (SuperWeaponTypeClass* type : {Plain, Powered, Shell}) type->RechargeTime = 100;
        Plain->IsPowered = false;
        Shell->IsPowered = false;
    }
    void SetUp() override {
        PowerWorld::SetUp();
        Session.Type = GAME_SKIRMISH;
        GameActive = true;
        // The sidebar is part of the global Map, so cameos from an earlier test would upset the
        // counts; TearDown clears the strips again.
        for (SidebarClass::StripClass& strip : Map.Column) strip.Init_Clear();
        // -1 stands for no weapon being aimed.
        Aimed() = -1;
    }
    void TearDown() override {
        Aimed() = -1;
        for (SidebarClass::StripClass& strip : Map.Column) strip.Init_Clear();
        Map.Activate(0);
#if TV2_EDITION_QM
        // One test forbids super weapons through this global, so it is restored even if that test
        // stops early.
        Unsorted::SWAllowed = true;
#endif
        PowerWorld::TearDown();
    }
    // Returns a reference to the edition's own global, so a test can both read the aimed type and
    // assign to it without knowing which name is in use.
    static int& Aimed() {
#if TV2_EDITION_QM
        return CurrentSWType;
#else
        return CurrentSuperWeaponType;
#endif
    }
    // Runs the edition's own routine that grants weapons to a house for its buildings.
    void Grant_Pass(HouseClass* house) {
#if TV2_EDITION_QM
        house->AISupers();
#else
        house->Enable_Available_Super_Weapons();
#endif
    }
    // A building of the house that provides the weapon of the type.
    BuildingClass* Provider(SuperWeaponTypeClass* weapon, HouseClass* house, char const* id) {
        // Power 0, so a provider moves neither side of the house's power and the tests can set the
        // figures by hand.
        BuildingTypeClass* type = Type(id, 0);
        type->SuperWeapon = weapon->HeapIndex;
        return Make(type, house);
    }
    // Supers is indexed by the weapon type's heap index, one entry for each type, whether granted
    // or not.
    SuperClass* Of(HouseClass* house, SuperWeaponTypeClass* type) { return house->Supers[type->HeapIndex]; }

    SuperWeaponTypeClass* Plain = nullptr;
    SuperWeaponTypeClass* Powered = nullptr;
    SuperWeaponTypeClass* Shell = nullptr;
};

using HouseSupers = SupersWorld;

TEST_F(HouseSupers, ABuildingGrantsItsWeaponAndTheLastOneGoneLosesItAndEndsTheAiming) {
    BuildingClass* site = Provider(Plain, Own, "SWSITE");
    Grant_Pass(Own);
    SuperClass* weapon = Of(Own, Plain);
    EXPECT_TRUE(weapon->IsGranted);
    EXPECT_TRUE(weapon->CanHold);
    EXPECT_FALSE(Of(Own, Powered)->IsGranted);
    // The special weapons' cameos go to column 1 of the sidebar.
    SidebarClass::StripClass& specials = Map.Column[1];
    ASSERT_EQ(specials.CameoCount, 1);
    EXPECT_EQ(specials.Cameos[0].Kind, RTTI_SPECIAL);
    EXPECT_EQ(specials.Cameos[0].TypeIndex, Plain->HeapIndex);
    // A weapon granted for good is passed over; a computer house's grant touches no sidebar.
    Grant_Pass(Own);
    EXPECT_EQ(specials.CameoCount, 1);
    Provider(Plain, Rival, "SWSITE");
    Grant_Pass(Rival);
    EXPECT_TRUE(Of(Rival, Plain)->IsGranted);
    EXPECT_EQ(specials.CameoCount, 1);

    // Both this flag and the redraw flag are cleared first, so that finding them set later can
    // only come from the loss of the weapon.
    Own->IsRecalcNeeded = false;
    ASSERT_EQ(Map.ActiveColumn, 1);
    specials.IsToRedraw = false;
    Aimed() = Plain->HeapIndex;
    Own->Update_Present_Super_Weapons();
    EXPECT_TRUE(weapon->IsGranted) << "its building still stands";
    EXPECT_FALSE(specials.IsToRedraw);
    EXPECT_EQ(Aimed(), Plain->HeapIndex);
    // The site stays in the house's list; being in limbo is enough for it to stop providing the
    // weapon.
    site->IsInLimbo = true;
    Own->Update_Present_Super_Weapons();
    EXPECT_FALSE(weapon->IsGranted);
    // Losing the weapon while it is being aimed also cancels the aiming, so the cursor is not left
    // with a weapon the house no longer has.
    EXPECT_EQ(Aimed(), -1);
    EXPECT_TRUE(Own->IsRecalcNeeded);
    EXPECT_TRUE(specials.IsToRedraw);
    // Without a running game nothing is brought in line.
    Rival->Buildings[0]->IsInLimbo = true;
    // Rival's only provider is in limbo too, so its weapon would be lost here if the game were
    // running.
    GameActive = false;
    Rival->Update_Present_Super_Weapons();
    EXPECT_TRUE(Of(Rival, Plain)->IsGranted);
}

TEST_F(HouseSupers, AWeaponGrantedForGoodNeedsNoBuildingAndGoesOnlyAtDefeat) {
    SuperClass* weapon = Of(Own, Plain);
    // The cleared CanHold is what marks the grant as lasting; a weapon granted through a building
    // has it set.
    weapon->CanHold = false;
#if TV2_EDITION_QM
    weapon->Grant(false, false, false);
#else
    weapon->Enable(false, false, false);
#endif
    // Output 0 against drain 100, and no building provides the weapon: neither the shortage nor
    // the missing building takes it away.
    Own->PowerDrain = 100;
    Own->Update_Present_Super_Weapons();
    EXPECT_TRUE(weapon->IsGranted);
    EXPECT_FALSE(weapon->IsOnHold);
    Own->IsDefeated = true;
    Own->Update_Present_Super_Weapons();
    EXPECT_FALSE(weapon->IsGranted);
}

TEST_F(HouseSupers, ASwitchOrLowPowerHoldsOnlyAPoweredType) {
    BuildingClass* powered_site = Provider(Powered, Own, "SWPSITE");
    BuildingClass* plain_site = Provider(Plain, Own, "SWQSITE");
    Grant_Pass(Own);
    SuperClass* powered = Of(Own, Powered);
    SuperClass* plain = Of(Own, Plain);
    ASSERT_TRUE(powered->IsGranted);
    ASSERT_TRUE(plain->IsGranted);
    EXPECT_FALSE(powered->IsOnHold);

    // The power figures are both zero, which counts as powered, so any hold here comes from the
    // switch alone.
    powered_site->IsOn = false;
    plain_site->IsOn = false;
    Own->Update_Present_Super_Weapons();
    EXPECT_TRUE(powered->IsOnHold);
    EXPECT_FALSE(plain->IsOnHold);
    powered_site->IsOn = true;
    plain_site->IsOn = true;
    Own->Update_Present_Super_Weapons();
    EXPECT_FALSE(powered->IsOnHold);

    // Written by hand and not recounted: the providers have no power, so a recount would set both
    // to zero and remove the shortage.
    Own->PowerOutput = 50;
    Own->PowerDrain = 100;
    Own->Update_Present_Super_Weapons();
    EXPECT_TRUE(powered->IsOnHold);
    EXPECT_FALSE(plain->IsOnHold);
    Own->PowerOutput = 100;
    Own->Update_Present_Super_Weapons();
    EXPECT_FALSE(powered->IsOnHold);
}

TEST_F(HouseSupers, AWeaponGrantedShortOfPowerStartsOnHoldWhateverItsType) {
    Provider(Plain, Own, "SWLSITE");
    Own->PowerOutput = 10;
    Own->PowerDrain = 100;
    // At the moment of granting the type is not asked: 10 against 100 puts even a plain weapon on
    // hold.
    Grant_Pass(Own);
    SuperClass* plain = Of(Own, Plain);
    ASSERT_TRUE(plain->IsGranted);
    EXPECT_TRUE(plain->IsOnHold);
    Own->Update_Present_Super_Weapons();
    EXPECT_TRUE(plain->IsOnHold) << "a plain type is neither held nor released while short";
    // 100 against 100 is enough, and the next update lifts the hold from the plain type.
    Own->PowerOutput = 100;
    Own->Update_Present_Super_Weapons();
    EXPECT_FALSE(plain->IsOnHold);
}

#if TV2_EDITION_QM
TEST_F(HouseSupers, WithSuperWeaponsForbiddenAShellTypeIsNeverGrantedAndIsLost) {
    Provider(Shell, Own, "SWSSITE");
    Provider(Plain, Own, "SWTSITE");
    // The switch works at both points: the grant pass skips a shell type, and the update takes
    // away one already granted although its building stands. Plain, which lacks the shell trait,
    // is untouched in both.
    Unsorted::SWAllowed = false;
    Grant_Pass(Own);
    EXPECT_FALSE(Of(Own, Shell)->IsGranted);
    EXPECT_TRUE(Of(Own, Plain)->IsGranted);
    Unsorted::SWAllowed = true;
    Grant_Pass(Own);
    ASSERT_TRUE(Of(Own, Shell)->IsGranted);
    Unsorted::SWAllowed = false;
    Own->Update_Present_Super_Weapons();
    EXPECT_FALSE(Of(Own, Shell)->IsGranted);
    EXPECT_TRUE(Of(Own, Plain)->IsGranted);
}

// Sets the stage so that Rival reacts to a launch of Plain unless a test takes away one of the
// conditions.
struct LaunchWorld : SupersWorld {
    void SetUp() override {
        SupersWorld::SetUp();
        Plain->AIDefendAgainst = true;
        Rule->AISuperDefenseProbability.Clear();
        // All three entries are the same, so the outcome does not hinge on which one the house's
        // difficulty picks.
        for (int i = 0; i < 3; i++) Rule->AISuperDefenseProbability.Add(100);
        Rival->BaseCenter = Cell(10, 10);
        Rival->Difficulty = DIFF_NORMAL;
        // A value that no default would give, so DefenseCellFrame proves to be taken from the
        // current frame.
        Frame = 777;
    }
    // Whether the launch moved the scenario's generator.
    bool Drew(std::function<void()> const& launch) {
        // The generator is copied before the launch. Afterwards both copies draw once: equal
        // numbers mean the launch drew nothing, different ones that it did. The check itself uses
        // up one number of the scenario's generator.
        Random2Class before = Scen->RandomNumber;
        launch();
        return before(0, 1 << 30) != Scen->RandomNumber(0, 1 << 30);
    }
};

using LaunchReaction = LaunchWorld;

TEST_F(LaunchReaction, AComputerHouseDefendsItsYardAgainstALaunchWithinTheDistance) {
    Cell const target(14, 13);
    // (4, 3) cells apart on flat ground: 1280 leptons.
    Rule->AISuperDefenseDistance = 1279;
    EXPECT_FALSE(Drew([&] { Rival->Note_Super_Weapon_Launch(Of(Own, Plain), &target); }));
    EXPECT_EQ(Rival->DefenseCell, CELL_NONE);
    Rule->AISuperDefenseDistance = 1280;
    EXPECT_TRUE(Drew([&] { Rival->Note_Super_Weapon_Launch(Of(Own, Plain), &target); }));
    EXPECT_EQ(Rival->DefenseCell, Cell(10, 10)) << "no yard: the base cell";
    EXPECT_EQ(Rival->DefenseCellFrame, 777);

    BuildingClass* yard = Make(Type("SWYARD", 0), Rival);
    yard->Location = Coord(20 * 256 + 128, 21 * 256 + 128, 0);
    Rival->ConYards.Add(yard);
    // A scripted centre takes the place of the base cell in the distance check: from (14, 13) to
    // (30, 30) is about 23 cells, far beyond the 5 allowed.
    Rival->ScriptedBaseCenter = Cell(30, 30);
    Rival->DefenseCell = CELL_NONE;
    EXPECT_FALSE(Drew([&] { Rival->Note_Super_Weapon_Launch(Of(Own, Plain), &target); }))
        << "the scripted centre is far from the target";
    Rival->ScriptedBaseCenter = CELL_NONE;
    // The distance is measured from the base cell at (10, 10) again, not from the yard: the yard
    // at (20, 21) is 10 cells, or 2560 leptons, from the target. It only supplies the cell to
    // defend.
    Rival->Note_Super_Weapon_Launch(Of(Own, Plain), &target);
    Coord const centre = yard->Center_Coord();
    // 256 leptons make a cell, so the division turns the yard's centre into its cell.
    EXPECT_EQ(Rival->DefenseCell, Cell(short(centre.X / 256), short(centre.Y / 256)));
    // The fixture deletes the yard before the house, so the house must not keep a pointer to it.
    Rival->ConYards.Clear();
}

TEST_F(LaunchReaction, HumansPassiveHousesAndUndefendedTypesNeverReact) {
    // The target is the base cell itself, at distance 0, so the distance can never be the reason
    // for a refusal below. Each condition is also put back before the next is tried.
    Cell const target(10, 10);
    Rule->AISuperDefenseDistance = 5000;
    Rival->IsHuman = true;
    EXPECT_FALSE(Drew([&] { Rival->Note_Super_Weapon_Launch(Of(Own, Plain), &target); }));
    Rival->IsHuman = false;
    Blue->MultiplayPassive = true;
    EXPECT_FALSE(Drew([&] { Rival->Note_Super_Weapon_Launch(Of(Own, Plain), &target); }));
    Blue->MultiplayPassive = false;
    // LaunchWorld sets AIDefendAgainst on Plain only, so this type calls for no defence.
    EXPECT_FALSE(Drew([&] { Rival->Note_Super_Weapon_Launch(Of(Own, Powered), &target); }));
    EXPECT_FALSE(Drew([&] { Rival->Note_Super_Weapon_Launch(nullptr, &target); }));
    EXPECT_EQ(Rival->DefenseCell, CELL_NONE);
    // A chance below every roll still draws.
    for (int i = 0; i < 3; i++) Rule->AISuperDefenseProbability[i] = -1;
    // The roll comes after the other checks and uses up a number even when it fails. That matters
    // because the generator belongs to the scenario: skipping the draw would shift every later
    // number taken from it.
    EXPECT_TRUE(Drew([&] { Rival->Note_Super_Weapon_Launch(Of(Own, Plain), &target); }));
    EXPECT_EQ(Rival->DefenseCell, CELL_NONE);
}
#endif

} // namespace
