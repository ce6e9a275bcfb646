// Building types on the ground: the foundation tables against digests of the game's rows, the
// dimensions, clearing a site before placement, the costs with what comes with a building, the
// pips, the largest drain and the makers of buildings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/bullettype.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "display/display.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/overtype.h"
#include "map/terrain.h"
#include "map/terrtype.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/engine/rules/rules_world.h"
#include "units/airctype.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "winport/original/build_check.h"

namespace {

// Checks what building types answer about ground, price, pips, power drain and, in the base
// edition, defence values. Count_Of and Digest_Of read the static foundation tables; Count_Of
// stops at nothing but the end marker (0x7FFF, 0x7FFF), so a list without one must not be passed.
// The other tests run on a small map with two houses: Type makes a type from rules text, Keep
// hands an object to the fixture for deletion, and Place puts it on a cell. The site tests share
// one set of results: 0 for a free site, 1 for friends being cleared away and 2 for a blocked one.
int Count_Of(Cell const* list) {
    int count = 0;
    while (!(list[count].X == 0x7FFF && list[count].Y == 0x7FFF)) ++count;
    return count;
}

// The tables as the game keeps them: per foundation 30 little-endian 16-bit pairs, the end
// marker (0x7FFF, 0x7FFF) after the cells and zeros after it.
std::string Digest_Of(Cell const (&table)[BSIZE_COUNT][BuildingTypeClass::FOUNDATION_CELLS]) {
    std::vector<unsigned char> bytes;
    // All 30 slots of a row go in, not just those before the end marker, so a stray value in the
    // unused tail changes the digest too.
    for (auto const& row : table) {
        for (Cell const& cell : row) {
            for (short value : {cell.X, cell.Y}) {
                // The bytes are split by hand, low one first, so the digest does not depend on the
                // byte order of the host: 0x7FFF goes in as FF 7F.
                bytes.push_back(static_cast<unsigned char>(value & 0xFF));
                bytes.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
            }
        }
    }
    return tv2build::sha256_hex(bytes.data(), bytes.size());
}

TEST(BuildingFoundations, TablesHoldTheGamesRows) {
    // The digests cover 30 cells a row, so another row size would change them even with the same
    // lists.
    static_assert(BuildingTypeClass::FOUNDATION_CELLS == 30);
    EXPECT_EQ(Digest_Of(BuildingTypeClass::OccupyLists),
              "929672c74601bdb0c26e7918842099d31d79e2ba106ae3e9fc2428ad4111fb89");
    EXPECT_EQ(Digest_Of(BuildingTypeClass::ExitLists),
              "519fc7f8f841cc9c0852a14161a2c3351468611a100539e00f158e13250ea46a");
    // Indexed by BSizeType. Each count is width times height except for the refinery, the tenth
    // entry, which leaves one of its nine cells free.
    int const occupied[BSIZE_COUNT] = {1, 2,  2, 4, 6,  6,  9,  15, 8,  8,  3,
                                       3, 12, 4, 5, 12, 10, 15, 16, 12, 24, 0};
    // Many counts equal a ring around the footprint, 2 × (width + height) + 4, such as 8 for 1x1
    // and 16 for 3x3. Others do not, such as 16 instead of 18 for 4x3, so they are listed and not
    // computed.
    int const exits[BSIZE_COUNT] = {8,  10, 10, 12, 14, 14, 16, 20, 16, 1, 12,
                                    12, 16, 14, 16, 18, 16, 20, 22, 16, 1, 0};
    for (int row = 0; row < BSIZE_COUNT; ++row) {
        // The digests tell only that something differs; these counts name the row.
        EXPECT_EQ(Count_Of(BuildingTypeClass::OccupyLists[row]), occupied[row]) << row;
        EXPECT_EQ(Count_Of(BuildingTypeClass::ExitLists[row]), exits[row]) << row;
        // Every footprint lies inside its width and height.
        for (Cell const* cell = BuildingTypeClass::OccupyLists[row]; Count_Of(cell) > 0; ++cell) {
            EXPECT_GE(cell->X, 0);
            EXPECT_LT(cell->X, BuildingTypeClass::SizeWidth[row]) << row;
            EXPECT_LT(cell->Y, BuildingTypeClass::SizeHeight[row]) << row;
        }
    }
}

// Both houses and the map are made anew for each test, and what SetUp makes here TearDown takes
// apart.
struct BuildingGround : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        Scen = new ScenarioClass;
        tv2test::Make_Map(50, 50);
        Map.Set_Local_Dimensions(TRect<int>(1, 1, 48, 48));
        tv2test::Clear_Land();
        // Placing needs an active game; the last test switches this off to show it.
        GameActive = true;
        ScenarioInit = 0;
        Own = new HouseClass(nullptr);
        Enemy = new HouseClass(nullptr);
        testing::internal::CaptureStderr();
    }
    void TearDown() override {
        log = testing::internal::GetCapturedStderr();
        // Objects go before the houses that own them and before the map's cells, which point to
        // the objects standing on them. The base class comes last, so the types outlive the
        // buildings made from them.
        for (ObjectClass* object : made) delete object;
        made.clear();
        delete Own;
        delete Enemy;
        GameActive = false;
        delete Scen;
        Scen = nullptr;
        Map.Free_Cells();
        RulesWorld::TearDown();
    }

    // A type read from its section, its foundation from the art section of its image.
    BuildingTypeClass* Type(char const* id, BSizeType foundation, std::string const& art = "") {
        // The same ID gives the same type again, so a second call with "SHED" reads that type once
        // more and does not make another one.
        BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(id);
        // The art text has to be loaded before Read_INI, which takes the foundation from it.
        // Further art keys are appended to the same section.
        Load_Rules_Text(ArtINI, "[" + std::string(id) + "]\r\nFoundation=" + Foundation_Name(foundation) +
                                    "\r\n" + art);
        HXINIClass ini;
        Load_Rules_Text(ini, "[" + std::string(id) + "]\r\nStrength=100\r\n");
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and this method
        // has to return the type.
        EXPECT_TRUE(type->Read_INI(ini));
        EXPECT_EQ(type->Foundation, foundation);
        return type;
    }
    static std::string Foundation_Name(BSizeType foundation) {
        // The order must follow BSizeType, as the value is the index. A name in the wrong place
        // fails the foundation check in Type.
        static char const* const names[BSIZE_COUNT] = {
            "1x1", "2x1", "1x2", "2x2", "2x3", "3x2", "3x3", "3x5", "4x2", "3x3Refinery", "1x3",
            "3x1", "4x3", "1x4", "1x5", "2x6", "2x5", "5x3", "4x4", "3x4", "6x4",         "0x0"};
        return names[foundation];
    }

    // The fixture deletes the object in TearDown, so a test must not delete it itself. The pointer
    // comes back in its own type, which keeps members of a derived class such as Listening within
    // reach.
    template <class T> T* Keep(T* object) {
        made.push_back(object);
        return object;
    }
    void Place(ObjectClass* object, Cell const& cell) {
        // A cell is 256 leptons wide and 128 is its middle: cell 41 gives 41 × 256 + 128 = 10624.
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(object->Unlimbo(Coord(cell.X * 256 + 128, cell.Y * 256 + 128, 0), DirType{0, 0}));
    }

    HouseClass* Own = nullptr;
    HouseClass* Enemy = nullptr;
    std::vector<ObjectClass*> made;
    std::string log;
};

