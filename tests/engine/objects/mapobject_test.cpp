// Map objects on a flat 50 x 50 map: placement, the fall, strength and damage with their trigger
// events, selection, the render clip, geometry, and the references of the concrete classes.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/warhead.h"
#include "display/tactical.h"
#include "files/crc.h"
#include "game/helpers.h"
#include "graphics/videomode.h"
#include "houses/house.h"
#include "map/terrain.h"
#include "objects/target.h"
#include "session/session.h"
#include "techno/foot.h"
#include "tests/engine/display/radar_events_probe.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/objects/test_things.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/shape_files.h"
#include "units/aircraft.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace {

// "event" or "event/attacker's number", in the order the tag was offered them.
std::vector<std::string> Springs;
// The event on which the tag removes the object it was offered, 0 for none.
int KillOnEvent = 0;

// Whom the object layer credited with a kill: "register" with the source techno or "record" with
// the house (the base edition's techno).
struct KillCredit {
    char const* Call;
    void const* Credited;
};
// A test appends to this through the kill overrides of WatchedUnit; SetUp empties it, so indexes
// in a test count from its own first kill.
std::vector<KillCredit> TechnoKillRecords;

} // namespace

// The name follows the linker's wrap convention: calls to the mangled TagClass::Spring are bound
// to this function instead. extern "C" keeps the name as written, and the hidden object pointer
// arrives as the first parameter. The parameter list has to match the mangled signature (int,
// ObjectClass*, Cell const&, bool, TechnoClass*), because the linker compares names and not types.
extern "C" bool __wrap__ZN8TagClass6SpringEiP11ObjectClassRK4CellbP11TechnoClass(TagClass*, int event,
                                                                                 ObjectClass* object,
                                                                                 Cell const&, bool,
                                                                                 TechnoClass* attacker) {
    // An attacker adds its ID, so event 6 from a techno with ID 12 is noted as "6/12" and the same
    // event without an attacker as "6". The two forms let a test tell which calls passed the
    // source on.
    Springs.push_back(std::to_string(event) +
                      (attacker != nullptr ? "/" + std::to_string(attacker->ID) : ""));
    // Clearing the flag stands in for a trigger that destroys the object. The object itself stays
    // allocated, so the caller can still look at IsAlive after the call returns.
    if (event == KillOnEvent && object != nullptr) object->IsAlive = false;
    return false;
}

namespace {

// A vehicle that remembers the blows it takes and the flashes it shows.
class WatchedUnit : public UnitClass {
public:
    using UnitClass::UnitClass;
#if TV2_EDITION_QM
    ResultType Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead, TechnoClass* source,
                           bool ignore, bool unused = false, HouseClass* house = nullptr) override {
        // Noted before the base class runs, because damage is a reference that the base rewrites:
        // a blow of 80 on 50 strength comes back as 50. Blows therefore holds what was asked and
        // not what was taken.
        Blows.push_back({damage, warhead, ignore});
        return UnitClass::Take_Damage(damage, distance, warhead, source, ignore, unused, house);
    }
#else
    ResultType Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead, TechnoClass* source,
                           bool ignore, bool unused = false) override {
        // As in the other edition, the blow is noted before the base class can rewrite the damage.
        Blows.push_back({damage, warhead, ignore});
        return UnitClass::Take_Damage(damage, distance, warhead, source, ignore, unused);
    }
#endif
    // The base class is not called, so a flash leaves nothing behind but its frame count in
    // Flashes.
    void Clicked_As_Target(int frames) override {
        Flashes.push_back(frames);
    }
#if TV2_EDITION_QM
    // Neither this override nor the next one calls the base class: a kill changes no score here
    // and leaves just its entry, with the name of the call that was chosen.
    void RegisterDestruction(TechnoClass* source) override {
        TechnoKillRecords.push_back({"register", source});
    }
    void Record_The_Kill(HouseClass* house) override {
        TechnoKillRecords.push_back({"record", house});
    }
#else
    void Record_The_Kill(TechnoClass* source) override {
        TechnoKillRecords.push_back({"record", source});
    }
#endif
    MoveType Can_Enter_Cell(CellClass const* cell, FacingType facing, int level, CellClass const* from,
                            bool check) const override {
        // Compared by address, so Refused must point at the map's own cell, as &Map[...] gives it.
        // Other cells get the base class's answer.
        if (Refused != nullptr && cell == Refused) return MOVE_CLOAK;
        return UnitClass::Can_Enter_Cell(cell, facing, level, from, check);
    }

    struct Blow {
        int Damage;
        WarheadTypeClass const* Warhead;
        bool Ignored;
    };
    std::vector<Blow> Blows;
    std::vector<int> Flashes;
    // The cell this unit may not enter; null refuses none.
    CellClass const* Refused = nullptr;
};

// Builds a small world anew for each test: rules, scenario, flat map, two houses and one vehicle
// type of strength 200. With the ratios set below, the bands of that type lie at 50 (a quarter)
// and 100 (half), and the numbers in the damage and health tests rest on them.
struct MapObjects : ::testing::Test {
    void SetUp() override {
        Reset_Object_World();
        Install_Saved_Maps(nullptr);
        Clear_Rules_World();
        Rule = new RulesClass;
        Rule->ConditionRed = 0.25;
        Rule->ConditionYellow = 0.5;
        Rule->ConditionGreen = 1.0;
        Scen = new ScenarioClass;
        Clear_Scenario();
        tv2test::Make_Map(50, 50);
        // Leaves one cell free at each edge of the 50 x 50 size: 1 to 48 are inside, 0 and 49 are
        // not.
        Map.Set_Local_Dimensions(TRect<int>(1, 1, 48, 48));
        // Unlimbo and Limbo both refuse while this is false, so Place would fail without it.
        GameActive = true;
        ScenarioInit = 0;
        // With the editor flag on, an object can be selected twice, which would upset the counts
        // in the selection tests.
        Debug_Map = false;
        Session.Type = GAME_NORMAL;
        // The layers are static and outlive a test; an object left in one would shift the index
        // and count checks.
        for (LayerClass& layer : DisplayClass::Layer) layer.Clear();
        CurrentObject.Clear();
        Map.Set_To_Follow(nullptr);
        TechnoKillRecords.clear();
        Springs.clear();
        KillOnEvent = 0;
        tv2test::Clear_Land();
        Tank = UnitTypeClass::Find_Or_Make("TANK");
        Tank->SpeedType = SPEED_TRACK;
        Tank->Strength = 200;
        C4 = WarheadTypeClass::Find_Or_Make("C4");
        // The fall test compares the warhead of the landing blow with this very pointer.
        Rule->C4Warhead = C4;
        Own = new HouseClass(nullptr);
        Enemy = new HouseClass(nullptr);
        // The selection tests count on Own being the local player's side and Enemy being another.
        PlayerPtr = Own;
        // The local player plays it: a campaign's player controls it.
        Own->PlayerControl = true;
    }
    void TearDown() override {
        // The test's own objects are locals of its body and have already ended here. PlayerPtr is
        // cleared once its house is gone so that it does not dangle, and the cells are freed last,
        // after the object world has been reset.
        delete Own;
        delete Enemy;
        PlayerPtr = nullptr;
        CurrentObject.Clear();
        Clear_Rules_World();
        Reset_Object_World();
        Map.Free_Cells();
    }

