// The techno on the radio: tether and hold echoes, repair and rearm steps, entering an object
// once close, the nearby cell, pip counts and the magnetic lift.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "combat/weapon.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "map/cell.h"
#include "objects/mission.h"
#include "objects/target.h"
#include "rules/rules.h"
#include "tests/engine/techno/battlefield.h"
#include "tests/fixtures/memory_stream.h"
#include "locomotion/jumpjet.h"
#include "save/register.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace techno_radio_test {

// Messages and most answers are plain ints in these cases. The other answers compared here are
// bare numbers: 0 from the radio layer, 20 for already there, 32 for cannot pay and 33 for fully
// repaired.
int const ROGER = 1;
int const NO = 10;

// A vehicle type whose repair cost and step the case sets.
class RepairedType : public UnitTypeClass {
public:
    using UnitTypeClass::UnitTypeClass;
    // Both overrides read the public fields at call time, so a case can change cost and step while
    // a vehicle of this type already stands on the map.
    int Repair_Cost() const override { return Cost; }
    int Repair_Step() const override { return Step; }
    int Cost = 0;
    int Step = 0;
};

// A vehicle that answers with the techno layer alone, hears every message and may refuse entry.
class Talker : public UnitClass {
public:
    using UnitClass::UnitClass;
    // The message is recorded before it is answered, so echoes sent while answering appear in
    // Heard in the order they arrive. Message 15 ends here. The rest goes straight to TechnoClass,
    // skipping whatever UnitClass and FootClass would do with it. A case that calls a base version
    // by its qualified name bypasses this override, so that first message is not in Heard and the
    // echoes are.
    int Receive_Message(ObjectClass* from, int message, long& parameter) override {
        Heard.push_back(message);
        if (message == 15) return RefusesEntry ? NO : ROGER;
        return TechnoClass::Receive_Message(from, message, parameter);
    }
    std::vector<int> Heard;
    bool RefusesEntry = false;
};

// Kind and Tank both run on tracks, so a case that changes the track costs or Tank's speed type
// affects every vehicle made from them. A case that alters a type must allow for objects already
// using it.
struct TechnoRadio : Battlefield {
    void SetUp() override {
        Battlefield::SetUp();
        Kind = new RepairedType("TREPAIR");
        Kind->Strength = 300;
        Kind->SpeedType = SPEED_TRACK;
        Tank->SpeedType = SPEED_TRACK;
    }
    // The cases count cells from the middle of the map's diamond of valid cells.
    static constexpr int O = 40;
    // Hides the base version and shifts both axes by O, so Centre(2, 2) is the centre of map cell
    // (42, 42). Code that builds a Cell directly has to add O itself.
    static Coord Centre(int x, int y, int z = 0) { return Battlefield::Centre(x + O, y + O, z); }
    // A null type means Tank and a null house means Own. A failed placement is reported as a test
    // failure, but the talker is still returned.
    Talker* Talk_At(int x, int y, UnitTypeClass* type = nullptr, HouseClass* house = nullptr) {
        Talker* talker = new Talker(type != nullptr ? type : Tank, house != nullptr ? house : Own);
        EXPECT_TRUE(talker->Unlimbo(Centre(x, y), DirType{0, 0}));
        return talker;
    }
    RepairedType* Kind = nullptr;
};

// Message 28 asks for one repair step. The table fixes the order of the decisions: full health is
// refused before money is touched, too little money leaves health alone, and a step that reaches
// the type's 300 answers 33 instead of ROGER.
TEST_F(TechnoRadio, ARepairStepHealsPaysAndAnswersByTheTable) {
    struct Case {
        char const* what;
        // Strength 295 with step 10 would give 305, so it stops at 300 and answers 33, and the
        // full cost of 5 is still taken: 100 becomes 95. With step 0 the vehicle still gains 1,
        // from 100 to 101, for the same 5.
        int health, step, cost, money;
        int answer, health_after, money_after;
    } const cases[] = {
        {"full health costs nothing", 300, 10, 5, 100, NO, 300, 100},
        {"a step of 0 heals 1", 100, 0, 5, 100, ROGER, 101, 95},
        {"a cost of 0 spends nothing", 100, 10, 0, 0, ROGER, 110, 0},
        {"exactly the cost pays", 100, 10, 5, 5, ROGER, 110, 0},
        {"one short cannot pay", 100, 10, 5, 4, 32, 100, 4},
        {"passing the strength stops at it", 295, 10, 5, 100, 33, 300, 95},
        {"reaching the strength exactly", 290, 10, 5, 100, 33, 300, 95},
    };
    // Every row places a fresh vehicle on the same cell, so the delete at the end of the row is
    // what frees the cell for the next one.
    for (Case const& c : cases) {
        Talker* unit = Talk_At(2, 2, Kind);
        Kind->Step = c.step;
        Kind->Cost = c.cost;
        unit->Strength = c.health;
        // The predicted strength starts equal to the real one, so the later check shows that a
        // repair moves both by the same amount and a refusal moves neither.
        unit->PredictedStrength = c.health;
        Own->Balance = c.money;
        long parameter = 0;
        // The qualified call tests the techno layer directly, and the null sender shows that a
        // repair step needs no radio partner.
        EXPECT_EQ(unit->TechnoClass::Receive_Message(nullptr, 28, parameter), c.answer) << c.what;
        EXPECT_EQ(unit->Strength, c.health_after) << c.what;
        EXPECT_EQ(unit->PredictedStrength, c.health_after) << c.what;
        EXPECT_EQ(Own->Balance, c.money_after) << c.what;
        delete unit;
    }
}

