// A building's first sight and its opening, what the radar shows of it and where, the mark it
// leaves in its cells, whether it counts as a vehicle, fires through its garrison, and which super
// weapons it grants.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/suprtype.h"
#include "display/mouse.h"
#include "display/radar.h"
#include "effects/anim.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "graphics/videomode.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "session/session.h"
#include "tests/engine/display/radar_probe.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/engine/units/units_test_support.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace building_radar_test {

// Puts buildings of small test types on a 40 by 40 map among three houses and checks what they
// answer about sight, radar, cell marks, garrison fire and super weapons. The fixture builds the
// rules, map, scenario and houses before a test and takes them down afterwards, objects first and
// houses last. Tests steer a building by writing its type's flags, its own fields or globals such
// as PlayerPtr and ScenarioInit, then ask the question and put the changed values back. Some
// expectations differ by edition and are chosen with TV2_EDITION_QM.
constexpr int SIDE = 40;

// Player is the human house that PlayerPtr names, so "visible" in these tests means visible to
// Player unless a test switches PlayerPtr. Rival and Other are never marked human and serve as the
// computer's houses.
struct RadarWorld : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        tv2test::Make_Map(SIDE, SIDE);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, SIDE, SIDE));
        tv2test::Clear_Land();
        scenario.Start();
        Session.Type = GAME_NORMAL;
        Player = new HouseClass(nullptr);
        Player->IsHuman = true;
        Rival = new HouseClass(nullptr);
        Other = new HouseClass(nullptr);
        PlayerPtr = Player;
        // The 2x2 foundation matters: it gives the radar test two opposite corners to shroud
        // separately and the tracking test more than one dot.
        Plain = Type("RDPLAIN", "2x2");
    }
    // Buildings, units and infantry hold a pointer to their owner, so they go before the three
    // houses. PlayerPtr is cleared before that, so nothing can reach a house through it once the
    // houses are gone. The loops delete the last entry until the count is zero, which relies on a
    // destructor taking the object out of its list.
    void TearDown() override {
        ScenarioInit = 0;
        PlayerPtr = nullptr;
        Process_Deferred_Deletion();
        while (Buildings.Count() > 0) delete Buildings[Buildings.Count() - 1];
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        // The deletions above may put off further ones, so the queue is emptied a second time
        // before the animations and the houses go.
        Process_Deferred_Deletion();
        while (::Anims.Count() > 0) delete ::Anims[::Anims.Count() - 1];
        delete Player;
        delete Rival;
        delete Other;
        scenario.Stop();
        Map.Free_Cells();
        RulesWorld::TearDown();
    }
    // Makes a type from two texts: the foundation goes into the global ArtINI, the strength into a
    // rules file that lives only for this call. The art text is loaded first so that it is in
    // place when Read_INI runs. Type("RDHELP", "1x1") loads a section RDHELP with Foundation=1x1.
    static BuildingTypeClass* Type(char const* id, char const* foundation) {
        BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(id);
        Load_Rules_Text(ArtINI, "[" + std::string(id) + "]\r\nFoundation=" + foundation + "\r\n");
        HXINIClass ini;
        Load_Rules_Text(ini, "[" + std::string(id) + "]\r\nStrength=100\r\n");
        EXPECT_TRUE(type->Read_INI(ini));
        return type;
    }
    // Places the building through Unlimbo at the centre of cell (x, y): x = 5 gives 5 * 256 + 128
    // = 1408. The caller does not own the result; TearDown deletes it with the rest of the
    // Buildings list.
    static BuildingClass* Stand(BuildingTypeClass* type, HouseClass* house, int x, int y) {
        BuildingClass* building = new BuildingClass(type, house);
        // Raised only around Unlimbo. Left at 1 it would change later answers: the first-sight
        // test shows that Revealed then no longer records the type.
        ScenarioInit = 1;
        EXPECT_TRUE(building->Unlimbo(Coord(x * 256 + 128, y * 256 + 128, 0), DirType{0, 0}));
        ScenarioInit = 0;
        return building;
    }
    // Hands out a reference, so a flag written through it changes the map's own cell.
    static CellClass& At(int x, int y) { return Map[Cell(short(x), short(y))]; }
    // Touches only the mapped bit and keeps the other bits of VisFlags, so it can be called
    // between cases without wiping what else a cell holds.
    static void Map_All(bool mapped) {
        for (int y = 0; y < SIDE; ++y)
            for (int x = 0; x < SIDE; ++x)
                At(x, y).VisFlags = mapped ? (At(x, y).VisFlags | CellClass::VIS_MAPPED)
                                           : (At(x, y).VisFlags & ~unsigned(CellClass::VIS_MAPPED));
    }

    tv2test::ScenarioInPlay scenario;
    HouseClass* Player = nullptr;
    HouseClass* Rival = nullptr;
    HouseClass* Other = nullptr;
    BuildingTypeClass* Plain = nullptr;
};