    // On the map at the centre of cell (24 + x, 24 + y), inside the map's diamond.
    void Place(ObjectClass& object, int x, int y, int z = 0) {
        // A cell is 256 wide, so 128 is its middle: x = 2 gives 26 * 256 + 128 = 6784. The
        // assertion sits in a void helper, so a refused placement marks the test failed but
        // returns from the helper alone; the test's body goes on.
        ASSERT_TRUE(object.Unlimbo(Coord((24 + x) * 256 + 128, (24 + y) * 256 + 128, z), DirType{0, 0}));
    }

    UnitTypeClass* Tank = nullptr;
    WarheadTypeClass* C4 = nullptr;
    HouseClass* Own = nullptr;
    HouseClass* Enemy = nullptr;
};

// ---- Placement and the fall ----

TEST_F(MapObjects, UnlimboAtTheOriginAndTwice) {
    WatchedUnit unit(Tank, Own);
    // The editions differ here: one refuses the origin as a place and leaves the unit in limbo,
    // the other accepts it although no cell there can take the unit in.
    bool const at_origin = unit.Unlimbo(Coord(0, 0, 0), DirType{0, 0});
#if TV2_EDITION_QM
    EXPECT_FALSE(at_origin);
    EXPECT_TRUE(unit.IsInLimbo);
    Place(unit, 2, 3);
#else
    EXPECT_TRUE(at_origin);
#endif
    Coord const there = unit.Location;
    EXPECT_TRUE(unit.IsOnMap);
    EXPECT_FALSE(unit.IsInLimbo);
    // A unit already on the map refuses a second placement and keeps its first location.
    EXPECT_FALSE(unit.Unlimbo(Coord(1000, 1000, 0), DirType{0, 0}));
    EXPECT_EQ(unit.Location, there);
    // Filed in the ground layer, ticked by the logic layer, told to its cell.
    EXPECT_EQ(DisplayClass::Layer[LAYER_GROUND].ID(&unit), 0);
#if TV2_EDITION_QM
    EXPECT_EQ(Map[there].OccupierPtr, &unit);
    // A null link shows that the unit stands alone in its cell's chain.
    EXPECT_EQ(unit.NextObject, nullptr);
#else
    // The origin's cell lies off the map's diamond: no cell takes the unit in.
    EXPECT_EQ(Map[there].OccupierPtr, nullptr);
#endif

    EXPECT_TRUE(unit.Limbo());
    // The second call has nothing to take off the map and says so by returning false.
    EXPECT_FALSE(unit.Limbo());
    EXPECT_TRUE(unit.IsInLimbo);
    EXPECT_FALSE(unit.IsOnMap);
    EXPECT_EQ(DisplayClass::Layer[LAYER_GROUND].Count(), 0);
    EXPECT_EQ(Map[there].OccupierPtr, nullptr);
}

TEST_F(MapObjects, PlacementWaitsForAnActiveGame) {
    WatchedUnit unit(Tank, Own);
    // The flag blocks both directions: first the unit cannot come onto the map, and below, once
    // placed, it cannot leave it.
    GameActive = false;
    EXPECT_FALSE(unit.Unlimbo(Coord(600, 600, 0), DirType{0, 0}));
    GameActive = true;
    Place(unit, 2, 2);
    GameActive = false;
    EXPECT_FALSE(unit.Limbo());
}

// Without a parachute: the rate falls by 1.4 truncated toward zero each frame, the object moving
// by the rate before it changes.
TEST_F(MapObjects, FallRatesWithoutParachute) {
    struct Case {
        int Rate;
        std::vector<int> Next;
    };
    // From 5: 5 - 1.4 = 3.6 gives 3, 3 - 1.4 = 1.6 gives 1, 1 - 1.4 = -0.4 gives 0, 0 - 1.4 gives
    // -1. Rounding down instead would give -1 already in the third frame. The last case shows the
    // limit: -98 goes to -99 and -100 and then stays at -100.
    for (Case const& c : {Case{0, {-1, -2, -3, -4}}, Case{5, {3, 1, 0, -1}}, Case{1, {0, -1, -2, -3}},
                          Case{-98, {-99, -100, -100, -100}}}) {
        WatchedUnit unit(Tank, Own);
        // High enough that no case reaches the ground, since landing would end the fall and change
        // the rate.
        Place(unit, 3, 3, 100000);
        unit.IsFalling = true;
        unit.FallRate = c.Rate;
        std::vector<int> rates;
        std::vector<int> moves;
        for (size_t i = 0; i < c.Next.size(); i++) {
            int const z = unit.Location.Z;
            unit.AI();
            moves.push_back(z - unit.Location.Z);
            rates.push_back(unit.FallRate);
        }
        EXPECT_EQ(rates, c.Next) << "from " << c.Rate;
        // The first move uses the rate from before the frame: a rate of 5 lifts the unit by 5, so
        // the drop measured here is -5.
        EXPECT_EQ(moves[0], -c.Rate);
    }
}

TEST_F(MapObjects, ALandingFromAFallDestroysWithTheC4) {
    WatchedUnit unit(Tank, Own);
    Place(unit, 3, 3);
    unit.Set_Height_AGL(30);
    unit.Strength = 50;
    unit.Fall_From_Height();
    EXPECT_TRUE(unit.IsFalling);
    EXPECT_TRUE(unit.DiesOnLanding);
    // The frame limit ends the loop should the unit never land. From a rate of 0 the drops run 0,
    // 1, 2 and so on; they add up to 28 after eight frames and 36 after nine, so a height of 30
    // needs far fewer than 20.
    for (int frame = 0; frame < 20 && unit.IsFalling; frame++) unit.AI();
    EXPECT_FALSE(unit.IsFalling);
    EXPECT_EQ(unit.Get_Height_AGL(), 0);
    ASSERT_EQ(unit.Blows.size(), 1u);
    // The blow equals the strength the unit has left, 50, and not the 200 of its type. It arrives
    // with the ignore flag set, so the whole amount counts.
    EXPECT_EQ(unit.Blows[0].Damage, 50);
    EXPECT_EQ(unit.Blows[0].Warhead, C4);
    EXPECT_TRUE(unit.Blows[0].Ignored);
    EXPECT_EQ(unit.Strength, 0);

    // Dropped by parachute it lands unharmed.
    WatchedUnit dropped(Tank, Own);
    // Paradrop puts the unit on the map itself, so no Place comes before it. The cell (29, 29) is
    // clear of the first unit's (27, 27).
    ASSERT_TRUE(dropped.Paradrop(Coord(29 * 256 + 128, 29 * 256 + 128, 40)));
    for (int frame = 0; frame < 20 && dropped.IsFalling; frame++) dropped.AI();
    EXPECT_FALSE(dropped.IsFalling);
    EXPECT_TRUE(dropped.Blows.empty());
    EXPECT_EQ(dropped.Strength, 200);
}

