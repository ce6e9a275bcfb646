// Temporal erasers, attached bombs and mind control on a small running scenario: the chain of
// links on one target, the bomb's icon, visibility and explosion, the controller's nodes, fate
// decisions and overload, and seeded runs against the python models of the chain and the nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/bullet.h"
#include "combat/bullettype.h"
#include "combat/bomb.h"
#include "combat/capturemanager.h"
#include "combat/slavemanager.h"
#include "combat/spawnmanager.h"
#include "combat/temporal.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "display/tactical.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "foundation/globals.h"
#include "foundation/random.h"
#include "game/init.h"
#include "game/logic.h"
#include "graphics/dsurface.h"
#include "game/scenario.h"
#include "game/scenlife.h"
#include "houses/house.h"
#include "map/cell.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "save/swizzle.h"
#include "sound/voc.h"
#include "locomotion/loco.h"
#include "locomotion/drive.h"
#include "triggers/tag.h"
#include "tests/fixtures/tag_springs.h"
#include "save/register.h"
#include "tests/engine/graphics/ddraw_fakes.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/fixtures/game_sound.h"
#include "units/infantry.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace erase_capture_test {

#if TV2_EDITION_QM
// The two editions name the global bomb list differently. The cases below go through this
// accessor, so one body of test code serves both builds.
BombListClass& Bomb_List() {
    return BombListInstance;
}
#else
BombListClass& Bomb_List() {
    return BombList;
}
#endif

// The fixture the rest of the cases build on: a 40 by 40 map, two houses and an unarmed victim
// type, with no game loop running. Time moves only when a case writes Frame or calls an AI or
// update method itself, which is why the frame counts in the expectations are exact.
struct EraseWorld : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        Scen = new ScenarioClass;
        // A fixed seed makes the scenario's draws repeat from run to run. Cases that depend on a
        // draw copy this generator or replace it with one of their own seed.
        Scen->RandomNumber = Random2Class(0x5151);
        tv2test::Make_Map(40, 40);
        Map.Set_Local_Dimensions(TRect<int>(1, 1, 38, 38));
        tv2test::Clear_Land();
        GameActive = true;
        ScenarioInit = 0;
        Frame = 0;
        // Both houses start out human, and the player is Own. Cases about a computer's house clear
        // IsHuman themselves, so the order and the flags here matter to them.
        Own = House(true);
        Enemy = House(true);
        PlayerPtr = Own;
        Victim = Type("ERVICTIM", 100, 0);
        // The sound recorder is shared between tests. It is emptied on the way in and again on the
        // way out, so that a count of one in a case means a sound made by that case.
        tv2test::HeardSounds.Clear();
    }
    void TearDown() override {
        // Deletions still waiting are run before the lists are emptied by hand. An erased object
        // stays on its list until then, and the loops below would otherwise delete something that
        // is also queued for deletion.
        Process_Deferred_Deletion();
        // A carrier's destructor disarms its bomb: the bombs go first, let go of.
        for (int i = 0; i < Bomb_List().Bombs.Count(); i++) Bomb_List().Bombs[i]->Disarm();
        while (Bomb_List().Bombs.Count() > 0) delete Bomb_List().Bombs[0];
        // From here the order is bombs, soldiers and vehicles, animations, and last the houses.
        // Objects hold pointers to their house and bombs to their carrier, so whatever is pointed
        // at outlives what points at it.
        Bomb_List().Clear();
        while (Infantry.Count() > 0) delete Infantry[0];
        while (Units.Count() > 0) delete Units[0];
        while (Anims.Count() > 0) delete Anims[0];
        Process_Deferred_Deletion();
        // The houses are owned by the fixture's own vector, not by a game list. PlayerPtr still
        // names one of them until the next line clears it.
        for (HouseClass* house : houses) delete house;
        PlayerPtr = nullptr;
        delete Scen;
        Scen = nullptr;
        Swizzler.Requests.Clear();
        Swizzler.Registrations.Clear();
        GameActive = false;
        Frame = 0;
        tv2test::HeardSounds.Clear();
        Map.Free_Cells();
        // The lists are left as a fresh start holds them.
        if (Temporals.Count() == 0) Temporals.Clear();
        if (CaptureManagerArray.Count() == 0) CaptureManagerArray.Clear();
        Bomb_List().Bombs.Clear();
        Bomb_List().Detectors.Clear();
        RulesWorld::TearDown();
    }

    // Makes a house whose ID is its index in the vector: Own gets 0, Enemy 1, and a house made
    // inside a case 2 or more. Being in the vector is also what gets it deleted in TearDown.
    HouseClass* House(bool human) {
        HouseClass* house = new HouseClass(nullptr);
        house->ID = int(houses.size());
        house->IsHuman = human;
        houses.push_back(house);
        return house;
    }

    // A vehicle type whose first weapon does `damage`.
    static UnitTypeClass* Type(std::string const& name, int strength, int damage) {
        // Types are found by name before they are made, so two calls with one name give the same
        // type and the later strength wins. A case that changes a flag on a type therefore uses a
        // name of its own. With a damage of 0 the weapon slot is left as it was, which is how the
        // unarmed types come about.
        UnitTypeClass* type = UnitTypeClass::Find_Or_Make(name.c_str());
        type->Strength = strength;
        if (damage > 0) {
            WeaponTypeClass* weapon = WeaponTypeClass::Find_Or_Make((name + "W").c_str());
            weapon->Damage = damage;
            type->GetWeapon(0).WeaponType = weapon;
        }
        return type;
    }

    // The middle of a cell, in leptons at 256 to a cell: cell (12, 10) gives 12 * 256 + 128 = 3200
    // and 10 * 256 + 128 = 2688, at height 0.
    static Coord Centre(int x, int y) { return Coord(x * 256 + 128, y * 256 + 128, 0); }

    // Off the map: what these cases ask of a unit is where it is.
    UnitClass* Unit(UnitTypeClass* type, HouseClass* house, int x = 10, int y = 10) {
        // The location is written directly and the unit does not go through Unlimbo, so it
        // occupies no cell and several may share one spot. The caller need not delete it, because
        // TearDown empties the Units list.
        UnitClass* unit = new UnitClass(type, house);
        unit->Location = Centre(x, y);
        return unit;
    }

    // A vehicle that can erase. The type's name carries the damage, so guns of different damage do
    // not share a weapon: Gunner(10) and Gunner(20) use ERGUN10 and ERGUN20. The weapon has no
    // temporal warhead here, so the link is attached by hand, after the unit exists, and takes its
    // drain from that damage.
    UnitClass* Gunner(int damage, HouseClass* house = nullptr, int x = 10, int y = 10) {
        UnitClass* unit =
            Unit(Type("ERGUN" + std::to_string(damage), 100, damage), house != nullptr ? house : Own, x, y);
        unit->Temporal = new TemporalClass(unit);
        return unit;
    }

    // An erased object is marked dead at once but is freed only when the deferred deletions run,
    // so a case may still read it through its pointer until then.
    static bool Erased(TechnoClass const* techno) { return !techno->IsAlive; }

    std::vector<HouseClass*> houses;
    HouseClass* Own = nullptr;
    HouseClass* Enemy = nullptr;
    UnitTypeClass* Victim = nullptr;
};

// ---- Temporal erasers ----

TEST_F(EraseWorld, OneFirerOfTenErasesAHundredStrongTargetOnTheHundredthFrame) {
    // The warp to drain is ten times the target's strength: 100 gives 1000. At 10 a frame that is
    // 100 frames, so 99 calls leave 10 and the hundredth reaches zero.
    UnitClass* firer = Gunner(10);
    UnitClass* target = Unit(Victim, Enemy, 12, 10);
    firer->Temporal->Fire(target);
    TemporalClass* const head = target->TemporalTargetOf;
    ASSERT_EQ(head, firer->Temporal);
    EXPECT_EQ(head->WarpRemaining, 1000);
    EXPECT_TRUE(target->IsBeingWarpedOut());
    EXPECT_TRUE(firer->IsWarpingSomethingOut());
    // The loop runs from 1 to 99. Stopping one frame short proves the target lasts until the last
    // drain, which the single call further down then delivers.
    for (int frame = 1; frame < 100; frame++) head->AI();
    EXPECT_EQ(head->WarpRemaining, 10);
    EXPECT_FALSE(Erased(target));
    head->AI();
    EXPECT_TRUE(Erased(target));
    // Erasing also takes the chain apart: the firer's link names no target and no neighbours
    // afterwards, so it can be fired again at something else.
    EXPECT_EQ(firer->Temporal->Target, nullptr);
    EXPECT_EQ(firer->Temporal->NextTemporal, nullptr);
    EXPECT_EQ(firer->Temporal->PrevTemporal, nullptr);
    EXPECT_FALSE(firer->IsWarpingSomethingOut());
}

// NextTemporal leads toward the head and PrevTemporal away from it. The target names only the
// head, and the warp left is counted there alone, so a head that goes has to pass the count on.
TEST_F(EraseWorld, ASecondFirerAddsItsDrainAndTakesOverWithTheWarpLeft) {
    UnitClass* first = Gunner(10);
    UnitClass* second = Gunner(20, nullptr, 11, 10);
    UnitClass* target = Unit(Victim, Enemy, 12, 10);
    first->Temporal->Fire(target);
    second->Temporal->Fire(target);
    EXPECT_EQ(target->TemporalTargetOf, first->Temporal);
    EXPECT_EQ(second->Temporal->NextTemporal, first->Temporal);
    EXPECT_EQ(first->Temporal->PrevTemporal, second->Temporal);
    // The drain asked of the head is that of the whole chain, 10 + 20 = 30. Ten frames take 300
    // off the 1000 and leave the 700 expected below.
    EXPECT_EQ(first->Temporal->GetWarpPerStep(0), 30);
    // Only the head is stepped, found afresh through the target. The follower's share comes in
    // through the head's sum, so stepping the follower as well would count a frame twice.
    for (int frame = 0; frame < 10; frame++) target->TemporalTargetOf->AI();
    EXPECT_EQ(first->Temporal->WarpRemaining, 700);
    // LetGo of a head is a handover, not a release: the follower becomes the head with the 700
    // that was left instead of starting again from 1000, and the target stays held throughout.
    first->Temporal->LetGo();
    ASSERT_EQ(target->TemporalTargetOf, second->Temporal);
    EXPECT_EQ(second->Temporal->WarpRemaining, 700);
    EXPECT_EQ(second->Temporal->NextTemporal, nullptr);
    EXPECT_TRUE(target->IsBeingWarpedOut());
    // 700 at 20 a frame: the 35th frame erases it.
    for (int frame = 1; frame < 35; frame++) second->Temporal->AI();
    EXPECT_FALSE(Erased(target));
    // 34 frames at 20 took 680 of the 700, so 20 was left, and this call takes the last of it.
    second->Temporal->AI();
    EXPECT_TRUE(Erased(target));
}