// Message 31 adds one round. Full means equal to the type's count, which also covers -1 against
// -1: that is refused and stays -1 instead of rising to 0.
TEST_F(TechnoRadio, ARoundOfAmmunitionIsRefusedWhenFull) {
    struct Case {
        int ammo, type_ammo, answer, after;
    } const cases[] = {{5, 5, NO, 5}, {-1, -1, NO, -1}, {3, 5, ROGER, 4}, {0, 5, ROGER, 1}};
    for (Case const& c : cases) {
        Talker* unit = Talk_At(2, 2);
        // The type's count is set after the vehicle exists and the vehicle's own count is then
        // written directly, so the row does not depend on what construction loaded.
        Tank->Ammo = c.type_ammo;
        unit->Ammo = c.ammo;
        long parameter = 0;
        EXPECT_EQ(unit->TechnoClass::Receive_Message(nullptr, 31, parameter), c.answer) << c.ammo;
        EXPECT_EQ(unit->Ammo, c.after) << c.ammo;
        delete unit;
    }
}

// No RADIO_HELLO is sent first, so tying and holding work between objects that are not in radio
// contact. Messages 24 and 25 set and clear the tether, 26 and 27 the hold, and a message that
// would change nothing gets 0.
TEST_F(TechnoRadio, TetherAndHoldEchoOnceSoBothPartnersAgree) {
    Talker* a = Talk_At(2, 2);
    Talker* b = Talk_At(4, 2);
    // One 24 ties both; the echo's echo finds the first already tied.
    EXPECT_EQ(a->Transmit_Message(RadioMessageType(24), b), ROGER);
    EXPECT_TRUE(a->IsTethered);
    EXPECT_TRUE(b->IsTethered);
    // b hears a's 24, ties itself and sends 24 back. a ties itself and echoes again, and b,
    // already tied, lets the exchange end. That makes two messages at b and one at a; without the
    // already-tied test the echoes would go on for ever.
    EXPECT_EQ(b->Heard, (std::vector<int>{24, 24}));
    EXPECT_EQ(a->Heard, (std::vector<int>{24}));
    // A second 24 to a tied object takes the radio layer's answer.
    EXPECT_EQ(a->Transmit_Message(RadioMessageType(24), b), 0);
    // Untying echoes the same way, so one 25 from either side clears both flags. A second one
    // finds nothing tied and gets 0.
    EXPECT_EQ(a->Transmit_Message(RadioMessageType(25), b), ROGER);
    EXPECT_FALSE(a->IsTethered);
    EXPECT_FALSE(b->IsTethered);
    EXPECT_EQ(a->Transmit_Message(RadioMessageType(25), b), 0);

    // The hold has its own flag and follows the same echo pattern, although the tether was cleared
    // just before. Being held does not depend on being tied.
    EXPECT_EQ(a->Transmit_Message(RadioMessageType(26), b), ROGER);
    EXPECT_TRUE(a->IsHeldByLink);
    EXPECT_TRUE(b->IsHeldByLink);
    EXPECT_EQ(a->Transmit_Message(RadioMessageType(26), b), 0);
    EXPECT_EQ(a->Transmit_Message(RadioMessageType(27), b), ROGER);
    EXPECT_FALSE(a->IsHeldByLink);
    EXPECT_FALSE(b->IsHeldByLink);

    // Standing by ties through the receiver's 24.
    for (int message : {7, 9, 22}) {
        EXPECT_EQ(a->Transmit_Message(RadioMessageType(message), b), ROGER) << message;
        EXPECT_TRUE(a->IsTethered) << message;
        EXPECT_TRUE(b->IsTethered) << message;
        // Untying at the end of each pass matters: a tether left over from message 7 would make
        // the checks for 9 and 22 pass without those messages doing anything.
        a->Transmit_Message(RadioMessageType(25), b);
    }
}