TEST_F(MapObjects, ParadropRefusesOffTheMap) {
    WatchedUnit unit(Tank, Own);
    // Cell 200 lies beyond the 50 x 50 map. The refusal must leave the unit as it was: in limbo
    // and not falling.
    EXPECT_FALSE(unit.Paradrop(Coord(200 * 256, 200 * 256, 0)));
    EXPECT_FALSE(unit.IsFalling);
    EXPECT_TRUE(unit.IsInLimbo);
}

TEST_F(MapObjects, RepairAndRedrawMessages) {
    WatchedUnit unit(Tank, Own);
    Place(unit, 1, 1);
    // Cleared first, so that the checks below show which call sets it again.
    unit.NeedsRedraw = false;
    long parameter = 0;
    // At its full 200 the unit has nothing to repair and refuses; one point less is enough for it
    // to agree.
    EXPECT_EQ(unit.Receive_Message(nullptr, RADIO_NEED_REPAIR, parameter), RADIO_REFUSED);
    unit.Strength = 199;
    EXPECT_EQ(unit.Receive_Message(nullptr, RADIO_NEED_REPAIR, parameter), RADIO_ROGER);
    // A foot object's redraw-only mark touches nothing; the object layer's marks the redraw.
    EXPECT_EQ(unit.Receive_Message(nullptr, RADIO_REDRAW, parameter), RADIO_ROGER);
    EXPECT_FALSE(unit.NeedsRedraw);
    // The qualified name calls the object layer's version directly, passing by the overrides of
    // the classes between.
    EXPECT_TRUE(unit.ObjectClass::Mark(MARK_CHANGE));
    EXPECT_TRUE(unit.NeedsRedraw);
    // The object layer has no answer for a message it does not know (a vehicle answers 7 itself).
    EXPECT_EQ(unit.ObjectClass::Receive_Message(nullptr, 7, parameter), RADIO_NONE);
}

TEST_F(MapObjects, DeletedObjectsAreFreedAtTheEndOfTheFrame) {
    // Allocated with new because the deferred deletion frees it; a local would be destroyed a
    // second time at the end of the test.
    auto* unit = new WatchedUnit(Tank, Own);
    Place(*unit, 4, 4);
    unit->Select();
    unit->Delete_Me();
    EXPECT_FALSE(unit->IsAlive);
    EXPECT_TRUE(unit->IsInLimbo);
    EXPECT_FALSE(unit->IsSelected);
    EXPECT_EQ(ObjectsToDelete.Count(), 1);
    EXPECT_EQ(ObjectsToDelete[0], unit);
    // Delete_Me takes the unit off the map and queues it, but the object still exists and is still
    // listed. Both end in Process_Deferred_Deletion, so pointers to it hold until then.
    EXPECT_EQ(Units.Count(), 1);
    Process_Deferred_Deletion();
    EXPECT_EQ(ObjectsToDelete.Count(), 0);
    EXPECT_EQ(Units.Count(), 0);
    EXPECT_EQ(Objects.Count(), 0);
}

// The CRC share fed field by field; what only the local screen shows enters outside network games.
TEST_F(MapObjects, CrcShareFollowsTheFieldOrder) {
    WatchedUnit unit(Tank, Own);
    WatchedUnit next(Tank, Own);
    Place(unit, 2, 5, 7);
    // Linked by hand, since the second unit is never placed. The CRC takes the ID of the linked
    // object where the field holds a pointer.
    unit.NextObject = &next;
    unit.Strength = 123;
    unit.Select();
    for (GameType type : {GAME_NORMAL, GAME_SKIRMISH, GAME_IPX, GAME_INTERNET}) {
        Session.Type = type;
        // The same values are fed by hand in the order Compute_CRC must use. The result depends on
        // that order, so a field added, dropped or moved in the class has to be changed here at
        // the same position.
        CRCEngine expected;
        expected(unit.ID);
        expected(unit.Dirty);
        expected(next.ID);
        expected(123);
        expected(true);
        // The redraw flag and the selection are skipped in the two network types, where each
        // player's screen has its own and the sums would differ.
        if (type == GAME_NORMAL || type == GAME_SKIRMISH) {
            expected(unit.NeedsRedraw);
            expected(true);
        }
        expected(false);
        expected(false);
        expected(false);
        expected(false);
        expected(false);
        expected(true);
        // Place(unit, 2, 5, 7) put the unit in cell (24 + 2, 24 + 5) = (26, 29), at its middle and
        // at height 7.
        expected(26 * 256 + 128);
        expected(29 * 256 + 128);
        expected(7);
        CRCEngine crc;
        // Just the object layer's share is computed; a plain virtual call would add the fields of
        // the unit classes.
        unit.ObjectClass::Compute_CRC(crc);
        EXPECT_EQ(crc.Value(), expected.Value()) << "game type " << type;
    }
}

// ---- Strength and damage ----

TEST_F(MapObjects, DamageResultsByBand) {
    struct Case {
        int Strength;
        int Damage;
        ResultType Result;
        int Left;
        int Taken;
    };
    // Full strength is 200, so the limits are 100 and 50. 120 - 30 = 90 passes half; 150 - 40 =
    // 110 passes neither; 60 - 20 = 40 passes a quarter. 50 - 80 destroys, and the damage is cut
    // to the 50 that was there. An object already at 0 returns no result and leaves the damage at
    // 30.
    for (Case const& c : {Case{120, 30, RESULT_BELOW_HALF, 90, 30}, Case{150, 40, RESULT_DAMAGED, 110, 40},
                          Case{60, 20, RESULT_BELOW_RED, 40, 20}, Case{50, 80, RESULT_DESTROYED, 0, 50},
                          Case{0, 30, RESULT_NONE, 0, 30}, Case{120, 0, RESULT_NONE, 120, 0}}) {
        WatchedUnit unit(Tank, Own);
        unit.Strength = c.Strength;
        int damage = c.Damage;
        // The ignore flag is what lets a blow without a warhead count at all, and at its full
        // amount.
        EXPECT_EQ(unit.Take_Damage(damage, 0, nullptr, nullptr, true), c.Result)
            << c.Strength << " by " << c.Damage;
        EXPECT_EQ(unit.Strength, c.Left);
        EXPECT_EQ(damage, c.Taken);
    }
}