TEST_F(EraseWorld, ATargetThatCannotBeErasedOnlyReleasesWhatWasHeld) {
    UnitTypeClass* solid = Type("ERSOLID", 100, 0);
    // Warpable belongs to the type, so the refusal needs a type apart from Victim. Clearing the
    // flag on Victim would also keep the first target from being held.
    solid->Warpable = false;
    struct Case {
        char const* name;
        bool warpable_type;
        bool curtained;
    } const cases[] = {{"not warpable", false, false}, {"iron curtained", true, true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        UnitClass* firer = Gunner(10);
        UnitClass* before = Unit(Victim, Enemy, 12, 10);
        // The firer takes a first target that it can hold. The shot at the second one must then
        // drop this one even though the second is refused, and that is only visible if something
        // was held beforehand.
        firer->Temporal->Fire(before);
        ASSERT_TRUE(before->IsBeingWarpedOut());
        UnitClass* target = Unit(c.warpable_type ? Victim : solid, Enemy, 13, 10);
        // The curtain is a timer against Frame, which stands at 0 for the whole case, so any
        // positive length holds.
        if (c.curtained) target->IronCurtainTimer = 100;
            // The target holds one of ours by mind control; it goes free whatever else happens.
#if TV2_EDITION_QM
        target->CaptureManager = new CaptureManagerClass(target, 1, false);
        UnitClass* held = Unit(Victim, Own, 14, 10);
        ASSERT_TRUE(target->CaptureManager->CaptureUnit(held));
#else
        target->CaptureManager = new CaptureManagerClass(target);
        UnitClass* held = Unit(Victim, Own, 14, 10);
        ASSERT_TRUE(target->CaptureManager->Capture(held));
#endif
        // The captured unit began as Own's and now belongs to Enemy, the controller's house.
        // Without this check its return to Own at the end would prove nothing.
        ASSERT_EQ(held->House, Enemy);
        // One call has three effects: the old target is released, the new one is not taken, and
        // the units the new target controls go home. The last happens although the target itself
        // cannot be erased.
        firer->Temporal->Fire(target);
        EXPECT_FALSE(before->IsBeingWarpedOut());
        EXPECT_EQ(before->TemporalTargetOf, nullptr);
        EXPECT_FALSE(target->IsBeingWarpedOut());
        EXPECT_EQ(target->TemporalTargetOf, nullptr);
        EXPECT_EQ(firer->Temporal->Target, nullptr);
        EXPECT_EQ(held->House, Own);
        EXPECT_EQ(held->MindControlledBy, nullptr);
    }
}

// The roles are stacked: the hunter erases the firer, which is erasing a target of its own. Being
// hit has to break the firer's link at that moment, not on the next frame, so no AI call stands
// between the shots and the checks.
TEST_F(EraseWorld, AFirerBeingErasedNeitherStartsNorKeepsErasing) {
    UnitClass* hunter = Gunner(5, Enemy, 5, 5);
    UnitClass* firer = Gunner(10);
    UnitClass* one = Unit(Victim, Enemy, 12, 10);
    UnitClass* two = Unit(Victim, Enemy, 13, 10);
    // A firer that is hit stops erasing its own target.
    firer->Temporal->Fire(one);
    ASSERT_TRUE(one->IsBeingWarpedOut());
    hunter->Temporal->Fire(firer);
    EXPECT_TRUE(firer->IsBeingWarpedOut());
    EXPECT_FALSE(one->IsBeingWarpedOut());
    EXPECT_EQ(firer->Temporal->Target, nullptr);
    // And, while it is being erased, cannot start again.
    firer->Temporal->Fire(two);
    EXPECT_FALSE(two->IsBeingWarpedOut());
    EXPECT_EQ(firer->Temporal->Target, nullptr);
}

// The sum over a chain is cut off at a fixed number of links. Firers that join later stand nearer
// the head, so it is the oldest followers that fall outside the limit and add nothing.
TEST_F(EraseWorld, OnlyTheHeadAndTheFiftyOneNewestFirersDrain) {
    UnitClass* target = Unit(Victim, Enemy, 20, 20);
    std::vector<UnitClass*> firers;
    // Firer i does i + 1; the first is the head, the others join right behind it.
    for (int i = 0; i < 60; i++) {
        // From the head on, the chain reads firer 0, 59, 58 and so down to 1, with the drain of
        // firer i being i + 1. The differing drains make the sum tell exactly which links were
        // counted.
        firers.push_back(Gunner(i + 1, nullptr, 2 + i % 30, 2 + i / 30));
        firers.back()->Temporal->Fire(target);
    }
    ASSERT_EQ(target->TemporalTargetOf, firers[0]->Temporal);
    // 1 for the head, then firers 59 down to 9: 60 + 59 + ... + 10.
    EXPECT_EQ(firers[0]->Temporal->GetWarpPerStep(0), 1 + 1785);
    firers[0]->Temporal->AI();
    // The count is not held at zero: one frame takes 1786 from 1000 and leaves -786. The test for
    // an erased target must therefore accept anything at or below zero.
    EXPECT_EQ(firers[0]->Temporal->WarpRemaining, 1000 - 1786);
    EXPECT_TRUE(Erased(target));
}

// Three ways a chain loses a member or falls apart: the head's firer leaves, the chain is dropped
// outright, and the head proves inconsistent. Only the first passes the target on.
TEST_F(EraseWorld, LeavingFirersAndTargetsAreLetGo) {
    UnitClass* first = Gunner(10);
    UnitClass* second = Gunner(20, nullptr, 11, 10);
    UnitClass* target = Unit(Victim, Enemy, 12, 10);
    first->Temporal->Fire(target);
    second->Temporal->Fire(target);
    // The head's firer leaves the game: its follower goes on.
    first->Temporal->Detach_Techno(first);
    EXPECT_EQ(target->TemporalTargetOf, second->Temporal);
    // No frame has been run, so the follower inherits the full 1000. It is the count that moves
    // over; nothing is worked out again from its own drain.
    EXPECT_EQ(second->Temporal->WarpRemaining, 1000);
    // The chain is taken apart with no one left erasing.
    second->Temporal->JustLetGo();
    EXPECT_FALSE(target->IsBeingWarpedOut());
    EXPECT_EQ(target->TemporalTargetOf, nullptr);
    EXPECT_EQ(second->Temporal->Target, nullptr);
    // A head whose target is still named but that has a neighbour toward a head is inconsistent.
    first->Temporal->Fire(target);
    second->Temporal->Fire(target);
    // The second firer is a follower, with NextTemporal naming the first. Writing it in as the
    // target's head by hand makes the two statements contradict each other, which the ordinary
    // calls would not produce.
    target->TemporalTargetOf = second->Temporal;
    // The step finds the contradiction and releases the target and both links instead of draining.
    // The first link is cleared too, although the call was made on the second.
    second->Temporal->AI();
    EXPECT_FALSE(target->IsBeingWarpedOut());
    EXPECT_EQ(first->Temporal->Target, nullptr);
    EXPECT_EQ(second->Temporal->Target, nullptr);
    EXPECT_EQ(first->Temporal->PrevTemporal, nullptr);
}

// What a load may bring, made by hand: the checks after it leave chains that end and links of
// their own kinds.
TEST_F(EraseWorld, AfterALoadLoopsAreCutAndLinksOfOtherKindsDropped) {
    UnitClass* one = Gunner(10);
    UnitClass* two = Gunner(20, nullptr, 11, 10);
    UnitClass* target = Unit(Victim, Enemy, 12, 10);
    // The damage is written straight into the fields, since Fire would not build it. Every pointer
    // set below is a live object, only in the wrong place or of the wrong kind.
    TemporalClass* a = one->Temporal;
    TemporalClass* b = two->Temporal;
    // A ring of two on one target, which names neither.
    a->Target = target;
    b->Target = target;
    a->NextTemporal = b;
    a->PrevTemporal = b;
    b->NextTemporal = a;
    b->PrevTemporal = a;
    // The target's link is made to point at a house. The check has to tell from the object itself
    // that it is no temporal link, because the declared type says that it is.
    target->TemporalTargetOf = reinterpret_cast<TemporalClass*>(Enemy);
    TemporalClass::Post_Load_Game();
    TemporalClass* const head = target->TemporalTargetOf;
    // Either link may come out as the head, as a ring has no first member. The checks that follow
    // are therefore written in terms of head and follower and not of a and b.
    ASSERT_TRUE(head == a || head == b);
    EXPECT_EQ(head->NextTemporal, nullptr);
    TemporalClass* const follower = head == a ? b : a;
    EXPECT_EQ(head->PrevTemporal, follower);
    EXPECT_EQ(follower->NextTemporal, head);
    EXPECT_EQ(follower->PrevTemporal, nullptr);
    EXPECT_TRUE(target->IsBeingWarpedOut());
    // Both drains still count after the repair, 10 + 20, so cutting the ring lost neither firer. A
    // ring left in place would give this walk no end.
    EXPECT_EQ(head->GetWarpPerStep(0), 30);
    // A firer or target that is no techno is forgotten.
    head->JustLetGo();
    a->Target = reinterpret_cast<TechnoClass*>(Enemy);
    b->Firer = reinterpret_cast<TechnoClass*>(Enemy);
    TemporalClass::Post_Load_Game();
    EXPECT_EQ(a->Target, nullptr);
    EXPECT_EQ(b->Firer, nullptr);
    // The forgotten firer is put back by hand, because the check only drops a wrong pointer and
    // does not find the right one again.
    b->Firer = two;
    // A capture node whose unit is no techno goes; a bomb list entry that is no bomb too.
#if TV2_EDITION_QM
    one->CaptureManager = new CaptureManagerClass(one, 2, false);
    one->CaptureManager->ControlNodes.Add(new CaptureManagerClass::ControlNode{
        reinterpret_cast<TechnoClass*>(Enemy), Enemy, CDTimerClass<FrameTimerClass>(0)});
    // The two nodes are wrong in different places. The one above names a house as its unit and has
    // nothing left to hold, so it goes. This one has a proper unit and a wrong former owner, so
    // the node stays and only the owner is cleared.
    one->CaptureManager->ControlNodes.Add(new CaptureManagerClass::ControlNode{
        two, reinterpret_cast<HouseClass*>(target), CDTimerClass<FrameTimerClass>(0)});
    CaptureManagerClass::Post_Load_Game();
    ASSERT_EQ(one->CaptureManager->GetControlledCount(), 1);
    EXPECT_EQ(one->CaptureManager->ControlNodes[0]->Unit, two);
    EXPECT_EQ(one->CaptureManager->ControlNodes[0]->OriginalOwner, nullptr);
    // The unit was put into the node by hand and was not captured. Detaching removes the node
    // without a change of owner, where freeing it would send the unit back to a house that is now
    // null.
    one->CaptureManager->Detach_Target(two);
#else
    one->CaptureManager = new CaptureManagerClass(one);
    one->CaptureManager->ControlledUnit = reinterpret_cast<TechnoClass*>(Enemy);
    one->CaptureManager->OriginalOwner = reinterpret_cast<HouseClass*>(target);
    CaptureManagerClass::Post_Load_Game();
    EXPECT_EQ(one->CaptureManager->ControlledUnit, nullptr);
    EXPECT_EQ(one->CaptureManager->OriginalOwner, nullptr);
#endif
    // The bomb list is damaged in the same manner. The unit posing as a bomb goes, and of the two
    // detectors only the one that is a techno stays.
    Bomb_List().Bombs.Add(reinterpret_cast<BombClass*>(target));
    Bomb_List().Detectors.Add(reinterpret_cast<TechnoClass*>(Enemy));
    Bomb_List().Detectors.Add(two);
    Bomb_List().Post_Load_Game();
    EXPECT_EQ(Bomb_List().Bombs.Count(), 0);
    ASSERT_EQ(Bomb_List().Detectors.Count(), 1);
    EXPECT_EQ(Bomb_List().Detectors[0], two);
}

#if TV2_EDITION_QM
TEST_F(EraseWorld, AFirerInAnOpenToppedTransportLetsGoBeyondItsWarpDistance) {
    // The limit is inclusive: from cell 10, a target 3 cells off at 13 is still drained and one 4
    // cells off at 14 is let go.
    Rule->OpenToppedWarpDistance = 3;
    for (int cells : {3, 4}) {
        SCOPED_TRACE(cells);
        UnitClass* firer = Gunner(10, nullptr, 10, 10);
        UnitClass* target = Unit(Victim, Enemy, 10 + cells, 10);
        firer->Temporal->Fire(target);
        // The flag is set after the shot, so the link exists in both cases and it is the frame's
        // own distance check, not Fire, that breaks it.
        firer->IsInOpenTopped = true;
        target->TemporalTargetOf->AI();
        if (cells == 3) {
            // Within the distance the frame drains as usual, 1000 - 10. Beyond it the link is
            // dropped and nobody takes over, as this firer was alone.
            EXPECT_EQ(firer->Temporal->WarpRemaining, 990);
            EXPECT_TRUE(target->IsBeingWarpedOut());
        } else {
            EXPECT_EQ(firer->Temporal->Target, nullptr);
            EXPECT_FALSE(target->IsBeingWarpedOut());
        }
        firer->Temporal->LetGo();
    }
}
#endif

// ---- Attached bombs ----

struct BombWorld : EraseWorld {
    // The bomb's two timings are set here: 450 frames until it goes off, and a blink that changes
    // every 8 frames. The icon table and the detonation frames in the cases are worked out from
    // these numbers.
    void SetUp() override {
        EraseWorld::SetUp();
        Rule->IvanTimedDelay = 450;
        Rule->IvanIconFlickerRate = 8;
        Soldier = InfantryTypeClass::Find_Or_Make("ERIVAN");
        Soldier->Strength = 50;
    }
    // A new soldier on each call, made without entering the map. Only a soldier can plant, so the
    // bomb cases need one even where the planter plays no further part.
    InfantryClass* Planter(HouseClass* house, int x = 8, int y = 8) {
        InfantryClass* one = new InfantryClass(Soldier, house);
        one->Location = Centre(x, y);
        return one;
    }
    InfantryTypeClass* Soldier = nullptr;
};

TEST_F(BombWorld, TheIconCountsDownInSixStagesAndBlinks) {
    // Planting at a frame other than 0 shows that the time counts from the planting: 1000 + 450 =
    // 1450.
    Frame = 1000;
    UnitClass* carrier = Unit(Victim, Enemy);
    Bomb_List().Plant(Planter(Own), carrier);
    BombClass* bomb = carrier->AttachedBomb;
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->DetonationFrame, 1450);
    // The blink is on in the second half of every 16 frames.
    struct Case {
        // A stage lasts 450 / 6 = 75 frames and owns two icon frames, the even one and the odd one
        // after it. Age 374 is stage 374 / 75 = 4, frames 8 and 9; 374 / 8 = 46 is even, so it
        // shows 9. Age 376 is stage 5 and 376 / 8 = 47 is odd, so it shows 10. From age 450 on the
        // icon rests at 11: at 460 the blink alone would have given 10.
        int age;
        int frame;
    } const cases[] = {{0, 1},    {7, 1},    {8, 0},    {74, 0},   {75, 2},   {374, 9},
                       {375, 11}, {376, 10}, {449, 11}, {450, 11}, {460, 11}, {1000, 11}};
    for (Case const& c : cases) {
        Frame = 1000 + c.age;
        EXPECT_EQ(bomb->Get_Current_Flicker_Frame(), c.frame) << c.age;
    }
    // The whole first stage, ages 0 to 74, must stay within its own two icon frames. The table
    // above touches only its edges.
    for (int age = 0; age < 75; age++) {
        Frame = 1000 + age;
        int const frame = bomb->Get_Current_Flicker_Frame();
        EXPECT_TRUE(frame == 0 || frame == 1) << age;
    }
    // The kind of bomb comes before its age. Frame still stands at age 74, where a timed bomb
    // would show 0.
    bomb->BombType = BombClass::BOMB_DEATH;
    EXPECT_EQ(bomb->Get_Current_Flicker_Frame(), 12);
}