// With the flag set, the aircraft answers 0 and sends no echo, so the pad stays untied too. The
// same aircraft accepts once the flag is cleared, which shows that the type is consulted when the
// message arrives and not when the aircraft is made.
TEST_F(TechnoRadio, AnAirportBoundAircraftIsNeverTied) {
    AircraftTypeClass* kind = new AircraftTypeClass("TPLANE");
    kind->AirportBound = true;
    AircraftClass* plane = new AircraftClass(kind, Own);
    Talker* pad = Talk_At(2, 2);
    long parameter = 0;
    EXPECT_EQ(plane->TechnoClass::Receive_Message(pad, 24, parameter), 0);
    EXPECT_FALSE(plane->IsTethered);
    EXPECT_FALSE(pad->IsTethered);
    kind->AirportBound = false;
    EXPECT_EQ(plane->TechnoClass::Receive_Message(pad, 24, parameter), ROGER);
    EXPECT_TRUE(plane->IsTethered);
    EXPECT_TRUE(pad->IsTethered);
    delete plane;
}

TEST_F(TechnoRadio, UntyingUntethersFirstThenEndsTheContact) {
    Talker* a = Talk_At(2, 2);
    Talker* b = Talk_At(4, 2);
    // Contact and tether are separate states, and both are needed here so that message 8 has two
    // things to undo.
    ASSERT_EQ(a->Transmit_Message(RADIO_HELLO, b), RADIO_ROGER);
    a->Transmit_Message(RadioMessageType(24), b);
    ASSERT_TRUE(a->IsTethered && b->IsTethered);
    // Clearing the record leaves just what a hears as a result of message 8, so its first and last
    // entries show the order of the teardown.
    a->Heard.clear();
    long parameter = 0;
    EXPECT_EQ(b->TechnoClass::Receive_Message(a, 8, parameter), ROGER);
    EXPECT_FALSE(a->IsTethered);
    EXPECT_FALSE(b->IsTethered);
    EXPECT_FALSE(a->ContainsLink(b));
    EXPECT_FALSE(b->ContainsLink(a));
    // This must be an ASSERT, because front and back on an empty vector are undefined. The bound
    // is a minimum, so further messages between the 25 and the 3 are allowed.
    ASSERT_GE(a->Heard.size(), 2u);
    EXPECT_EQ(a->Heard.front(), 25);
    EXPECT_EQ(a->Heard.back(), 3);

    // Ending a contact between tied partners unties them as well.
    ASSERT_EQ(a->Transmit_Message(RADIO_HELLO, b), RADIO_ROGER);
    a->Transmit_Message(RadioMessageType(24), b);
    EXPECT_EQ(a->Transmit_Message(RADIO_SIGN_OFF, b), ROGER);
    EXPECT_FALSE(a->IsTethered);
    EXPECT_FALSE(b->IsTethered);
    EXPECT_FALSE(b->ContainsLink(a));
}

// The return value says whether the attempt was carried through, not whether entry was granted: a
// refusal still returns true. A target is kept for another try when no contact could be made, and
// dropped after an agreement, a refusal or the target's loss.
TEST_F(TechnoRadio, EnteringNearbyStartsTheEnterMissionOrGivesUpOnARefusal) {
    struct Case {
        char const* what;
        // The first three flags set up the row and the next three are expected results. With an
        // enemy target the call returns false, keeps the target and leaves no link; with a refusal
        // it returns true, drops the target and ends the contact it had made.
        bool refuses, enemy, gone;
        bool answer, target_kept, contact;
        MissionType queued_or_current;
    } const cases[] = {
        {"agreed", false, false, false, true, false, true, MISSION_ENTER},
        {"refused at 15", true, false, false, true, false, false, MISSION_NONE},
        {"no contact with an enemy", false, true, false, false, true, false, MISSION_NONE},
        {"the target is gone", false, false, true, false, false, false, MISSION_NONE},
    };
    for (Case const& c : cases) {
        Talker* unit = Talk_At(2, 2);
        Talker* target = Talk_At(3, 2, nullptr, c.enemy ? Enemy : Own);
        target->RefusesEntry = c.refuses;
        // The object still exists and is merely marked as not alive. The flag is put back before
        // the delete at the end of the row.
        if (c.gone) target->IsAlive = false;
        unit->Mission = MISSION_GUARD;
        unit->MissionQueue = MISSION_NONE;
        // An unrelated destination, map cell (45, 45), makes both outcomes visible: an agreement
        // replaces it with the target, and a refusal clears it.
        unit->Assign_Destination(&Map[Cell(short(5 + O), short(5 + O))], true);
        unit->EnterNearbyTarget = target;
        EXPECT_EQ(unit->Enter_Object_Nearby(), c.answer) << c.what;
        EXPECT_EQ(unit->EnterNearbyTarget == target, c.target_kept) << c.what;
        EXPECT_EQ(unit->ContainsLink(target), c.contact) << c.what;
        if (c.queued_or_current == MISSION_ENTER) {
            // The mission may have begun already or still be waiting in the queue, so either place
            // counts.
            EXPECT_TRUE(unit->Mission == MISSION_ENTER || unit->MissionQueue == MISSION_ENTER) << c.what;
            EXPECT_EQ(unit->Destination, target) << c.what;
        } else {
            EXPECT_NE(unit->Mission, MISSION_ENTER) << c.what;
            EXPECT_NE(unit->MissionQueue, MISSION_ENTER) << c.what;
        }
        if (c.refuses) {
            EXPECT_EQ(unit->Destination, nullptr) << c.what;
        }
        unit->EnterNearbyTarget = nullptr;
        target->IsAlive = true;
        delete unit;
        delete target;
    }
}