TEST_F(MapObjects, HealingCapsAtFullAndFlashesOnlyOnAChange) {
    WatchedUnit unit(Tank, Own);
    int heal = -5;
    EXPECT_EQ(unit.Take_Damage(heal, 0, nullptr, nullptr, true), RESULT_NONE);
    EXPECT_TRUE(unit.Flashes.empty());
    unit.Strength = 180;
    // 180 + 50 would be 230 and is held at 200. That is a change, so the unit flashes once for 7
    // frames; the heal at full strength above changed nothing and gave no flash.
    heal = -50;
    EXPECT_EQ(unit.Take_Damage(heal, 0, nullptr, nullptr, true), RESULT_NONE);
    EXPECT_EQ(unit.Strength, 200);
    EXPECT_EQ(unit.Flashes, std::vector<int>{7});
}

TEST_F(MapObjects, ABuildingWithoutC4TurnsAHealIntoOneDamage) {
    BuildingTypeClass* wall = BuildingTypeClass::Find_Or_Make("WALL");
    wall->Strength = 100;
    // In one edition this flag turns the heal into a blow: -5 becomes 1, written back through the
    // reference, and 50 falls to 49. The other edition heals as asked, to 55.
    wall->CanC4 = false;
    BuildingClass building(wall, Own);
    building.Strength = 50;
    int heal = -5;
    building.Take_Damage(heal, 0, nullptr, nullptr, true);
#if TV2_EDITION_QM
    EXPECT_EQ(building.Strength, 49);
    EXPECT_EQ(heal, 1);
#else
    EXPECT_EQ(building.Strength, 55);
#endif
}

TEST_F(MapObjects, ACyborgSurvivesOnceAtAQuarter) {
    InfantryTypeClass* cyborg = InfantryTypeClass::Find_Or_Make("CYBORG");
    cyborg->Strength = 130;
    cyborg->IsCyborg = true;
    InfantryClass soldier(cyborg, Own);
    // A hit without a warhead does nothing: the demolition warhead takes its full share.
    int damage = 500;
    // A quarter of 130 is 32.5, truncated to 32. The blow of 500 would destroy the soldier, but it
    // is stopped there and WasSpared is set, so the next one goes through.
    EXPECT_EQ(soldier.Take_Damage(damage, 0, C4, nullptr, false), RESULT_BELOW_RED);
    EXPECT_EQ(soldier.Strength, 32);
    EXPECT_TRUE(soldier.WasSpared);
    damage = 500;
    EXPECT_EQ(soldier.Take_Damage(damage, 0, C4, nullptr, false), RESULT_DESTROYED);
    EXPECT_EQ(soldier.Strength, 0);

    InfantryClass other(cyborg, Own);
    // With the ignore flag set the soldier is not spared even the first time.
    damage = 500;
    EXPECT_EQ(other.Take_Damage(damage, 0, nullptr, nullptr, true), RESULT_DESTROYED);
    EXPECT_FALSE(other.WasSpared);
}

TEST_F(MapObjects, HealthStatusByStrength) {
    WatchedUnit unit(Tank, Own);
    // The limits belong to the lower band: 50 of 200 is exactly 0.25 and still gives 0, 51 gives
    // 1, 100 still gives 1 and 101 gives 2. A strength of 0 falls outside the bands and answers 2,
    // like a healthy unit.
    for (auto const& c :
         std::vector<std::pair<int, int>>{{0, 2}, {1, 0}, {50, 0}, {51, 1}, {100, 1}, {101, 2}, {200, 2}}) {
        unit.Strength = c.first;
        EXPECT_EQ(unit.GetHealthStatus(), c.second) << c.first;
    }
    // 0.333 * 200 = 66.6 is truncated to 66. A ratio above zero leaves at least 1, so 0.001, which
    // would truncate to 0, gives 1; a ratio of exactly 0 gives 0.
    unit.Set_Health_Ratio(0.333);
    EXPECT_EQ(unit.Strength, 66);
    unit.Set_Health_Ratio(0.001);
    EXPECT_EQ(unit.Strength, 1);
    unit.Set_Health_Ratio(0);
    EXPECT_EQ(unit.Strength, 0);
    // A type of no strength has no ratio at all.
    UnitTypeClass* hollow = UnitTypeClass::Find_Or_Make("HOLLOW");
    // The type's strength is left at zero, so the ratio cannot be had by dividing. It reads as 0.0
    // whatever the object's strength, and setting any ratio gives 0.
    WatchedUnit empty(hollow, Own);
    empty.Strength = 10;
    EXPECT_EQ(empty.Get_Health_Ratio(), 0.0);
    empty.Set_Health_Ratio(0.5);
    EXPECT_EQ(empty.Strength, 0);
}

TEST_F(MapObjects, TriggerEventsInOrder) {
    tv2test::TestTag tag;
    WatchedUnit source(Tank, Enemy);
    std::string const by = "/" + std::to_string(source.ID);
    struct Case {
        int Strength;
        int Damage;
        bool WithSource;
        std::vector<std::string> Events;
    };
    // The band passed picks the events: 120 to 90 passes half (39, 42), 60 to 40 passes a quarter
    // (40, 43), and 200 to 190 is a first scratch (38, 41). Without a source just the second of
    // each pair is offered. With one, 6 and 44 follow with the attacker named, and the blow from
    // full strength offers 41 a second time, now with its attacker.
    for (Case const& c : {
             Case{120, 30, true, {"39", "42", "6" + by, "44" + by}},
             Case{120, 30, false, {"42"}},
             Case{60, 20, true, {"40", "43", "6" + by, "44" + by}},
             Case{200, 10, true, {"38", "41", "41" + by, "6" + by, "44" + by}},
             Case{200, 10, false, {"41"}},
         }) {
        WatchedUnit unit(Tank, Own);
        unit.Attach_Tag(&tag);
        unit.Strength = c.Strength;
        // Emptied after the tag is attached and just before the blow, so the list holds what the
        // damage alone set off.
        Springs.clear();
        int damage = c.Damage;
        unit.Take_Damage(damage, 0, nullptr, c.WithSource ? &source : nullptr, true);
        EXPECT_EQ(Springs, c.Events) << c.Strength << " by " << c.Damage;
        // The tag outlives the units of the loop. Each gives it back here, and the count of zero
        // checked below shows that every attachment was undone.
        unit.Attach_Tag(nullptr);
    }
    EXPECT_EQ(tag.AttachCount, 0);

    // A trigger that removes the object ends the blow.
    WatchedUnit unit(Tank, Own);
    unit.Attach_Tag(&tag);
    unit.Strength = 120;
    KillOnEvent = 42;
    Springs.clear();
    int damage = 30;
    EXPECT_EQ(unit.Take_Damage(damage, 0, nullptr, &source, true), RESULT_GONE);
    EXPECT_EQ(Springs, (std::vector<std::string>{"39", "42"}));
    unit.Attach_Tag(nullptr);
}