TEST_F(BombWorld, OnlyASoldierPlantsAndOnlyOneBombACarrier) {
    UnitClass* carrier = Unit(Victim, Enemy);
    // A vehicle as planter is turned away without a trace: no link on the carrier and no entry on
    // the list.
    Bomb_List().Plant(Unit(Victim, Own), carrier);
    EXPECT_EQ(carrier->AttachedBomb, nullptr);
    EXPECT_EQ(Bomb_List().Bombs.Count(), 0);
    InfantryClass* planter = Planter(Own);
    Bomb_List().Plant(planter, carrier);
    BombClass* const first = carrier->AttachedBomb;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Owner, planter);
    EXPECT_EQ(first->OwnerHouse, Own);
    // The second planting leaves the first bomb in place, not replaced and not restarted. A
    // carrier has a single AttachedBomb, so a replacement would leave the first one on the list
    // without a carrier that names it.
    Bomb_List().Plant(Planter(Own), carrier);
    EXPECT_EQ(carrier->AttachedBomb, first);
    EXPECT_EQ(Bomb_List().Bombs.Count(), 1);
    // A null carrier is allowed and does nothing; the count of one is still the first bomb.
    Bomb_List().Plant(planter, nullptr);
    EXPECT_EQ(Bomb_List().Bombs.Count(), 1);
}

TEST_F(BombWorld, ABombTicksOnlyWhileItsCarrierIsOutAndGoesOffTheFrameAfterItsTime) {
    Rule->BombTickingSound = 3;
    Frame = 100;
    UnitClass* carrier = Unit(Victim, Enemy);
    // Out on the field.
    carrier->IsInLimbo = false;
    // Planted at frame 100 with a delay of 450, the bomb has 550 as its frame. That frame itself
    // does not set it off: the test is for a frame strictly later, so 551 is the first.
    Bomb_List().Plant(Planter(Own), carrier);
    BombClass* bomb = carrier->AttachedBomb;
    // The update starts the ticking and plays its sound once. TickingStarted remembers that, and
    // going into limbo clears it, so coming out again gives a second start and a second sound.
    Bomb_List().Update();
    EXPECT_EQ(bomb->TickingStarted, 1);
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(tv2test::HeardSounds[0].Sound, 3);
    // Inside a transport it is silent and, as its carrier thinks no more, waits.
    carrier->IsInLimbo = true;
    Bomb_List().Update();
    EXPECT_EQ(bomb->TickingStarted, 0);
    Frame = 550;
    EXPECT_FALSE(bomb->Time_To_Explode());
    Frame = 551;
    EXPECT_TRUE(bomb->Time_To_Explode());
    carrier->IsInLimbo = false;
    // The bomb is overdue by now, yet the list's update only starts the ticking again. Setting it
    // off belongs to the carrier's own frame, which this case does not run.
    Bomb_List().Update();
    EXPECT_EQ(bomb->TickingStarted, 1);
    EXPECT_EQ(tv2test::HeardSounds.Count(), 2);
    // The carrier was not placed on the map, only flagged as being out. The flag is set back so
    // that its deletion finds it as it was made.
    carrier->IsInLimbo = true;
}

// The carrier's own frames, as the logic list runs them: one that drives into a transport leaves the
// list (in the expansion an open-topped transport keeps its riders thinking, in limbo), so its bomb
// outlives its time aboard and goes off on the carrier's first frame out, with its explosion.
TEST_F(BombWorld, ABombCarriedIntoATransportGoesOffOnTheCarriersFirstFrameOut) {
    // The warhead gets one animation, so an explosion can be counted through the Anims list: none
    // while aboard, one on the field.
    WarheadTypeClass* warhead = new WarheadTypeClass("ERIVANWH2");
    warhead->AnimList.Add(AnimTypeClass::Find_Or_Make("ERBOOM2"));
    Rule->IvanWarhead = warhead;
    UnitTypeClass* bus = Type("ERBUS", 200, 0);
    bus->Passengers = 3;
    struct Case {
        char const* name;
        bool open;
    };
    std::vector<Case> cases{{"a closed transport", false}};
#if TV2_EDITION_QM
    cases.push_back({"an open-topped transport", true});
#endif
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
#if TV2_EDITION_QM
        bus->OpenTopped = c.open;
#endif
        // The frame is wound back for each kind of transport, so both cases share the same
        // numbers: planted at 100, due after 550, still aboard at 700.
        Frame = 100;
        UnitClass* transport = Unit(bus, Enemy, 12, 10);
        UnitClass* carrier = Unit(Victim, Enemy);
        // Unlike most units here, these two go through Unlimbo, because the case depends on their
        // really joining the logic list and leaving it.
        ASSERT_TRUE(transport->Unlimbo(Centre(12, 10), DirType{0, 0}));
        ASSERT_TRUE(carrier->Unlimbo(Centre(10, 10), DirType{0, 0}));
        // Both timers are set far beyond the 700 frames of the case, so the frames run here do not
        // start mission or targeting work that could move the units or change what they do.
        for (UnitClass* unit : {transport, carrier}) unit->MissionTimer = unit->TargetingTimer = 1000000;
        Bomb_List().Plant(Planter(Own), carrier);
        BombClass* const bomb = carrier->AttachedBomb;
        ASSERT_NE(bomb, nullptr);
        ASSERT_EQ(bomb->DetonationFrame, 550);
        // One frame of every techno on the logic list.
        std::vector<UnitClass*> thought;
        // One frame: the objects on the logic list run the techno part of their AI, then Frame
        // advances. The call is qualified with TechnoClass, so the vehicles' own overrides are
        // passed over and nothing drives. The kind is checked before the cast, since the list may
        // hold objects that are no techno.
        auto tick = [&] {
            thought.clear();
            for (int i = 0; i < Logic.Count(); i++) {
                if (Logic[i] == carrier) thought.push_back(carrier);
                if (Logic[i]->Is_Techno_Kind()) static_cast<TechnoClass*>(Logic[i])->TechnoClass::AI();
            }
            Frame++;
        };
        while (Frame < 300) tick();
        // The vector is emptied at the start of each tick, so its size tells how often the carrier
        // thought in the last frame only. One means that it is on the list exactly once.
        EXPECT_EQ(thought.size(), 1u);
        EXPECT_EQ(carrier->AttachedBomb, bomb);
        // Aboard.
        carrier->Limbo();
#if TV2_EDITION_QM
        transport->AddPassenger(carrier);
        // Riding in an open-topped transport takes this extra call after boarding. It keeps the
        // rider thinking, so the two cases reach the same result by different ways.
        if (c.open) transport->EnteredOpenTopped(carrier);
#else
        transport->Load_Passenger(carrier);
#endif
        ASSERT_TRUE(carrier->IsInLimbo);
        while (Frame < 700) tick();
        EXPECT_EQ(thought.size(), c.open ? 1u : 0u) << "whether it still thinks aboard";
        // The bomb has been overdue since frame 551. In the closed transport nobody asks it, as
        // the carrier no longer thinks. In the open one the carrier does think, but being in limbo
        // it still holds the bomb back.
        EXPECT_TRUE(bomb->Time_To_Explode());
        EXPECT_EQ(carrier->AttachedBomb, bomb);
        EXPECT_EQ(Anims.Count(), 0);
        // Out again: the first frame sets it off.
#if TV2_EDITION_QM
        if (c.open) transport->ExitedOpenTopped(carrier);
        ASSERT_EQ(transport->RemoveFirstPassenger(), carrier);
#else
        ASSERT_EQ(transport->Unload_Passenger(), carrier);
#endif
        ASSERT_TRUE(carrier->Unlimbo(Centre(11, 10), DirType{0, 0}));
        // A single frame is enough, because the time ran on while the carrier was aboard. The
        // delay is not counted again from the moment it gets out.
        tick();
        EXPECT_EQ(thought.size(), 1u);
        EXPECT_TRUE(bomb->Detonated);
        EXPECT_EQ(carrier->AttachedBomb, nullptr);
        EXPECT_EQ(Anims.Count(), 1) << "its explosion, out on the field";
        // Detonating only marks the bomb as spent and lets go of the carrier. The list deletes it
        // on its own update, so the carrier's frame does not free an object that others may still
        // be walking over.
        Bomb_List().Update();
        EXPECT_EQ(Bomb_List().Bombs.Count(), 0);
        while (Anims.Count() > 0) delete Anims[0];
        // Both vehicles go before the next case, so that the logic list and the count of thoughts
        // start afresh.
        delete carrier;
        delete transport;
    }
}

TEST_F(BombWorld, ACarrierInLimboSpendsItsBombWithoutAnExplosion) {
    // The explosion is again made countable through one animation. Here Detonate is called
    // directly, so neither the time nor the carrier's frame comes into it.
    WarheadTypeClass* warhead = new WarheadTypeClass("ERIVANWH");
    warhead->AnimList.Add(AnimTypeClass::Find_Or_Make("ERBOOM"));
    Rule->IvanWarhead = warhead;
    for (bool limbo : {true, false}) {
        SCOPED_TRACE(limbo);
        UnitClass* carrier = Unit(Victim, Enemy);
        InfantryClass* planter = Planter(Own);
        Bomb_List().Plant(planter, carrier);
        BombClass* bomb = carrier->AttachedBomb;
        // A planter that left is credited with nothing; the bomb goes off all the same.
        if (!limbo) Bomb_List().PointerGotInvalid(planter);
        carrier->IsInLimbo = limbo;
        // The strength is noted so that the check below can show that going off leaves the carrier
        // itself unharmed in this setting, whether it is in limbo or out.
        int const strength = carrier->Strength;
        bomb->Detonate();
        // Limbo is put back right after the detonation, whichever case it was, because the carrier
        // has no place on the map. The checks below do not depend on the flag.
        carrier->IsInLimbo = true;
        EXPECT_TRUE(bomb->Detonated);
        EXPECT_EQ(carrier->AttachedBomb, nullptr);
        EXPECT_FALSE(carrier->IsBombVisible);
        EXPECT_EQ(bomb->Target, nullptr);
        EXPECT_EQ(bomb->Owner, nullptr);
        EXPECT_EQ(carrier->Strength, strength);
        // Only a carrier out on the field makes the explosion.
        EXPECT_EQ(Anims.Count(), limbo ? 0 : 1);
        // A spent bomb is not due again, whatever the frame. Together with the second Detonate
        // below, this shows that the Detonated flag guards both ways in.
        EXPECT_FALSE(bomb->Time_To_Explode());
        // Spent once: a second detonation does nothing.
        bomb->Detonate();
        EXPECT_EQ(Anims.Count(), limbo ? 0 : 1);
        // The list deletes a spent bomb on its next frame.
        Bomb_List().Update();
        EXPECT_EQ(Bomb_List().Bombs.Count(), 0);
        while (Anims.Count() > 0) delete Anims[0];
    }
}

TEST_F(BombWorld, ABombWhosePlanterLeftStaysArmedWithNoOneCredited) {
    UnitClass* carrier = Unit(Victim, Enemy);
    InfantryClass* planter = Planter(Own);
    Bomb_List().Plant(planter, carrier);
    BombClass* bomb = carrier->AttachedBomb;
    // The planter is reported as gone while the object still exists. The bomb drops its Owner and
    // keeps its target, so it stays on the carrier and can still go off.
    Bomb_List().PointerGotInvalid(planter);
    EXPECT_EQ(bomb->Owner, nullptr);
    EXPECT_EQ(bomb->Target, carrier);
    EXPECT_FALSE(bomb->Detonated);
    // The bomb itself leaving takes it off the list.
    Bomb_List().PointerGotInvalid(bomb);
    EXPECT_EQ(Bomb_List().Bombs.Count(), 0);
    // The entry was removed without deleting the bomb. It is put back so that TearDown, which
    // works from the list, finds and frees it.
    Bomb_List().Bombs.Add(bomb);
    // Disarming marks the bomb as Detonated as well, though nothing explodes. That flag means
    // finished, not exploded, and the list's next update deletes such a bomb.
    bomb->Disarm();
    EXPECT_EQ(carrier->AttachedBomb, nullptr);
    EXPECT_TRUE(bomb->Detonated);
    EXPECT_EQ(bomb->OwnerHouse, nullptr);
}