TEST_F(TechnoRadio, MovingNextToTheTargetNeedsAFreeCell) {
    Talker* unit = Talk_At(2, 2);
    Talker* target = Talk_At(8, 8);
    unit->EnterNearbyTarget = target;
    EXPECT_TRUE(unit->Move_To_Object_Nearby());
    ASSERT_NE(unit->Destination, nullptr);
    EXPECT_EQ(unit->MissionQueue, MISSION_MOVE);
    // A cell is 256 units wide and the division truncates. The centre of cell 48 lies at 48 * 256
    // + 128 = 12416, which divides back to 48.
    Cell const near = Cell(short(unit->Destination->Center_Coord().X / 256),
                           short(unit->Destination->Center_Coord().Y / 256));
    // The target stands in map cell (48, 48), so the chosen cell must lie between 45 and 51 on
    // both axes. The exact cell is left to the search.
    EXPECT_LE(std::abs(near.X - (8 + O)), 3);
    EXPECT_LE(std::abs(near.Y - (8 + O)), 3);
    EXPECT_EQ(unit->EnterNearbyTarget, target);

    // Where tracks go nowhere there is no cell, and the target stays for the next try.
    for (GroundType& ground : ::Ground) ground.Cost[SPEED_TRACK] = 0.0f;
    // The destination and queued move of the first, successful try are cleared, since otherwise
    // the checks after the failed try would be reading leftovers.
    unit->Assign_Destination(nullptr, true);
    unit->MissionQueue = MISSION_NONE;
    EXPECT_FALSE(unit->Move_To_Object_Nearby());
    EXPECT_EQ(unit->Destination, nullptr);
    EXPECT_NE(unit->MissionQueue, MISSION_MOVE);
    EXPECT_EQ(unit->EnterNearbyTarget, target);
    // A winged mover searches as a tracked one, though wings could go anywhere.
    Tank->SpeedType = SPEED_WINGED;
    // Just the track costs were zeroed, so CELL_NONE for a winged type can come about when the
    // search uses the track column in place of the mover's own.
    EXPECT_EQ(unit->Nearby_Location(target), CELL_NONE);
    Tank->SpeedType = SPEED_TRACK;
    tv2test::Clear_Land();

    // A lost target is treated differently from a missing cell: both return false, but here the
    // stored target is dropped as well, so there is no further try.
    target->IsAlive = false;
    EXPECT_FALSE(unit->Move_To_Object_Nearby());
    EXPECT_EQ(unit->EnterNearbyTarget, nullptr);
    target->IsAlive = true;
}

TEST_F(TechnoRadio, PipsCountWholeShareOfTheCapacityWithOneForAnyLoad) {
    // Columns a scale does not use are left at zero. The power row keeps 3 of 5 rounds on purpose,
    // so its 0 comes from the scale and not from an empty magazine. A load of 0.1 in a store of 20
    // still shows 1 pip, while a store of size 0 shows none even with 5 in it.
    struct Case {
        char const* what;
        PipScaleType scale;
        int ammo, type_ammo, passengers, capacity;
        float verdite;
        int storage;
        int pips;
    } const cases[] = {
        {"ammunition", PIP_AMMO, 3, 5, 0, 0, 0.0f, 0, 3},
        {"no ammunition", PIP_AMMO, 0, 5, 0, 0, 0.0f, 0, 0},
        {"no rounds at all", PIP_AMMO, 0, 0, 0, 0, 0.0f, 0, 0},
        {"passengers", PIP_PASSENGERS, 0, 0, 3, 5, 0.0f, 0, 3},
        {"power shows none", PIP_POWER, 3, 5, 0, 0, 0.0f, 0, 0},
#if TV2_EDITION_QM
        {"a tenth of a load", PIP_VERDITE, 0, 0, 0, 0, 0.1f, 20, 1},
        {"an empty store", PIP_VERDITE, 0, 0, 0, 0, 0.0f, 20, 0},
        {"half a store", PIP_VERDITE, 0, 0, 0, 0, 10.0f, 20, 3},
        {"a store of no size", PIP_VERDITE, 0, 0, 0, 0, 5.0f, 0, 0},
#endif
    };
    for (Case const& c : cases) {
        Talker* unit = Talk_At(2, 2);
        Tank->PipScale = c.scale;
        Tank->Ammo = c.type_ammo;
        Tank->Passengers = c.capacity;
        Tank->Storage = c.storage;
        unit->Ammo = c.ammo;
        unit->VerditeStorage.Amounts[0] = c.verdite;
        unit->Cargo.PassengerCount = c.passengers;
        EXPECT_EQ(unit->TechnoClass::Pip_Count(), c.pips) << c.what;
        // The count was set without attaching any rider, so it is returned to 0 before the vehicle
        // is destroyed with a hold that claims passengers it has no chain for.
        unit->Cargo.PassengerCount = 0;
        delete unit;
    }
}