TEST_F(MapObjects, AKillIsCreditedToTheSourceOrTheHouse) {
    WatchedUnit source(Tank, Enemy);
    WatchedUnit unit(Tank, Own);
    unit.Strength = 10;
    int damage = 30;
#if TV2_EDITION_QM
    // The house passed is not the source's own, so the house gets the credit. Further down the
    // house is the source's own, Enemy, and the source techno is credited through the other call.
    EXPECT_EQ(unit.Take_Damage(damage, 0, nullptr, &source, true, false, Own), RESULT_DESTROYED);
    ASSERT_EQ(int(TechnoKillRecords.size()), 1);
    EXPECT_STREQ(TechnoKillRecords[0].Call, "record");
    EXPECT_EQ(TechnoKillRecords[0].Credited, Own);
    WatchedUnit second(Tank, Own);
    second.Strength = 10;
    // Set again because the first call cut it to the 10 points of strength that were left.
    damage = 30;
    EXPECT_EQ(second.Take_Damage(damage, 0, nullptr, &source, true, false, Enemy), RESULT_DESTROYED);
    EXPECT_STREQ(TechnoKillRecords[1].Call, "register");
    EXPECT_EQ(TechnoKillRecords[1].Credited, &source);
#else
    EXPECT_EQ(unit.Take_Damage(damage, 0, nullptr, &source, true), RESULT_DESTROYED);
    ASSERT_EQ(int(TechnoKillRecords.size()), 1);
    EXPECT_STREQ(TechnoKillRecords[0].Call, "record");
    EXPECT_EQ(TechnoKillRecords[0].Credited, &source);
#endif
}

// ---- Selection ----

TEST_F(MapObjects, SelectionKeepsToOneSide) {
    UnitTypeClass* gun = UnitTypeClass::Find_Or_Make("GUN");
    // This flag is what makes a type count as armed when its units are put into the selection.
    gun->HasDamagingPrimary = true;
    WatchedUnit own(Tank, Own), armed(gun, Own), enemy(Tank, Enemy);
    Place(own, 1, 1);
    Place(armed, 2, 1);
    Place(enemy, 3, 1);
    EXPECT_TRUE(own.Select());
    EXPECT_FALSE(own.Select());
    EXPECT_TRUE(armed.Select());
    ASSERT_EQ(CurrentObject.Count(), 2);
    // Selected second but listed first: an armed unit goes to the head.
    EXPECT_EQ(CurrentObject[0], &armed);
    EXPECT_EQ(CurrentObject[1], &own);
    // The selection never mixes the two sides: taking the enemy's unit drops both own ones and
    // clears their flags.
    EXPECT_TRUE(enemy.Select());
    ASSERT_EQ(CurrentObject.Count(), 1);
    EXPECT_EQ(CurrentObject[0], &enemy);
    EXPECT_FALSE(own.IsSelected);
    // An own one replaces the enemy's.
    EXPECT_TRUE(own.Select());
    EXPECT_EQ(CurrentObject.Count(), 1);
    EXPECT_FALSE(enemy.IsSelected);

    // Never placed, so it is still in limbo and cannot be selected.
    WatchedUnit waiting(Tank, Own);
    EXPECT_FALSE(waiting.Select());
    // While a type waits to be placed, selecting is refused. The armed unit was dropped when the
    // enemy was taken, so the refusal does not come from its being selected already.
    Map.PendingObjectType = Tank;
    EXPECT_FALSE(armed.Select());
    Map.PendingObjectType = nullptr;
    Tank->Selectable = false;
    // The enemy's unit is not selected at this point either, so it is the type's Selectable flag
    // that refuses.
    EXPECT_FALSE(enemy.Select());
}

// Armed units go to the head, the rest to the tail; leaving closes the gap, and deselecting all
// empties the list, clearing every flag and the followed object once.
TEST_F(MapObjects, SelectionOrderAfterMixedSelectAndUnselect) {
    UnitTypeClass* gun = UnitTypeClass::Find_Or_Make("GUN");
    gun->HasDamagingPrimary = true;
    WatchedUnit a(Tank, Own), b(gun, Own), c(Tank, Own), d(gun, Own), e(Tank, Own);
    WatchedUnit* const all[] = {&a, &b, &c, &d, &e};
    for (int i = 0; i < 5; i++) Place(*all[i], i + 1, 1);
    // Writes the selection as letters, A for the first unit to E for the last. An object listed
    // twice gives its letter twice, which the editor part below relies on.
    auto order = [&all] {
        std::string text;
        for (int i = 0; i < CurrentObject.Count(); i++) {
            for (int k = 0; k < 5; k++) {
                if (CurrentObject[i] == all[k]) text += char('A' + k);
            }
        }
        return text;
    };
    for (WatchedUnit* unit : all) EXPECT_TRUE(unit->Select());
    // Step by step: A, then BA as b is armed, BAC, DBAC as d goes to the head, and DBACE.
    EXPECT_EQ(order(), "DBACE");
    c.Unselect();
    EXPECT_EQ(order(), "DBAE");
    d.Unselect();
    EXPECT_EQ(order(), "BAE");
    EXPECT_TRUE(d.Select());
    EXPECT_TRUE(c.Select());
    // Coming back does not restore the old place: d goes to the head again, while c goes to the
    // tail, behind e.
    EXPECT_EQ(order(), "DBAEC");
    a.Unselect();
    e.Unselect();
    EXPECT_EQ(order(), "DBC");
    EXPECT_TRUE(e.Select());
    EXPECT_EQ(order(), "DBCE");

    // Following a selected unit lets the next lines show that deselecting all also drops the
    // followed object.
    Map.Set_To_Follow(&c);
    Unselect_All();
    EXPECT_EQ(CurrentObject.Count(), 0);
    for (WatchedUnit* unit : all) EXPECT_FALSE(unit->IsSelected);
    EXPECT_EQ(Map.Object_To_Follow(), nullptr);

    // The map editor may list an object twice: deselecting one takes its first entry, and
    // deselecting all still empties the list.
    Debug_Map = true;
    EXPECT_TRUE(a.Select());
    EXPECT_TRUE(b.Select());
    EXPECT_TRUE(a.Select());
    EXPECT_EQ(order(), "BAA");
    EXPECT_TRUE(c.Select());
    a.Unselect();
    // Of BAAC the first A goes. The second stays listed although the flag is already cleared, so
    // here the flag and the list disagree.
    EXPECT_EQ(order(), "BAC");
    EXPECT_FALSE(a.IsSelected);
    // The list is now BACA, with one flag for two entries. Unselect_All must take out both, or it
    // would never reach an empty list.
    EXPECT_TRUE(a.Select());
    Map.Set_To_Follow(&a);
    Unselect_All();
    Debug_Map = false;
    EXPECT_EQ(CurrentObject.Count(), 0);
    for (WatchedUnit* unit : all) EXPECT_FALSE(unit->IsSelected);
    EXPECT_EQ(Map.Object_To_Follow(), nullptr);
}