TEST_F(BuildingGround, FoundationsGiveListsAndDimensions) {
    BuildingTypeClass* refinery = Type("REFN", BSIZE_33_REFINERY);
    EXPECT_EQ(Count_Of(refinery->Occupy_List()), 8);
    // The pointers are compared, not the cells: the refinery borrows the 3x3 row, since its own
    // row in the table has a single exit.
    EXPECT_EQ(refinery->Exit_List(), BuildingTypeClass::ExitLists[BSIZE_33]) << "a 3x3 building's exits";
    EXPECT_EQ(refinery->Width(), 3);

    BuildingTypeClass* none = Type("BARE", BSIZE_00);
    EXPECT_EQ(Count_Of(none->Occupy_List()), 0);
    EXPECT_EQ(Count_Of(none->Exit_List()), 0);
    EXPECT_EQ(none->Width(), 0);

    BuildingTypeClass* tall = Type("TALL", BSIZE_32, "Height=4\r\n");
    // The last figure below rests on this value: 4 levels × 104 = 416. The others are 3 × 256 =
    // 768 and 2 × 256 = 512.
    ASSERT_EQ(LEVEL_LEPTON_H, 104);
    EXPECT_EQ(tall->Lepton_Dimensions(), Coord(768, 512, 416));
    // Height counts the rows of the foundation here, 2 for a 3x2 building, and not the 4 levels of
    // the art key.
    EXPECT_EQ(tall->Height(false), 2);
}