TEST_F(BombWorld, ThePlantersHouseSeesItsBombsOthersOnlyThroughItsDetectors) {
    UnitTypeClass* sensor = Type("ERSENSOR", 100, 0);
    // The sight is 4 cells and the comparison is strict: a detector 3 cells away reveals the bomb
    // and one exactly 4 cells away does not.
    sensor->BombSight = 4;
    // A campaign's enemy is the computer's.
    Enemy->IsHuman = false;
    struct Case {
        char const* name;
        bool ours_planted;
        int detector_cells; // 0: none
        bool detector_ours;
        bool visible;
    } const cases[] = {
        {"our bomb", true, 0, false, true},
        {"their bomb, nobody near", false, 0, false, false},
        {"their bomb, our detector near", false, 3, true, true},
        {"their bomb, our detector just out of sight", false, 4, true, false},
        {"their bomb, their detector near", false, 1, false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        UnitClass* carrier = Unit(Victim, Own, 20, 20);
        Bomb_List().Plant(Planter(c.ours_planted ? Own : Enemy), carrier);
        UnitClass* detector = nullptr;
        if (c.detector_cells > 0) {
            detector = Unit(sensor, c.detector_ours ? Own : Enemy, 20 + c.detector_cells, 20);
            Bomb_List().AddDetector(detector);
            // The second call with the same detector is deliberate: the list holds it once.
            // Otherwise the single RemoveDetector below would leave an entry behind.
            Bomb_List().AddDetector(detector);
            EXPECT_EQ(Bomb_List().Detectors.Count(), 1);
        }
        // The redraw flag is cleared first, since it must come on only when the visibility
        // changes. In the cases where the bomb stays hidden it must remain off.
        carrier->NeedsRedraw = false;
        // Planting asks for a check on the next frame but one.
        Bomb_List().Update();
        EXPECT_FALSE(carrier->IsBombVisible);
        Bomb_List().Update();
        EXPECT_EQ(carrier->IsBombVisible, c.visible);
        EXPECT_EQ(carrier->NeedsRedraw, c.visible);
        // Once the check has been made, the countdown starts again at 45, so a detector that
        // arrives later is noticed only after a delay.
        EXPECT_EQ(Bomb_List().VisibilityCountdown, 45);
        if (detector != nullptr) Bomb_List().RemoveDetector(detector);
        EXPECT_EQ(Bomb_List().Detectors.Count(), 0);
        // The bomb is disarmed and then collected by the update, so the next case starts with an
        // empty list.
        carrier->AttachedBomb->Disarm();
        Bomb_List().Update();
    }
}

// ---- Mind control ----

#if TV2_EDITION_QM
struct CaptureWorld : EraseWorld {
    void SetUp() override {
        EraseWorld::SetUp();
        // The strength is far above what an overload takes in these cases, so a controller does
        // not die of its own damage in the middle of one.
        Master = Type("ERMASTER", 100000, 0);
    }
    // The controller's type has no weapon, so its manager is made by hand. Maximum is the number
    // of nodes, and infinite decides whether reaching it stops further captures.
    UnitClass* Controller(int maximum, bool infinite) {
        UnitClass* unit = Unit(Master, Own, 5, 5);
        unit->CaptureManager = new CaptureManagerClass(unit, maximum, infinite);
        return unit;
    }
    UnitTypeClass* Master = nullptr;
};

TEST_F(CaptureWorld, ALimitOfOneFreesTheFirstUnitForTheSecond) {
    // A limit of one swaps instead of refusing. The manager reports that it is full, and yet the
    // capture test passes, because CaptureUnit will empty the slot itself.
    UnitClass* master = Controller(1, false);
    CaptureManagerClass* manager = master->CaptureManager;
    UnitClass* first = Unit(Victim, Enemy, 6, 6);
    UnitClass* second = Unit(Victim, Enemy, 7, 6);
    ASSERT_TRUE(manager->CaptureUnit(first));
    EXPECT_EQ(first->House, Own);
    EXPECT_EQ(first->MindControlledBy, master);
    EXPECT_EQ(manager->GetOriginalOwner(first), Enemy);
    EXPECT_TRUE(manager->CannotControlAnyMore());
    // A limit of one may always capture.
    EXPECT_TRUE(manager->CanCapture(second));
    // The sound is set only after the first capture, so the one sound heard must come from the
    // release. It is placed at the unit that went free, not at the one just taken.
    Rule->MindClearedSound = 9;
    ASSERT_TRUE(manager->CaptureUnit(second));
    EXPECT_EQ(first->House, Enemy);
    EXPECT_EQ(first->MindControlledBy, nullptr);
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(tv2test::HeardSounds[0].Sound, 9);
    EXPECT_EQ(tv2test::HeardSounds[0].At(), tv2test::Heard_At(first->Center_Coord()));
    ASSERT_EQ(manager->GetControlledCount(), 1);
    EXPECT_EQ(manager->ControlNodes[0]->Unit, second);
    // A second target that fails the test leaves the first held.
    UnitTypeClass* immune = Type("ERIMMUNE", 100, 0);
    immune->ImmuneToPsionics = true;
    // The test comes before the release: a target that can be refused in advance costs the
    // controller nothing, and the second unit stays held.
    EXPECT_FALSE(manager->CaptureUnit(Unit(immune, Enemy, 8, 6)));
    EXPECT_EQ(second->MindControlledBy, master);
    EXPECT_EQ(manager->GetControlledCount(), 1);
}

// A unit that will not change hands.
struct StubbornUnit : UnitClass {
    using UnitClass::UnitClass;
    // This override makes the change of owner itself fail, which is later than the test made by
    // CanCapture. No flag on an ordinary unit gives that failure, so the case needs a class of its
    // own.
    bool Captured(HouseClass*, bool) override { return false; }
};

TEST_F(CaptureWorld, ARefusedChangeOfOwnerLeavesALimitOfOneHoldingNothing) {
    UnitClass* master = Controller(1, false);
    CaptureManagerClass* manager = master->CaptureManager;
    UnitClass* first = Unit(Victim, Enemy, 6, 6);
    ASSERT_TRUE(manager->CaptureUnit(first));
    StubbornUnit* stubborn = new StubbornUnit(Victim, Enemy);
    stubborn->Location = Centre(7, 6);
    EXPECT_TRUE(manager->CanCapture(stubborn));
    // The test passed, so the slot was emptied for the newcomer, and then the newcomer did not
    // change hands. The first unit is not taken back: it is home with Enemy and the controller
    // holds nothing.
    EXPECT_FALSE(manager->CaptureUnit(stubborn));
    EXPECT_EQ(manager->GetControlledCount(), 0);
    EXPECT_EQ(first->House, Enemy);
    EXPECT_EQ(first->MindControlledBy, nullptr);
    EXPECT_EQ(stubborn->MindControlledBy, nullptr);
}

TEST_F(CaptureWorld, TheCaptureTestRefusesInItsOrder) {
    // Each unit below differs from a plain enemy vehicle in one respect, so a refusal can have
    // only that cause. The maximum of two leaves room, which keeps a full controller from being
    // the reason too early.
    UnitClass* master = Controller(2, false);
    CaptureManagerClass* manager = master->CaptureManager;
    UnitTypeClass* immune = Type("ERIMMUNE", 100, 0);
    immune->ImmuneToPsionics = true;
    EXPECT_FALSE(manager->CanCapture(nullptr));
    EXPECT_FALSE(manager->CanCapture(Unit(Victim, Own)));
    EXPECT_FALSE(manager->CanCapture(Unit(immune, Enemy)));
    UnitClass* bunkered = Unit(Victim, Enemy);
    bunkered->BunkerLink = master;
    EXPECT_FALSE(manager->CanCapture(bunkered));
    // The link was put on one side only and is cleared again, so that the unit does not carry a
    // false bunker into its deletion. The false controlling house is cleared in the same way
    // further down.
    bunkered->BunkerLink = nullptr;
    UnitClass* dominated = Unit(Victim, Enemy);
    dominated->MindControlFlag = true;
    EXPECT_FALSE(manager->CanCapture(dominated));
    UnitClass* taken = Unit(Victim, Enemy);
    taken->ControllingHouse = Own;
    EXPECT_FALSE(manager->CanCapture(taken));
    taken->ControllingHouse = nullptr;
    UnitClass* curtained = Unit(Victim, Enemy);
    curtained->IronCurtainTimer = 50;
    EXPECT_FALSE(manager->CanCapture(curtained));
    // At its maximum of two a limited controller takes no more.
    ASSERT_TRUE(manager->CaptureUnit(Unit(Victim, Enemy)));
    ASSERT_TRUE(manager->CaptureUnit(Unit(Victim, Enemy)));
    // With two nodes full and a maximum of two, the controller is closed. Only a limit of one
    // makes an exception, by swapping, so the third unit is turned away and keeps its house.
    EXPECT_TRUE(manager->CannotControlAnyMore());
    UnitClass* third = Unit(Victim, Enemy);
    EXPECT_FALSE(manager->CanCapture(third));
    EXPECT_FALSE(manager->CaptureUnit(third));
    EXPECT_EQ(third->House, Enemy);
}

TEST_F(CaptureWorld, TheOverloadLevelIsTheFirstThresholdReached) {
    Rule->OverloadCount.Clear();
    // The level is the first entry that the number held does not exceed: 3 held is within 3 and
    // gives level 0, 4 is past 3 but within 5 and gives level 1. 6 is past them all and takes the
    // last level, so it shares the delay of 22.
    Rule->OverloadCount.Add(3);
    Rule->OverloadCount.Add(5);
    Rule->OverloadFrames.Clear();
    Rule->OverloadFrames.Add(11);
    Rule->OverloadFrames.Add(22);
    Rule->OverloadDamage.Clear();
    struct Case {
        int held;
        int delay;
    } const cases[] = {{3, 11}, {4, 22}, {6, 22}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.held);
        // The controller is unlimited, so the number held is set by the loop and not cut off by
        // the maximum. Its maximum of 10 is not reached in any of the cases.
        UnitClass* master = Controller(10, true);
        CaptureManagerClass* manager = master->CaptureManager;
        for (int i = 0; i < c.held; i++) ASSERT_TRUE(manager->CaptureUnit(Unit(Victim, Enemy, 6 + i, 8)));
        // A delay of zero makes the step due at once. The sound flag is set by hand, so that
        // finding it cleared afterwards shows that the step did it.
        manager->OverloadDamageDelay = 0;
        manager->OverloadDeathSoundPlayed = true;
        manager->HandleOverload();
        EXPECT_EQ(manager->OverloadDamageDelay, c.delay);
        // No damage list: every step is harmless and clears the sound flag.
        EXPECT_FALSE(manager->OverloadDeathSoundPlayed);
        EXPECT_EQ(manager->OverloadFlashFrames, 0);
        // The captives go home before the next controller is made, so the cases do not share held
        // units.
        manager->FreeAll();
        EXPECT_EQ(manager->GetControlledCount(), 0);
    }
}