TEST_F(MapObjects, AFullSelectionStillSelects) {
    WatchedUnit unit(Tank, Own);
    Place(unit, 1, 1);
    ObjectClass* storage[1] = {nullptr};
    // Gives the list a local array with room for one object, so the second selection finds it
    // full.
    CurrentObject.Resize(1, storage);
    WatchedUnit first(Tank, Own);
    Place(first, 2, 2);
    EXPECT_TRUE(first.Select());
    // The unit is not listed, but it still gets its flag and the call reports success; the count
    // stays at 1.
    EXPECT_TRUE(unit.Select());
    EXPECT_TRUE(unit.IsSelected);
    EXPECT_EQ(CurrentObject.Count(), 1);
    // Deselecting an object that the list does not hold clears its flag and leaves the other entry
    // in place.
    unit.Unselect();
    EXPECT_FALSE(unit.IsSelected);
    EXPECT_EQ(CurrentObject[0], &first);
    // The list still uses the local array, so it is emptied while that array exists.
    CurrentObject.Clear();
}

// ---- Drawing ----

// The view starts at (100, 50), 200 x 100; the object stands where its pixel is (120, 60).
TEST_F(MapObjects, RenderClipsToTheTacticalRectangle) {
    TRect<int> const saved_rect = TacticalRect;
    Tactical* const saved_view = TacticalMap; // the view makes itself the one view
    Tactical view;
    TacticalMap = &view;
    TacticalRect = TRect<int>(100, 50, 200, 100);

    // Keeps the pixel and the clip it is given in place of drawing, so the test sees exactly what
    // Render hands on.
    struct Painted : WatchedUnit {
        using WatchedUnit::WatchedUnit;
        void Draw_It(Point2D const& pixel, TRect<int> const& clip) override {
            At = pixel;
            Clip = clip;
        }
        Point2D At{};
        TRect<int> Clip{};
    };
    struct Case {
        TRect<int> Asked;
        TRect<int> Clip;
        Point2D At;
    };
    Painted unit(Tank, Own);
    Place(unit, 2, 2);
    Point2D const pixel = Tactical::Coord_To_Pixel_Absolute(Coord(unit.Location.X, unit.Location.Y, 0));
    int const px = pixel.X, py = pixel.Y;
    // Moves the view so that the unit's pixel, less the view's position, comes to (120, 60)
    // wherever the map puts the unit.
    view.TacticalPos = Point2D{px - 120, py - 60};
    // The pixel is counted from the clip's corner: for a clip at (150, 80) it is 120 - (150 - 100)
    // = 70 and 60 - (80 - 50) = 30. A rectangle that starts outside the view is cut to the
    // overlap, so (50, 20, 100, 50) leaves (100, 50, 50, 20). With no overlap Draw_It is still
    // called, with a clip of zeros.
    for (Case const& c : {
             Case{{0, 0, 640, 400}, {100, 50, 200, 100}, {120, 60}},
             Case{{150, 80, 40, 30}, {150, 80, 40, 30}, {70, 30}},
             Case{{50, 20, 100, 50}, {100, 50, 50, 20}, {120, 60}},
             Case{{400, 300, 10, 10}, {0, 0, 0, 0}, {120, 60}},
         }) {
        // A copy, because Render takes the rectangle by reference and cuts it down to the clip.
        TRect<int> rect = c.Asked;
        EXPECT_TRUE(unit.Render(rect, true));
        EXPECT_EQ(rect, c.Clip);
        EXPECT_EQ(unit.Clip, c.Clip);
        EXPECT_EQ(unit.At, c.At) << c.Asked.X << "," << c.Asked.Y;
    }
    // With a window, nothing in limbo is drawn.
    HWND const saved_window = MainWindow;
    // Any value but null will do to say that a window exists.
    MainWindow = reinterpret_cast<HWND>(1);
    TRect<int> rect{0, 0, 640, 400};
    EXPECT_TRUE(unit.Limbo());
    EXPECT_FALSE(unit.Render(rect, true));
    MainWindow = saved_window;

    // TacticalMap points at a local, so the globals are put back before it ends.
    TacticalRect = saved_rect;
    TacticalMap = saved_view;
}

// A 40 x 30 image of two frames, the second the first's shadow, drawn centred on the object's
// pixel (120, 60): its corner is (100, 45).
TEST_F(MapObjects, ScreenRectanglesOfTheImage) {
    TRect<int> const saved_rect = TacticalRect;
    Tactical* const saved_view = TacticalMap; // the view makes itself the one view
    Tactical view;
    TacticalMap = &view;
    TacticalRect = TRect<int>(100, 50, 200, 100);
    // The body starts at (5, 4) inside the image and the shadow at (20, 10). From the image's
    // corner (100, 45) that puts them at (105, 49), 10 x 8, and (120, 55), 6 x 6.
    fixtures::ShapeFrame body = fixtures::pattern_frame(5, 4, 10, 8, 1, false);
    fixtures::ShapeFrame shadow = fixtures::pattern_frame(20, 10, 6, 6, 2, false);
    std::vector<uint8_t> const image = fixtures::make_shape_file(40, 30, {body, shadow});
    // The type points straight into the local buffer and does not own it, so the buffer has to
    // live until the pointer is cleared below.
    Tank->ImageData = reinterpret_cast<ShapeSet const*>(image.data());

    WatchedUnit unit(Tank, Own);
    Place(unit, 2, 2);
    Point2D const pixel = Tactical::Coord_To_Pixel_Absolute(Coord(unit.Location.X, unit.Location.Y, 0));
    int const px = pixel.X, py = pixel.Y;
    view.TacticalPos = Point2D{px - 120, py - 60};
    EXPECT_EQ(unit.Get_Visual_Rect(), TRect<int>(105, 49, 10, 8));
    // The map's union: a side that the second rectangle pushes out gains one pixel.
    EXPECT_EQ(unit.Get_Render_Rect(), TRect<int>(105, 49, 22, 13));
    // Far outside the view the image covers nothing there.
    view.TacticalPos = Point2D{px + 1000, py + 1000};
    EXPECT_EQ(unit.Get_Visual_Rect(), TRect<int>(0, 0, 0, 0));
    // Ends the type's use of the local buffer and checks at the same time that a type without an
    // image gives empty rectangles.
    Tank->ImageData = nullptr;
    EXPECT_EQ(unit.Get_Visual_Rect(), TRect<int>(0, 0, 0, 0));
    EXPECT_EQ(unit.Get_Render_Rect(), TRect<int>(0, 0, 0, 0));

    TacticalRect = saved_rect;
    TacticalMap = saved_view;
}