// An infantry soldier that says when it is told to scatter.
class Listening : public InfantryClass {
public:
    using InfantryClass::InfantryClass;
    // The base method is not called, so the soldier stays where he is and the next flush of the
    // same site finds him again.
    void Scatter(Coord const& threat, bool forced, bool nokidding) override {
        Told.push_back({threat, forced, nokidding});
    }
    struct Call {
        Coord Threat;
        bool Forced, NoKidding;
    };
    std::vector<Call> Told;
};

// The start values a new building takes before its first frame.
TEST_F(BuildingGround, ANewBuildingIsSwitchedOnWithoutAStateOrUpgrades) {
    // The building is constructed but not placed, so the values are those its constructor leaves.
    BuildingClass* hut = Keep(new BuildingClass(Type("HUT", BSIZE_11), Own));
    EXPECT_EQ(hut->BState, BSTATE_NONE);
    EXPECT_EQ(hut->QueuedBState, BSTATE_NONE);
    EXPECT_EQ(hut->SuperWeaponLaunchIndex, -1);
    EXPECT_EQ(hut->TurretIndex, -1);
    EXPECT_EQ(hut->GateStage, -1);
    EXPECT_TRUE(hut->IsOn);
    // Without buildup art the computer cannot sell it.
    EXPECT_FALSE(hut->AISellable);
    EXPECT_FALSE(hut->HasBuildup);
    EXPECT_TRUE(hut->PoweredEffectsOn);
    EXPECT_FALSE(hut->HasC4);
    EXPECT_EQ(hut->AnimBrightness, 1000);
    EXPECT_EQ(hut->UpgradeCount, 0);
    EXPECT_EQ(hut->DelayedFireWeapon, 0);
    EXPECT_EQ(hut->Occupants.Count(), 0);
    for (AnimClass* anim : hut->Anims) EXPECT_EQ(anim, nullptr);
    for (BuildingTypeClass* upgrade : hut->Upgrades) EXPECT_EQ(upgrade, nullptr);
    EXPECT_EQ(hut->RenderRectCoord, COORD_NONE);
}