#if TV2_EDITION_QM
// The link is written by hand on both sides, so the case tests the release alone, without a
// locomotor class being registered. Height decides the outcome: in the air the victim crashes, and
// on the ground it waits for its own locomotor.
TEST_F(TechnoRadio, ALiftedVictimLetGoInTheAirCrashesForTheLiftersHouse) {
    Talker* lifter = Talk_At(2, 2);
    Talker* victim = Talk_At(5, 5, nullptr, Enemy);
    lifter->LocomotorTarget = victim;
    victim->LocomotorSource = lifter;
    victim->Location.Z += 300;
    lifter->ReleaseLocomotor(true);
    EXPECT_EQ(lifter->LocomotorTarget, nullptr);
    EXPECT_EQ(victim->LocomotorSource, nullptr);
    EXPECT_TRUE(victim->IsCrashing);
    EXPECT_TRUE(victim->IsBeingManipulated);
    EXPECT_EQ(victim->ManipulatedBy, lifter);
    // The victim belongs to Enemy, so finding Own here shows that the house recorded for the crash
    // is the lifter's.
    EXPECT_EQ(victim->ChronoWarpedByHouse, Own);
    EXPECT_FALSE(victim->LocomotorReleasePending);

    // On the ground it only gets its own locomotor back.
    Talker* grounded = Talk_At(7, 7, nullptr, Enemy);
    lifter->LocomotorTarget = grounded;
    grounded->LocomotorSource = lifter;
    lifter->ReleaseLocomotor(false);
    EXPECT_FALSE(grounded->IsCrashing);
    EXPECT_TRUE(grounded->LocomotorReleasePending);
    EXPECT_EQ(grounded->Destination, nullptr);
}

TEST_F(TechnoRadio, ALiftOfAnUnknownLocomotorImposesNothing) {
    Talker* lifter = Talk_At(2, 2);
    Talker* victim = Talk_At(5, 5, nullptr, Enemy);
    // The captured text is thrown away unchecked. The case rests on the link fields alone: a
    // failed lift must leave neither side pointing at the other.
    testing::internal::CaptureStderr();
    lifter->ImbueLocomotor(victim, CLSID{});
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(lifter->LocomotorTarget, nullptr);
    EXPECT_EQ(victim->LocomotorSource, nullptr);
    EXPECT_FALSE(victim->LocomotorImbued);
}
#endif

} // namespace techno_radio_test

