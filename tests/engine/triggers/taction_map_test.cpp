// Trigger actions on the map and the view: where each places its effect (ground, deck and waypoint
// positions), the reveals and the cover, the visible area, the zoom's hold, the blasts and the
// bridge, the meteor shower's draws, the missiles' flights, the storms, the iron curtain, particle
// systems, the switches, lighting and tint; and seeded runs of random actions on a bridge map.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/bullet.h"
#include "combat/bullettype.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "display/bkmous.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "effects/ionblast.h"
#include "effects/ionstorm.h"
#include "effects/psys.h"
#include "effects/psystype.h"
#include "files/crc.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "game/vanquel.h"
#include "graphics/vanim.h"
#include "graphics/vanimtype.h"
#include "input/keyboard.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "save/register.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/triggers/trigger_world.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/winport/original/exe_tables.h"
#include "triggers/taction.h"
#include "triggers/trigger.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "winport/original/original_data.h"
#include "winport/original/original_image.h"

// Kept by the object actions' suite, which wraps the bridge's damage.
extern std::vector<Cell> BridgeCalls;
// Scripts what the bridge reports, one answer for each blow in order: with {false, true, true} the
// first blow fails and the second succeeds.
extern std::vector<bool> BridgeAnswers;
// The screen rectangles handed in for redrawing. Clear_Records does not empty this list, so a test
// that counts entries clears it itself first.
extern std::vector<TRect<int>> DirtyCalls;

namespace taction_map_test {

// One call of RevealArea2. A to E keep the trailing arguments in the order they were passed; the
// tests read E as the pass, false for the first and true for the second.
struct Reveal {
    Coord At;
    int Radius;
    HouseClass* House;
    int A;
    bool B, C, D, E;
};
// The part of an Explosion_Damage call that the tests compare; the source, the flag and the house
// are passed on but not kept.
struct Blast {
    Coord At;
    int Damage;
    WarheadTypeClass const* Warhead;
};
struct Storm {
    int Duration, Deferment;
    Cell Centre;
    HouseClass* Owner;
};
// This and the lists below grow by one entry per intercepted call, so an index is also the order
// of the calls. They are globals and outlive a test, which is why SetUp empties them.
std::vector<Reveal> Reveals;
// The point and the radius of a covered circle.
std::vector<std::pair<Coord, int>> Gaps;
std::vector<Blast> Blasts;
// The point and the damage given to Combat_Lighting; the damage is what sets the size of the
// flash.
std::vector<std::pair<Coord, int>> Lights;
// Red, green, blue and then the override flag as 1 or 0, so that a whole call compares against one
// vector.
std::vector<std::vector<int>> Lightings;
std::vector<Storm> Storms;
std::vector<std::string> Speeches;
std::vector<std::pair<Coord, int>> Scrolls;
std::vector<Coord> Jumps;

// Empties the lists declared above. The bridge's lists and RadarUpdates are separate and SetUp
// clears those that it needs itself.
void Clear_Records() {
    Reveals.clear();
    Gaps.clear();
    Blasts.clear();
    Lights.clear();
    Lightings.clear();
    Storms.clear();
    Speeches.clear();
    Scrolls.clear();
    Jumps.clear();
}

} // namespace taction_map_test

using namespace taction_map_test;

// What the map actions hand on, noted at the link and passed on.
extern "C" {
// With the linker's wrap option a call to the symbol lands in __wrap_ and the genuine function
// stays reachable as __real_. The rest of each name must equal the mangled symbol letter for
// letter, so a changed parameter list needs a new name here too. A member function receives its
// object as an explicit first parameter.
void __real__ZN8MapClass11RevealArea2EPK5CoordiP10HouseClassibbbb(MapClass*, Coord const*, int, HouseClass*,
                                                                  int, bool, bool, bool, bool);
void __wrap__ZN8MapClass11RevealArea2EPK5CoordiP10HouseClassibbbb(MapClass* map, Coord const* at, int radius,
                                                                  HouseClass* house, int a, bool b, bool c,
                                                                  bool d, bool e) {
    // The coordinate is copied because the caller's may not outlive the call. Noting comes before
    // passing on, so a call made from inside the genuine function would be listed after this one.
    Reveals.push_back({*at, radius, house, a, b, c, d, e});
    __real__ZN8MapClass11RevealArea2EPK5CoordiP10HouseClassibbbb(map, at, radius, house, a, b, c, d, e);
}
void __real__ZN8MapClass15Shroud_Gap_AreaERK5Coordi(MapClass*, Coord const&, int);
void __wrap__ZN8MapClass15Shroud_Gap_AreaERK5Coordi(MapClass* map, Coord const& at, int radius) {
    Gaps.emplace_back(at, radius);
    __real__ZN8MapClass15Shroud_Gap_AreaERK5Coordi(map, at, radius);
}
int __real__Z16Explosion_DamageRK5CoordiP11TechnoClassPK16WarheadTypeClassbP10HouseClass(
    Coord const&, int, TechnoClass*, WarheadTypeClass const*, bool, HouseClass*);
// The genuine result goes back to the caller, so the game behaves the same whether or not a test
// looks at the list.
int __wrap__Z16Explosion_DamageRK5CoordiP11TechnoClassPK16WarheadTypeClassbP10HouseClass(
    Coord const& at, int damage, TechnoClass* source, WarheadTypeClass const* warhead, bool flag,
    HouseClass* house) {
    Blasts.push_back({at, damage, warhead});
    return __real__Z16Explosion_DamageRK5CoordiP11TechnoClassPK16WarheadTypeClassbP10HouseClass(
        at, damage, source, warhead, flag, house);
}
void __real__Z15Combat_LightingRK5CoordiPK16WarheadTypeClassbj(Coord const&, int, WarheadTypeClass const*,
                                                               bool, unsigned);
void __wrap__Z15Combat_LightingRK5CoordiPK16WarheadTypeClassbj(Coord const& at, int damage,
                                                               WarheadTypeClass const* warhead, bool force,
                                                               unsigned flags) {
    Lights.emplace_back(at, damage);
    __real__Z15Combat_LightingRK5CoordiPK16WarheadTypeClassbj(at, damage, warhead, force, flags);
}
void __real__ZN13IonStormClass12Set_LightingEiiib(int, int, int, bool);
// No object leads the parameters here, nor in Ion_Storm_Begin below: these functions are static in
// their class, which the mangled name does not show.
void __wrap__ZN13IonStormClass12Set_LightingEiiib(int red, int green, int blue, bool override) {
    Lightings.push_back({red, green, blue, override ? 1 : 0});
    __real__ZN13IonStormClass12Set_LightingEiiib(red, green, blue, override);
}
void __real__ZN13IonStormClass15Ion_Storm_BeginEii4CellP10HouseClass(int, int, Cell, HouseClass*);
void __wrap__ZN13IonStormClass15Ion_Storm_BeginEii4CellP10HouseClass(int duration, int deferment, Cell centre,
                                                                     HouseClass* owner) {
    Storms.push_back({duration, deferment, centre, owner});
    __real__ZN13IonStormClass15Ion_Storm_BeginEii4CellP10HouseClass(duration, deferment, centre, owner);
}
int __real__ZN8VoxClass4PlayEPKcii(char const*, int, int);
int __wrap__ZN8VoxClass4PlayEPKcii(char const* name, int type, int priority) {
    // A std::string may not be built from a null pointer, so a null name is noted as an empty one
    // while the null itself is still passed on.
    Speeches.emplace_back(name != nullptr ? name : "");
    return __real__ZN8VoxClass4PlayEPKcii(name, type, priority);
}
void __real__ZN8Tactical20Setup_Trigger_ScrollERK5Coordi(Tactical*, Coord const&, int);
void __wrap__ZN8Tactical20Setup_Trigger_ScrollERK5Coordi(Tactical* view, Coord const& at, int speed) {
    Scrolls.emplace_back(at, speed);
    __real__ZN8Tactical20Setup_Trigger_ScrollERK5Coordi(view, at, speed);
}
void __real__ZN8Tactical21Set_Tactical_PositionERK5Coord(Tactical*, Coord const&);
void __wrap__ZN8Tactical21Set_Tactical_PositionERK5Coord(Tactical* view, Coord const& at) {
    Jumps.push_back(at);
    __real__ZN8Tactical21Set_Tactical_PositionERK5Coord(view, at);
}
}