TEST_F(BuildingGround, FlushingASiteClearsFriendsAndReportsWhatBlocks) {
    BuildingTypeClass* hall = Type("HALL", BSIZE_22);
    Cell const site(40, 40);
    ASSERT_TRUE(Map.In_Radar(site));
    EXPECT_EQ(hall->Flush_For_Placement(CELL_NONE, Own), 0);
    EXPECT_EQ(hall->Flush_For_Placement(site, Own), 0) << "an empty site";

    InfantryTypeClass* rifle = InfantryTypeClass::Find_Or_Make("RIFLE");
    Listening* soldier = Keep(new Listening(rifle, Own));
    // The hall covers cells 40 and 41 both ways, so the soldier stands on its far corner and not
    // on the cell that is passed in.
    Place(soldier, Cell(41, 41));
    EXPECT_EQ(hall->Flush_For_Placement(site, Own), 1);
    ASSERT_EQ(soldier->Told.size(), 1u);
    // No threat position is given, so the order says to leave without saying from what; both flags
    // are set to make it binding.
    EXPECT_EQ(soldier->Told[0].Threat, COORD_NONE);
    EXPECT_TRUE(soldier->Told[0].Forced);
    EXPECT_TRUE(soldier->Told[0].NoKidding);
    // A friend already headed elsewhere counts as cleared without being told; one whose
    // destination is its own cell is told again.
    soldier->Destination = &Map[Cell(50, 50)];
    EXPECT_EQ(hall->Flush_For_Placement(site, Own), 1);
    EXPECT_EQ(soldier->Told.size(), 1u);
    soldier->Destination = &Map[Cell(41, 41)];
    EXPECT_EQ(hall->Flush_For_Placement(site, Own), 1);
    EXPECT_EQ(soldier->Told.size(), 2u);
    // Back to no destination, so the next results depend on the house alone.
    soldier->Destination = nullptr;
    EXPECT_EQ(hall->Flush_For_Placement(site, Enemy), 2) << "another house's soldier blocks";
    // Without a house nobody counts as a friend, so the same soldier blocks.
    EXPECT_EQ(hall->Flush_For_Placement(site, nullptr), 2);
    EXPECT_EQ(hall->Flush_For_Placement(Cell(30, 30), Own), 0) << "elsewhere";

    UnitClass* tank = Keep(new UnitClass(UnitTypeClass::Find_Or_Make("TANK"), Enemy));
    // The second cell of the site at (35, 35), so the search has to go past the first one.
    Place(tank, Cell(36, 35));
    EXPECT_EQ(hall->Flush_For_Placement(Cell(35, 35), Own), 2);

    // A building blocks unless this type may go onto it as an upgrade: the owner's host of the
    // named type.
    BuildingClass* shed = Keep(new BuildingClass(Type("SHED", BSIZE_11), Enemy));
    Place(shed, Cell(25, 45));
    EXPECT_EQ(hall->Flush_For_Placement(Cell(25, 45), Own), 2);
    // Naming the host type is not enough while the shed on the site belongs to the enemy; the
    // owner's shed further down gives 0.
    std::strcpy(hall->PowersUpBuilding, "SHED");
    EXPECT_EQ(hall->Flush_For_Placement(Cell(25, 45), Own), 2) << "another house's host";
    BuildingClass* own_shed = Keep(new BuildingClass(Type("SHED", BSIZE_11), Own));
    Place(own_shed, Cell(28, 45));
    EXPECT_EQ(hall->Flush_For_Placement(Cell(28, 45), Own), 0);
    // An empty name makes the hall an ordinary building again before the tree is tried.
    hall->PowersUpBuilding[0] = '\0';

    ScenarioInit = 1; // as a scenario's reader places trees
    TerrainTypeClass* tree = TerrainTypeClass::Find_Or_Make("TREE");
    HXINIClass ini;
    Load_Rules_Text(ini, "[TREE]\r\nStrength=10\r\n");
    ASSERT_TRUE(tree->Read_INI(ini));
    Keep(new TerrainClass(tree, Cell(30, 31)));
    // Only the making of the tree needs the scenario state; the flush is to be tested as in a
    // running game.
    ScenarioInit = 0;
    // Makes sure the tree really stands there. The same site gave 0 earlier, so the 2 that follows
    // can come only from the tree.
    ASSERT_NE(Map[Cell(30, 31)].OccupierPtr, nullptr);
    EXPECT_EQ(hall->Flush_For_Placement(Cell(30, 30), Own), 2) << "a tree blocks";
    EXPECT_EQ(log.find("Unlimbo"), std::string::npos);
}

TEST_F(BuildingGround, OnlyTheWallTowerStandsOnTheThirdOverlay) {
    BuildingTypeClass* tower = Type("TOWER", BSIZE_11);
    BuildingTypeClass* post = Type("POST", BSIZE_11);
    // Four types are made so that the overlay indexes 1 and 2 used below refer to existing ones.
    for (int i = 0; i < 4; ++i) OverlayTypeClass::Find_Or_Make(("OVL" + std::to_string(i)).c_str());
    // The exception is tied to the one type named in the rules. The post has the same foundation
    // and is refused on the same cell.
    Rule->WallTower = tower;
    Cell const at(45, 45);
    Map[at].OverlayTypeIndex = 2;
    EXPECT_EQ(tower->Flush_For_Placement(at, Own), 0);
    EXPECT_EQ(post->Flush_For_Placement(at, Own), 2);
    Map[at].OverlayTypeIndex = 1;
    EXPECT_EQ(tower->Flush_For_Placement(at, Own), 2);
    // With the overlay gone the post may stand there, so nothing else on the cell was in its way.
    Map[at].OverlayTypeIndex = OVERLAY_NONE;
    EXPECT_EQ(post->Flush_For_Placement(at, Own), 0);
}