namespace techno_radio_test {

// Each object saved and loaded into a new one made as a saved game makes it; the links among
// the loaded ones are fixed up together.
std::vector<UnitClass*> Save_And_Load_All(std::vector<UnitClass*> const& units) {
    std::vector<UnitClass*> loaded;
    for (UnitClass* unit : units) {
        tv2test::MemoryStream stream;
        EXPECT_EQ(unit->Save(&stream, FALSE), S_OK);
        // Saving leaves the stream at its end, so it has to go back to the start before the load
        // can read the record.
        stream.rewind();
        UnitClass* copy = new UnitClass();
        EXPECT_EQ(copy->Load(&stream), S_OK);
        loaded.push_back(copy);
    }
    // The result keeps the order of the input, and callers rely on that to match copies with
    // originals by index. Links between the copies are not usable until the caller has run
    // Swizzler.Process_Tables.
    return loaded;
}

TEST_F(TechnoRadio, ATransportItsTetheredPartnerAndALiftedVictimKeepTheirLinksThroughASave) {
    Tank->Passengers = 5;
    Tank->PipScale = PIP_PASSENGERS;
    // These are plain UnitClass objects and not Talkers, matching the class that Save_And_Load_All
    // builds for each record.
    UnitClass* transport = new UnitClass(Tank, Own);
    ASSERT_TRUE(transport->Unlimbo(Centre(2, 2), DirType{0, 0}));
    UnitClass* riders[3] = {new UnitClass(Tank, Own), new UnitClass(Tank, Own), new UnitClass(Tank, Own)};
    for (UnitClass* rider : riders) transport->Cargo.Attach(rider);
    UnitClass* partner = new UnitClass(Tank, Own);
    ASSERT_TRUE(partner->Unlimbo(Centre(3, 2), DirType{0, 0}));
    ASSERT_EQ(transport->Transmit_Message(RADIO_HELLO, partner), RADIO_ROGER);
    long parameter = 0;
    ASSERT_EQ(partner->TechnoClass::Receive_Message(transport, 24, parameter), ROGER);
    ASSERT_TRUE(transport->IsTethered && partner->IsTethered);
    UnitClass* victim = new UnitClass(Tank, Enemy);
    ASSERT_TRUE(victim->Unlimbo(Centre(6, 6), DirType{0, 0}));
#if TV2_EDITION_QM
    transport->LocomotorTarget = victim;
    victim->LocomotorSource = transport;
#endif
    // The later checks go by these positions: 0 is the transport, 1 to 3 the riders in boarding
    // order, 4 the partner and 5 the victim.
    std::vector<UnitClass*> const saved = {transport, riders[0], riders[1], riders[2], partner, victim};
    std::vector<UnitClass*> const loaded = Save_And_Load_All(saved);
    // The houses and the type are not saved here, so they are announced under their present
    // addresses and links to them resolve to the same objects.
    for (void* thing : {static_cast<void*>(Own), static_cast<void*>(Enemy), static_cast<void*>(Tank)})
        Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<uintptr_t>(thing)), thing);
    // This has to come after all six loads and the announcements, because a link can be resolved
    // only when the object it names has been registered.
    Swizzler.Process_Tables();
    UnitClass* const t = loaded[0];
    UnitClass* const q = loaded[4];
    // The chain in the order it was: the last aboard first.
    ASSERT_EQ(t->Cargo.How_Many(), 3);
    ObjectClass* link = t->Cargo.Attached_Object();
    // The riders boarded as 0, 1, 2 and sit in the copies at 1, 2, 3. With the last aboard first,
    // the chain must read 3, 2, 1 and then end in null.
    for (int i : {3, 2, 1}) {
        EXPECT_EQ(link, loaded[i]) << i;
        // EXPECT_EQ does not stop the test, so a chain that is too short has to be caught here
        // before NextObject is read through null.
        if (link == nullptr) break;
        link = link->NextObject;
    }
    EXPECT_EQ(link, nullptr);
    EXPECT_EQ(t->TechnoClass::Pip_Count(), 3);
    EXPECT_TRUE(t->ContainsLink(q));
    EXPECT_TRUE(q->ContainsLink(t));
    EXPECT_TRUE(t->IsTethered && q->IsTethered);
#if TV2_EDITION_QM
    EXPECT_EQ(t->LocomotorTarget, loaded[5]);
    EXPECT_EQ(loaded[5]->LocomotorSource, t);
#endif
    // They answer as the saved ones do: untying reaches both, and a second untie is not taken.
    EXPECT_EQ(q->TechnoClass::Receive_Message(t, 25, parameter), ROGER);
    EXPECT_FALSE(t->IsTethered);
    EXPECT_FALSE(q->IsTethered);
    EXPECT_EQ(q->TechnoClass::Receive_Message(t, 25, parameter), 0);
    // The saved pair is still tied after the copies were untied, since this 25 is taken with
    // ROGER. The copies' links therefore lead to one another and not back to the originals.
    EXPECT_EQ(transport->TechnoClass::Receive_Message(partner, 25, parameter), ROGER);
#if TV2_EDITION_QM
    t->ReleaseLocomotor(false);
    EXPECT_EQ(loaded[5]->LocomotorSource, nullptr);
    EXPECT_TRUE(loaded[5]->LocomotorReleasePending);
    // The original lift is undone by hand on both sides, just as it was set up.
    transport->LocomotorTarget = nullptr;
    victim->LocomotorSource = nullptr;
#endif
    // The saved and the loaded transport each hold their own chain of three, so both are emptied.
    for (UnitClass* unit : {transport, t}) {
        while (unit->Cargo.Attached_Object() != nullptr) unit->Cargo.Detach_Object();
    }
}

} // namespace techno_radio_test