namespace taction_map_test {

// A building that notes the order the radar positions are updated in.
std::vector<BuildingClass const*> RadarUpdates;
// Overrides the update only to note which building was reached, then does the normal work. The
// list keeps bare pointers for comparing identity and does not own the buildings.
struct Radared : BuildingClass {
    using BuildingClass::BuildingClass;
    void Update_Radar_Position(bool keep) override {
        RadarUpdates.push_back(this);
        BuildingClass::Update_Radar_Position(keep);
    }
};

// Some actions read their waypoint from Value (17, 18, 63 to 66 and 101 here) and others from
// Waypoint. That is why tests write Act(17, WAYPOINT) but leave the argument out for Act(8).
constexpr int WAYPOINT = 0;
// With 256 units to a cell, the middle of this cell is 20 * 256 + 128 = 5248 on both axes, the
// number that the tests below spell out.
Cell const AT(20, 20);

// Each test gets a 30 x 30 map, a scenario in play, a view of its own and waypoint 0 on AT. What
// the set-up replaces in the globals, the tear-down puts back in roughly the reverse order.
struct MapActions : TriggerWorld {
    void SetUp() override {
        TriggerWorld::SetUp();
        // The scenario left by the base set-up is dropped before scenario.Start(); Scen is null in
        // between and this function does not use it again until after the start.
        delete Scen;
        Scen = nullptr;
        // The diamond of a 30 x 30 map holds the waypoint's cell (20, 20) and its neighbours.
        tv2test::Make_Map(30, 30);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 30, 30));
        tv2test::Clear_Land();
        scenario.Start();
        // The player is also the house that Act uses by default, so the reveals, which serve the
        // player, and the trigger's own house coincide unless a test names another.
        PlayerPtr = Houses[0];
        // Once this is true the circle actions do nothing, so a true value left here would empty
        // the lists that most reveal tests count.
        PlayerPtr->MapRevealed = false;
        ::Rule->RevealTriggerRadius = 3;
        // The storm's state is static and would carry over from one test to the next, so it is
        // reset both here and in TearDown.
        IonStormClass::Init();
        // Cleared after the map and scenario are made, so calls that the set-up itself causes do
        // not count towards a test's totals.
        Clear_Records();
        BridgeCalls.clear();
        BridgeAnswers.clear();
        RadarUpdates.clear();
        Scen->Set_Waypoint(WAYPOINT, AT);
        ASSERT_TRUE(Map.Is_Valid(AT));
        // The cookie is kept because TearDown needs it to revoke this registration; otherwise the
        // factory would stay registered into the next test.
        ASSERT_EQ(Register_Class_Factory<BulletClass>(CLSID_BulletClass, &cookie), S_OK);
        // The view action tests change the position and the zoom, so they work on a fresh view.
        // The global only borrows it; the unique_ptr owns it.
        saved_view = TacticalMap;
        view = std::make_unique<Tactical>();
        TacticalMap = view.get();
    }
    // Objects go first, while the map, the scenario and the view that they may refer to still
    // exist. The loops that delete the last element end only because a deleted object takes itself
    // off its list.
    void TearDown() override {
        while (Bullets.Count() > 0) delete Bullets[Bullets.Count() - 1];
        while (Anims.Count() > 0) delete Anims[Anims.Count() - 1];
        while (VoxelAnims.Count() > 0) delete VoxelAnims[VoxelAnims.Count() - 1];
        while (ParticleSystems.Count() > 0) delete ParticleSystems[ParticleSystems.Count() - 1];
        while (IonBlastClass::IonBlasts.Count() > 0)
            delete IonBlastClass::IonBlasts[IonBlastClass::IonBlasts.Count() - 1];
        for (int i = Buildings.Count() - 1; i >= 0; --i) delete Buildings[i];
        // Some objects are merely marked and freed later, so that queue is emptied before the
        // scenario is stopped.
        Process_Deferred_Deletion();
        IonStormClass::Init();
        CoRevokeClassObject(cookie);
        // The global is put back before the view is destroyed, so it never points at a freed view.
        TacticalMap = saved_view;
        view.reset();
        IgnoreInput = false;
        PlayerPtr = nullptr;
        scenario.Stop();
        // The base tear-down is given a scenario again, in place of the one that SetUp deleted.
        Scen = new ScenarioClass;
        TriggerWorld::TearDown();
    }

    // Performs the action through the dispatcher, as a trigger of the first house sprung.
    static bool Act(int number, int value = 0, int waypoint = WAYPOINT, HouseClass* house = nullptr) {
        // The action and its trigger live only for this call, so whatever the action starts must
        // not depend on them afterwards. Bounds cannot be passed here; the resize test builds its
        // own action for that reason.
        TActionClass action;
        action.Action = TActionType(number);
        action.Value = value;
        action.Waypoint = waypoint;
        TriggerClass trigger;
        // Without a house given, the first one acts. No object and no cell accompany the trigger,
        // so the place comes from the waypoint alone.
        return action(house != nullptr ? house : Houses[0], nullptr, &trigger, CELL_NONE);
    }

    // The effect's own answer, which the dispatcher passes on only for some numbers.
    static bool Effect(int number, int value = 0, int waypoint = WAYPOINT) {
        TActionClass action;
        action.Action = TActionType(number);
        action.Value = value;
        action.Waypoint = waypoint;
        TriggerClass trigger;
        // Perform is called directly, past the dispatcher, so a false here is the action's own
        // refusal.
        return action.Perform(Houses[0], nullptr, &trigger, CELL_NONE);
    }

    // Sets the level and the bridge state together. Both bridge flags are cleared before the new
    // ones are added, so Set_Cell(AT, 2) also takes away a bridge left by an earlier case; the
    // cell's other flags stay.
    static void Set_Cell(Cell const& cell, int level, unsigned bridge = 0) {
        CellClass& here = Map[cell];
        here.Level = static_cast<signed char>(level);
        here.Flags &= ~(CellClass::FLAG_BRIDGE_OWNER | CellClass::FLAG_BRIDGE_HERE);
        here.Flags |= bridge;
    }

    // The middle of a cell in map units: Centre(20, 20, 104) is (5248, 5248, 104). The height is
    // taken as given, not looked up from the cell.
    static Coord Centre(int x, int y, int z) { return Coord(x * 256 + 128, y * 256 + 128, z); }

    tv2test::ScenarioInPlay scenario;
    DWORD cookie = 0;
    std::unique_ptr<Tactical> view;
    Tactical* saved_view = nullptr;
};

// ---- Positions ----