TEST_F(BuildingGround, CellsBeyondTheRadarAreIgnored) {
    BuildingTypeClass* wide = Type("WIDE", BSIZE_44);
    // The map's diamond leaves the table's corner outside the radar area.
    Cell const corner(0, 0);
    ASSERT_FALSE(Map.In_Radar(corner));
    // The previous test shows that overlay 1 blocks a building. Here it does not, because the cell
    // outside the radar area is skipped.
    Map[corner].OverlayTypeIndex = 1;
    EXPECT_EQ(wide->Flush_For_Placement(corner, Own), 0);
    Map[corner].OverlayTypeIndex = OVERLAY_NONE;
}

TEST_F(BuildingGround, AFreeVehicleAndPadAircraftComeOutOfTheBuildingsPrice) {
    UnitTypeClass* harvester = UnitTypeClass::Find_Or_Make("HARV");
    BuildingTypeClass* refinery = Type("REFN", BSIZE_33_REFINERY);
    refinery->Cost = 2000;
    refinery->FreeUnit = harvester;
    struct Case {
        int unit;
        int raw;
    } const cases[] = {{1400, 600}, {2500, 0}, {2000, 0}, {0, 2000}};
    // The raw price is the building's less the vehicle's, but not below zero: 2000 - 1400 = 600,
    // and 2000 - 2500 is held at 0. In that second case the full price is 0 + 2500, more than the
    // building's own 2000.
    for (Case const& c : cases) {
        harvester->Cost = c.unit;
        EXPECT_EQ(refinery->Raw_Cost(), c.raw) << c.unit;
        // Without a house the prices are the raw ones: the vehicle's price comes back on top.
        EXPECT_EQ(refinery->Cost_Of(nullptr), c.raw + c.unit) << c.unit;
    }

    // The pad comes with the first pad aircraft's dock; the share is half the two aircraft.
    BuildingTypeClass* pad = Type("PAD", BSIZE_22);
    pad->Cost = 1000;
    AircraftTypeClass* first = AircraftTypeClass::Find_Or_Make("ORCA");
    AircraftTypeClass* second = AircraftTypeClass::Find_Or_Make("BIRD");
    first->Cost = 500;
    second->Cost = 301;
    // The pad has to be the first entry in the first aircraft's dock list, or no share is taken
    // off.
    first->Dock.Add(pad);
    Rule->PadAircraft.Add(first);
    Rule->PadAircraft.Add(second);
    Rule->SeparateAircraft = false;
    // The two aircraft cost 801 together, and half of that without the fraction is 400. The full
    // price below adds the same 400 back.
    EXPECT_EQ(pad->Raw_Cost(), 1000 - 400);
    EXPECT_EQ(pad->Cost_Of(nullptr), 1000);
    // When aircraft are bought separately the pad includes none, so nothing comes off.
    Rule->SeparateAircraft = true;
    EXPECT_EQ(pad->Raw_Cost(), 1000);
    Rule->SeparateAircraft = false;
    // Only the first dock of the first aircraft counts.
    BuildingTypeClass* other = Type("PAD2", BSIZE_22);
    other->Cost = 1000;
    first->Dock.Add(other);
    EXPECT_EQ(other->Raw_Cost(), 1000);
    // A list of one aircraft counts the missing second as nothing.
    Rule->PadAircraft.Clear();
    Rule->PadAircraft.Add(first);
    // Half of the one aircraft left is 500 / 2 = 250.
    EXPECT_EQ(pad->Raw_Cost(), 1000 - 250);
}

TEST_F(BuildingGround, PipsFollowTheWidthAndTheStorage) {
    BuildingTypeClass* plant = Type("PLANT", BSIZE_42);
    plant->PipScale = PIP_POWER;
    // A width of 4 gives 30 pips, twice the 15 that limit the silo of width 2 below.
    EXPECT_EQ(plant->Max_Pips(), 30);
    BuildingTypeClass* silo = Type("SILO", BSIZE_22);
    silo->PipScale = PIP_VERDITE;
    struct Case {
        int storage;
        int pips;
    } const cases[] = {{100, 15}, {7, 7}, {-3, 0}, {15, 15}};
    // The storage is held between 0 and the limit for the width: 100 becomes 15, 7 stays and -3
    // becomes 0.
    for (Case const& c : cases) {
        silo->Storage = c.storage;
        EXPECT_EQ(silo->Max_Pips(), c.pips) << c.storage;
    }
    silo->Weeder = true;
    // The silo's storage is still 15 from the last case, so a result of 9 shows that the rules'
    // value has replaced it.
    Rule->WeedCapacity = 9;
    EXPECT_EQ(silo->Max_Pips(), 9) << "a weeder holds the rules' capacity";
    silo->PipScale = PIP_AMMO;
    silo->Ammo = 4;
    EXPECT_EQ(silo->Max_Pips(), 4) << "other scales as every techno type";
}