#if TV2_EDITION_QM
namespace techno_radio_test {

TEST_F(TechnoRadio, ALiftTiesTheVictimAndALiftOfASecondVictimLetsTheFirstGo) {
    DWORD cookie = 0;
    // ImbueLocomotor is given a class ID, so that class needs a registered factory before a lift
    // can succeed. The cookie is kept to revoke it at the end.
    ASSERT_EQ(Register_Class_Factory<JumpjetLocomotionClass>(LocomotionClass::CLSIDs::Jumpjet, &cookie),
              S_OK);
    Talker* lifter = Talk_At(2, 2);
    Talker* first = Talk_At(5, 5, nullptr, Enemy);
    Talker* second = Talk_At(8, 5, nullptr, Enemy);
    lifter->ImbueLocomotor(first, LocomotionClass::CLSIDs::Jumpjet);
    EXPECT_EQ(lifter->LocomotorTarget, first);
    EXPECT_EQ(first->LocomotorSource, lifter);
    EXPECT_TRUE(first->LocomotorImbued);
    EXPECT_FALSE(first->CanBeSelected()) << "a lifted victim cannot be selected";
    EXPECT_TRUE(first->Has_Locomotor());
    // The lifted victim is given the lifter as its destination, and it goes on occupying cells
    // while lifted.
    EXPECT_EQ(first->Destination, lifter);
    EXPECT_TRUE(first->OccupiesCells);
    // A computer player's victim is sent hunting once it is free.
    EXPECT_EQ(first->MissionQueue, MISSION_HUNT);

    // A lifter has a single LocomotorTarget, so taking a second victim first releases the one it
    // holds. That victim stands on the ground, so it is marked for its own locomotor instead of
    // crashing.
    lifter->ImbueLocomotor(second, LocomotionClass::CLSIDs::Jumpjet);
    EXPECT_EQ(lifter->LocomotorTarget, second);
    EXPECT_EQ(second->LocomotorSource, lifter);
    EXPECT_EQ(first->LocomotorSource, nullptr);
    EXPECT_TRUE(first->LocomotorReleasePending) << "on the ground it gets its own back";
    EXPECT_FALSE(first->IsCrashing);

    // A human player's victim only guards.
    Talker* mine = Talk_At(2, 8);
    // The house must be human before the lift, because the victim's next mission is chosen during
    // it. The flag is reset at the end of the case.
    Own->IsHuman = true;
    Talker* lifter2 = Talk_At(4, 8, nullptr, Enemy);
    lifter2->ImbueLocomotor(mine, LocomotionClass::CLSIDs::Jumpjet);
    EXPECT_EQ(mine->LocomotorSource, lifter2);
    EXPECT_NE(mine->MissionQueue, MISSION_HUNT);
    // Both remaining lifts, on second and on mine, are ended while the locomotor class is still
    // registered.
    lifter->ReleaseLocomotor(true);
    lifter2->ReleaseLocomotor(true);
    Own->IsHuman = false;
    CoRevokeClassObject(cookie);
}

// Here the class is registered, so the lift gets past finding it and fails later, unlike the lift
// with an unknown locomotor. The result must be the same: no link on either side and no imbued
// flag.
TEST_F(TechnoRadio, ALocomotorThatCarriesNothingImposesNothingAndTheVictimKeepsItsCell) {
    DWORD cookie = 0;
    ASSERT_EQ(Register_Class_Factory<PlainLocomotor>(LocomotionClass::CLSIDs::Hover, &cookie), S_OK);
    Talker* lifter = Talk_At(2, 2);
    Talker* victim = Talk_At(5, 5, nullptr, Enemy);
    // The cell is looked up before the lift, so the last check looks at the original cell even if
    // the victim had been moved.
    CellClass const& cell = Map[victim->Get_Cell()];
    ASSERT_NE(cell.Cell_Unit(), nullptr);
    lifter->ImbueLocomotor(victim, LocomotionClass::CLSIDs::Hover);
    EXPECT_EQ(lifter->LocomotorTarget, nullptr);
    EXPECT_EQ(victim->LocomotorSource, nullptr);
    EXPECT_FALSE(victim->LocomotorImbued);
    EXPECT_EQ(cell.Cell_Unit(), victim) << "the cell keeps its occupier";
    CoRevokeClassObject(cookie);
}

} // namespace techno_radio_test
#endif