// The building's mark is bit 0x80: 0x41 with it set is 0xC1, and clearing it gives 0x41 again.
// Starting from 0x41 rather than 0 shows that the marks of other occupants survive both calls.
TEST_F(RadarWorld, ABuildingMarksOnlyTheBuildingBitOfTheGroundByte) {
    // This building is never placed on the map, so the two calls under test are the only ones that
    // write its mark into the cell.
    BuildingClass* building = new BuildingClass(Plain, Rival);
    CellClass& cell = At(10, 10);
    Coord const centre(10 * 256 + 128, 10 * 256 + 128, 0);
    cell.OccupationFlags = 0x41;
    cell.AltOccupationFlags = 0x02;
    building->Set_Occupy_Bit(centre);
    EXPECT_EQ(cell.OccupationFlags, 0xC1u);
    EXPECT_EQ(cell.AltOccupationFlags, 0x02u);
    building->Clear_Occupy_Bit(centre);
    EXPECT_EQ(cell.OccupationFlags, 0x41u);
    // Any spot of the cell names the cell; the bridge level's byte is never a building's.
    cell.Flags = cell.Flags | CellClass::FLAG_BRIDGE_OWNER;
    // 10 * 256 + 5 and 10 * 256 + 250 both divide down to 10, so this corner spot still means cell
    // (10, 10). The height of four levels, together with the bridge flag, must not divert the mark
    // into AltOccupationFlags.
    building->Set_Occupy_Bit(Coord(10 * 256 + 5, 10 * 256 + 250, 4 * LEVEL_LEPTON_H));
    EXPECT_EQ(cell.OccupationFlags, 0xC1u);
    EXPECT_EQ(cell.AltOccupationFlags, 0x02u);
    building->Clear_Occupy_Bit(centre);
    EXPECT_EQ(cell.OccupationFlags, 0x41u);
    cell.Flags = cell.Flags & ~unsigned(CellClass::FLAG_BRIDGE_OWNER);
    delete building;
}

TEST_F(RadarWorld, ABuildingCountsAsAVehicleWhenItPacksUpIntoOneAndIsNoYard) {
#if TV2_EDITION_QM
    GTEST_SKIP() << "the expansion's building keeps the object's answer";
#else
    UnitTypeClass* mover = UnitTypeClass::Find_Or_Make("RDMOVER");
    // The four rows are every combination of the two flags. Only a type with an UndeploysInto unit
    // that is not a construction yard gives true.
    struct Case {
        bool undeploys, yard, vehicle;
    } const cases[] = {{true, false, true}, {true, true, false}, {false, false, false}, {false, true, false}};
    BuildingClass* building = new BuildingClass(Plain, Rival);
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.undeploys) + std::to_string(c.yard));
        Plain->UndeploysInto = c.undeploys ? mover : nullptr;
        Plain->ConstructionYard = c.yard;
        EXPECT_EQ(building->Considered_Vehicle(), c.vehicle);
    }
    Plain->UndeploysInto = nullptr;
    Plain->ConstructionYard = false;
    delete building;
#endif
}