TEST_F(CaptureWorld, AnUnlimitedControllerWithinItsMaximumShowsNoPipsYetTakesDamage) {
    Rule->C4Warhead = new WarheadTypeClass("ERC4");
    Rule->MasterMindOverloadDeathSound = 4;
    Rule->OverloadCount.Clear();
    // With thresholds of 1 and 9, four captives come to the second level and its damage of 7,
    // although the maximum of 5 is not exceeded. Damage follows the list and the pips follow the
    // maximum, and the two need not agree.
    Rule->OverloadCount.Add(1);
    Rule->OverloadCount.Add(9);
    Rule->OverloadDamage.Clear();
    Rule->OverloadDamage.Add(0);
    Rule->OverloadDamage.Add(7);
    Rule->OverloadFrames.Clear();
    Rule->OverloadFrames.Add(0);
    Rule->OverloadFrames.Add(0);
    UnitClass* master = Controller(5, true);
    CaptureManagerClass* manager = master->CaptureManager;
    for (int i = 0; i < 4; i++) ASSERT_TRUE(manager->CaptureUnit(Unit(Victim, Enemy, 6 + i, 8)));
    // The argument starts out true, so finding it false proves that the call wrote it and did not
    // merely leave it alone.
    bool flashing = true;
    EXPECT_FALSE(manager->IsOverloading(flashing));
    EXPECT_FALSE(flashing);
    manager->OverloadDamageDelay = 0;
    int const strength = master->Strength;
    manager->HandleOverload();
    EXPECT_EQ(master->Strength, strength - 7);
    EXPECT_EQ(manager->OverloadFlashFrames, 10);
    EXPECT_TRUE(manager->OverloadDeathSoundPlayed);
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(tv2test::HeardSounds[0].Sound, 4);
    EXPECT_NE(master->RockRateSideways, 0.0f);
    // The side of the rocking may be either, so only its size is fixed. The check before it rules
    // out no rocking at all.
    EXPECT_EQ(std::abs(master->RockRateSideways), 0.015f);
    // The sound plays once an overload.
    manager->HandleOverload();
    EXPECT_EQ(master->Strength, strength - 14);
    EXPECT_EQ(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(manager->OverloadFlashFrames, 10);
    // Back under the first threshold the step does no harm and the sound may play again.
    for (int i = manager->GetControlledCount() - 1; i >= 1; i--)
        manager->FreeUnit(manager->ControlNodes[i]->Unit);
    manager->HandleOverload();
    EXPECT_FALSE(manager->OverloadDeathSoundPlayed);
    // A harmless step does not start the flash again but counts it down, from 10 to 9. The
    // flashing is therefore still reported below, although the controller is not over its maximum.
    EXPECT_EQ(manager->OverloadFlashFrames, 9);
    EXPECT_TRUE(manager->IsOverloading(flashing) == false && flashing);
}

TEST_F(CaptureWorld, OnlyAComputersUnitGetsAFateDecision) {
    // One entry of 100 takes in the whole range of a draw from 1 to 100, so the result of a
    // decision is known without knowing the number drawn.
    Rule->AICaptureNormal.Clear();
    Rule->AICaptureNormal.Add(100);
    Own->Balance = 100000;
    // The money is put well above the mark, and the mark at zero, so that a house short of money
    // does not enter into the choice.
    Rule->AICaptureLowMoneyMark = 0;
    for (bool human : {true, false}) {
        SCOPED_TRACE(human);
        HouseClass* them = House(human);
        UnitClass* master = Controller(3, false);
        // A computer controller, so that its captures decide too.
        master->House = Own;
        UnitClass* unit = Unit(Victim, them, 6, 6);
        ASSERT_TRUE(master->CaptureManager->CaptureUnit(unit));
        // The generator is copied just before the release. If nothing was drawn, the copy and the
        // original give the same next number. If a decision was made, they agree only after the
        // copy has made the same draw.
        Random2Class const before = Scen->RandomNumber;
        master->CaptureManager->FreeUnit(unit);
        EXPECT_EQ(unit->House, them);
        Random2Class copy = before;
        // It is the house the unit returns to that counts: a human's unit goes back without a
        // draw, a computer's unit takes exactly one. An extra draw here would shift everything
        // random that follows in the scenario.
        if (human) {
            EXPECT_EQ(Scen->RandomNumber(), copy());
        } else {
            copy(1, 100);
            EXPECT_EQ(Scen->RandomNumber(), copy());
            // A first entry of 100 always joins the team, and with no team, hunts.
            EXPECT_EQ(unit->MissionQueue, MISSION_HUNT);
        }
    }
}

TEST_F(CaptureWorld, ADrawPastTheListsSumDecidesNothing) {
    Rule->AICaptureNormal.Clear();
    // The entries add up to 60. Draws 1 to 30 fall on the first and 31 to 60 on the second, while
    // 61 to 100 fall on none and leave the unit without a new order.
    Rule->AICaptureNormal.Add(30);
    Rule->AICaptureNormal.Add(30);
    Own->IsHuman = false;
    Own->Balance = 100000;
    Rule->AICaptureLowMoneyMark = 0;
    // Seeds whose first draw from 1 to 100 lies above 60, and at or below 30.
    auto seed_for = [](bool high) {
        // Seeds are tried in turn until the first draw falls in the wanted part. The probe asks
        // for the same range as the decision, as the same seed asked for another range would not
        // foretell the number.
        for (unsigned seed = 1;; seed++) {
            Random2Class probe(seed);
            int const roll = probe(1, 100);
            if (high ? roll >= 61 : roll <= 30) return seed;
        }
    };
    for (bool high : {true, false}) {
        SCOPED_TRACE(high);
        UnitClass* master = Controller(3, false);
        UnitClass* unit = Unit(Victim, Enemy, 6, 6);
        // The queue is emptied first, so that a hunt found in it later can only come from the
        // decision.
        unit->MissionQueue = MISSION_NONE;
        // The generator is replaced right before the capture, so the seed's first draw is the one
        // that decides.
        Scen->RandomNumber = Random2Class(seed_for(high));
        ASSERT_TRUE(master->CaptureManager->CaptureUnit(unit));
        if (high) {
            EXPECT_NE(unit->MissionQueue, MISSION_HUNT);
        } else {
            EXPECT_EQ(unit->MissionQueue, MISSION_HUNT);
        }
    }
}

TEST_F(CaptureWorld, ALeavingUnitLosesItsNodeSilentlyAndLinksWaitForSelection) {
    Rule->MindClearedSound = 9;
    // The link is fresh for 15 frames from the capture at frame 0. It is drawn at 0 and no longer
    // at 15, and after that it takes a selection.
    Rule->MindControlAttackLineFrames = 15;
    UnitClass* master = Controller(3, false);
    CaptureManagerClass* manager = master->CaptureManager;
    UnitClass* unit = Unit(Victim, Enemy, 6, 6);
    ASSERT_TRUE(manager->CaptureUnit(unit));
    // A fresh link is drawn for its attack-line frames.
    EXPECT_TRUE(manager->NeedsToDrawLinks());
    Frame = 15;
    EXPECT_FALSE(manager->NeedsToDrawLinks());
    // It is the held unit that is selected here, not the controller. That is enough for the link
    // to be shown.
    unit->IsSelected = true;
    EXPECT_TRUE(manager->NeedsToDrawLinks());
    unit->IsSelected = false;
    // Detaching is for a unit that is going away. The node is removed, but no sound is played and
    // the unit keeps the controller's house, in contrast to FreeUnit, which sends it back.
    manager->Detach_Target(unit);
    EXPECT_EQ(manager->GetControlledCount(), 0);
    EXPECT_EQ(tv2test::HeardSounds.Count(), 0);
    EXPECT_EQ(unit->House, Own);
    EXPECT_EQ(manager->GetOriginalOwner(unit), nullptr);
    // A civilian house takes over the original ownership when there is one.
    UnitClass* other = Unit(Victim, Enemy, 7, 6);
    ASSERT_TRUE(manager->CaptureUnit(other));
    // No civilian house exists in this scenario, so the call reports failure and must leave the
    // recorded owner as it was.
    EXPECT_FALSE(CaptureManagerClass::SetOriginalOwnerToCivilian(other));
    EXPECT_EQ(manager->GetOriginalOwner(other), Enemy);
}

#else

TEST_F(EraseWorld, TheBaseControllerHoldsOneUnitAndFreesItBeforeAnyCapture) {
    UnitClass* master = Unit(Type("ERMASTER", 1000, 0), Own, 5, 5);
    // The base edition's manager takes no limit. It has a single ControlledUnit, so full simply
    // means that this is not null.
    master->CaptureManager = new CaptureManagerClass(master);
    CaptureManagerClass* manager = master->CaptureManager;
    UnitClass* first = Unit(Victim, Enemy, 6, 6);
    EXPECT_FALSE(manager->Can_Capture(nullptr));
    EXPECT_FALSE(manager->Can_Capture(Unit(Victim, Own)));
    ASSERT_TRUE(manager->Capture(first));
    EXPECT_EQ(first->House, Own);
    EXPECT_EQ(first->MindControlledBy, master);
    EXPECT_TRUE(manager->CannotControlAnyMore());
    // The order to guard may have been carried out or may still be queued, so either place will
    // do.
    EXPECT_TRUE(first->Mission == MISSION_GUARD || first->MissionQueue == MISSION_GUARD);
    // Even a failed capture lets the held unit go first.
    UnitTypeClass* immune = Type("ERIMMUNE", 100, 0);
    immune->ImmuneToPsionics = true;
    // Capture releases before it tests, the reverse of the expansion's limit of one. A refused
    // target still costs the controller the unit it held.
    EXPECT_FALSE(manager->Capture(Unit(immune, Enemy)));
    EXPECT_EQ(first->House, Enemy);
    EXPECT_EQ(first->MindControlledBy, nullptr);
    EXPECT_EQ(manager->ControlledUnit, nullptr);
    EXPECT_FALSE(manager->CannotControlAnyMore());
    // A leaving unit is forgotten without going back.
    UnitClass* second = Unit(Victim, Enemy, 7, 6);
    ASSERT_TRUE(manager->Capture(second));
    // The manager forgets the unit and the unit stays with Own. FreeAll, below, is the call that
    // gives a unit back to its former house.
    manager->Detach_Target(second);
    EXPECT_EQ(manager->ControlledUnit, nullptr);
    EXPECT_EQ(second->House, Own);
    UnitClass* third = Unit(Victim, Enemy, 8, 6);
    ASSERT_TRUE(manager->Capture(third));
    manager->FreeAll();
    EXPECT_EQ(third->House, Enemy);
    EXPECT_EQ(third->MindControlledBy, nullptr);
}
#endif

// ---- With garrisons, factories, bridges, carriers and miners ----

struct GarrisonWorld : EraseWorld {
    // A building one cell in size, marked as being on the field without going through Unlimbo. No
    // cell lists it, so a case that looks a building up by its cell has to link it in by hand. The
    // strength of 100 makes 1000 to erase.
    BuildingClass* Building(char const* name, int x, int y, HouseClass* house) {
        BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(name);
        type->Strength = 100;
        type->Foundation = BSIZE_11;
        BuildingClass* building = new BuildingClass(type, house);
        building->Location = Centre(x, y);
        building->IsInLimbo = false;
        building->Mission = MISSION_GUARD;
        return building;
    }
    // The buildings go before the base teardown, while the units, the houses and the map they may
    // refer to still exist.
    void TearDown() override {
        Process_Deferred_Deletion();
        while (Buildings.Count() > 0) delete Buildings[0];
        EraseWorld::TearDown();
    }
};

// An erased garrison's occupants die with it and its passengers are deleted without dying.
TEST_F(GarrisonWorld, AnErasedGarrisonKillsItsOccupantsAndDropsItsPassengersQuietly) {
    // At 100 a frame the 1000 of the building last 10 frames. Nine leave 100, so the garrison must
    // still be whole just before the tenth.
    UnitClass* firer = Gunner(100, Own, 10, 10);
    BuildingClass* barn = Building("ERBARN", 12, 10, Enemy);
    InfantryTypeClass* rifle = InfantryTypeClass::Find_Or_Make("ERRIFLE");
    rifle->Strength = 50;
    InfantryClass* occupant_a = new InfantryClass(rifle, Enemy);
    InfantryClass* occupant_b = new InfantryClass(rifle, Enemy);
    barn->Occupants.Add(occupant_a);
    barn->Occupants.Add(occupant_b);
    InfantryClass* passenger = new InfantryClass(rifle, Enemy);
    // Occupants and cargo are two separate holds of the same building, and erasing treats them
    // differently: the occupants are off the infantry list at once, the passenger waits for the
    // deferred deletion.
    barn->Cargo.Attach(passenger);
    firer->Temporal->Fire(barn);
    ASSERT_EQ(barn->TemporalTargetOf, firer->Temporal);
    // The building goes off with the shot itself, before any frame has been drained.
    EXPECT_FALSE(barn->IsOn);
    for (int frame = 1; frame < 10; frame++) firer->Temporal->AI();
    EXPECT_FALSE(Erased(barn));
    EXPECT_EQ(barn->Occupants.Count(), 2);
    firer->Temporal->AI();
    EXPECT_TRUE(Erased(barn));
    EXPECT_EQ(barn->Occupants.Count(), 0);
    // The list is searched by address only. The occupants are already freed, so their pointers
    // must not be followed, while the passenger's may be until the deferred deletions run.
    EXPECT_EQ(Infantry.ID(occupant_a), -1);
    EXPECT_EQ(Infantry.ID(occupant_b), -1);
    EXPECT_EQ(barn->Cargo.How_Many(), 0);
    // Gone without a death: no damage taken, and off the lists once deletions run.
    EXPECT_FALSE(passenger->IsAlive);
    EXPECT_EQ(passenger->Strength, 50);
    Process_Deferred_Deletion();
    EXPECT_EQ(Infantry.ID(passenger), -1);
}

// A building erased by a chain stops working until the last link lets go.
TEST_F(GarrisonWorld, ABuildingWorksAgainOnlyWhenItsLastLinkGoes) {
    UnitClass* first = Gunner(10, Own, 10, 10);
    UnitClass* second = Gunner(20, Own, 11, 10);
    BuildingClass* plant = Building("ERPLANT", 12, 10, Enemy);
    ASSERT_TRUE(plant->IsOn);
    first->Temporal->Fire(plant);
    second->Temporal->Fire(plant);
    EXPECT_FALSE(plant->IsOn);
    // The handover must not switch the building on even for a moment. The target is still held by
    // the second firer, so only the second LetGo, which finds no follower, restores it.
    first->Temporal->LetGo();
    EXPECT_EQ(plant->TemporalTargetOf, second->Temporal);
    EXPECT_TRUE(plant->IsBeingWarpedOut());
    EXPECT_FALSE(plant->IsOn);
    second->Temporal->LetGo();
    EXPECT_EQ(plant->TemporalTargetOf, nullptr);
    EXPECT_FALSE(plant->IsBeingWarpedOut());
    EXPECT_TRUE(plant->IsOn);
    EXPECT_FALSE(Erased(plant));
}

// A bomb on a bridge repair hut takes down the bridge the hut serves: the wooden low bridge when
// one lies within two cells, else the other family; a wooden bridge farther off is untouched.
TEST_F(GarrisonWorld, ABombOnABridgeHutTakesDownTheBridgeItServes) {
    BuildingTypeClass* hut_type = BuildingTypeClass::Find_Or_Make("ERHUT");
    hut_type->BridgeRepairHut = true;
    // The expected result comes from the map's own routine, called directly, and not from a list
    // of overlays. The case therefore tests which bridge the bomb chooses and whether it does so
    // from the hut's cell.
    struct Case {
        char const* name;
        int base;    // the family's first overlay
        int rows_up; // the bridge's middle row, north of the hut's cell
        bool wood;   // the routine the hut should have called, for the oracle
        bool changes;
    } const cases[] = {
        {"wood, one row off", 74, 2, true, true},
        {"concrete, one row off", 205, 2, false, true},
        {"wood, four rows off", 74, 5, true, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        BuildingClass* hut = Building("ERHUT", 20, 25, Enemy);
        // In limbo the bomb is spent without an explosion, so a change of overlays can only come
        // from the rule about bridges.
        hut->IsInLimbo = true; // the bomb is spent without an explosion; the bridge rule holds
        Coord const at = hut->Center_Coord();
        Cell const cell(short(at.X / 256), short(at.Y / 256));
        int const middle = cell.Y - c.rows_up;
        // Lays a bridge three rows wide and five columns long, with one overlay for the west end,
        // one for the east end and one between. For the wooden family at 74 these are 94, 92 and
        // 75.
        auto lay = [&]() {
            for (int x = cell.X - 3; x <= cell.X + 1; ++x) {
                int const offset = x == cell.X - 3 ? 20 : x == cell.X + 1 ? 18 : 1;
                for (int y = middle - 1; y <= middle + 1; ++y)
                    Map[Cell(short(x), short(y))].OverlayTypeIndex = c.base + offset;
            }
        };
        // Reads the bridge with a margin of one cell on each side, 7 by 5 cells, so damage that
        // spills past its edges would show as well.
        auto snap = [&]() {
            std::vector<int> out;
            for (int x = cell.X - 4; x <= cell.X + 2; ++x)
                for (int y = middle - 2; y <= middle + 2; ++y)
                    out.push_back(Map[Cell(short(x), short(y))].OverlayTypeIndex);
            return out;
        };
        // The bridge is laid twice: once for the direct call that gives the expected overlays, and
        // again so that the bomb meets the same untouched bridge.
        lay();
        std::vector<int> const laid = snap();
        c.wood ? Map.DestroyWoodBridgeAt(cell) : Map.DestroyConcreteBridgeAt(cell);
        std::vector<int> const expected = snap();
        // Checks the oracle itself. If the direct call changed nothing where a change is due, the
        // comparison with the bomb would pass without proving anything.
        EXPECT_EQ(expected != laid, c.changes);
        lay();
        Bomb_List().Plant(new InfantryClass(InfantryTypeClass::Find_Or_Make("ERIVAN"), Own), hut);
        ASSERT_NE(hut->AttachedBomb, nullptr);
        hut->AttachedBomb->Detonate();
        EXPECT_EQ(snap(), expected);
        // The overlays are set back to none over the same margin, since the next case uses the
        // same cells and its remains would otherwise mix with these.
        for (int x = cell.X - 4; x <= cell.X + 2; ++x)
            for (int y = middle - 2; y <= middle + 2; ++y)
                Map[Cell(short(x), short(y))].OverlayTypeIndex = -1;
        delete hut;
    }
}

// Erasing a carrier deletes its docked spawns at once and leaves every record dead.
TEST_F(GarrisonWorld, AnErasedCarriersDockedSpawnsGoAtTheFirstShot) {
    AircraftTypeClass* plane = AircraftTypeClass::Find_Or_Make("ERPLANE");
    plane->Strength = 50;
    UnitTypeClass* carrier_type = Type("ERCARRIER", 100, 0);
    // The type names the aircraft only while the carrier is made, as the spawn manager is built at
    // that point. It is cleared right afterwards, and the manager keeps what it has.
    carrier_type->Spawns = plane;
    carrier_type->SpawnsNumber = 2;
    carrier_type->SpawnRegenRate = 100;
    UnitClass* carrier = Unit(carrier_type, Enemy, 12, 10);
    carrier_type->Spawns = nullptr;
    ASSERT_NE(carrier->SpawnManager, nullptr);
    AircraftClass* docked = carrier->SpawnManager->SpawnNodes[0]->Spawn;
    ASSERT_NE(docked, nullptr);
    UnitClass* firer = Gunner(100, Own, 10, 10);
    // No frame follows this shot: the docked aircraft are lost when the link is made, not when the
    // carrier is finally erased. Letting go later would not bring them back.
    firer->Temporal->Fire(carrier);
    EXPECT_FALSE(docked->IsAlive);
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(int(carrier->SpawnManager->SpawnNodes[i]->Status), 7) << i;
        EXPECT_EQ(carrier->SpawnManager->SpawnNodes[i]->Spawn, nullptr) << i;
    }
    // The carrier itself is still there and held; only what was docked on it has gone.
    EXPECT_EQ(carrier->TemporalTargetOf, firer->Temporal);
    // The aircraft are cleared away here, because the fixtures' teardown empties the vehicles,
    // soldiers and buildings but not the Aircraft list.
    Process_Deferred_Deletion();
    while (Aircraft.Count() > 0) delete Aircraft[0];
}

// The first weapon's warhead gives the techno its capture manager and its own temporal link.
TEST_F(GarrisonWorld, TheFirstWeaponsWarheadMakesTheControllerAndTheEraser) {
    WarheadTypeClass* mind = WarheadTypeClass::Find_Or_Make("ERMINDWH");
    mind->MindControl = true;
    UnitTypeClass* master_type = Type("ERMINDER", 100, 3);
    // The warhead goes onto the weapon before a unit of the type is made, because the constructor
    // is what looks at it. A unit made earlier would have no manager.
    master_type->GetWeapon(0).WeaponType->Warhead = mind;
    UnitClass* master = Unit(master_type, Own);
    ASSERT_NE(master->CaptureManager, nullptr);
    EXPECT_EQ(master->Temporal, nullptr);
#if TV2_EDITION_QM
    // The limit on captives comes from the weapon's damage, 3 here. In the same way the eraser's
    // damage of 7 becomes its drain for each step.
    EXPECT_EQ(master->CaptureManager->MaxControlNodes, 3);
    EXPECT_FALSE(master->CaptureManager->InfiniteMindControl);
#endif
    WarheadTypeClass* warp = WarheadTypeClass::Find_Or_Make("ERWARPWH");
    warp->Temporal = true;
    UnitTypeClass* eraser_type = Type("ERERASER", 100, 7);
    eraser_type->GetWeapon(0).WeaponType->Warhead = warp;
    UnitClass* eraser = Unit(eraser_type, Own);
    ASSERT_NE(eraser->Temporal, nullptr);
    EXPECT_EQ(eraser->Temporal->Firer, eraser);
    EXPECT_EQ(eraser->Temporal->WarpPerStep, 7);
    EXPECT_EQ(eraser->CaptureManager, nullptr);
    // A plain gun gives neither.
    UnitClass* plain = Unit(Type("ERPLAIN", 100, 5), Own);
    EXPECT_EQ(plain->CaptureManager, nullptr);
    EXPECT_EQ(plain->Temporal, nullptr);
}

#if TV2_EDITION_QM
// A vehicle standing in the weapons factory that is sending it out cannot be erased.
TEST_F(GarrisonWorld, AUnitInItsWeaponsFactoryCannotBeTargeted) {
    // Cells inside the map's diamond: the building is found in its own cell only.
    BuildingClass* factory = Building("ERFACTORY", 20, 25, Enemy);
    factory->Class->WeaponsFactory = true;
    UnitClass* fresh = Unit(Victim, Enemy, 20, 25);
    CellClass& cell = Map[Cell(20, 25)];
    // The factory is put at the front of its cell's list by hand, keeping the former first object
    // behind it. This stands in for placing the building, which the fixture does not do.
    factory->NextObject = cell.OccupierPtr;
    cell.OccupierPtr = factory;
    // The contact needs a slot before it can be written. The refusal takes both this contact and
    // the shared cell.
    fresh->SetLinkCount(1);
    fresh->Links[0] = factory;
    UnitClass* firer = Gunner(10, Own, 10, 10);
    // Three things have to hold together: the vehicle is in contact with the building, stands in
    // its cell, and the building is a weapons factory. The table below takes away the cell and
    // then the factory, and either is enough to let the vehicle be erased.
    EXPECT_FALSE(firer->Temporal->CanWarpTarget(fresh));
    // Out of the factory's cell, or in contact with a building that is no weapons factory, it can.
    struct Case {
        bool factory;
        int x;
        bool warpable;
    } const cases[] = {{true, 20, false}, {true, 21, true}, {false, 20, true}};
    for (Case const& c : cases) {
        factory->Class->WeaponsFactory = c.factory;
        fresh->Location = Centre(c.x, 25);
        EXPECT_EQ(firer->Temporal->CanWarpTarget(fresh), c.warpable) << c.factory << " " << c.x;
    }
    // The hand-made links are undone while both objects exist, so that the deletion of the factory
    // does not meet a cell list or a contact it did not make.
    cell.OccupierPtr = factory->NextObject;
    factory->NextObject = nullptr;
    fresh->Links[0] = nullptr;
    factory->Class->WeaponsFactory = false;
}

// An erased slave miner's slaves inside go with it and those outside change to the firer's house.
TEST_F(GarrisonWorld, AnErasedMinersSlavesGoToTheFirersHouse) {
    InfantryTypeClass* slave_type = InfantryTypeClass::Find_Or_Make("ERSLAVE");
    slave_type->Strength = 40;
    UnitTypeClass* miner_type = Type("ERMINER", 100, 0);
    miner_type->Enslaves = slave_type;
    miner_type->SlavesNumber = 2;
    UnitClass* miner = Unit(miner_type, Enemy, 12, 10);
    // As with the spawns, the slaves are made along with the miner, and the type is set back
    // straight after.
    miner_type->Enslaves = nullptr;
    SlaveManagerClass* manager = miner->SlaveManager;
    ASSERT_NE(manager, nullptr);
    InfantryClass* inside = manager->SlaveNodes[0]->Slave;
    InfantryClass* outside = manager->SlaveNodes[1]->Slave;
    // Both slaves start out inside. Clearing the limbo flag and giving a working state to the
    // second is what makes it count as outside.
    outside->IsInLimbo = false;
    manager->SlaveNodes[1]->State = SLAVE_SCANNING;
    UnitClass* firer = Gunner(100, Own, 10, 10);
    firer->Temporal->Fire(miner);
    // Ten frames of 100 drain the miner's 1000. Only then are its slaves dealt with, unlike a
    // carrier's docked aircraft, which go at the first shot.
    for (int frame = 0; frame < 10; frame++) firer->Temporal->AI();
    ASSERT_TRUE(Erased(miner));
    // The miner is only marked dead, so its manager can still be read. It no longer names an
    // owner, and the slave outside no longer names a master.
    EXPECT_EQ(manager->Owner, nullptr);
    EXPECT_EQ(outside->House, Own);
    EXPECT_EQ(outside->SlaveOwner, nullptr);
    EXPECT_FALSE(inside->IsAlive);
    outside->IsInLimbo = true;
}
#endif

// ---- Seeded runs against the python models ----

struct Lcg {
    // A small generator apart from the game's own, so that choosing the steps of a run does not
    // disturb the scenario's draws.
    unsigned state;
    // Gives a number from 0 to n - 1, for n above 0. The unsigned product wraps around, which is
    // intended, and the upper bits are used. From state 1 the new state is 1103527590, its upper
    // half is 16838, and Next(60) gives 38.
    int Next(int n) {
        state = state * 1103515245u + 12345u;
        return int((state >> 16) % unsigned(n));
    }
};

// Writes the commands to a file, runs the model as a child process and returns its output line by
// line. The first argument picks which model runs. The files live in a temporary directory that
// lasts as long as this call.
std::vector<std::string> Run_Model(char const* kind, std::string const& input) {
    tv2test::TempDir dir;
    std::string const in = dir.path() + "/in.txt";
    std::string const out = dir.path() + "/out.txt";
    {
        // The stream has a scope of its own so that it is closed, and its text written out, before
        // the child reads the file.
        std::ofstream file(in);
        file << input;
    }
    tv2test::ChildResult const run = tv2test::run_child({"/usr/bin/python3", ERASE_MODEL, kind, in, out});
    // A gtest ASSERT needs a function that returns nothing, so a failed run is only recorded here.
    // The missing lines then fail the comparison of sizes in the caller.
    EXPECT_EQ(run.status, 0) << run.output;
    std::vector<std::string> lines;
    std::ifstream file(out);
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

void Expect_Same(std::vector<std::string> const& engine, std::vector<std::string> const& model) {
    ASSERT_EQ(engine.size(), model.size());
    std::string last_seq;
    for (size_t i = 0; i < engine.size(); i++) {
        // The header of a run is remembered as it passes, so that a mismatch can be reported
        // together with the setting that led to it. The position alone would not say which of the
        // 500 runs it belongs to.
        if (engine[i].rfind("seq", 0) == 0) last_seq = engine[i];
        ASSERT_EQ(engine[i], model[i]) << "line " << i << " of " << last_seq;
    }
}

TEST_F(EraseWorld, TemporalChainsMatchTheModelOverSeededSequences) {
    int const firers = 60;
    int const targets = 2;
    std::vector<UnitClass*> guns;
    // The 60 guns are made once and serve all the seeds, with drains from 1 to 9. More firers than
    // the sum over a chain counts are available, so long chains can reach that limit too. Since
    // the guns are reused, each seed has to leave them without a target.
    for (int f = 0; f < firers; f++) guns.push_back(Gunner(1 + f % 9, nullptr, 2 + f % 30, 2 + f / 30));
    std::ostringstream input;
    std::vector<std::string> engine;
    for (unsigned seed = 1; seed <= 500; seed++) {
        // Seed 1 first draws 38, so its first target has strength 43 and a warp of 430. Strengths
        // lie between 5 and 64.
        Lcg rng{seed};
        std::vector<int> strength;
        std::vector<UnitClass*> victims;
        for (int t = 0; t < targets; t++) {
            strength.push_back(5 + rng.Next(60));
            // The type's name holds its strength, so seeds that draw the same strength share one
            // type without changing it.
            victims.push_back(
                Unit(Type("ERV" + std::to_string(strength.back()), strength.back(), 0), Enemy, 20 + t, 20));
        }
        std::ostringstream head;
        head << "seq " << firers;
        for (int f = 0; f < firers; f++) head << " " << 1 + f % 9;
        for (int s : strength) head << " " << s;
        // The header goes both to the model as input and to the expected lines. The model has to
        // repeat it, which keeps the two outputs in step at the start of each sequence.
        input << head.str() << "\n";
        engine.push_back(head.str());
        std::vector<bool> gone(targets, false);
        for (int step = 0; step < 80; step++) {
            // Three draws are made in each step, whether or not they are needed, so the course of
            // a run does not depend on what the engine did. Picks 0 to 4 fire, 5 and 6 let go, and
            // 7 to 9 run a frame.
            int const pick = rng.Next(10);
            int const f = rng.Next(firers);
            int const t = rng.Next(targets);
            if (pick < 5) {
                input << "fire " << f << " " << t << "\n";
                // The command has been written even if the target is gone, but the engine's call
                // is left out. The model has to ignore such a shot by its own rule, or the lines
                // part ways.
                if (!gone[t]) guns[f]->Temporal->Fire(victims[t]);
            } else if (pick < 7) {
                input << "letgo " << f << "\n";
                if (guns[f]->Temporal->Target != nullptr) guns[f]->Temporal->LetGo();
            } else {
                input << "step\n";
                // Within a frame the targets go in order, and only the head of each is stepped,
                // looked up at that moment because the previous commands may have changed it.
                for (int v = 0; v < targets; v++) {
                    if (!gone[v] && victims[v]->TemporalTargetOf != nullptr)
                        victims[v]->TemporalTargetOf->AI();
                }
            }
            std::string line;
            for (int v = 0; v < targets; v++) {
                // An erased target is noted the first time it is seen dead. It still exists until
                // the end of the seed, but nothing more is fired at it or stepped on it.
                if (!gone[v] && Erased(victims[v])) gone[v] = true;
                if (v > 0) line += " ";
                if (gone[v]) {
                    line += "x";
                } else if (TemporalClass* h = victims[v]->TemporalTargetOf) {
                    // The state after a step is one line: for each target a dash, an x once
                    // erased, or the head's index and the warp left. A part such as 3:120 means
                    // that gun 3 leads with 120 to go.
                    long const which = std::find(guns.begin(), guns.end(), h->Firer) - guns.begin();
                    line += std::to_string(which) + ":" + std::to_string(h->WarpRemaining);
                } else {
                    line += "-";
                }
            }
            line += " ";
            for (int g = 0; g < firers; g++) {
                TechnoClass* on = guns[g]->Temporal->Target;
                // Then follows one character for each gun, a or b for the target it is on. A gun
                // without a target finds nothing and gets the dash, so the index that the search
                // returns for it is not used.
                int const which = int(std::find(victims.begin(), victims.end(), on) - victims.begin());
                line += on == nullptr ? '-' : char('a' + which);
            }
            engine.push_back(line);
        }
        for (UnitClass* gun : guns) {
            // The guns let go without a handover, so that no link still names a target when the
            // targets are deleted below.
            if (gun->Temporal->Target != nullptr) gun->Temporal->JustLetGo();
        }
        // This frees the erased targets. The loop after it deletes only those that are not marked
        // gone, so no target is deleted twice.
        Process_Deferred_Deletion();
        for (int v = 0; v < targets; v++) {
            if (!gone[v]) delete victims[v];
        }
    }
    Expect_Same(engine, Run_Model("temporal", input.str()));
}

#if TV2_EDITION_QM
TEST_F(EraseWorld, CaptureNodesAndOverloadMatchTheModelOverSeededSequences) {
    Rule->C4Warhead = new WarheadTypeClass("ERC4");
    // A run has 60 steps and a damage of at most 2 in each, so a strength of a million cannot run
    // out and end a sequence early.
    UnitTypeClass* master_type = Type("ERMASTER", 1000000, 0);
    int const units = 8;
    std::ostringstream input;
    std::vector<std::string> engine;
    for (unsigned seed = 1; seed <= 500; seed++) {
        // The seed is multiplied so that these runs do not use the same numbers as the chain runs,
        // which start from the same 1 to 500.
        Lcg rng{seed * 7919u};
        int const maximum = 1 + rng.Next(4);
        bool const infinite = rng.Next(2) == 1;
        // Makes a list of 0 to 3 entries. An ascending one grows by at least 1 each time, as
        // thresholds must: with a spread of 3, the draws 0, 2, 1 give 1, 4, 6. Otherwise the
        // entries are free, from 0 to spread - 1.
        auto list = [&](int first, int spread, bool ascending) {
            TypeList<int> made;
            int const n = rng.Next(4);
            int value = first;
            for (int i = 0; i < n; i++) {
                value = ascending ? value + 1 + rng.Next(spread) : rng.Next(spread);
                made.Add(value);
            }
            return made;
        };
        // The three lists are drawn apart and may differ in length or be empty, so the runs also
        // cover a level for which there is no damage or delay.
        Rule->OverloadCount = list(0, 3, true);
        Rule->OverloadDamage = list(0, 3, false);
        Rule->OverloadFrames = list(0, 4, false);
        auto text = [](TypeList<int> const& l) {
            std::string s;
            for (int i = 0; i < l.Count(); i++) s += " " + std::to_string(l[i]);
            return s;
        };
        std::ostringstream head;
        head << "seq " << maximum << " " << (infinite ? 1 : 0) << " " << units << " |"
             << text(Rule->OverloadCount) << " |" << text(Rule->OverloadDamage) << " |"
             << text(Rule->OverloadFrames);
        input << head.str() << "\n";
        engine.push_back(head.str());
        UnitClass* master = Unit(master_type, Own, 5, 5);
        master->CaptureManager = new CaptureManagerClass(master, maximum, infinite);
        CaptureManagerClass* manager = master->CaptureManager;
        std::vector<UnitClass*> pool;
        std::vector<bool> gone(units, false);
        for (int u = 0; u < units; u++) pool.push_back(Unit(Victim, Enemy, 6 + u, 6));
        for (int step = 0; step < 60; step++) {
            // Both numbers are drawn in each step whatever is done with them. Picks 0 to 3
            // capture, 4 frees, 5 removes a unit and 6 to 9 run the overload step.
            int const pick = rng.Next(10);
            int const u = rng.Next(units);
            if (pick < 4) {
                input << "cap " << u << "\n";
                if (!gone[u]) manager->CaptureUnit(pool[u]);
            } else if (pick < 5) {
                input << "free " << u << "\n";
                if (!gone[u]) manager->FreeUnit(pool[u]);
            } else if (pick < 6) {
                input << "gone " << u << "\n";
                if (!gone[u]) {
                    manager->Detach_Target(pool[u]);
                    // The detach clears the manager's side only for this purpose; the unit's own
                    // pointer is cleared by hand, so that it no longer names a controller while it
                    // waits to be deleted at the end of the seed.
                    pool[u]->MindControlledBy = nullptr;
                    gone[u] = true;
                }
            } else {
                input << "tick\n";
                manager->HandleOverload();
            }
            std::string line;
            // The nodes are written in their order, since the order in which units are held is
            // compared too. A line such as 2,5|10 0 1 0 1 reads: units 2 and 5 held, 10 flash
            // frames, no delay, the sound played, not overloading, no more captures possible.
            for (int i = 0; i < manager->ControlNodes.Count(); i++) {
                if (i > 0) line += ",";
                line += std::to_string(std::find(pool.begin(), pool.end(), manager->ControlNodes[i]->Unit) -
                                       pool.begin());
            }
            bool flashing = false;
            bool const over = manager->IsOverloading(flashing);
            line += "|" + std::to_string(manager->OverloadFlashFrames) + " " +
                    std::to_string(manager->OverloadDamageDelay) + " " +
                    std::to_string(int(manager->OverloadDeathSoundPlayed)) + " " + std::to_string(int(over)) +
                    " " + std::to_string(int(manager->CannotControlAnyMore()));
            engine.push_back(line);
        }
        // The captives are freed while their controller still exists. The controller is deleted
        // next, and the pool after it.
        manager->FreeAll();
        delete master;
        for (UnitClass* unit : pool) delete unit;
        while (Anims.Count() > 0) delete Anims[0];
        Process_Deferred_Deletion();
    }
    Expect_Same(engine, Run_Model("capture", input.str()));
}
#endif

// ---- Links drawn after a load ----

// The composite surface, counting the link's segments and end squares.
struct LinkSurface : DSurface {
    LinkSurface() : DSurface(64, 64, 1) {}
    // Nothing is drawn. The call is counted and reported as done, so the case can tell how many
    // links were rendered without looking at pixels.
    bool Draw_Line(Point2D const&, Point2D const&, int) override {
        ++Segments;
        return true;
    }
    bool Fill_Rect(TRect<int> const&, int) override {
        ++Squares;
        return true;
    }
    int Segments = 0;
    int Squares = 0;
};

// A view over the cells of the cases: cell (5, 5) shows about 100 pixels down its middle.
struct LinkView : EraseWorld {
    void SetUp() override {
        EraseWorld::SetUp();
        // The drawing globals are saved before they are replaced, and the fake DirectDraw object
        // is in place before the surface is made. TearDown gives the globals back, so a later test
        // does not draw to a surface that has gone.
        saved_format = DSurface::PixelFormat;
        DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
        saved_dd = DirectDrawObject;
        DirectDrawObject = &dd;
        saved_composite = CompositeSurface;
        saved_view = TacticalMap;
        saved_rect = TacticalRect;
        surface = std::make_unique<LinkSurface>();
        CompositeSurface = surface.get();
        TacticalRect = TRect<int>(0, 0, 320, 240);
        view.TacticalPos = Point2D{-160, 60};
        TacticalMap = &view;
        Master = Type("ERLINKER", 1000, 0);
    }
    void TearDown() override {
        TacticalRect = saved_rect;
        TacticalMap = saved_view;
        // The surface is let go of only after the global stops pointing at it, and while the fake
        // DirectDraw object is still installed. The objects of the scenario are taken down last.
        CompositeSurface = saved_composite;
        surface.reset();
        DirectDrawObject = saved_dd;
        DSurface::Set_Pixel_Format(saved_format);
        EraseWorld::TearDown();
    }
    // One render's links: the segments and end squares drawn.
    std::pair<int, int> Drawn() {
        // The counters are set to zero first, so the pair describes this one render and not those
        // before it.
        surface->Segments = surface->Squares = 0;
        view.Draw_Capture_Links();
        return {surface->Segments, surface->Squares};
    }

    static InfantryTypeClass* BombSoldier() {
        InfantryTypeClass* type = InfantryTypeClass::Find_Or_Make("ERIVAN");
        type->Strength = 50;
        return type;
    }

    gfxtest::FakeDirectDraw dd;
    Tactical view;
    std::unique_ptr<LinkSurface> surface;
    DSurfacePixelFormat saved_format{};
    IDirectDraw* saved_dd = nullptr;
    DSurface* saved_composite = nullptr;
    Tactical* saved_view = nullptr;
    TRect<int> saved_rect{};
    UnitTypeClass* Master = nullptr;
};

// A controller holding a unit, its manager saved and read back as a game load reads it, then the
// game's own post-load steps, with a bomb on another unit and the controller's temporal link: the
// link, 32 arc segments and two end squares, is drawn before and after the load; a loaded link
// waits for a selection (its fresh-link frames are not saved); the bomb and the temporal link come
// back on the same objects.
TEST_F(LinkView, TheLinksComeBackWithALoadAndAreDrawnOnSelection) {
#if TV2_EDITION_QM
    // The expansion draws a controller's links for the controller and again for the unit it holds.
    std::pair<int, int> const one_link{2 * 32, 2 * 2}, none{0, 0};
#else
    std::pair<int, int> const one_link{32, 2}, none{0, 0};
#endif
    Rule->MindControlAttackLineFrames = 15;
    Frame = 100;
    UnitClass* master = Unit(Master, Own, 5, 5);
    UnitClass* unit = Unit(Victim, Enemy, 7, 6);
    UnitClass* target = Unit(Victim, Enemy, 9, 5);
    for (UnitClass* one : {master, unit, target}) one->IsInLimbo = false;
#if TV2_EDITION_QM
    master->CaptureManager = new CaptureManagerClass(master, 3, false);
    ASSERT_TRUE(master->CaptureManager->CaptureUnit(unit));
    // A fresh link shows for its frames without a selection.
    EXPECT_EQ(Drawn(), one_link);
    // Captured at frame 100 and fresh for 15 frames, the link is gone at 115 as long as nothing is
    // selected.
    Frame = 115;
    EXPECT_EQ(Drawn(), none);
#else
    master->CaptureManager = new CaptureManagerClass(master);
    ASSERT_TRUE(master->CaptureManager->Capture(unit));
    // The base edition draws the selected controller's link only.
    EXPECT_EQ(Drawn(), none);
    master->IsSelected = true;
    EXPECT_EQ(Drawn(), one_link);
    master->IsSelected = false;
#endif
    Bomb_List().Plant(new InfantryClass(BombSoldier(), Own), target);
    ASSERT_NE(target->AttachedBomb, nullptr);
    // The temporal link is not written to the stream. It is there so that the checks made after a
    // load run over a live one, which must keep its firer.
    master->Temporal = new TemporalClass(master);

    // Saved and read back over the same objects, the swizzle tables filled as a load fills them.
    tv2test::MemoryStream stream;
    // The manager is written first and the bomb list second, and they are read back in the same
    // order from the one stream.
    ASSERT_EQ(master->CaptureManager->Save(&stream, FALSE), S_OK);
    ASSERT_EQ(Bomb_List().Save(&stream), S_OK);
    stream.rewind();
    // The list is emptied before a game is read; its bombs come back with the game's objects.
    Bomb_List().Bombs.Clear();
    Bomb_List().Detectors.Clear();
    ASSERT_EQ(master->CaptureManager->Load(&stream), S_OK);
    ASSERT_EQ(Bomb_List().Load(&stream), S_OK);
    BombClass* const bomb = target->AttachedBomb;
    for (void* thing : {static_cast<void*>(master), static_cast<void*>(unit), static_cast<void*>(target),
                        static_cast<void*>(Own), static_cast<void*>(Enemy), static_cast<void*>(bomb)})
        Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<uintptr_t>(thing)), thing);
    Swizzler.Process_Tables();
    // The game's own steps after a load.
    testing::internal::CaptureStderr();
    // The messages of this step are captured and thrown away, so that they do not clutter the
    // output of the test.
    Post_Load_Game();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(master->CaptureManager->Owner, master);
#if TV2_EDITION_QM
    ASSERT_EQ(master->CaptureManager->GetControlledCount(), 1);
    EXPECT_EQ(master->CaptureManager->ControlNodes[0]->Unit, unit);
    EXPECT_EQ(master->CaptureManager->GetOriginalOwner(unit), Enemy);
    EXPECT_EQ(Drawn(), none) << "no fresh-link frames after a load";
    // After the load the link needs a selection, and in this edition selecting the held unit will
    // do, just as in the capture cases above.
    unit->IsSelected = true;
    EXPECT_EQ(Drawn(), one_link) << "the held unit selected";
    unit->IsSelected = false;
#else
    EXPECT_EQ(master->CaptureManager->ControlledUnit, unit);
    EXPECT_EQ(master->CaptureManager->OriginalOwner, Enemy);
    EXPECT_EQ(Drawn(), none);
#endif
    master->IsSelected = true;
    EXPECT_EQ(Drawn(), one_link) << "the controller selected";
    // Another house's controller shows nothing in the base edition; the expansion draws any.
    // In a campaign the other house is then the computer's.
    PlayerPtr = Enemy;
    // Both flags are changed together, the player and the kind of the controller's house, and both
    // are put back below, before the remaining checks.
    Own->IsHuman = false;
#if TV2_EDITION_QM
    EXPECT_EQ(Drawn(), one_link);
#else
    EXPECT_EQ(Drawn(), none);
#endif
    Own->IsHuman = true;
    PlayerPtr = Own;
    master->IsSelected = false;
    ASSERT_EQ(Bomb_List().Bombs.Count(), 1);
    EXPECT_EQ(Bomb_List().Bombs[0]->Target, target);
    EXPECT_EQ(target->AttachedBomb, Bomb_List().Bombs[0]);
    EXPECT_EQ(master->Temporal->Firer, master);
    // The tables are emptied so that the addresses registered here do not reach another test. The
    // captive is then freed while both of its houses exist.
    Swizzler.Reset();
    master->CaptureManager->FreeAll();
}