#if TV2_EDITION_QM
namespace techno_radio_test {

TEST_F(TechnoRadio, TheRidersOfAnOpenToppedTransportKeepThinkingAndFollowIt) {
    Tank->OpenTopped = true;
    Tank->Passengers = 5;
    Talker* transport = Talk_At(2, 2);
    Talker* target = Talk_At(6, 2, nullptr, Enemy);
    UnitClass* riders[2] = {new UnitClass(Tank, Own), new UnitClass(Tank, Own)};
    for (UnitClass* rider : riders) {
        transport->AddPassenger(rider);
        // Boarding and the open-topped state are two calls: the first puts the rider in the hold,
        // and the second sets the flag and keeps it in the logic list.
        transport->EnteredOpenTopped(rider);
        EXPECT_TRUE(rider->IsInOpenTopped);
        EXPECT_TRUE(rider->IsInLogic) << "it thinks while aboard";
    }
    // A null rider must be accepted, and the two riders aboard are unaffected by it.
    transport->EnteredOpenTopped(nullptr);
    transport->SetTargetForPassengers(target);
    for (UnitClass* rider : riders) EXPECT_EQ(rider->Target, target);
    transport->Set_Coord(Centre(3, 2));
    for (UnitClass* rider : riders) EXPECT_EQ(rider->Location, transport->Location);
    // This clears one rider's flag but does not take it out of the hold; the later target change
    // still reaches riders[0] through the chain.
    transport->ExitedOpenTopped(riders[0]);
    EXPECT_FALSE(riders[0]->IsInOpenTopped);
    EXPECT_TRUE(riders[1]->IsInOpenTopped);
    transport->MarkPassengersAsExited();
    EXPECT_FALSE(riders[1]->IsInOpenTopped);
    // A chain that loops back on itself ends at the hold's count.
    riders[0]->NextObject = riders[1];
    // With a count of 2, the walk takes two steps and stops. Whichever rider comes first, both are
    // visited once; a walk that waited for null would not end.
    riders[1]->NextObject = riders[0];
    transport->SetTargetForPassengers(nullptr);
    EXPECT_EQ(riders[0]->Target, nullptr);
    riders[0]->NextObject = nullptr;
    riders[1]->NextObject = nullptr;
    // The hold is emptied by hand, after the loop is broken, so the transport does not keep
    // pointers to the riders deleted next.
    transport->Cargo.FirstPassenger = nullptr;
    transport->Cargo.PassengerCount = 0;
    for (UnitClass* rider : riders) delete rider;
}

} // namespace techno_radio_test
#endif

namespace techno_radio_test {

// The calls name FootClass explicitly because Talker's own override goes straight to the techno
// layer and would skip the answers tested here.
TEST_F(TechnoRadio, AMovingObjectAnswersItsOwnMessagesFirst) {
    Talker* unit = Talk_At(2, 2, Kind);
    Talker* other = Talk_At(6, 2);
    Kind->Step = 10;
    Kind->Cost = 0;
    unit->Strength = 100;
    long parameter = 0;
    // A repair waits while the object still heads somewhere.
    unit->Assign_Destination(&Map[Cell(short(9 + O), short(9 + O))], true);
    EXPECT_EQ(unit->FootClass::Receive_Message(other, 28, parameter), NO);
    EXPECT_EQ(unit->Strength, 100);
    // Whether it must move: its destination comes back in the parameter.
    EXPECT_EQ(unit->FootClass::Receive_Message(other, 19, parameter), ROGER) << "not moving";
    // The parameter works in both directions: message 19 writes the destination into it, and
    // message 18 reads from it the object to go to. It therefore has to be set again before each
    // 18.
    EXPECT_EQ(parameter, TargetClass(unit->Destination).Value);
    unit->Assign_Destination(nullptr, true);
    // With the destination gone, the same request reaches the repair step: 100 + 10 = 110. The
    // cost is 0, so the house's money plays no part.
    EXPECT_EQ(unit->FootClass::Receive_Message(other, 28, parameter), ROGER);
    EXPECT_EQ(unit->Strength, 110);
    // Sent to an object: there already, or on its way with a move queued.
    parameter = unit->Fetch_ID();
    // The vehicle is sent to itself, so it counts as having arrived and answers 20 instead of
    // queueing a move.
    EXPECT_EQ(unit->FootClass::Receive_Message(other, 18, parameter), 20);
    // Mission and queue are reset so that the queued move checked below can only come from message
    // 18.
    unit->Mission = MISSION_GUARD;
    unit->MissionQueue = MISSION_NONE;
    parameter = other->Fetch_ID();
    EXPECT_EQ(unit->FootClass::Receive_Message(other, 18, parameter), ROGER);
    EXPECT_EQ(unit->Destination, other);
    EXPECT_EQ(unit->MissionQueue, MISSION_MOVE);
    // Breaking off drops a destination that is the radio contact.
    ASSERT_EQ(unit->Transmit_Message(RADIO_HELLO, other), RADIO_ROGER);
    // The destination set by message 18 is now also the first radio contact, which is the
    // condition for message 23 to drop it.
    EXPECT_EQ(unit->Radio_Link(0), other);
    unit->RotatingToTarget = true;
    unit->FootClass::Receive_Message(other, 23, parameter);
    EXPECT_EQ(unit->Destination, nullptr);
    // Not on a building of the sender's.
    EXPECT_EQ(unit->FootClass::Receive_Message(other, 35, parameter), NO);
    // The end of an entry is always taken while entering.
    unit->Mission = MISSION_ENTER;
    EXPECT_EQ(unit->FootClass::Receive_Message(other, 17, parameter), ROGER);
}

} // namespace techno_radio_test
