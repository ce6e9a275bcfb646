// The techno and foot roots: what a new object starts with, the passenger hold and the flash.
#include <gtest/gtest.h>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/cargo.h"
#include "combat/flasher.h"
#include "display/mouse.h"
#include "sound/voc.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "techno/foot.h"
#include "techno/techno.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/engine/techno/battlefield.h"
#include "tests/fixtures/sound_events.h"
#include "tests/fixtures/test_feet.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace {

// A map of 30 by 30 over the rules world, for tests that create their objects directly instead of
// placing them on a battlefield.
struct Techno_World : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        tv2test::Make_Map(30, 30);
    }
    void TearDown() override {
        // Pending deletions are settled first. The loops that follow delete element 0 until the
        // count reaches zero, so they end only because each destructor takes its object out of the
        // list.
        Process_Deferred_Deletion();
        while (Infantry.Count() > 0) delete Infantry[0];
        while (Units.Count() > 0) delete Units[0];
        while (Buildings.Count() > 0) delete Buildings[0];
        // The cells go after the objects, so that no destructor runs against a map that has lost
        // its cells.
        Map.Free_Cells();
        RulesWorld::TearDown();
    }
};

// Process reports whether there was a count to use up, and the flash is lit by the count before
// the step: 3 to 2 leaves it off, 2 to 1 turns it on, 1 to 0 turns it off. At zero it returns
// false and the count does not go below zero.
TEST(Flasher, EachFrameCountsDownAndShowsTheFlashAfterAnEvenCount) {
    FlasherClass flasher;
    flasher.FlashCount = 3;
    struct Step {
        bool flashed;
        int count;
        bool on;
    };
    for (Step const& step :
         {Step{true, 2, false}, Step{true, 1, true}, Step{true, 0, false}, Step{false, 0, false}}) {
        EXPECT_EQ(flasher.Process(), step.flashed);
        EXPECT_EQ(flasher.FlashCount, step.count);
        EXPECT_EQ(flasher.IsFlashOn, step.on);
    }
    // Nothing left to flash leaves the flash as it was.
    flasher.IsFlashOn = true;
    EXPECT_FALSE(flasher.Process());
    EXPECT_TRUE(flasher.IsFlashOn);
}