// ---- Warhead effects of a detonation ----

TV2_TAG_SPRING_RECORDER()

// A vehicle that keeps the pushes it is given.
struct RockedUnit : UnitClass {
    using UnitClass::UnitClass;
    // The push is only recorded and not passed on to the base class, so the vehicle stays put and
    // repeated hits start from the same place.
    void Rock(Coord const& from, float amount, bool full) override { Pushes.push_back({from, amount, full}); }
    struct Push {
        Coord From;
        float Amount;
        bool Full;
    };
    std::vector<Push> Pushes;
};

struct Detonations : EraseWorld {
    void SetUp() override {
        EraseWorld::SetUp();
        // Shots are created through a registered class factory, so it is registered before any
        // case makes one. The cookie is what TearDown needs to revoke it.
        ASSERT_EQ(Register_Class_Factory<BulletClass>(CLSID_BulletClass, &BulletCookie), S_OK);
        Shell = BulletTypeClass::Find_Or_Make("ERDETP");
        TagSprings.Clear();
    }
    void TearDown() override {
        while (Bullets.Count() > 0) delete Bullets[Bullets.Count() - 1];
        // The bullets are already gone at this point, so the factory has none left alive. The
        // recorded springs and the tags made for them follow before the base teardown.
        CoRevokeClassObject(BulletCookie);
        TagSprings.Clear();
        tag_springs::Delete_Made();
        EraseWorld::TearDown();
    }
    // A shot of the warhead from the firer at the target, detonated where the target is.
    void Hit(WarheadTypeClass* warhead, TechnoClass* firer, TechnoClass* target, int damage = 100) {
        // The shot does not fly. It is made with its target and firer and set off at once at the
        // target's centre, so a case sees the warhead's effects and nothing of the flight.
        BulletClass* shot = Shell->Create_Bullet(target, firer, damage, warhead, 40, false);
        ASSERT_NE(shot, nullptr);
        shot->Detonate(target->Center_Coord());
    }
    DWORD BulletCookie = 0;
    BulletTypeClass* Shell = nullptr;
};