TEST_F(MapActions, RevealSomeCentresHalfItsHeightBackAtItsHeight) {
    struct Case {
        int level;
        unsigned bridge;
        Coord centre;
    };
    // A level is 104 high and a deck adds 416. The shift is half the height counted in levels,
    // rounded down: level 2 is 208 and moves one cell, level 2 with a bridge is 624, six levels,
    // and moves three, and level 3 is 312 and still moves one.
    Case const cases[] = {
        {2, 0, Centre(19, 19, 208)},
        {2, CellClass::FLAG_BRIDGE_OWNER, Centre(17, 17, 624)},
        {2, CellClass::FLAG_BRIDGE_HERE, Centre(17, 17, 624)},
        {3, 0, Centre(19, 19, 312)},
        {0, 0, Centre(20, 20, 0)},
    };
    for (Case const& c : cases) {
        Set_Cell(AT, c.level, c.bridge);
        Reveals.clear();
        EXPECT_TRUE(Act(17, WAYPOINT));
        // An ASSERT, since the loop below indexes two entries and would read past the end of a
        // shorter list.
        ASSERT_EQ(Reveals.size(), 2u) << c.level;
        for (int pass = 0; pass < 2; pass++) {
            Reveal const& r = Reveals[size_t(pass)];
            EXPECT_EQ(r.At, c.centre) << c.level << " " << c.bridge;
            EXPECT_EQ(r.Radius, 3);
            EXPECT_EQ(r.House, PlayerPtr);
            EXPECT_EQ(r.A, 0);
            EXPECT_FALSE(r.B);
            EXPECT_FALSE(r.C);
            EXPECT_TRUE(r.D);
            EXPECT_EQ(r.E, pass == 1) << "the first pass, then the second";
        }
    }
}

// Runs with FLAG_BRIDGE_HERE alone, the flag that does not raise a missile's target in a later
// test, to show that these effects take the deck for it as well.
TEST_F(MapActions, PlacedEffectsStandOnTheDeckForEitherBridgeFlag) {
    AnimTypeClass* drop = new AnimTypeClass("MAPDZ");
    ::Rule->DropZoneAnim = drop;
    // A new type enters its list as it is made, which is what gives AnimTypes.ID an index to pass
    // as the action's value.
    AnimTypeClass* played = new AnimTypeClass("MAPPLAY");
    VoxelAnimTypeClass* rock = new VoxelAnimTypeClass("MAPROCK");
    Set_Cell(AT, 1, CellClass::FLAG_BRIDGE_HERE);
    // The ground height leaves the bridge out: one level gives 104, and the deck above it is 104 +
    // 416 = 520.
    int const ground = Map.Get_Height_GL(Centre(20, 20, 0));
    EXPECT_EQ(ground, 104);
    Coord const deck(5248, 5248, ground + 416);

    EXPECT_TRUE(Act(8));
    ASSERT_EQ(Anims.Count(), 1);
    EXPECT_EQ(Anims[0]->Type, drop);
    EXPECT_EQ(Anims[0]->Center_Coord(), deck);
    EXPECT_TRUE(Anims[0]->IsInert);

    EXPECT_TRUE(Act(41, AnimTypes.ID(played)));
    ASSERT_EQ(Anims.Count(), 2);
    EXPECT_EQ(Anims[1]->Type, played);
    EXPECT_EQ(Anims[1]->Center_Coord(), deck);
    EXPECT_TRUE(Anims[1]->IsInert);

    EXPECT_TRUE(Act(43, VoxelAnimTypes.ID(rock)));
    ASSERT_EQ(VoxelAnims.Count(), 1);
    EXPECT_EQ(VoxelAnims[0]->Location.X, deck.X);
    EXPECT_EQ(VoxelAnims[0]->Location.Y, deck.Y);

    WeaponTypeClass* gun = new WeaponTypeClass("MAPGUN");
    gun->Damage = 70;
    gun->Warhead = new WarheadTypeClass("MAPWH");
    // One weapon supplies both effects: its damage of 70 is handed to the blast and to the flash,
    // at the same point.
    EXPECT_TRUE(Act(42, Weapons.ID(gun)));
    ASSERT_EQ(Blasts.size(), 1u);
    EXPECT_EQ(Blasts[0].At, deck);
    EXPECT_EQ(Blasts[0].Damage, 70);
    EXPECT_EQ(Blasts[0].Warhead, gun->Warhead);
    ASSERT_EQ(Lights.size(), 1u);
    EXPECT_EQ(Lights[0], std::make_pair(deck, 70));

    // Outside their lists the type-indexed actions place nothing.
    int const anims = Anims.Count();
    // One below the first index, one past the last animation type and a number far beyond: an
    // index is checked at both ends before its list is read.
    for (int value : {-1, AnimTypes.Count(), 1 << 30}) {
        EXPECT_FALSE(Effect(41, value)) << value;
        EXPECT_FALSE(Effect(43, value)) << value;
        EXPECT_FALSE(Effect(88, value)) << value;
    }
    // The count itself is the first index past the end, which a check written with <= would let
    // through.
    EXPECT_FALSE(Effect(42, Weapons.Count()));
    EXPECT_EQ(Anims.Count(), anims);
    EXPECT_EQ(VoxelAnims.Count(), 1);
    EXPECT_EQ(Blasts.size(), 1u);
    // A waypoint outside the table places nothing either.
    for (int waypoint : {-1, int(ScenarioClass::WAYPOINT_COUNT), 100000})
        EXPECT_FALSE(Effect(8, 0, waypoint));
    EXPECT_EQ(Anims.Count(), anims);
}

TEST_F(MapActions, TheViewGoesToTheDeck) {
    Set_Cell(AT, 1, CellClass::FLAG_BRIDGE_HERE);
    Coord const deck(5248, 5248, 104 + 416);
    // The scroll's speed comes from the value, while the place comes from the waypoint.
    Act(48, 3);
    // This one jumps straight to the point and has no speed to note.
    Act(112);
    ASSERT_EQ(Scrolls.size(), 1u);
    EXPECT_EQ(Scrolls[0], std::make_pair(deck, 3));
    ASSERT_EQ(Jumps.size(), 1u);
    EXPECT_EQ(Jumps[0], deck);
}

// ---- Reveals and cover ----

TEST_F(MapActions, RevealZoneRevealsEveryCellOfTheWaypointsZone) {
    // A raised block is a zone of its own: the level step to the plain around it is too steep.
    for (int y = 24; y <= 26; y++)
        for (int x = 24; x <= 26; x++) Set_Cell(Cell(short(x), short(y)), 4);
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        // Set_Cell changes the cell but not its zone record, so every record is brought into line
        // with its cell before the zones are worked out. Without this the raised block would not
        // be seen as separate.
        CellZoneStruct& record = Map.CellZones[Map.Get_Cell_Zone_Index(cell->CellID)];
        record.Level = cell->Level;
        record.Passability = (unsigned char)PASSABILITY_CLEAR;
    }
    Map.Compute_Zone_Connections();
    // Done after the connections are computed, and before the first zone is looked up below.
    Map.Zone_Reset();
    Scen->Set_Waypoint(5, Cell(25, 25));
    int const zone = Map.Get_Cell_Zone(&Scen->Waypoints[5], MZoneType(1), false);
    Cell const plain(14, 20);
    // If the block shared the plain's zone, the count of cells below would say nothing about the
    // zone's limit, so the test stops here.
    ASSERT_NE(zone, Map.Get_Cell_Zone(&plain, MZoneType(1), false));
    EXPECT_TRUE(Act(18, 5));
    ASSERT_EQ(Reveals.size(), 18u) << "two passes for each of the nine cells";
    bool found = false;
    // The two passes for a cell follow each other directly, so even entries are first passes and
    // the next entry is the second pass at the same point.
    for (size_t i = 0; i < Reveals.size(); i += 2) {
        Reveal const& r = Reveals[i];
        EXPECT_EQ(r.Radius, 2);
        EXPECT_FALSE(r.E);
        EXPECT_TRUE(Reveals[i + 1].E);
        EXPECT_EQ(Reveals[i + 1].At, r.At);
        // Unlike the circle reveal of action 17, which keeps the full ground height, this gives
        // 208 for a block of level 4, whose four levels of 104 make 416.
        EXPECT_EQ(r.At.Z, 208);
        // Every point is its cell shifted one back in both axes.
        int const x = r.At.X / 256 + 1, y = r.At.Y / 256 + 1;
        // Undoes the shift to get the cell back: a point at X = 24 * 256 + 128 = 6272 divides to
        // 24 and adds up to cell 25. Each must lie in the raised block from 24 to 26.
        EXPECT_TRUE(x >= 24 && x <= 26 && y >= 24 && y <= 26) << x << "," << y;
        if (r.At == Centre(24, 24, 208)) found = true;
    }
    EXPECT_TRUE(found) << "the zone's cell (25, 25) reveals around (24, 24)";
}