// The unit is made without an owner, so construction, Init and deletion must all cope with a null
// house.
TEST_F(Techno_World, ANewTechnoAndFootObjectStartAsTheGameStartsThem) {
    UnitTypeClass* type = new UnitTypeClass("TTANK");
    UnitClass* unit = new UnitClass(type, nullptr);
    EXPECT_EQ(unit->House, nullptr);
    // ID gives an index, negative when the object is not listed. The constructor alone has to
    // register the unit in the lists of both base classes and in the two pointer trackers.
    EXPECT_GE(Technos.ID(unit), 0);
    EXPECT_GE(Feet.ID(static_cast<FootClass*>(unit)), 0);
    EXPECT_GE(HousePtrTracker.ID(unit), 0);
    EXPECT_GE(TeamPtrTracker.ID(unit), 0);
    EXPECT_TRUE(unit->Is_Techno_Kind());
    EXPECT_TRUE(unit->Is_Foot_Kind());
    // Init runs with House still null and must leave the unit as not the player's. The starting
    // values below are read after it, so they hold for constructor and Init together.
    unit->Init();
    EXPECT_FALSE(unit->IsOwnedByPlayer);

    EXPECT_EQ(unit->TargetingTimer.Value(), 45);
    EXPECT_EQ(unit->GroupNumber, -1);
    EXPECT_EQ(unit->Ammo, -1);
    EXPECT_EQ(unit->IronTintStage, 10);
#if TV2_EDITION_QM
    EXPECT_EQ(unit->LastFireFrame, -100);
    EXPECT_EQ(unit->QueuedVoice, -1);
#else
    EXPECT_EQ(unit->InitialSide, -1);
#endif
    EXPECT_TRUE(unit->RecruitableA);
    EXPECT_TRUE(unit->RecruitableB);
    EXPECT_EQ(unit->CurrentTurretNumber, -1);
    EXPECT_EQ(unit->HijackerType, -1);
    EXPECT_EQ(unit->TurretSoundStopped, 1);
    EXPECT_EQ(unit->ArmorMultiplier, 1.0);

    EXPECT_EQ(unit->Path[0], FACING_NONE);
    EXPECT_EQ(unit->WaypointPath, -1);
    EXPECT_EQ(unit->TubeIndex, -1);
    EXPECT_EQ(unit->MegaMission, MISSION_NONE);
    EXPECT_EQ(unit->Speed, 0.0);
    EXPECT_EQ(unit->SpeedMultiplier, 1.0);
    EXPECT_EQ(unit->PathRetries, 10);
    EXPECT_TRUE(unit->OccupiesCells);
    EXPECT_TRUE(unit->Occupies_Cells());
    // No locomotor comes with a new unit, so the ground layer below is the answer given in its
    // absence.
    EXPECT_FALSE(unit->Has_Locomotor());
    EXPECT_EQ(unit->In_Which_Layer(), LAYER_GROUND);

    // The techno's own answers, which only the soldier and the aircraft change.
    EXPECT_FALSE(unit->Is_Renovator());
    EXPECT_FALSE(unit->Random_Animate());
    EXPECT_TRUE(unit->IsNotWarpingIn());
    // The flag changes the answer in one edition only. In the other IsNotWarpingIn stays true even
    // while WarpingIn is set.
    unit->WarpingIn = true;
#if TV2_EDITION_QM
    EXPECT_FALSE(unit->IsNotWarpingIn());
#else
    EXPECT_TRUE(unit->IsNotWarpingIn());
#endif
    unit->WarpingIn = false;

    delete unit;
    // Deletion must undo the registration checked at the start, or the lists would keep an entry
    // for an object that is gone.
    EXPECT_LT(Technos.ID(static_cast<TechnoClass*>(unit)), 0);
    EXPECT_EQ(HousePtrTracker.ID(static_cast<AbstractClass*>(static_cast<TechnoClass*>(unit))), -1);
}

TEST_F(Techno_World, ThePassengerHoldChainsFootObjectsOnly) {
    InfantryTypeClass* type = new InfantryTypeClass("TSOLDIER");
    // A fractional size, so that the total shows where the cut to a whole number happens.
    type->Size = 1.5;
    InfantryClass* first = new InfantryClass(type, nullptr);
    InfantryClass* second = new InfantryClass(type, nullptr);
    InfantryClass* outside = new InfantryClass(type, nullptr);

    {
        SCOPED_TRACE("the only passenger leaves");
        CargoClass hold;
        hold.Attach(first);
        EXPECT_EQ(hold.How_Many(), 1);
        // Detach takes out a named passenger. With the only one gone, the head of the chain must
        // be null again and not just the count zero.
        hold.Detach(first);
        EXPECT_EQ(hold.How_Many(), 0);
        EXPECT_EQ(hold.Attached_Object(), nullptr);
    }
    {
        SCOPED_TRACE("sizes are added and cut to whole numbers");
        CargoClass hold;
        hold.Attach(first);
        hold.Attach(second);
        EXPECT_EQ(hold.How_Many(), 2);
        // Each addition is cut, not the final sum: 1.5 becomes 1, and 1 + 1.5 = 2.5 becomes 2.
        // Cutting only at the end would give 3.
        EXPECT_EQ(hold.GetTotalSize(), 2);
        // Positions count from 1 at the head, and the latest arrival is the head. That leaves 0
        // free to mean not aboard, as for the outsider and for null below.
        EXPECT_EQ(hold.IndexOf(second), 1);
        EXPECT_EQ(hold.IndexOf(first), 2);
        // The chain ends in a null link after the first; one not aboard is not found.
        EXPECT_EQ(first->NextObject, nullptr);
        EXPECT_EQ(hold.IndexOf(outside), 0);
        EXPECT_EQ(hold.IndexOf(nullptr), 0);
        // Passengers leave in the reverse of the order they came in, and an empty hold answers
        // null instead of failing.
        EXPECT_EQ(hold.Detach_Object(), second);
        EXPECT_EQ(hold.Detach_Object(), first);
        EXPECT_EQ(hold.Detach_Object(), nullptr);
        EXPECT_EQ(hold.How_Many(), 0);
    }
    {
        SCOPED_TRACE("a chain that leads to a building is cut after the newcomer");
        BuildingTypeClass* depot = new BuildingTypeClass("TDEPOT");
        BuildingClass* building = new BuildingClass(depot, nullptr);
        CargoClass hold;
        hold.Attach(first);
        // The newcomer already carries a link to something that is not a foot object. Attach must
        // drop that link and join the newcomer to the passenger already aboard, giving second,
        // first, null.
        second->NextObject = building;
        hold.Attach(second);
        EXPECT_EQ(hold.How_Many(), 2);
        EXPECT_EQ(hold.Attached_Object(), second);
        EXPECT_EQ(second->NextObject, first);
        EXPECT_EQ(hold.IndexOf(building), 0);
        hold.Detach_Object();
        hold.Detach_Object();
    }
}