// A mind-control hit springs the target's tag with events 6 and 44 before the capture, and the
// capture plays the rules' sound at the target when a player's house is in it.
TEST_F(Detonations, AMindControlHitSpringsTheTagAndPlaysTheSoundOnCapture) {
    WarheadTypeClass* mind = WarheadTypeClass::Find_Or_Make("ERDETMIND");
    mind->MindControl = true;
    Rule->KaldorMindControlSound = 9;
    UnitClass* master = Unit(Type("ERDETMASTER", 1000, 0), Own, 5, 5);
#if TV2_EDITION_QM
    master->CaptureManager = new CaptureManagerClass(master, 3, false);
#else
    master->CaptureManager = new CaptureManagerClass(master);
#endif
    UnitClass* victim = Unit(Victim, Enemy, 8, 8);
    // A real tag whose triggers wait for the two events.
    TagClass* tag = tag_springs::Make("ERDETTAG", {6, 44});
    victim->AttachedTag = tag;
    Hit(mind, master, victim);
    // The change of owner springs events of its own afterwards.
    ASSERT_GE(TagSprings.Count(), 2);
    EXPECT_EQ(TagSprings[0].Event, 6);
    EXPECT_EQ(TagSprings[1].Event, 44);
    EXPECT_EQ(TagSprings[0].Object, victim);
    // The event is sprung on the object and not on a place, so no cell goes with it.
    EXPECT_EQ(TagSprings[0].Where, CELL_NONE);
    EXPECT_EQ(victim->House, Own) << "captured";
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(tv2test::HeardSounds[0], (tv2test::Place_Play(9, victim->Center_Coord())));
    // No sound when neither house is the player's.
    tv2test::HeardSounds.Clear();
    Own->IsHuman = false;
    Enemy->IsHuman = false;
    // The player is taken away as well as both human flags, so neither side of the second capture
    // counts as a player's.
    PlayerPtr = nullptr;
    UnitClass* second = Unit(Victim, Enemy, 9, 8);
    Hit(mind, master, second);
    EXPECT_EQ(tv2test::HeardSounds.Count(), 0);
    // The victim lets go of the tag before the tag is deleted, as the victim itself lives until
    // TearDown.
    victim->AttachedTag = nullptr;
    delete tag;
    master->CaptureManager->FreeAll();
}