TEST_F(BuildingGround, TheLargestDrainWins) {
    DynamicVectorClass<BuildingTypeClass*> list;
    EXPECT_EQ(BuildingTypeClass::Get_Max_Drain(list), 0);
    // The largest value lies in the middle, so taking simply the first or the last entry would
    // fail.
    int const drains[] = {0, 50, 20};
    for (int i = 0; i < 3; ++i) {
        BuildingTypeClass* type = Type(("D" + std::to_string(i)).c_str(), BSIZE_11);
        type->PowerDrain = drains[i];
        list.Add(type);
    }
    EXPECT_EQ(BuildingTypeClass::Get_Max_Drain(list), 50);
    // A negative drain does not count by its size: 80 would beat 20, but 20 is expected. The null
    // entry added afterwards is passed over.
    list[1]->PowerDrain = -80;
    EXPECT_EQ(BuildingTypeClass::Get_Max_Drain(list), 20);
    list.Add(nullptr);
    EXPECT_EQ(BuildingTypeClass::Get_Max_Drain(list), 20);
}

#if !TV2_EDITION_QM
// Worked from the rule: d = trunc(Damage / (ROF x 0.025)), each value trunc(min(verses x d, the
// rules' ceiling)); the expected figures were checked with python3's doubles.
TEST_F(BuildingGround, ADefenceIsWorthItsPrimaryWeaponAgainstThreeArmours) {
    // No case yields -7, so finding it afterwards means the method left the value alone.
    constexpr int UNSET = -7;
    struct Case {
        char const* what;
        int damage, rof;
        bool aa, ag;
        double light, medium, none;
        int ceiling;
        int air, armor, infantry;
    } const cases[] = {
        {"anti-air only", 100, 40, true, false, 0.5, 1.0, 1.0, 60, 50, UNSET, UNSET},
        {"ground only", 100, 40, false, true, 1.0, 0.3, 0.25, 60, UNSET, 30, 25},
        {"both, held to the ceiling", 30, 20, true, true, 1.0, 1.0, 0.5, 50, 50, 50, 30},
        {"fractions truncated", 7, 3, false, true, 1.0, 0.5, 0.1, 60, UNSET, 46, 9},
        {"negative damage", -50, 10, false, true, 1.0, 1.0, 1.0, 60, UNSET, -200, -200},
        {"no rate of fire saturates", 100, 0, true, true, 1.0, 0.5, 0.0, 60, 60, 60, 0},
        {"nothing at no rate", 0, 0, true, true, 1.0, 1.0, 1.0, 60, 0, 0, 0},
        {"neither kind of target", 100, 40, false, false, 1.0, 1.0, 1.0, 60, UNSET, UNSET, UNSET},
    };
    WeaponTypeClass* gun = WeaponTypeClass::Find_Or_Make("DEFGUN");
    BulletTypeClass* shell = BulletTypeClass::Find_Or_Make("DEFSHELL");
    WarheadTypeClass* warhead = WarheadTypeClass::Find_Or_Make("DEFHEAD");
    gun->Projectile = shell;
    gun->Warhead = warhead;
    BuildingTypeClass* tower = Type("DEFTOWER", BSIZE_11);
    tower->GetWeapon(0).WeaponType = gun;
    tower->IsBaseDefense = true;
    // Light armour gives the anti-air value, medium the anti-armour and none the anti-infantry
    // one. For "fractions truncated", 7 / (3 × 0.025) = 93.3 is cut to 93, then 46.5 to 46 and 9.3
    // to 9. For "both", 30 / 0.5 = 60 is held at 50, while 0.5 × 60 = 30 stays. The ceiling limits
    // upwards only, so -50 / 0.25 = -200 passes unchanged.
    for (Case const& c : cases) {
        gun->Damage = c.damage;
        gun->ROF = c.rof;
        shell->AA = c.aa;
        shell->AG = c.ag;
        warhead->Verses[ARMOR_LIGHT] = c.light;
        warhead->Verses[ARMOR_MEDIUM] = c.medium;
        warhead->Verses[ARMOR_NONE] = c.none;
        Rule->MaximumBaseDefenseValue = c.ceiling;
        // Reset for every case, since the method writes just the values whose kind of target the
        // projectile can hit.
        tower->AntiAirValue = tower->AntiArmorValue = tower->AntiInfantryValue = UNSET;
        tower->Calculate_Base_Defense_Values();
        EXPECT_EQ(tower->AntiAirValue, c.air) << c.what;
        EXPECT_EQ(tower->AntiArmorValue, c.armor) << c.what;
        EXPECT_EQ(tower->AntiInfantryValue, c.infantry) << c.what;
    }

    // What has no primary weapon, no projectile, or is no defence keeps its values; a weapon
    // without a warhead hurts nothing.
    gun->Damage = 100;
    gun->ROF = 40;
    shell->AA = shell->AG = true;
    struct Untouched {
        char const* what;
        bool defence;
        bool weapon;
        bool projectile;
    } const untouched[] = {{"no defence", false, true, true},
                           {"no weapon", true, false, true},
                           {"no projectile", true, true, false}};
    for (Untouched const& u : untouched) {
        tower->IsBaseDefense = u.defence;
        tower->GetWeapon(0).WeaponType = u.weapon ? gun : nullptr;
        gun->Projectile = u.projectile ? shell : nullptr;
        tower->AntiAirValue = tower->AntiArmorValue = tower->AntiInfantryValue = UNSET;
        tower->Calculate_Base_Defense_Values();
        EXPECT_EQ(tower->AntiAirValue, UNSET) << u.what;
        EXPECT_EQ(tower->AntiArmorValue, UNSET) << u.what;
        EXPECT_EQ(tower->AntiInfantryValue, UNSET) << u.what;
    }
    // All parts are put back before the warhead is removed. The values still hold UNSET from the
    // loop, so the zeros show that the method does write here.
    tower->IsBaseDefense = true;
    tower->GetWeapon(0).WeaponType = gun;
    gun->Projectile = shell;
    gun->Warhead = nullptr;
    tower->Calculate_Base_Defense_Values();
    EXPECT_EQ(tower->AntiAirValue, 0);
    EXPECT_EQ(tower->AntiArmorValue, 0);
    EXPECT_EQ(tower->AntiInfantryValue, 0);
}
#endif