// ---- On the battlefield ----

TEST_F(Battlefield, APermanentDisguiseTakesTheDisguiseOfTheOwnersSide) {
    InfantryTypeClass* allied = new InfantryTypeClass("TALLY");
    InfantryTypeClass* soviet = new InfantryTypeClass("TSOVS");
    InfantryTypeClass* third = new InfantryTypeClass("TTHRD");
    // Three different types, so that the pointer found on the soldier tells which rule was used.
    Rule->AlliedDisguise = allied;
    Rule->SovietDisguise = soviet;
    Rule->ThirdDisguise = third;
    InfantryTypeClass* spy = new InfantryTypeClass("TSPY");
    spy->CanDisguise = true;
    spy->PermaDisguise = true;
    HouseTypeClass* country = new HouseTypeClass("TLAND");
    HouseClass* house = new HouseClass(country);
    struct Case {
        int side;
        ObjectTypeClass const* disguise;
    };
#if TV2_EDITION_QM
    Case const cases[] = {{0, allied}, {1, soviet}, {2, third}};
#else
    // Side 2 has no disguise of its own in this edition and falls to the same one as side 1.
    Case const cases[] = {{0, allied}, {1, soviet}, {2, soviet}};
#endif
    for (Case const& c : cases) {
        SCOPED_TRACE(c.side);
        // The side is read through the owner's country, so it has to be set before the soldier is
        // made and initialised. The house stays the same in all cases.
        country->Side = c.side;
        InfantryClass* soldier = new InfantryClass(spy, house);
        soldier->Init();
        EXPECT_TRUE(soldier->Disguised);
        EXPECT_EQ(soldier->DisguisedAsHouse, house);
        EXPECT_EQ(soldier->Disguise, c.disguise);
#if !TV2_EDITION_QM
        EXPECT_EQ(soldier->InitialSide, c.side);
#endif
    }
    // Only both flags together disguise.
    spy->PermaDisguise = false;
    InfantryClass* plain = new InfantryClass(spy, house);
    plain->Init();
    EXPECT_FALSE(plain->Disguised);
    EXPECT_EQ(plain->Disguise, nullptr);
    while (Infantry.Count() > 0) delete Infantry[0];
    // The soldiers name this house as their owner, so they are deleted before it.
    delete house;
}