// Action 16 sets the player's MapRevealed, and that flag alone then keeps the circle actions from
// making any call.
TEST_F(MapActions, OnceAllIsRevealedTheCircleActionsDoNothing) {
    EXPECT_TRUE(Act(16));
    EXPECT_TRUE(PlayerPtr->MapRevealed);
    // Emptied after action 16, so that calls it may have caused itself are not blamed on the three
    // actions that follow.
    Reveals.clear();
    Gaps.clear();
    Act(17, WAYPOINT);
    Act(18, WAYPOINT);
    Act(101, WAYPOINT);
    EXPECT_TRUE(Reveals.empty());
    EXPECT_TRUE(Gaps.empty());
}

TEST_F(MapActions, ReshroudForgetsThePlayersReveal) {
    EXPECT_TRUE(Act(16));
    ASSERT_TRUE(PlayerPtr->MapRevealed);
    // The house is named because the action works on the flag of the house it is given; here that
    // has to be the player.
    EXPECT_TRUE(Act(51, 0, WAYPOINT, PlayerPtr));
    EXPECT_FALSE(PlayerPtr->MapRevealed);
    Reveals.clear();
    EXPECT_TRUE(Act(17, WAYPOINT));
    EXPECT_EQ(Reveals.size(), 2u) << "the circle reveals work again";
}

// Shares its centre with the circle reveal: level 2 is 208 high and moves one cell back. The
// radius of 3 is RevealTriggerRadius from the set-up.
TEST_F(MapActions, RevealAroundWaypointCoversItsCircle) {
    Set_Cell(AT, 2);
    EXPECT_TRUE(Act(101, WAYPOINT));
    EXPECT_TRUE(Reveals.empty()) << "it reveals nothing";
    ASSERT_EQ(Gaps.size(), 1u);
    EXPECT_EQ(Gaps[0], std::make_pair(Centre(19, 19, 208), 3));
}

TEST_F(MapActions, ResizeSetsTheAreaAndUpdatesBuildingsLastFirst) {
    // A map wide enough for the rectangle, which the map holds inside its borders.
    tv2test::Make_Map(80, 64);
    BuildingTypeClass* type = new BuildingTypeClass("MAPPOST");
    // Keeps the order of creation for the comparison below; the buildings themselves are deleted
    // through the Buildings list in TearDown.
    std::vector<BuildingClass*> made;
    for (int i = 0; i < 3; i++) made.push_back(new Radared(type, Houses[0]));
    // Making a building may already update its radar position, so the list starts empty just
    // before the action.
    RadarUpdates.clear();
    TActionClass action;
    action.Action = TActionType(40);
    // Left, top, width and height. The rectangle reaches 10 + 60 = 70 across and 10 + 40 = 50
    // down, which the 30 x 30 map of the set-up could not hold.
    int const bounds[4] = {10, 10, 60, 40};
    std::memcpy(action.Bounds, bounds, sizeof bounds);
    TriggerClass trigger;
    EXPECT_TRUE(action(Houses[0], nullptr, &trigger, CELL_NONE));
    EXPECT_EQ(Map.LocalSize, TRect<int>(10, 10, 60, 40));
    // The count is checked first because the three lines below index the list; they expect the
    // newest building first.
    ASSERT_EQ(RadarUpdates.size(), 3u);
    EXPECT_EQ(RadarUpdates[0], made[2]);
    EXPECT_EQ(RadarUpdates[1], made[1]);
    EXPECT_EQ(RadarUpdates[2], made[0]);
    // The announcement depends on the edition: one stays silent and the other speaks once.
    if (TV2_EDITION_QM) {
        EXPECT_TRUE(Speeches.empty());
    } else {
        ASSERT_EQ(Speeches.size(), 1u);
        EXPECT_EQ(Speeches[0], "EVA_NewTerrainDiscovered");
    }
    // Bounds past the map are held inside it.
    int const wild[4] = {-50, 70, 100000, -3};
    // Each number is out of range in its own way: a negative left, a top past the map's 64 rows, a
    // huge width and a negative height. The checks ask for limits rather than one exact rectangle.
    std::memcpy(action.Bounds, wild, sizeof wild);
    EXPECT_TRUE(action(Houses[0], nullptr, &trigger, CELL_NONE));
    EXPECT_GE(Map.LocalSize.Width, 0);
    EXPECT_GE(Map.LocalSize.Height, 0);
    EXPECT_LE(Map.LocalSize.X + Map.LocalSize.Width, Map.MapSize.Width);
}

// ---- Zoom ----