TEST_F(BuildingGround, MadeBuildingsBelongToTheirHouseAndStandOnlyWhereTheyCan) {
    BuildingTypeClass* hall = Type("HALL", BSIZE_22);
    // Create_One_Of hands over a building that stands nowhere yet, and the caller owns it.
    ObjectClass* one = Keep(hall->Create_One_Of(Own));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->Fetch_RTTI(), RTTI_BUILDING);
    EXPECT_EQ(one->Owner_HouseClass(), Own);
    EXPECT_EQ(static_cast<BuildingClass*>(one)->Class, hall);

    // Outside a game nothing is placed, and the building made for it is not kept.
    int const before = Buildings.Count();
    GameActive = false;
    EXPECT_FALSE(hall->Create_And_Place(Cell(40, 40), Own));
    EXPECT_EQ(Buildings.Count(), before);
    GameActive = true;
    ASSERT_TRUE(hall->Create_And_Place(Cell(40, 40), Own));
    // A fatal check, because the next line takes the last element of the list.
    ASSERT_EQ(Buildings.Count(), before + 1);
    // Create_And_Place reports only success or failure, so the new building is picked up from the
    // end of the global list. It is then added to the fixture's list, which deletes it before its
    // house.
    BuildingClass* placed = Buildings[Buildings.Count() - 1];
    made.push_back(placed);
    EXPECT_EQ(placed->Owner_HouseClass(), Own);
    EXPECT_EQ(Map[Cell(40, 40)].OccupierPtr, placed);
}

} // namespace