// ---- Geometry ----

TEST_F(MapObjects, HeightsAndLayers) {
    WatchedUnit unit(Tank, Own);
    Place(unit, 3, 3);
    unit.OnBridge = true;
    // The height of a bridge's deck. While OnBridge is set, the height above ground is measured
    // from the deck and comes to 0.
    unit.Set_Height(416);
    EXPECT_EQ(unit.Get_Height_AGL(), 0);
    unit.OnBridge = false;
    struct Case {
        int Z;
        bool Ground;
        LayerType Layer;
    };
    // Both limits belong to the upper side: 207 is still ground and 208 is air, 399 is air and
    // 400, the cruise height checked below, is the top layer.
    for (Case const& c :
         {Case{10, true, LAYER_GROUND}, Case{207, true, LAYER_GROUND}, Case{208, false, LAYER_AIR},
          Case{399, false, LAYER_AIR}, Case{400, false, LAYER_TOP}}) {
        unit.Set_Height(c.Z);
        EXPECT_EQ(unit.On_Ground(), c.Ground) << c.Z;
        EXPECT_EQ(unit.In_Air(), !c.Ground) << c.Z;
        // The height rule is the object layer's; a foot object asks its locomotor instead.
        EXPECT_EQ(unit.ObjectClass::In_Which_Layer(), c.Layer) << c.Z;
    }
    EXPECT_EQ(Rule->CruiseHeight, 400);
    // Division truncates toward zero, so -1 / 256 gives cell 0 and not -1; 300 / 256 gives 1.
    unit.Location = Coord(-1, 300, 0);
    EXPECT_EQ(unit.Get_Cell(), Cell(0, 1));
}

TEST_F(MapObjects, ALoadedHeightIsHeldWithinTheFallsRange) {
    struct Case {
        int Saved;
        int Loaded;
    };
    // Heights are held between INT_MIN / 2 and INT_MAX / 2, and both limits pass unchanged. The
    // second case shows the need: -2147483563 less the bridge's 416 would fall below INT_MIN,
    // while half of INT_MIN less 416 still fits.
    for (Case const& c : {Case{416, 416}, Case{-2147483563, INT_MIN / 2}, Case{INT_MAX, INT_MAX / 2},
                          Case{INT_MIN / 2, INT_MIN / 2}, Case{INT_MAX / 2 + 1, INT_MAX / 2}}) {
        UnitClass unit(Tank, Own);
        unit.Location = Coord(3 * 256 + 128, 3 * 256 + 128, c.Saved);
        unit.OnBridge = true;
        std::vector<unsigned char> const bytes = tv2test::saved_bytes(unit);
        UnitClass loaded;
        tv2test::MemoryStream stream(bytes);
        ASSERT_EQ(loaded.Load(&stream), S_OK) << c.Saved;
        // The saved bytes hold the house as its old address. After the load has noted the pointer
        // to be mended, this names the object for that address, and Process_Tables then writes it
        // in; the order of the three steps matters.
        Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<uintptr_t>(Own)), Own);
        Swizzler.Process_Tables();
        EXPECT_EQ(loaded.Location.Z, c.Loaded) << c.Saved;
        // Flat ground under a bridge 416 high.
        EXPECT_EQ(loaded.Get_Height_AGL(), c.Loaded - 416) << c.Saved;
    }
}

TEST_F(MapObjects, DistancesAndDirections) {
    BuildingTypeClass* hall = BuildingTypeClass::Find_Or_Make("HALL");
    hall->Foundation = BSIZE_23;
    WatchedUnit unit(Tank, Own);
    unit.Location = Coord(1000, 1000, 0);
    BuildingClass building(hall, Own);
    // The 2 x 3 hall's centre lies (128, 256) from its coordinate.
    building.Location = Coord(1000 + 300 - 128, 1000 + 400 - 256, 0);
    EXPECT_EQ(unit.Distance(&building), 500 - 5 * 64);
    // Here the centre is just 50 away. Less 320 that would be negative, so the distance is held at
    // 0.
    building.Location = Coord(1000 + 30 - 128, 1000 + 40 - 256, 0);
    EXPECT_EQ(unit.Distance(&building), 0);
    WatchedUnit other(Tank, Own);
    // 300 across and 400 up: the full distance is 500, the planar one 300, and the relative one is
    // the planar distance squared, 90000, with the height left out.
    other.Location = Coord(1300, 1000, 400);
    EXPECT_EQ(unit.Distance(&other), 500);
    EXPECT_EQ(unit.Planar_Distance(&other), 300);
    EXPECT_EQ(unit.Relative_Distance(&other), 90000);
    EXPECT_EQ(unit.Distance(nullptr), 0);
    // Squares past 32 bits wrap instead of overflowing.
    other.Location = Coord(1000 + 70000, 1000, 0);
    // 70000 squared is 4900000000, which wraps to 605032704. The expected value is multiplied as
    // unsigned because there the wrap is defined.
    EXPECT_EQ(unit.Relative_Distance(&other), int(70000u * 70000u));

    // From python3: int((math.atan2(-dy, dx) - math.pi / 2) * (-65534 / (2 * math.pi))) & 0xFFFF.
    struct Case {
        int Dx, Dy;
        unsigned short Dir;
    };
    // Y grows downward on the map, so (0, -256) is north and gives 0, and the values go on
    // clockwise. The scale is 65534 for a full turn: a quarter is 16383.5, truncated to 16383, and
    // west is -16383 taken to 16 bits, 49153.
    for (Case const& c : {Case{0, -256, 0}, Case{256, 0, 16383}, Case{0, 256, 32767}, Case{-256, 0, 49153}}) {
        other.Location = Coord(1000 + c.Dx, 1000 + c.Dy, 0);
        EXPECT_EQ(unit.GetTargetDirection(&other).Raw, c.Dir) << c.Dx << "," << c.Dy;
    }
}