#if TV2_EDITION_QM
// The eraser's hit leaves a foot target off the ground alone and takes a tank bunker in place of
// the vehicle sitting in it, making the bunker the firer's target.
TEST_F(Detonations, AnEraserLeavesAFlyingTargetAloneAndErasesTheBunkerOfABunkeredVehicle) {
    WarheadTypeClass* warp = WarheadTypeClass::Find_Or_Make("ERDETWARP");
    warp->Temporal = true;
    UnitClass* firer = Gunner(10, Own, 5, 5);
    struct Flyer : UnitClass {
        using UnitClass::UnitClass;
        // The layer is all the hit needs to see, so this override stands in for a vehicle that is
        // really in the air.
        LayerType In_Which_Layer() const override { return LAYER_AIR; }
    };
    Flyer* flyer = new Flyer(Victim, Enemy);
    flyer->Location = Centre(8, 8);
    Hit(warp, firer, flyer);
    // The refusal leaves no mark on either side. The firer must be free here, or the next part
    // would start with a target already held.
    EXPECT_EQ(flyer->TemporalTargetOf, nullptr);
    EXPECT_EQ(firer->Temporal->Target, nullptr);

    BuildingTypeClass* bunker_type = BuildingTypeClass::Find_Or_Make("ERDETBUNKER");
    bunker_type->Strength = 500;
    BuildingClass* bunker = new BuildingClass(bunker_type, Enemy);
    bunker->Location = Centre(9, 9);
    UnitClass* sitter = Unit(Victim, Enemy, 9, 9);
    // The vehicle and the bunker name each other, as they do when a vehicle sits in one. The hit
    // is aimed at the vehicle and follows this link.
    sitter->BunkerLink = bunker;
    bunker->BunkerLink = sitter;
    Hit(warp, firer, sitter);
    EXPECT_EQ(firer->Temporal->Target, bunker);
    // Besides the temporal link, the firer's own Target is moved to the bunker. If it still named
    // the vehicle, the two would disagree about what is being erased.
    EXPECT_EQ(firer->Target, bunker);
    EXPECT_EQ(sitter->TemporalTargetOf, nullptr);
    firer->Temporal->LetGo();
    // Both ends of the link are cleared before the bunker is deleted, so the vehicle is not left
    // naming a building that has gone.
    sitter->BunkerLink = nullptr;
    bunker->BunkerLink = nullptr;
    delete bunker;
}

// The lifting warhead imposes its locomotor on a ground vehicle lighter than the shot, and not on
// one leaving its war factory, one too heavy, or a soldier.
TEST_F(Detonations, ALocomotorHitLiftsALightVehicleButNotOneInItsFactory) {
    DWORD drive = 0, ship = 0;
    // The hit gives its target a new locomotor by class identifier, so the drive locomotor must be
    // registered for the length of this case.
    ASSERT_TRUE(SUCCEEDED(Register_Track_Locomotors(&drive, &ship)));
    WarheadTypeClass* lift = WarheadTypeClass::Find_Or_Make("ERDETLIFT");
    lift->IsLocomotor = true;
    lift->Locomotor = LocomotionClass::CLSIDs::Drive;
    UnitClass* lifter = Unit(Type("ERDETLIFTER", 100, 0), Own, 5, 5);
    UnitTypeClass* light_type = Type("ERDETLIGHT", 100, 0);
    // The vehicle's size is weighed against the shot's damage. With 20 in each shot here, a size
    // of 3 can be lifted and a size of 50 cannot.
    light_type->Size = 3.0;
    UnitClass* heavy = Unit(Type("ERDETHEAVY", 100, 0), Enemy, 12, 8);
    heavy->Class->Size = 50.0;
    Hit(lift, lifter, heavy, 20);
    EXPECT_EQ(lifter->LocomotorTarget, nullptr) << "too heavy for the shot";

    // In radio contact with the war factory it stands in: exempt.
    BuildingTypeClass* weap = BuildingTypeClass::Find_Or_Make("ERDETWEAP");
    weap->Strength = 500;
    weap->WeaponsFactory = true;
    BuildingClass* factory = new BuildingClass(weap, Enemy);
    factory->Location = Centre(20, 25);
    UnitClass* fresh = Unit(light_type, Enemy, 20, 25);
    CellClass& cell = Map[Cell(20, 25)];
    factory->NextObject = cell.OccupierPtr;
    cell.OccupierPtr = factory;
    // The vehicle is light enough, so only its contact with the factory in whose cell it stands
    // can be the reason for leaving it alone.
    fresh->Links[0] = factory;
    Hit(lift, lifter, fresh, 20);
    EXPECT_EQ(lifter->LocomotorTarget, nullptr) << "leaving its factory";
    cell.OccupierPtr = factory->NextObject;
    factory->NextObject = nullptr;
    fresh->Links[0] = nullptr;

    UnitClass* light = Unit(light_type, Enemy, 8, 8);
    Hit(lift, lifter, light, 20);
    // The two vehicles name each other while the lift lasts, one as target and one as source. The
    // same type was refused in the factory above, so the weight is not what made the difference.
    EXPECT_EQ(lifter->LocomotorTarget, light);
    EXPECT_EQ(light->LocomotorSource, lifter);
    // The lift is undone before the locomotor classes are revoked and while both vehicles are
    // there. A cookie of zero for the ship class means there is nothing to revoke.
    lifter->ReleaseLocomotor(false);
    delete factory;
    CoRevokeClassObject(drive);
    if (ship != 0) CoRevokeClassObject(ship);
}

// The direct rocker throws the vehicle away from the firer: the push point lies 10 leptons from it
// towards the firer, the force is the damage times the rules' coefficient over 100, at most 4,
// and the two are tied as pusher and pushed.
TEST_F(Detonations, ADirectRockerPushesTheVehicleAwayAndTiesTheTwo) {
    WarheadTypeClass* rocker = WarheadTypeClass::Find_Or_Make("ERDETROCK");
    rocker->DirectRocker = true;
    Rule->DirectRockingCoefficient = 2.0f;
    UnitClass* firer = Unit(Type("ERDETPUSHER", 100, 0), Own, 5, 8);
    RockedUnit* pushed = new RockedUnit(Victim, Enemy);
    pushed->Location = Centre(8, 8);
    // A damage of 50 with a coefficient of 2 gives 50 * 2 / 100 = 1. The hit of 1000 further down
    // would give 20 and is held at 4.
    Hit(rocker, firer, pushed, 50);
    ASSERT_EQ(pushed->Pushes.size(), 1u);
    // The firer lies due west: the push point is 10 leptons west of the vehicle.
    EXPECT_EQ(pushed->Pushes[0].From, Coord(pushed->Location.X - 10, pushed->Location.Y, 0));
    EXPECT_FLOAT_EQ(pushed->Pushes[0].Amount, 1.0f);
    EXPECT_TRUE(pushed->Pushes[0].Full);
    EXPECT_EQ(pushed->DirectRockerLink, firer);
    EXPECT_EQ(firer->DirectRockerLink, pushed);
    Hit(rocker, firer, pushed, 1000);
    ASSERT_EQ(pushed->Pushes.size(), 2u);
    EXPECT_FLOAT_EQ(pushed->Pushes[1].Amount, 4.0f) << "at most 4";
    // An iron-curtained vehicle is not pushed.
    pushed->IronCurtainTimer = 100;
    if (pushed->IsIronCurtained()) {
        Hit(rocker, firer, pushed, 50);
        EXPECT_EQ(pushed->Pushes.size(), 2u);
    }
    // Each names the other, so both ends are cleared before TearDown deletes them one after the
    // other.
    pushed->DirectRockerLink = nullptr;
    firer->DirectRockerLink = nullptr;
}
#endif

} // namespace erase_capture_test