// Only factories that are on the map and make the unit's own kind shorten the time. The first
// brings no gain: zero and one both give 900 frames.
TEST_F(Battlefield, EveryFurtherFactoryShortensTheBuildTime) {
    Rule->BuildSpeed = 1.0;
    Rule->MultipleFactory = 0.8f;
    // A cap that would double the time if it were applied at full power.
    Rule->MaxLowPowerProductionSpeed = 0.5f;
    Tank->Cost = 1000;
    BuildingTypeClass* yard = new BuildingTypeClass("TYARD");
    yard->Factory = RTTI_UNITTYPE;
    UnitClass* unit = new UnitClass(Tank, Own);
    struct Case {
        int factories;
        int frames;
    };
    // 900 frames, then x0.8 per factory beyond the first: 720, 576 (each product cut).
    for (Case const& c : {Case{0, 900}, Case{1, 900}, Case{2, 720}, Case{3, 576}}) {
        // Factories pile up from case to case, so the cases must stay in rising order; this loop
        // adds only those still lacking.
        while (Own->Buildings.Count() < c.factories) {
            BuildingClass* factory = new BuildingClass(yard, Own);
            // The factory is never placed on the map. Its limbo flag is cleared and it is entered
            // in both of the house's lists by hand, to pass for a standing building.
            factory->IsInLimbo = false;
            Own->Buildings.Add(factory);
            Own->Active_Add(factory);
        }
        EXPECT_EQ(unit->Time_To_Build(), c.frames) << c.factories;
    }
    // A factory that left the map, and one of another kind, do not count.
    Own->Buildings[0]->IsInLimbo = true;
    // Three factories less this one leaves two, and the barracks adds none, so the time goes back
    // from 576 to 720.
    Own->Active_Remove(Own->Buildings[0]);
    BuildingTypeClass* barracks = new BuildingTypeClass("TBARR");
    barracks->Factory = RTTI_INFANTRYTYPE;
    BuildingClass* other = new BuildingClass(barracks, Own);
    other->IsInLimbo = false;
    Own->Buildings.Add(other);
    Own->Active_Add(other);
    EXPECT_EQ(unit->Time_To_Build(), 720);
    // The list was filled by hand, so it is emptied by hand as well.
    Own->Buildings.Clear();
}

// The increase is worked out afresh at each arrival. At a height of 512 with 256 leptons per step
// it is 20; after the rule is set to 0 the same height gives 0, so a zero setting must not be
// divided by.
TEST_F(Battlefield, HeightOnArrivalRaisesTheSight) {
    Rule->LeptonsPerSightIncrease = 256;
    UnitClass* unit = Place(30, 30, Own, 512);
    EXPECT_EQ(unit->SightIncrease, 20);
    EXPECT_TRUE(unit->IsInsideMap);
    EXPECT_TRUE(unit->Limbo());
    Rule->LeptonsPerSightIncrease = 0;
    ASSERT_TRUE(unit->Unlimbo(Centre(30, 30, 512), DirType{0x4000, 0}));
    EXPECT_EQ(unit->SightIncrease, 0);
    // The facing handed to Unlimbo is the current one at once, with no turn towards it.
    EXPECT_EQ(unit->PrimaryFacing.Current().Raw, 0x4000);
}

// The second argument of Detach tells the two events apart: false for an object that has only gone
// out of sight, true for one that is dying. Sensing the cell saves the target in the first event
// and never in the second.
TEST_F(Battlefield, ATargetOnlyOutOfSightStaysTargetedWhereTheOwnerSensesIt) {
    UnitClass* hunter = Place(30, 30);
    UnitClass* prey = Place(34, 30, Enemy);
    struct Case {
        char const* name;
        bool sensed;
        bool all;
        bool kept;
    };
    for (Case const& c : {Case{"sensed", true, false, true}, Case{"unsensed", false, false, false},
                          Case{"dying though sensed", true, true, false}}) {
        SCOPED_TRACE(c.name);
        // Sensing is kept per cell and per house, indexed by the house ID. It is written in every
        // case, so no case inherits the state of the one before.
        At(34, 30).SensedByHouses[Own->ID] = c.sensed ? 1 : 0;
        // Both targets are set again each time, because a case that expects them dropped leaves
        // them null.
        hunter->Target = prey;
        hunter->SuspendedTarget = prey;
        hunter->Detach(prey, c.all);
        EXPECT_EQ(hunter->Target == prey, c.kept);
        EXPECT_EQ(hunter->SuspendedTarget == prey, c.kept);
    }
    // An ally going out of sight is kept, wherever it is.
    UnitClass* friend_unit = Place(36, 30);
    hunter->Target = friend_unit;
    hunter->Detach(friend_unit, false);
    EXPECT_EQ(hunter->Target, friend_unit);
    hunter->Target = nullptr;
}