TEST_F(MapObjects, ListsOfObjects) {
    WatchedUnit a(Tank, Own), b(Tank, Own), c(Tank, Own);
    a.Location = Coord(100, 500, 0);
    b.Location = Coord(300, 100, 30);
    c.Location = Coord(500, 500, 0);
    DynamicVectorClass<ObjectClass*> list;
    // An empty list gives zeros and null; the centre must not divide by a count of zero.
    EXPECT_EQ(Vector_Rect(list), TRect<int>(0, 0, 0, 0));
    EXPECT_EQ(Vector_Center(list), Coord(0, 0, 0));
    EXPECT_EQ(Vector_Closest_Object(list, Coord(0, 0, 0)), nullptr);
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    EXPECT_EQ(Vector_Rect(list), TRect<int>(100, 100, 400, 400));
    // The mean of each axis, truncated: X is 900 / 3 = 300, Y is 1100 / 3 = 366 and Z is 30 / 3 =
    // 10.
    EXPECT_EQ(Vector_Center(list), Coord(300, 366, 10));
    // a and c are 200 from (300, 500): the later one wins.
    EXPECT_EQ(Vector_Closest_Object(list, Coord(300, 500, 0)), &c);
    EXPECT_EQ(Vector_Closest_Object(list, Coord(300, 120, 30)), &b);
}

TEST_F(MapObjects, ARefusedMoveStaysButIsMarkedAgain) {
    WatchedUnit unit(Tank, Own);
    Place(unit, 3, 3);
    Coord const start = unit.Location;
    // The unit stands in cell (27, 27), so this is its neighbour to the east, the one that facing
    // 2 leads to.
    unit.Refused = &Map[Cell(28, 27)];
    unit.Move(2);
    EXPECT_EQ(unit.Location, start);
    // Lifted and put down again: in its cell's chain once.
    EXPECT_EQ(Map[start].OccupierPtr, &unit);
    EXPECT_EQ(unit.NextObject, nullptr);
    // A facing past 7 wraps: 12 counts as 4, south, one cell of 256 further along Y. That cell is
    // not the refused one, so the move goes through.
    unit.Move(8 + 4);
    EXPECT_EQ(unit.Location, start + Coord(0, 256, 0));
}

// ---- The concrete classes ----

TEST_F(MapObjects, TerrainResolvesAndTheKindsNeverIndexedAnswerNone) {
    TerrainClass tree;
    TargetClass const at_tree(&tree);
    // The reference names no exact class: a tree and a vehicle both carry the abstract kind, and
    // the As_ calls find out what the object is.
    ASSERT_EQ(at_tree.Kind, RTTI_ABSTRACT);
    EXPECT_EQ(at_tree.As_Terrain(), &tree);
    EXPECT_EQ(at_tree.As_Object(), &tree);
    EXPECT_EQ(at_tree.As_Techno(), nullptr);

    // A unit is no terrain, bullet, animation, house, team, trigger, tag or type record.
    UnitClass unit(Tank, Own);
    TargetClass const at_unit(&unit);
    EXPECT_EQ(at_unit.As_Terrain(), nullptr);
    EXPECT_EQ(at_unit.As_Bullet(), nullptr);
    EXPECT_EQ(at_unit.As_Anim(), nullptr);
    EXPECT_EQ(at_unit.As_House(), nullptr);
    EXPECT_EQ(at_unit.As_Team(), nullptr);
    EXPECT_EQ(at_unit.As_Trigger(), nullptr);
    EXPECT_EQ(at_unit.As_Tag(), nullptr);
    EXPECT_EQ(at_unit.As_TagType(), nullptr);
    EXPECT_EQ(at_unit.As_TriggerType(), nullptr);
    EXPECT_EQ(at_unit.As_TeamType(), nullptr);

    // A house has an ID but never enters the index; a cell reference is no object at all.
    EXPECT_EQ(TargetClass(Own).As_House(), nullptr);
    EXPECT_EQ(TargetClass(Cell(4, 5)).As_Terrain(), nullptr);
}

TEST_F(MapObjects, ReferencesResolveByClass) {
    // Allocated with new because it is deleted halfway through, while the reference to it lives
    // on.
    auto* unit = new UnitClass(Tank, Own);
    BuildingClass building(BuildingTypeClass::Find_Or_Make("HALL"), Own);
    InfantryClass soldier(InfantryTypeClass::Find_Or_Make("SOLDIER"), Own);
    AircraftClass plane(nullptr, Own);
    EXPECT_EQ(unit->Strength, 200);
    TargetClass const target(unit);
    EXPECT_EQ(target.Kind, RTTI_ABSTRACT);
    EXPECT_EQ(target.As_Techno(), unit);
    EXPECT_EQ(target.As_Object(), unit);
    EXPECT_EQ(target.As_Foot(), unit);
    EXPECT_EQ(target.As_Unit(), unit);
    EXPECT_EQ(target.As_Abstract(), unit);
    EXPECT_EQ(target.As_Building(), nullptr);
    EXPECT_EQ(target.As_Infantry(), nullptr);
    EXPECT_EQ(TargetClass(&building).As_Building(), &building);
    EXPECT_EQ(TargetClass(&building).As_Foot(), nullptr);
    EXPECT_EQ(TargetClass(&soldier).As_Infantry(), &soldier);
    EXPECT_EQ(TargetClass(&plane).As_Aircraft(), &plane);
    // The unit, the building, the soldier and the aircraft are technos; the building is not a foot
    // object, which leaves 3.
    EXPECT_EQ(Technos.Count(), 4);
    EXPECT_EQ(Feet.Count(), 3);

    // Saved and loaded into another object, the reference finds the loaded one.
    std::vector<unsigned char> const bytes = tv2test::saved_bytes(*unit);
    UnitClass loaded;
    tv2test::MemoryStream stream(bytes);
    // The bytes were taken beforehand. With the unit gone the reference answers null and does not
    // dangle; once the load gives another object the saved identity, the same reference finds that
    // one.
    delete unit;
    EXPECT_EQ(target.As_Unit(), nullptr);
    ASSERT_EQ(loaded.Load(&stream), S_OK);
    Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<uintptr_t>(Own)), Own);
    Swizzler.Process_Tables();
    EXPECT_EQ(target.As_Unit(), &loaded);
    EXPECT_EQ(loaded.House, Own);
    EXPECT_EQ(loaded.Strength, 200);

    CLSID clsid{};
    EXPECT_EQ(loaded.GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_UnitClass);
    EXPECT_EQ(loaded.GetClassID(nullptr), E_POINTER);
}

} // namespace