// A first Revealed returns true and writes three fields of the owner; a second returns false and
// writes nothing. Opening has its own conditions. For a human owner the building must have neither
// a current nor a queued construction mission and no linked unit. For a computer owner a queued
// construction does not matter, but the house that sees the building must be the owner itself.
TEST_F(RadarWorld, AFirstSightRecordsTheTypeAndOpensABuildingThatIsNotBeingRaised) {
    UnitTypeClass* scout = UnitTypeClass::Find_Or_Make("RDSCOUT");
    UnitClass* docked = new UnitClass(scout, Rival);
    struct Case {
        char const* what;
        bool human_owner;
        // Null means the owner sees its own building; line by line only the "seen by another" case
        // names a different house.
        HouseClass* by;
        MissionType mission, queued;
        bool linked;
        bool opens;
    } const cases[] = {
        {"human, seen by the player", true, nullptr, MISSION_GUARD, MISSION_NONE, false, true},
        {"human, being raised", true, nullptr, MISSION_CONSTRUCTION, MISSION_NONE, false, false},
        {"human, about to be raised", true, nullptr, MISSION_GUARD, MISSION_CONSTRUCTION, false, false},
        {"human, a unit docked", true, nullptr, MISSION_GUARD, MISSION_NONE, true, false},
        {"computer, seen by itself", false, nullptr, MISSION_GUARD, MISSION_NONE, false, true},
        {"computer, queued to be raised", false, nullptr, MISSION_GUARD, MISSION_CONSTRUCTION, false, true},
        {"computer, being raised", false, nullptr, MISSION_CONSTRUCTION, MISSION_NONE, false, false},
        {"computer, seen by another", false, Other, MISSION_GUARD, MISSION_NONE, false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        HouseClass* const owner = c.human_owner ? Player : Rival;
        HouseClass* const by = c.by != nullptr ? c.by : (c.human_owner ? Player : Rival);
        BuildingClass* building = new BuildingClass(Plain, owner);
        building->Mission = c.mission;
        building->MissionQueue = c.queued;
        if (c.linked) {
            // The slot has to exist before it is written, so the link count is set first.
            building->SetLinkCount(1);
            building->Links[0] = docked;
        }
        // Set to values the call must change, so that the checks below prove this call wrote them
        // and not an earlier case.
        owner->JustBuiltBuilding = -1;
        owner->IsJustBuilt = false;
        owner->IsRecalcNeeded = false;
        EXPECT_TRUE(building->Revealed(by));
        EXPECT_EQ(owner->JustBuiltBuilding, Plain->Fetch_Heap_ID());
        EXPECT_TRUE(owner->IsJustBuilt);
        EXPECT_TRUE(owner->IsRecalcNeeded);
        EXPECT_EQ(building->HasOpened, c.opens);
        // Only the first sight counts.
        owner->IsRecalcNeeded = false;
        bool const opened = building->HasOpened;
        EXPECT_FALSE(building->Revealed(by));
        EXPECT_FALSE(owner->IsRecalcNeeded);
        EXPECT_EQ(building->HasOpened, opened);
        // The link was written straight into the slot and the docked unit knows nothing of it, so
        // it is taken out by hand before the building is deleted.
        if (c.linked) building->Links[0] = nullptr;
        delete building;
    }
    // While the scenario loads the type is not recorded, but the owner still rechecks.
    BuildingClass* loading = new BuildingClass(Plain, Rival);
    loading->Mission = MISSION_GUARD;
    Rival->JustBuiltBuilding = -1;
    Rival->IsJustBuilt = false;
    Rival->IsRecalcNeeded = false;
    ScenarioInit = 1;
    EXPECT_TRUE(loading->Revealed(Rival));
    ScenarioInit = 0;
    EXPECT_EQ(Rival->JustBuiltBuilding, -1);
    EXPECT_FALSE(Rival->IsJustBuilt);
    EXPECT_TRUE(Rival->IsRecalcNeeded);
    delete loading;
    delete docked;
}

// Each row sets shroud, cloak, fog, sensing and alliance, then checks both the answer and the
// detection kind. One mapped corner is enough to show the building. Sensing beats both cloak and
// fog.
TEST_F(RadarWorld, TheRadarShowsARivalsBuildingUnlessShroudCloakOrFogHideIt) {
    // A site whose centre the local radar area holds.
    int bx = 0, by = 0;
    // bx == 0 means "not found yet", which works because the search starts at 10. The centre of a
    // 2x2 building lies where its four cells meet: for x = 10 that is 10 * 256 + 256 = 2816.
    for (int y = 10; y < 30 && bx == 0; ++y)
        for (int x = 10; x < 30 && bx == 0; ++x)
            if (Map.In_Local_Radar(Coord(x * 256 + 256, y * 256 + 256, 0))) bx = x, by = y;
    ASSERT_NE(bx, 0);
    BuildingClass* building = Stand(Plain, Rival, bx, by);
    Coord const centre = building->Center_Coord();
    // Sensing is recorded on the cell under the building's centre, which need not be the cell it
    // was placed at.
    int const cx = centre.X / 256, cy = centre.Y / 256;
    struct Case {
        char const* what;
        bool top_left_shrouded, bottom_right_shrouded, cloaked, fogged, sensed, allied;
        bool shown;
        // DETECTED_SENSED is expected in one row only, a cloaked building of a house that is no
        // ally. With the alliance bit set the same building is shown without it, and fog lifted by
        // sensing does not count as a detection either.
        DetectedType detected;
    } const cases[] = {
        {"in the open", false, false, false, false, false, false, true, DETECTED_NONE},
        {"half under the shroud", true, false, false, false, false, false, true, DETECTED_NONE},
        {"half under the shroud, other half", false, true, false, false, false, false, true, DETECTED_NONE},
#if TV2_EDITION_QM
        {"under the shroud", true, true, false, false, false, false, false, DETECTED_NONE},
        {"under the shroud, sensed", true, true, false, false, true, false, true, DETECTED_NONE},
#else
        // Without a game window nothing counts as shrouded.
        {"under the shroud, no window", true, true, false, false, false, false, true, DETECTED_NONE},
#endif
        {"cloaked", false, false, true, false, false, false, false, DETECTED_NONE},
        {"cloaked, sensed", false, false, true, false, true, false, true, DETECTED_SENSED},
        {"cloaked, sensed, allied", false, false, true, false, true, true, true, DETECTED_NONE},
        {"fogged", false, false, false, true, false, false, false, DETECTED_NONE},
        {"fogged, sensed", false, false, false, true, true, false, true, DETECTED_NONE},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // Shroud left by the previous row would carry over, so each row starts from a fully mapped
        // map.
        Map_All(true);
        if (c.top_left_shrouded) At(bx, by).VisFlags = At(bx, by).VisFlags & ~unsigned(CellClass::VIS_MAPPED);
        if (c.bottom_right_shrouded)
            At(bx + 1, by + 1).VisFlags = At(bx + 1, by + 1).VisFlags & ~unsigned(CellClass::VIS_MAPPED);
        building->CloakState = c.cloaked ? 2 : 0;
        building->IsFogged = c.fogged;
        if (c.sensed) At(cx, cy).Sensed_By(HousesType(Player->ID));
        int const allies = Player->Allies;
        // Allies is a bit mask by house index: for index 1 the bit added is 1 << 1 = 2. Only
        // Player's side of the alliance is set, and the old mask is put back after the row.
        if (c.allied) Player->Allies = int(unsigned(allies) | (1u << Houses.ID(Rival)));
        // Reset for each row, because a call that leaves the argument alone must read as no
        // detection.
        DetectedType detected = DETECTED_NONE;
        EXPECT_EQ(building->Is_Radar_Visible(detected), c.shown);
        EXPECT_EQ(detected, c.detected);
        if (c.sensed) At(cx, cy).Unsensed_By(HousesType(Player->ID));
        Player->Allies = allies;
    }
    building->CloakState = 0;
    building->IsFogged = false;
    Map_All(true);

    // An invisible type never shows; the player's own building shows once the player found it.
    DetectedType detected = DETECTED_NONE;
    Plain->Invisible = true;
    EXPECT_FALSE(building->Is_Radar_Visible(detected));
    Plain->Invisible = false;
    // Four cells east keeps it clear of the rival's building, which covers bx and bx + 1.
    BuildingClass* own = Stand(Plain, Player, bx + 4, by);
    own->IsDiscoveredByPlayer = false;
    EXPECT_FALSE(own->Is_Radar_Visible(detected));
    own->IsDiscoveredByPlayer = true;
    EXPECT_TRUE(own->Is_Radar_Visible(detected));
#if TV2_EDITION_QM
    // Off the map a building shows nowhere.
    building->IsInLimbo = true;
    EXPECT_FALSE(building->Is_Radar_Visible(detected));
    building->IsInLimbo = false;
#else
    // A radar-visible type shows even cloaked.
    Plain->RadarVisible = true;
    building->CloakState = 2;
    EXPECT_TRUE(building->Is_Radar_Visible(detected));
    building->CloakState = 0;
    Plain->RadarVisible = false;

    // In a windowed game the shroud hides a building from the radar unless its type is radar
    // visible, which shows on every house's radar.
    HWND const window = MainWindow;
    // With a non-null handle the shroud counts, unlike in the "no window" row above, where a fully
    // shrouded building is still shown. The old handle goes back after the loops.
    MainWindow = reinterpret_cast<HWND>(uintptr_t(1));
    for (bool radar_visible : {false, true}) {
        Plain->RadarVisible = radar_visible;
        // Rival owns the building, so the second viewer shows that without RadarVisible even the
        // owner does not see it while it is shrouded and undiscovered.
        for (HouseClass* viewer : {Player, Rival}) {
            Map_All(true);
            At(bx, by).VisFlags = At(bx, by).VisFlags & ~unsigned(CellClass::VIS_MAPPED);
            At(bx + 1, by + 1).VisFlags = At(bx + 1, by + 1).VisFlags & ~unsigned(CellClass::VIS_MAPPED);
            PlayerPtr = viewer;
            building->IsDiscoveredByPlayer = false;
            DetectedType seen = DETECTED_NONE;
            EXPECT_EQ(building->Is_Radar_Visible(seen), radar_visible) << radar_visible << (viewer == Rival);
            EXPECT_EQ(seen, DETECTED_NONE);
        }
    }
    PlayerPtr = Player;
    MainWindow = window;
    Plain->RadarVisible = false;
    Map_All(true);
#endif
    EXPECT_EQ(detected, DETECTED_NONE);
}

TEST_F(RadarWorld, TheRadarTracksEveryDotOfTheFootprintFromTheBuildingsPixel) {
    tv2test::RadarImage radar;
    BuildingClass* building = new BuildingClass(Plain, Rival);
    building->RadarPosition = Point2D{31, 17};
    DynamicVectorClass<Point2D> const& dots = Map.Get_Foundation(Plain);
    // With a single dot the order of the queue could not be checked.
    ASSERT_GT(dots.Count(), 1);
    std::vector<Point2D> footprint;
    // The dots are offsets from the building's own radar pixel: a dot of (1, 0) lands on (32, 17).
    for (int i = 0; i < dots.Count(); ++i) footprint.push_back(Point2D{31 + dots[i].X, 17 + dots[i].Y});
    building->Radar_Track();
    EXPECT_TRUE(building->IsRadarTracked);
    // Each dot is tracked and queued for replotting in the footprint's order.
    EXPECT_EQ(tv2test::Pending_Pixels(), footprint);
    for (Point2D const& at : footprint)
        EXPECT_EQ(tv2test::Tracked_At(at), std::vector<TechnoClass*>{building}) << at.X << "," << at.Y;
    // Emptied here so that the pixels checked after Radar_Untrack are those it queued itself.
    tv2test::Clear_Pending();
    building->Radar_Untrack();
    EXPECT_FALSE(building->IsRadarTracked);
    EXPECT_EQ(tv2test::Pending_Pixels(), footprint);
    EXPECT_TRUE(tv2test::Tracked_Pixels(building).empty());
    delete building;
}

TEST_F(RadarWorld, ASuperWeaponNeedingAHelperBuildingIsGrantedOnlyWhileTheOwnerHasOne) {
    BuildingTypeClass* helper = Type("RDHELP", "1x1");
    SuperWeaponTypeClass* plain = new SuperWeaponTypeClass("RDSUPER");
    SuperWeaponTypeClass* needy = new SuperWeaponTypeClass("RDNEEDY");
    needy->AuxBuilding = helper;
    int const plain_index = SuperWeaponTypes.ID(plain), needy_index = SuperWeaponTypes.ID(needy);
    ASSERT_GE(plain_index, 0);
    ASSERT_GE(needy_index, 0);
    BuildingClass* building = new BuildingClass(Plain, Rival);
    // Writes both weapon slots of the shared type and returns what the building grants for each,
    // -1 meaning none. The slots are judged separately: a refused first one does not shift or
    // block the second.
    auto granted = [&](int first, int second) {
        Plain->SuperWeapon = first;
        Plain->SuperWeapon2 = second;
#if TV2_EDITION_QM
        return std::make_pair(building->FirstActiveSWIdx(), building->SecondActiveSWIdx());
#else
        return std::make_pair(building->Fetch_Super_Weapon(), building->Fetch_Super_Weapon2());
#endif
    };
    EXPECT_EQ(granted(-1, -1), std::make_pair(-1, -1));
    EXPECT_EQ(granted(plain_index, -1), std::make_pair(plain_index, -1));
    EXPECT_EQ(granted(-1, plain_index), std::make_pair(-1, plain_index));
    EXPECT_EQ(granted(needy_index, plain_index), std::make_pair(-1, plain_index)) << "no helper yet";
    // The helper must belong to the building's own house; one owned by Other changes nothing.
    Stand(helper, Other, 5, 5);
    EXPECT_EQ(granted(needy_index, needy_index), std::make_pair(-1, -1)) << "another house's helper";
    Stand(helper, Rival, 8, 5);
    EXPECT_EQ(granted(needy_index, needy_index), std::make_pair(needy_index, needy_index));
    Plain->SuperWeapon = Plain->SuperWeapon2 = -1;
    delete building;
}

TEST_F(RadarWorld, AGarrisonFiresOnlyFromAnOccupiedBuildingAllowedToFire) {
#if TV2_EDITION_QM
    InfantryTypeClass* rifle = InfantryTypeClass::Find_Or_Make("RDRIFLE");
    InfantryClass* occupant = new InfantryClass(rifle, Rival);
    BuildingClass* building = new BuildingClass(Plain, Rival);
    // Firing needs all three at once: a type that can be occupied, a type allowed to fire from
    // inside, and at least one occupant. Each of the first two failing rows after the match takes
    // away just one condition.
    struct Case {
        bool occupiable, may_fire, occupied, fires;
    } const cases[] = {{true, true, true, true},
                       {true, true, false, false},
                       {true, false, true, false},
                       {false, true, true, false},
                       {false, false, false, false}};
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.occupiable) + std::to_string(c.may_fire) + std::to_string(c.occupied));
        Plain->CanBeOccupied = c.occupiable;
        Plain->CanOccupyFire = c.may_fire;
        building->Occupants.Clear();
        if (c.occupied) building->Occupants.Add(occupant);
        EXPECT_EQ(building->CanOccupyFire(), c.fires);
    }
    // Emptied before the deletes so that the building does not go while still listing the soldier.
    building->Occupants.Clear();
    Plain->CanBeOccupied = Plain->CanOccupyFire = false;
    delete building;
    delete occupant;
#else
    GTEST_SKIP() << "the base edition's garrison has no such test";
#endif
}

} // namespace building_radar_test