TEST_F(MapActions, ZoomInHoldsASecondAndIgnoresInputUntilZoomOut) {
    // The keyboard and the cursor are locals put into the globals, which are restored on the last
    // lines. The checks between are EXPECT and not ASSERT, so a failing one still reaches that
    // restore and leaves no pointer to a dead local.
    BKKeyboardClass keyboard;
    BKKeyboardClass* const saved_keyboard = Keyboard;
    Keyboard = &keyboard;
    BKMouseClass cursor(nullptr, nullptr);
    BKMouseClass* const saved_cursor = MouseCursor;
    MouseCursor = &cursor;
    ::Rule->ZoomInFactor = 2.5;
    while (cursor.Is_Hidden()) cursor.Show_Mouse();
    // Runs the pair of actions twice, as the scenario's lock decides whether zooming out gives the
    // input back.
    for (bool locked : {false, true}) {
        tv2test::FakeClock clock;
        Scen->InputLocked = locked;
        IgnoreInput = false;
        // A key is waiting before the zoom, so the empty buffer checked below proves that the
        // action flushed it.
        keyboard.Put_Element('A');
        uint64_t const before = clock.now();
        EXPECT_TRUE(Act(49));
        // The clock counts in nanoseconds. It is a fake one, so the hold moves it forward without
        // the test really waiting.
        EXPECT_EQ(clock.now() - before, 1'000'000'000ull) << "one second on the game clock";
        EXPECT_TRUE(IgnoreInput);
        EXPECT_TRUE(keyboard.Is_Buffer_Empty());
        EXPECT_TRUE(cursor.Is_Hidden());
        EXPECT_EQ(TacticalMap->Zoom, 2.5);
        // Stands for a key pressed while input is ignored; zooming out must drop it too, or it
        // would take effect afterwards.
        keyboard.Put_Element('B');
        EXPECT_TRUE(Act(50));
        EXPECT_EQ(clock.now() - before, 1'000'000'000ull) << "zoom out does not wait";
        EXPECT_EQ(IgnoreInput, locked) << "input comes back unless the scenario locked it";
        EXPECT_TRUE(keyboard.Is_Buffer_Empty());
        EXPECT_FALSE(cursor.Is_Hidden());
        EXPECT_EQ(TacticalMap->Zoom, 1.0);
    }
    Keyboard = saved_keyboard;
    MouseCursor = saved_cursor;
}

// ---- Blasts, meteors and missiles ----

TEST_F(MapActions, DamageBlastsFiveTimesThenStrikesTheBridgeUntilItGives) {
    WarheadTypeClass* c4 = new WarheadTypeClass("MAPC4");
    ::Rule->C4Warhead = c4;
    Set_Cell(AT, 0, CellClass::FLAG_BRIDGE_OWNER);
    // The waypoint's coordinate already includes the deck: level 0 plus 416.
    Coord const point = Scen->Get_Waypoint_Coord(WAYPOINT);
    EXPECT_EQ(point, Centre(20, 20, 416));
    // The second answer is true, so two calls are expected; the third answer stays unused if the
    // blows stop at the first success.
    BridgeAnswers = {false, true, true};
    DirtyCalls.clear();
    EXPECT_TRUE(Act(63, WAYPOINT));
    // The deck's square of the screen is drawn again.
    ASSERT_EQ(DirtyCalls.size(), 1u);
    EXPECT_EQ(DirtyCalls[0].Width, 256);
    EXPECT_EQ(DirtyCalls[0].Height, 256);
    // The centre comes first, then the four corners. Measured from the cell's corner the offsets
    // reach 128 - 85 = 43 and 128 + 85 = 213, so all five blasts stay inside the one cell of 256.
    int const offsets[5][2] = {{0, 0}, {85, 85}, {-85, 85}, {85, -85}, {-85, -85}};
    ASSERT_EQ(Blasts.size(), 5u);
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(Blasts[size_t(i)].At, Coord(point.X + offsets[i][0], point.Y + offsets[i][1], point.Z))
            << i;
        EXPECT_EQ(Blasts[size_t(i)].Damage, 100);
        EXPECT_EQ(Blasts[size_t(i)].Warhead, c4);
    }
    EXPECT_EQ(BridgeCalls, std::vector<Cell>({AT, AT})) << "the second blow hit";
    BridgeCalls.clear();
    // One more refusal than is needed, so that the limit of four comes from the action and not
    // from running out of answers.
    BridgeAnswers = {false, false, false, false, false};
    Act(63, WAYPOINT);
    EXPECT_EQ(BridgeCalls.size(), 4u) << "four blows at most";

    // An unset waypoint still blasts where the table says, but strikes no bridge.
    BridgeCalls.clear();
    Blasts.clear();
    DirtyCalls.clear();
    // Waypoint 7 goes through the value, so the default waypoint, which is set, cannot stand in
    // for it.
    Scen->Clear_Waypoint(7);
    EXPECT_TRUE(Act(63, 7));
    EXPECT_TRUE(DirtyCalls.empty());
    EXPECT_EQ(Blasts.size(), 5u);
    EXPECT_EQ(Blasts[0].At, Scen->Get_Waypoint_Coord(7));
    EXPECT_TRUE(BridgeCalls.empty());
    ::Rule->C4Warhead = nullptr;
}

// Actions 64, 65 and 66 take the waypoint from the value and differ in strength alone. At level 1
// without a bridge the point's height is 104.
TEST_F(MapActions, LightsFlashAtTheWaypointInThreeSizes) {
    Set_Cell(AT, 1);
    Coord const point = Scen->Get_Waypoint_Coord(WAYPOINT);
    Act(64, WAYPOINT);
    Act(65, WAYPOINT);
    Act(66, WAYPOINT);
    ASSERT_EQ(Lights.size(), 3u);
    EXPECT_EQ(Lights[0], std::make_pair(point, 50));
    EXPECT_EQ(Lights[1], std::make_pair(point, 100));
    EXPECT_EQ(Lights[2], std::make_pair(point, 300));
}

TEST_F(MapActions, AMeteorShowerDrawsItsCountPlacesAndKinds) {
    AnimTypeClass* large = new AnimTypeClass("METLARGE");
    AnimTypeClass* small = new AnimTypeClass("METSMALL");
    int const saved = MeteorShowerSizes[0];
    // With a base of zero the count is just the draw's 0 to 2, so the seeds can also give an empty
    // shower. The table is global and is put back at the end.
    MeteorShowerSizes[0] = 0;
    Coord const centre = Centre(20, 20, 0);
    for (unsigned seed : {1u, 2u, 3u, 77u, 1234u}) {
        // The same draws from a copy of the generator give the answer.
        Scen->RandomNumber = Random2Class(seed);
        // Starts equal to the scenario's generator, so it predicts the action only while both draw
        // in the same order: the count once, then X, Y and kind for each meteor. An added or moved
        // draw in the action breaks the match.
        Random2Class oracle(seed);
        // Widened before the absolute value is taken, because the smallest int has no positive
        // counterpart among ints.
        int const count = int(std::llabs(static_cast<long long>(oracle())) % 3);
        while (Anims.Count() > 0) delete Anims[Anims.Count() - 1];
        EXPECT_TRUE(Act(58, 0));
        ASSERT_EQ(Anims.Count(), count) << seed;
        for (int i = 0; i < count; i++) {
            // The modulus grows with the count: two meteors give 140, so each offset stays below
            // 140 in either direction. The loop does not run for a count of zero, so there is no
            // division by zero.
            int const dx = oracle() % (count * 70);
            int const dy = oracle() % (count * 70);
            // The lowest bit of the third draw picks the kind: odd gives METLARGE and even
            // METSMALL.
            bool const odd = (oracle() & 1) != 0;
            AnimClass const* anim = Anims[i];
            EXPECT_EQ(anim->Center_Coord().X, centre.X + dx);
            EXPECT_EQ(anim->Center_Coord().Y, centre.Y + dy);
            EXPECT_LT(std::abs(anim->Center_Coord().X - centre.X), count * 70);
            EXPECT_LT(std::abs(anim->Center_Coord().Y - centre.Y), count * 70);
            EXPECT_EQ(anim->Type, odd ? large : small);
            EXPECT_FALSE(anim->IsInert);
        }
    }
    // A size outside the table drops nothing and draws nothing.
    Random2Class const before = Scen->RandomNumber;
    for (int value : {-1, int(METEOR_SHOWER_SIZES), 1 << 30}) EXPECT_FALSE(Effect(58, value));
    // An unmoved position shows that the refusal comes before the first draw; a stray draw would
    // shift every later random result.
    EXPECT_EQ(Scen->RandomNumber.Position, before.Position);
    MeteorShowerSizes[0] = saved;
}

TEST_F(MapActions, TheShowerSizesComeFromTheExecutableWhenItsAddressIsKnown) {
    // The load below overwrites the global table, so its three built-in values are kept and copied
    // back on the last line.
    int saved[METEOR_SHOWER_SIZES];
    std::memcpy(saved, MeteorShowerSizes, sizeof saved);
    EXPECT_EQ(MeteorShowerSizes[0], 3);
    EXPECT_EQ(MeteorShowerSizes[1], 6);
    EXPECT_EQ(MeteorShowerSizes[2], 9);
    tv2test::GameExeOptions options;
    // Values that differ from the built-in 3, 6 and 9, so that a changed table can only have come
    // from the made executable.
    options.data_words = {5, 8, 11};
    tv2test::GameExe exe = tv2test::make_game_exe(options);
    ASSERT_NE(exe.words, 0u);
    tv2test::TestBuilds tables{tv2test::kEditionGame};
    tables.describe(0, exe, tv2test::kEditionGame == tv2build::Game::qm);
    tv2test::ExeOnDisk disk(exe.bytes);
    // The loader may write to the error stream; capturing it keeps that out of the test's output.
    testing::internal::CaptureStderr();
    bool const loaded = tv2port::original_image_loaded();
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(loaded);
    bool listed = false;
    // Walks the edition's address table, which ends at a row with a null name.
    for (tv2_original_address const* a = tv2_original_addresses; a->name; ++a)
        listed = listed || std::strcmp(a->name, "MeteorShowerSizes") == 0;
    EXPECT_TRUE(listed) << "the edition's table names the row";
    // Pairs the name with the place of the words in the made executable, and ends with the null
    // row that such a table needs.
    tv2_original_address const addresses[] = {{"MeteorShowerSizes", exe.words}, {nullptr, 0}};
    // Room for one row and its end mark: the second entry stays zero and so closes the list given
    // to load_original_data.
    tv2_original_global globals[2] = {};
    // Picks the row by the address of the native table, leaving other globals out, so that the
    // load touches this table and nothing else.
    for (tv2_original_global const* r = tv2port::original_globals(addresses); r->native; ++r)
        if (r->native == MeteorShowerSizes) globals[0] = *r;
    ASSERT_EQ(globals[0].native, static_cast<void*>(MeteorShowerSizes));
    EXPECT_EQ(globals[0].length, sizeof MeteorShowerSizes);
    testing::internal::CaptureStderr();
    // The answer of 1 matches the single row given. No ASSERT follows this line, so the restore at
    // the end is always reached.
    EXPECT_EQ(tv2port::load_original_data(globals, nullptr), 1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(MeteorShowerSizes[1], 8);
    // A shower of size 1 starts with the copied eight and the draw's zero to two.
    new AnimTypeClass("METLARGE");
    new AnimTypeClass("METSMALL");
    Scen->RandomNumber = Random2Class(9);
    Random2Class oracle(9);
    // The base for size 1 is now 8, so the shower has 8, 9 or 10 meteors.
    int const count = 8 + int(std::llabs(static_cast<long long>(oracle())) % 3);
    EXPECT_TRUE(Effect(58, 1));
    EXPECT_EQ(Anims.Count(), count);
    std::memcpy(MeteorShowerSizes, saved, sizeof saved);
}

TEST_F(MapActions, MissilesFallAndFlyInAsTheirWeaponsSay) {
    BulletTypeClass* shell = new BulletTypeClass("MAPSHELL");
    // The actions are given no weapon, so they find it by this name; the test after this one shows
    // that without it nothing is made.
    WeaponTypeClass* nuke = new WeaponTypeClass("NukePayload");
    nuke->Projectile = shell;
    nuke->Damage = 900;
    nuke->Warhead = new WarheadTypeClass("MAPNUKEWH");
    WeaponTypeClass* chem = new WeaponTypeClass("ChemLauncher");
    chem->Projectile = shell;
    chem->Damage = 300;
    chem->Warhead = nuke->Warhead;
    // Flag 2 alone does not raise a missile's target.
    Set_Cell(AT, 1, CellClass::FLAG_BRIDGE_HERE);
    // One level of ground and no deck: had the flag counted, the height would be 520.
    Coord const target = Centre(20, 20, 104);

    ASSERT_TRUE(Act(95));
    ASSERT_EQ(Bullets.Count(), 1);
    BulletClass const* falling = Bullets[0];
    EXPECT_EQ(falling->Get_Weapon_Type(), nuke);
    EXPECT_EQ(falling->Speed, 50);
    EXPECT_EQ(falling->SourceCoord, Coord(target.X, target.Y, target.Z + 20000));
    EXPECT_EQ(falling->TargetCoord, Map[AT].As_Coord());
    // A hair under a quarter turn, by about 0.00005. The cosine is therefore close to zero and the
    // missile drops almost straight down, with Z near -100 and the other two close to 0.
    double const t = 1.5707483884323126;
    EXPECT_DOUBLE_EQ(falling->Velocity.X, -100 * std::cos(t) * std::cos(t));
    EXPECT_DOUBLE_EQ(falling->Velocity.Y, -100 * std::sin(t) * std::cos(t));
    // The three parts together have length 100 although Speed is 50: the starting velocity does
    // not follow that field.
    EXPECT_DOUBLE_EQ(falling->Velocity.Z, -100 * std::sin(t));

    ASSERT_TRUE(Act(96));
    ASSERT_EQ(Bullets.Count(), 2);
    BulletClass const* flying = Bullets[1];
    EXPECT_EQ(flying->Speed, 20);
    // It starts at height 0 in the middle of the edge cell that Closest_Edge_Cell finds for the
    // target.
    EXPECT_EQ(flying->SourceCoord, Cell_Centre(Map.Closest_Edge_Cell(AT, false), 0));
    // Twice the small gap that t leaves to a quarter turn, and negative: the missile flies almost
    // level along Y, near 100, and sinks by about 0.01.
    double const p = -9.587672516830327e-5;
    EXPECT_DOUBLE_EQ(flying->Velocity.X, 100 * std::cos(t) * std::cos(p));
    EXPECT_DOUBLE_EQ(flying->Velocity.Y, 100 * std::sin(t) * std::cos(p));
    EXPECT_DOUBLE_EQ(flying->Velocity.Z, 100 * std::sin(p));

    // With flag 1 the falling missile's target is the deck.
    Set_Cell(AT, 1, CellClass::FLAG_BRIDGE_OWNER);
    ASSERT_TRUE(Act(95));
    // The newest bullet is the last in the list. Its start is 104 + 416 + 20000 = 20520 high.
    EXPECT_EQ(Bullets[Bullets.Count() - 1]->SourceCoord, Coord(target.X, target.Y, target.Z + 416 + 20000));
}

// Covers two separate needs: first neither weapon exists, then NukePayload exists but has no
// projectile to launch.
TEST_F(MapActions, AMissileWithoutItsWeaponIsNotMade) {
    EXPECT_FALSE(Act(95));
    EXPECT_FALSE(Act(96));
    new WeaponTypeClass("NukePayload"); // no projectile
    EXPECT_FALSE(Act(95));
    EXPECT_EQ(Bullets.Count(), 0);
}

// Both flags are set, which would raise the other effects to 520, yet the blast's centre stays at
// the ground's 104.
TEST_F(MapActions, AnIonBlastRipplesFromTheGroundNeverTheDeck) {
    Set_Cell(AT, 1, CellClass::FLAG_BRIDGE_OWNER | CellClass::FLAG_BRIDGE_HERE);
    EXPECT_TRUE(Act(94));
    ASSERT_EQ(IonBlastClass::IonBlasts.Count(), 1);
    EXPECT_EQ(IonBlastClass::IonBlasts[0]->Center, Centre(20, 20, 104));
}

// ---- Storms ----

TEST_F(MapActions, StormsStartOnlyWhenNoneRagesAndStopOnlyOne) {
    ::Rule->LightningStormDuration = 600;
    ::Rule->LightningDeferment = 40;
    Set_Cell(AT, 0, CellClass::FLAG_BRIDGE_OWNER);
    // The second house acts, so that its appearance as owner cannot be mistaken for the default.
    // This storm has a centre and an owner, and takes its duration from the rules.
    EXPECT_TRUE(Act(102, 0, WAYPOINT, Houses[1]));
    ASSERT_EQ(Storms.size(), 1u);
    EXPECT_EQ(Storms[0].Duration, 600);
    EXPECT_EQ(Storms[0].Deferment, 40);
    EXPECT_EQ(Storms[0].Centre, AT);
    EXPECT_EQ(Storms[0].Owner, Houses[1]);
    // Takes its duration from the value, and has neither centre nor owner. It may still start
    // because the storm before it is deferred and not yet active.
    EXPECT_TRUE(Act(44, 250));
    ASSERT_EQ(Storms.size(), 2u);
    EXPECT_EQ(Storms[1].Duration, 250);
    EXPECT_EQ(Storms[1].Deferment, 40);
    EXPECT_EQ(Storms[1].Centre, CELL_NONE);
    EXPECT_EQ(Storms[1].Owner, nullptr);
    EXPECT_FALSE(Act(45)) << "none rages yet";

    // The flag is set directly instead of running the deferment down, as the actions ask only
    // whether a storm is active.
    IonStormClass::Set_Ion_Storm_Active(true);
    Storms.clear();
    EXPECT_FALSE(Act(102));
    EXPECT_FALSE(Act(44, 250));
    EXPECT_TRUE(Storms.empty());
    // The ambient level changes, but its target waits for the storm.
    Scen->AmbientTarget = 77;
    EXPECT_TRUE(Act(73, 40));
    EXPECT_EQ(Scen->AmbientOriginal, 40);
    EXPECT_EQ(Scen->AmbientTarget, 77);
    EXPECT_TRUE(Act(45));
    // Ends the storm's state at once, so that the next action meets a calm scenario and moves the
    // target together with the level.
    IonStormClass::Init();
    EXPECT_TRUE(Act(73, 60));
    EXPECT_EQ(Scen->AmbientOriginal, 60);
    EXPECT_EQ(Scen->AmbientTarget, 60);
}

// ---- The iron curtain and particle systems ----

TEST_F(MapActions, TheIronCurtainCoversEveryOccupierOfTheNineCells) {
    ::Rule->IronCurtainDuration = 450;
    UnitTypeClass* tank = new UnitTypeClass("MAPTANK");
    std::vector<UnitClass*> inside, outside;
    // A block of 5 x 5 cells with two units in each: the inner nine cells hold 18 units and the
    // ring around them 32.
    for (int dy = -2; dy <= 2; dy++) {
        for (int dx = -2; dx <= 2; dx++) {
            Cell const cell(short(AT.X + dx), short(AT.Y + dy));
            // Two in a chain in each cell.
            UnitClass* first = new UnitClass(tank, Houses[0]);
            // Belongs to another house than the first, so the test also shows that the curtain
            // does not ask who owns a unit.
            UnitClass* second = new UnitClass(tank, Houses[1]);
            first->NextObject = second;
            second->NextObject = nullptr;
            // The chain is hung on the cell by hand, without placing the units on the map; the
            // cleanup has to take it apart by hand as well.
            Map[cell].OccupierPtr = first;
            bool const near = std::abs(dx) <= 1 && std::abs(dy) <= 1;
            for (UnitClass* unit : {first, second}) (near ? inside : outside).push_back(unit);
        }
    }
    EXPECT_TRUE(Act(109));
    EXPECT_EQ(inside.size(), 18u);
    for (UnitClass* unit : inside) EXPECT_TRUE(unit->IsIronCurtained());
    for (UnitClass* unit : inside) EXPECT_EQ(unit->IronCurtainTimer.Value(), 450);
    for (UnitClass* unit : outside) EXPECT_FALSE(unit->IsIronCurtained());
    for (int dy = -2; dy <= 2; dy++)
        for (int dx = -2; dx <= 2; dx++) Map[Cell(short(AT.X + dx), short(AT.Y + dy))].OccupierPtr = nullptr;
    // The links and the cells' pointers are cleared before any unit is deleted, so nothing can
    // follow them to a freed unit.
    for (UnitClass* unit : inside) unit->NextObject = nullptr;
    for (UnitClass* unit : outside) unit->NextObject = nullptr;
    for (int i = Units.Count() - 1; i >= 0; --i) delete Units[i];
}

TEST_F(MapActions, ParticleSystemsStartAtTheGroundAndLeaveOnlyFromTheirCell) {
    ParticleSystemTypeClass* smoke = new ParticleSystemTypeClass("MAPSMOKE");
    Set_Cell(AT, 2, CellClass::FLAG_BRIDGE_OWNER);
    EXPECT_TRUE(Act(88, ParticleSystemTypes.ID(smoke)));
    ASSERT_EQ(ParticleSystems.Count(), 1);
    EXPECT_EQ(ParticleSystems[0]->Center_Coord(), Centre(20, 20, 208)) << "the ground, never the deck";
    Scen->Set_Waypoint(1, Cell(30, 30));
    EXPECT_TRUE(Act(88, ParticleSystemTypes.ID(smoke), 1));
    ASSERT_EQ(ParticleSystems.Count(), 2);
    // Aimed at waypoint 0, so the system at (30, 30) has to survive. The one in the cell is marked
    // for later deletion and is still in the list when checked.
    EXPECT_TRUE(Act(89));
    EXPECT_TRUE(ParticleSystems[0]->ToDelete);
    EXPECT_FALSE(ParticleSystems[1]->ToDelete);
}

// ---- Switches, lighting and tint ----

TEST_F(MapActions, SwitchesTakeTheLowByteAndTheTrainCrateFlips) {
    // Pairs an action's number with a pointer to the scenario's switch, so that one loop covers
    // all three.
    struct Case {
        int number;
        bool ScenarioClass::*member;
    };
    Case const cases[] = {{85, &ScenarioClass::VeinGrowthEnabled},
                          {86, &ScenarioClass::VerditeGrowthEnabled},
                          {87, &ScenarioClass::IceGrowthEnabled}};
    for (Case const& c : cases) {
        // The low byte of each is not zero, whatever the higher bits hold.
        for (int value : {1, 0x101, 0xFF})
            EXPECT_TRUE(Act(c.number, value) && Scen->*c.member) << c.number << " " << value;
        // 0x100 and 0x7FFFFF00 are not zero as a whole, but their low byte is, so they switch off.
        for (int value : {0, 0x100, 0x7FFFFF00}) {
            Act(c.number, value);
            EXPECT_FALSE(Scen->*c.member) << c.number << " " << value;
        }
    }
    bool const crate = Scen->TrainCrate;
    Act(97);
    EXPECT_EQ(Scen->TrainCrate, !crate);
    Act(97);
    EXPECT_EQ(Scen->TrainCrate, crate);
}

TEST_F(MapActions, AmbientStepAndRateAreTheValuesBitsAsAFloat) {
    // 1065353216 is 0x3F800000, the bits of 1.0f. A numeric conversion would give about a billion
    // instead.
    EXPECT_TRUE(Act(71, 1065353216));
    EXPECT_EQ(::Rule->AmbientChangeStep, 1.0);
    EXPECT_TRUE(Act(72, 0x3E800000));
    EXPECT_EQ(::Rule->AmbientChangeRate, 0.25);
    // The value field is an int, so the pattern with the sign bit set needs the cast; it reads
    // back as -2.0. The values used here are exact in binary, so they can be compared for
    // equality.
    EXPECT_TRUE(Act(71, int(0xC0000000u)));
    EXPECT_EQ(::Rule->AmbientChangeStep, -2.0);
}

#if TV2_EDITION_QM
TEST_F(MapActions, TintSetsTheLightingTenfoldThenKeepsTheComponent) {
    Scen->NormalLighting.Red = 100;
    Scen->NormalLighting.Green = 80;
    Scen->NormalLighting.Blue = 60;
    // The new red times ten is 1200, beside the stored 80 and 60 times ten. The component itself
    // is kept without the factor, and so the next call builds on 120.
    EXPECT_TRUE(Act(142, 120));
    ASSERT_EQ(Lightings.size(), 1u);
    EXPECT_EQ(Lightings[0], std::vector<int>({1200, 800, 600, 0}));
    EXPECT_EQ(Scen->NormalLighting.Red, 120);
    EXPECT_TRUE(Act(143, 90));
    EXPECT_EQ(Lightings[1], std::vector<int>({1200, 900, 600, 0}));
    EXPECT_EQ(Scen->NormalLighting.Green, 90);
    EXPECT_TRUE(Act(144, 10));
    EXPECT_EQ(Lightings[2], std::vector<int>({1200, 900, 100, 0}));
    EXPECT_EQ(Scen->NormalLighting.Blue, 10);
    // A value whose tenfold an int cannot hold is held at the int's edge.
    EXPECT_TRUE(Act(142, INT_MAX / 5));
    EXPECT_EQ(Lightings[3][0], INT_MAX);
}
#endif

// ---- Seeded runs ----

// Random actions of these numbers with random values, waypoints (set, unset and outside the
// table) and bounds on a map with bridges, the world's effects run a frame after each; the same
// seed ends in the same state.
TEST_F(MapActions, SeededRunsOfRandomActionsStayInsideAndRepeat) {
    std::vector<int> numbers = {8,  16, 17, 18, 31, 40, 41, 42, 43,  44,  45,  48,  49,
                                50, 51, 58, 59, 63, 64, 65, 66, 71,  72,  73,  85,  86,
                                87, 88, 89, 90, 94, 95, 96, 97, 101, 102, 108, 109, 112};
#if TV2_EDITION_QM
    for (int number : {118, 142, 143, 144, 145}) numbers.push_back(number);
#endif
    // Random values are used as type indexes, and the shower looks up its two kinds by name, so
    // each list gets something to find.
    new AnimTypeClass("METLARGE");
    new AnimTypeClass("METSMALL");
    new AnimTypeClass("MAPSEEDANIM");
    new VoxelAnimTypeClass("MAPSEEDROCK");
    new ParticleSystemTypeClass("MAPSEEDSMOKE");
    WeaponTypeClass* gun = new WeaponTypeClass("MAPSEEDGUN");
    gun->Damage = 40;
    gun->Warhead = new WarheadTypeClass("MAPSEEDWH");
    ::Rule->C4Warhead = gun->Warhead;
    // Plays one whole run and returns a checksum of where the world ended up. Whatever a run
    // changes that can influence the next must be reset at its start or cleaned up at its end, or
    // two runs of one seed would differ.
    auto run = [&](unsigned seed) {
        // The test's choices come from a generator of their own, so the scenario's generator is
        // drawn from by the game's code alone and its position can be compared.
        std::mt19937 pick(seed);
        Scen->RandomNumber = Random2Class(seed);
        IonStormClass::Init();
        // What a run changes of the world is put back for the next.
        PlayerPtr->MapRevealed = false;
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 30, 30));
        for (CrateClass& crate : Map.Crates)
            if (crate.CrateCell != CELL_NONE) crate.Remove_It();
        Scen->TrainCrate = false;
        Scen->AmbientOriginal = Scen->AmbientTarget = 100;
        ::Rule->AmbientChangeStep = ::Rule->AmbientChangeRate = 0.0;
        for (int i = 0; i < 8; i++) {
            // A diagonal row: waypoint 0 is at (16, 16), waypoint 2 at (20, 18) and waypoint 7 at
            // (30, 23).
            Cell const cell(short(16 + 2 * i), short(16 + i));
            Set_Cell(cell, int(pick() % 5),
                     (pick() & 1) ? CellClass::FLAG_BRIDGE_OWNER : CellClass::FLAG_BRIDGE_HERE);
            Scen->Set_Waypoint(i, cell);
        }
        // The first entry of kinds below runs from 0 to 8, so this waypoint is the unset one among
        // them.
        Scen->Clear_Waypoint(8);
        // 300 triggers over the first 300 of 500 frames; every frame runs the effects' turn.
        for (Frame = 0; Frame < 500; Frame++) {
            if (Frame < 300) {
                TActionClass action;
                action.Action = TActionType(numbers[pick() % numbers.size()]);
                // The braces are evaluated from left to right and all of them before one is
                // chosen, so every action takes the same number of picks whichever entry it uses.
                int const kinds[] = {int(pick() % 9), int(pick() % 12) - 2, int(pick()), 701, 702, -1};
                action.Value = kinds[pick() % 6];
                action.Waypoint = kinds[pick() % 6];
                // From -10 to 89, so that rectangles partly or wholly off the 30 x 30 map turn up
                // as well.
                for (int& bound : action.Bounds) bound = int(pick() % 100) - 10;
                TriggerClass spring;
                action(Houses[pick() % 3], nullptr, &spring, CELL_NONE);
            }
            // Counts down and asks for the count again each time, because one object's turn may
            // remove others and leave the index past the end.
            for (int a = Anims.Count() - 1; a >= 0; a--)
                if (a < Anims.Count()) Anims[a]->AI();
            for (int b = Bullets.Count() - 1; b >= 0; b--)
                if (b < Bullets.Count()) Bullets[b]->AI();
            // Objects marked during the turn are freed here, after both loops, and not while a
            // list is being walked.
            Process_Deferred_Deletion();
        }
        // The loop leaves the global frame counter at 500, so it goes back to its start.
        Frame = 0;
        CRCEngine crc;
        // The position tells whether both runs drew equally often, which catches a difference that
        // the counts alone would miss.
        crc(Scen->RandomNumber.Position);
        crc(Anims.Count());
        crc(Bullets.Count());
        crc(VoxelAnims.Count());
        crc(ParticleSystems.Count());
        crc(Map.LocalSize.X);
        crc(Map.LocalSize.Width);
        crc(Scen->AmbientOriginal);
        crc(int(Scen->TrainCrate));
        // The positions go in by list order, so animations made in another order also change the
        // checksum.
        for (int a = 0; a < Anims.Count(); a++) {
            crc(Anims[a]->Center_Coord().X);
            crc(Anims[a]->Center_Coord().Y);
        }
        while (Bullets.Count() > 0) delete Bullets[Bullets.Count() - 1];
        while (Anims.Count() > 0) delete Anims[Anims.Count() - 1];
        while (VoxelAnims.Count() > 0) delete VoxelAnims[VoxelAnims.Count() - 1];
        while (ParticleSystems.Count() > 0) delete ParticleSystems[ParticleSystems.Count() - 1];
        Process_Deferred_Deletion();
        return crc.Value();
    };
    // The zoom's hold passes on the test's clock.
    tv2test::FakeClock clock;
    // Random actions can make the engine write to the error stream; the output is captured and
    // dropped.
    testing::internal::CaptureStderr();
    // Compares a run with its own repeat and not with stored checksums, so a deliberate change of
    // behaviour needs no new numbers here.
    for (unsigned seed : {5u, 6u, 7u}) EXPECT_EQ(run(seed), run(seed)) << seed;
    testing::internal::GetCapturedStderr();
    ::Rule->C4Warhead = nullptr;
}

} // namespace taction_map_test