// One Detach removes only the first matching entry from each list, even when the object is listed
// twice.
TEST_F(Battlefield, ADyingTargetLeavesTheScanListsOnce) {
    UnitClass* hunter = Place(30, 30);
    UnitClass* prey = Place(34, 30, Enemy);
    UnitClass* other = Place(36, 30, Enemy);
    hunter->AttackedTargets.Add(prey);
    hunter->AttackedTargets.Add(other);
    hunter->AttackedTargets.Add(prey);
    hunter->CurrentTargets.Add(other);
    hunter->CurrentTargets.Add(prey);
    hunter->CurrentTargets.Add(prey);
    // The threat values run parallel to CurrentTargets, entry by entry: other 5, prey 7, prey 9.
    // Whatever removes a target must remove the value at the same index.
    hunter->CurrentTargetThreatValues.Add(5);
    hunter->CurrentTargetThreatValues.Add(7);
    hunter->CurrentTargetThreatValues.Add(9);
    hunter->Detach(prey, true);
    // The list prey, other, prey loses its first entry and keeps the later duplicate, in order.
    ASSERT_EQ(hunter->AttackedTargets.Count(), 2);
    EXPECT_EQ(hunter->AttackedTargets[0], other);
    EXPECT_EQ(hunter->AttackedTargets[1], prey);
    // The threat of the entry that went goes with it.
    ASSERT_EQ(hunter->CurrentTargets.Count(), 2);
    EXPECT_EQ(hunter->CurrentTargets[1], prey);
    ASSERT_EQ(hunter->CurrentTargetThreatValues.Count(), 2);
    // Index 1 went from both lists, so 5 and 9 remain. Losing 9 instead would pair the remaining
    // prey with the wrong threat.
    EXPECT_EQ(hunter->CurrentTargetThreatValues[0], 5);
    EXPECT_EQ(hunter->CurrentTargetThreatValues[1], 9);
    hunter->AttackedTargets.Clear();
    hunter->CurrentTargets.Clear();
}

// Unlike the scan lists, the navigation queue and the planned route lose every entry of the dying
// object, and the single pointers are cleared too.
TEST_F(Battlefield, AFootObjectLetsGoOfEveryDestinationOfADyingObject) {
    UnitClass* mover = Place(30, 30);
    UnitClass* gone = Place(34, 30, Enemy);
    UnitClass* stays = Place(36, 30, Enemy);
    for (AbstractClass* entry : {static_cast<AbstractClass*>(gone), static_cast<AbstractClass*>(stays),
                                 static_cast<AbstractClass*>(gone)}) {
        mover->NavigationQueue.Add(entry);
        mover->PlannedRoute.Add(entry);
    }
    // This makes the last two entries the same object. A loop that steps forward after each
    // removal would skip the second of them.
    mover->PlannedRoute.Add(gone);
    mover->Destination = gone;
    mover->FollowTarget = gone;
    mover->SuspendedDestination = gone;
    mover->Detach(gone, true);
    ASSERT_EQ(mover->NavigationQueue.Count(), 1);
    EXPECT_EQ(mover->NavigationQueue[0], stays);
    ASSERT_EQ(mover->PlannedRoute.Count(), 1);
    EXPECT_EQ(mover->PlannedRoute[0], stays);
    EXPECT_EQ(mover->Destination, nullptr);
    EXPECT_EQ(mover->FollowTarget, nullptr);
    EXPECT_EQ(mover->SuspendedDestination, nullptr);

    // Out of sight only: the destination stays while its cell is sensed.
    At(36, 30).SensedByHouses[Own->ID] = 1;
    mover->Destination = stays;
    mover->Detach(stays, false);
    EXPECT_EQ(mover->Destination, stays);
    // Only the sensing differs from the call before, so it alone decides whether the destination
    // is kept.
    At(36, 30).SensedByHouses[Own->ID] = 0;
    mover->Detach(stays, false);
    EXPECT_EQ(mover->Destination, nullptr);

    // The object an attack-move went for becomes a move to its cell.
    mover->MegaTarget = stays;
    mover->MegaDestination = nullptr;
    mover->Detach(stays, true);
    EXPECT_EQ(mover->MegaTarget, nullptr);
    // The order survives the loss of its target: the cell the object stood on takes over as the
    // destination, which was null until now.
    EXPECT_EQ(mover->MegaDestination, &At(36, 30));
    mover->NavigationQueue.Clear();
    mover->PlannedRoute.Clear();
}

TEST_F(Battlefield, ARedrawMarkTouchesNothing) {
    UnitClass* unit = Place(30, 30);
    EXPECT_EQ(At(30, 30).OccupierPtr, unit);
    // Cleared first, so that the mark would be caught if it raised the flag.
    unit->NeedsRedraw = false;
    EXPECT_TRUE(unit->Mark(MARK_CHANGE));
    EXPECT_EQ(At(30, 30).OccupierPtr, unit);
    EXPECT_FALSE(unit->NeedsRedraw);
    // Up takes the unit out of its cell and down puts it back, while the change mark above left
    // the occupier alone.
    EXPECT_TRUE(unit->Mark(MARK_UP));
    EXPECT_EQ(At(30, 30).OccupierPtr, nullptr);
    EXPECT_TRUE(unit->Mark(MARK_DOWN));
    EXPECT_EQ(At(30, 30).OccupierPtr, unit);
    // Off the ground layer the cell's occupiers are not the object's.
    tv2test::TestLocomotor::Give(unit)->Layer = LAYER_AIR;
    // The call still reports success, but the cell keeps its occupier because the locomotor now
    // puts the unit in the air layer.
    EXPECT_TRUE(unit->Mark(MARK_UP));
    EXPECT_EQ(At(30, 30).OccupierPtr, unit);
}

// The nearby-foot counters of the eight cells around (x, y), north first, clockwise.
std::vector<int> Ring(int x, int y) {
    std::vector<int> counts;
    for (int facing = FACING_N; facing < FACING_COUNT; facing++)
        counts.push_back(Map[Adjacent_Cell(Cell(short(x), short(y)), FacingType(facing))].NeighbourCount);
    return counts;
}

// A ground arrival raises the eight counters around its cell, and whatever the unit does next, the
// same ring must be lowered exactly once. A missed or doubled step would leave a lasting error in
// the map.
TEST_F(Battlefield, TheNearbyCountersComeBackToWhereTheyStarted) {
    std::vector<int> const start_a = Ring(30, 30);
    std::vector<int> const start_b = Ring(40, 40);
    std::vector<int> const raised(8, 1);
    {
        SCOPED_TRACE("on the ground, off again");
        UnitClass* unit = Place(30, 30);
        EXPECT_EQ(Ring(30, 30), raised);
        // The unit remembers the cell its count was made around, which need not be the cell it
        // later leaves from.
        EXPECT_EQ(unit->CountedCell, Cell(30, 30));
        EXPECT_TRUE(unit->Limbo());
        EXPECT_EQ(Ring(30, 30), start_a);
    }
    {
        SCOPED_TRACE("takes off, lands elsewhere, leaves");
        UnitClass* unit = Place(30, 30);
        unit->Set_Coord(Centre(35, 35, 2000));
        unit->Set_Coord(Centre(40, 40, 0));
        // Landing through Set_Coord raises no new ring here, so leaving the map afterwards must
        // not lower this one either.
        EXPECT_EQ(Ring(40, 40), start_b);
        EXPECT_TRUE(unit->Limbo());
        EXPECT_EQ(Ring(30, 30), start_a);
        EXPECT_EQ(Ring(40, 40), start_b);
    }
    {
        SCOPED_TRACE("arrives in the air, keeps its counted cell");
        UnitClass* unit = Place(30, 30);
        EXPECT_TRUE(unit->Limbo());
        ASSERT_TRUE(unit->Unlimbo(Centre(40, 40, 2000), DirType{0, 0}));
        EXPECT_TRUE(unit->In_Air());
        // An arrival in the air counts nothing, so the remembered cell is still the old one. The
        // next Limbo must not lower that ring a second time.
        EXPECT_EQ(unit->CountedCell, Cell(30, 30));
        EXPECT_EQ(Ring(40, 40), start_b);
        EXPECT_TRUE(unit->Limbo());
        EXPECT_EQ(Ring(30, 30), start_a);
    }
    {
        SCOPED_TRACE("a byte that stops at its ends");
        std::vector<UnitClass*> crowd;
        // Placed as a scenario is set up, so that the crowd stands on one cell without asking it.
        ScenarioInit = 1;
        for (int i = 0; i < 300; i++) crowd.push_back(Place(30, 30));
        ScenarioInit = 0;
        // After 300 arrivals the counter rests at 255; wrapping round would show 44. On the way
        // back 255 departures bring it to 0 and the other 45 must leave it there.
        EXPECT_EQ(Ring(30, 30), std::vector<int>(8, 255));
        for (UnitClass* unit : crowd) unit->Limbo();
        EXPECT_EQ(Ring(30, 30), start_a);
    }
}

TEST_F(Battlefield, TheMovingSoundFinishesOffTheMapAndIsLetGoWithTheObject) {
    using tv2test::SilentSoundEvents;
    SilentSoundEvents sounds;
    UnitClass* unit = Place(30, 30);
    // The event is held apart from the controller, so that it can still be watched once the
    // controller has let it go.
    AudioEvent* const moving = sounds.Bind(unit->MoveSound);
    EXPECT_TRUE(unit->Limbo());
    EXPECT_TRUE(SilentSoundEvents::Ending(moving));
    EXPECT_EQ(unit->MoveSound.GetEvent(), nullptr);
    // Already off the map: nothing more.
    AudioEvent* const next = sounds.Bind(unit->MoveSound);
    // Limbo answers false for a unit that is already off the map, and must return before it
    // touches the newly bound sound.
    EXPECT_FALSE(unit->Limbo());
    EXPECT_FALSE(SilentSoundEvents::Ending(next));
    EXPECT_EQ(unit->MoveSound.GetEvent(), next);
    // Going, the object ends its sound and lets the controller go: the event plays out alone.
    delete unit;
    // Ending but not dead: the event has been told to finish and outlives the object that started
    // it.
    EXPECT_TRUE(SilentSoundEvents::Ending(next));
    EXPECT_FALSE(SilentSoundEvents::Dead(next));
}

// Each operation that would ask the locomotor needs an answer of its own when there is none.
TEST_F(Battlefield, WithoutALocomotorEveryFootOperationCopes) {
    UnitClass* unit = Place(30, 30);
    ASSERT_FALSE(unit->Has_Locomotor());
    EXPECT_EQ(unit->In_Which_Layer(), LAYER_GROUND);
    EXPECT_FALSE(unit->Is_Moving_Here(Centre(30, 30)));
    // This call and the next have no result to check; coming back from them without a locomotor is
    // the test.
    unit->Force_New_Slope(3);
    Locomotor_Release_Occupation(unit);
    unit->Set_Coord(Centre(31, 30));
    // Set_Coord moves the cell occupation along by itself, so Limbo then clears the new cell.
    EXPECT_EQ(At(31, 30).OccupierPtr, unit);
    EXPECT_TRUE(unit->Limbo());
    EXPECT_EQ(At(31, 30).OccupierPtr, nullptr);
}

TEST_F(Battlefield, TheLocomotorIsToldOfPlacementAndAsked) {
    UnitClass* unit = new UnitClass(Tank, Own);
    // Given before the unit is placed, so that the locomotor is there to be told of the placement.
    tv2test::TestLocomotor* locomotor = tv2test::TestLocomotor::Give(unit);
    ASSERT_TRUE(unit->Unlimbo(Centre(30, 30), DirType{0, 0}));
    EXPECT_EQ(locomotor->Unlimbos, 1);
    locomotor->Heading.push_back(Centre(32, 30));
    // The answer comes from the locomotor's own list of headings, not from where the unit stands.
    EXPECT_TRUE(unit->Is_Moving_Here(Centre(32, 30)));
    EXPECT_FALSE(unit->Is_Moving_Here(Centre(33, 30)));
    unit->Force_New_Slope(4);
    EXPECT_EQ(locomotor->Slopes, std::vector<int>{4});
    EXPECT_TRUE(unit->Limbo());
    // The whole list is compared: leaving sends one mark, and the placement before it must have
    // recorded none.
    EXPECT_EQ(locomotor->Marks, std::vector<int>{MARK_UP});
#if TV2_EDITION_QM
    EXPECT_EQ(locomotor->Limbos, 1);
#endif
}

} // namespace
