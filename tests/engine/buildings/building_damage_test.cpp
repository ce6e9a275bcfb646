// Buildings hit and destroyed: the hits they ignore, fires from sparking warheads, the survivor
// count and chance, docked units that die with them or leave, spilled resource, the wait before
// the wreck goes, rubble and crates. Values are worked out by hand from the rules written beside
// each case; the survivor chance comes from a python model of the scenario's generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/bullettype.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "display/mouse.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "files/hxini.h"
#include "graphics/bsurface.h"
#include "graphics/lightconvert.h"
#include "graphics/palette.h"
#include "graphics/scheme.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "locomotion/drive.h"
#include "locomotion/loco.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/overlay.h"
#include "map/overtype.h"
#include "map/verdite.h"
#include "objects/tracker.h"
#include "save/swizzle.h"
#include "rules/rules.h"
#include "session/session.h"
#include "sound/voc.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/engine/units/units_test_support.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/shape_files.h"
#include "tests/fixtures/game_sound.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace building_damage_test {

constexpr int SIDE = 40;
// Sites are given from here: the cells of a 40 x 40 map lie where x + y is above 40.
constexpr int AT = 16;

// A building that counts the survivor counts and crews it is asked for; without a crew of its
// own no survivor is ever placed, so nothing but the chances draws.
class Counted : public BuildingClass {
public:
    Counted(BuildingTypeClass* type, HouseClass* house) : BuildingClass(type, house) {}
    int How_Many_Survivors() const override {
        ++Counts;
        return BuildingClass::How_Many_Survivors();
    }
    InfantryTypeClass const* Crew_Type() const override {
        ++Crews;
        return NoCrew ? nullptr : BuildingClass::Crew_Type();
    }
    mutable int Counts = 0;
    mutable int Crews = 0;
    bool NoCrew = false;
};

// A vehicle that stands where it is put and keeps the radio messages it hears.
class Docked : public UnitClass {
public:
    Docked(UnitTypeClass* type, HouseClass* house) : UnitClass(type, house) {}
    MoveType Can_Enter_Cell(CellClass const*, FacingType, int, CellClass const*, bool) const override {
        return MOVE_OK;
    }
    int Receive_Message(ObjectClass* from, int message, long& param) override {
        Heard.push_back(message);
        return UnitClass::Receive_Message(from, message, param);
    }
    std::vector<int> Heard;
};

struct BuildingDamage : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        tv2test::Make_Map(SIDE, SIDE);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, SIDE, SIDE));
        tv2test::Clear_Land();
        scenario.Start();
        Session.Type = GAME_NORMAL;
        ASSERT_TRUE(SUCCEEDED(Register_Track_Locomotors(&DriveCookie, &ShipCookie)));
        Rule->ConditionYellow = 0.5;
        Rule->ConditionRed = 0.25;
        Rule->AlliedSurvivorDivisor = Rule->SovietSurvivorDivisor = Rule->ThirdSurvivorDivisor = 250;
        Plain = Warhead("TESTHE");
        Sparks = Warhead("TESTSPARK");
        Sparks->Sparky = true;
        Rule->C4Warhead = Warhead("TESTC4");
        Country = new HouseTypeClass("Alphaland");
        Country->Side = 0;
        Own = new HouseClass(Country);
        Other = new HouseClass(new HouseTypeClass("Betaland"));
        Crew = new InfantryTypeClass("TESTCREW");
        Crew->Strength = 5;
        Rule->AlliedCrew = Rule->SovietCrew = Crew;
        Tank = new UnitTypeClass("TESTTANK");
        Tank->SpeedType = SPEED_TRACK;
        Tank->Strength = 300;
        Tank->Locomotor = LocomotionClass::CLSIDs::Drive;
        Frame = 500;
    }
    void TearDown() override {
        ScenarioInit = 0;
        Process_Deferred_Deletion();
        while (Buildings.Count() > 0) delete Buildings[Buildings.Count() - 1];
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        Process_Deferred_Deletion();
        while (::Anims.Count() > 0) delete ::Anims[::Anims.Count() - 1];
        delete Own;
        delete Other;
        CoRevokeClassObject(DriveCookie);
        if (ShipCookie != 0) CoRevokeClassObject(ShipCookie);
        scenario.Stop();
        Map.Free_Cells();
        RulesWorld::TearDown();
    }
    static WarheadTypeClass* Warhead(char const* name) {
        WarheadTypeClass* warhead = WarheadTypeClass::Find_Or_Make(name);
        for (double& verses : warhead->Verses) verses = 1.0;
        return warhead;
    }
    static BuildingTypeClass* Type(char const* id, char const* foundation, int cost = 0, int strength = 100) {
        BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(id);
        Load_Rules_Text(ArtINI, "[" + std::string(id) + "]\r\nFoundation=" + foundation + "\r\n");
        HXINIClass ini;
        Load_Rules_Text(ini, "[" + std::string(id) + "]\r\nStrength=" + std::to_string(strength) +
                                 "\r\nCost=" + std::to_string(cost) + "\r\n");
        EXPECT_TRUE(type->Read_INI(ini));
        return type;
    }
    // Put down by a scenario: no buildup, no placement rules; as if by a human owner, so that the
    // owner's first sight does not open it (and draw for its animations) before the case starts.
    template <class T = BuildingClass>
    static T* Place(BuildingTypeClass* type, HouseClass* house, int x, int y) {
        T* building = new T(type, house);
        int const was = ScenarioInit;
        bool const human = house != nullptr && house->IsHuman;
        if (house != nullptr) house->IsHuman = true;
        ScenarioInit = 1;
        EXPECT_TRUE(Map.Is_Valid(Cell(short(AT + x), short(AT + y))));
        EXPECT_TRUE(building->Unlimbo(Coord((AT + x) * 256 + 128, (AT + y) * 256 + 128, 0), DirType{0, 0}));
        ScenarioInit = was;
        if (house != nullptr) house->IsHuman = human;
        return building;
    }
    // At a coordinate, or at a cell's centre from the sites' origin.
    Docked* Park(int x, int y, HouseClass* house) {
        Docked* unit = new Docked(Tank, house);
        EXPECT_TRUE(Map.Is_Valid(Cell(short(x >> 8), short(y >> 8))));
        EXPECT_TRUE(unit->Unlimbo(Coord(x, y, 0), DirType{0, 0}));
        return unit;
    }
    static ResultType Hit(BuildingClass* building, int damage, WarheadTypeClass const* warhead,
                          TechnoClass* source = nullptr, bool forced = false) {
        return building->Take_Damage(damage, 0, warhead, source, forced);
    }
    static bool Same_State(Random2Class const& a, Random2Class const& b) {
        return a.Position == b.Position && a.TapPosition == b.TapPosition &&
               std::memcmp(a.Table, b.Table, sizeof a.Table) == 0;
    }
    static int Attached_To(ObjectClass const* object) {
        int count = 0;
        for (int i = 0; i < ::Anims.Count(); i++) count += ::Anims[i]->OwnerObject == object ? 1 : 0;
        return count;
    }

    tv2test::ScenarioInPlay scenario;
    DWORD DriveCookie = 0;
    DWORD ShipCookie = 0;
    WarheadTypeClass* Plain = nullptr;
    WarheadTypeClass* Sparks = nullptr;
    HouseTypeClass* Country = nullptr;
    HouseClass* Own = nullptr;
    HouseClass* Other = nullptr;
    InfantryTypeClass* Crew = nullptr;
    UnitTypeClass* Tank = nullptr;
};

// The hits a building ignores, and one it takes; strength 100 and damage 30 each time.
TEST_F(BuildingDamage, SomeHitsDoNothingAtAll) {
    struct Case {
        char const* what;
        bool self;
        bool damage_self;
        bool fence;
        bool hut;
        bool immune;
        bool forced;
        ResultType result;
        int strength;
    };
    Case const cases[] = {
        {"an ordinary hit", false, false, false, false, false, false, RESULT_DAMAGED, 70},
        {"its own shot", true, false, false, false, false, false, RESULT_NONE, 100},
#if TV2_EDITION_QM
        {"its own shot, with DamageSelf", true, true, false, false, false, false, RESULT_DAMAGED, 70},
#endif
        {"a laser fence, unforced", false, false, true, false, false, false, RESULT_NONE, 100},
        {"a laser fence, forced", false, false, true, false, false, true, RESULT_DAMAGED, 70},
        {"an immune bridge repair hut, forced", false, false, false, true, true, true, RESULT_NONE, 100},
    };
    int n = 0;
    for (Case const& c : cases) {
        BuildingTypeClass* type = Type(("DMGCASE" + std::to_string(n)).c_str(), "1x1");
#if TV2_EDITION_QM
        type->DamageSelf = c.damage_self;
#endif
        type->LaserFence = c.fence;
        type->BridgeRepairHut = c.hut;
        type->Immune = c.immune;
        BuildingClass* building = Place(type, Own, 10 + 2 * n, 10);
        int damage = 30;
        ResultType const result =
            building->Take_Damage(damage, 0, Plain, c.self ? building : nullptr, c.forced);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(building->Strength, c.strength) << c.what;
        n++;
    }
}

// A 2 x 2 building knocked below the red share by a sparking warhead rolls random(0, 9) for each of
// its four cells; with no fire animations in the rules the rolls are all that is drawn beyond the
// same hit of a plain warhead.
TEST_F(BuildingDamage, ASparkingHitRollsOnceForEachCell) {
    BuildingTypeClass* type = Type("DMGSQUARE", "2x2");
    BuildingClass* plain = Place(type, Own, 10, 10);
    BuildingClass* sparked = Place(type, Own, 14, 10);
    Random2Class const start = Scen->RandomNumber;

    EXPECT_EQ(Hit(plain, 80, Plain), RESULT_BELOW_RED);
    Random2Class expected = Scen->RandomNumber;
    for (int i = 0; i < 4; i++) expected(0, 9);

    Scen->RandomNumber = start;
    EXPECT_EQ(Hit(sparked, 80, Sparks), RESULT_BELOW_RED);
    EXPECT_TRUE(Same_State(Scen->RandomNumber, expected));
}

// Fires ride on the building that burns; a plain warhead starts none.
TEST_F(BuildingDamage, FiresOfASparkingHitRideOnTheBuilding) {
    for (char const* name : {"TESTFIREA", "TESTFIREB", "TESTFIREC"}) {
        AnimTypeClass* fire = AnimTypeClass::Find_Or_Make(name);
        fire->End = 4;
        fire->LoopEnd = 4;
        Rule->OnFire.Add(fire);
    }
    BuildingTypeClass* type = Type("DMGFIRE", "3x3");
    BuildingClass* plain = Place(type, Own, 10, 10);
    EXPECT_EQ(Hit(plain, 80, Plain), RESULT_BELOW_RED);
    EXPECT_EQ(Attached_To(plain), 0);
    // Nine cells, each with a chance of 9 in 12 (rolls 1..9 of 0..11): over a few buildings some
    // fires must start, and every one rides on its building.
    int fires = 0;
    for (int i = 0; i < 4; i++) {
        BuildingClass* burning = Place(type, Own, 10 + 4 * i, 20);
        EXPECT_EQ(Hit(burning, 80, Sparks), RESULT_BELOW_RED);
        fires += Attached_To(burning);
    }
    EXPECT_GT(fires, 0);
    int loose = 0;
    for (int i = 0; i < ::Anims.Count(); i++) loose += ::Anims[i]->OwnerObject == nullptr ? 1 : 0;
    EXPECT_EQ(loose, 0);
}

// Refund (a computer owner's is the whole cost) over the side's divisor, doubled when captured,
// held between 1 and 5; a divisor of 0 and an uncrewed type give none.
TEST_F(BuildingDamage, TheSurvivorCountFollowsTheRefund) {
    struct Case {
        int cost;
        int divisor;
        bool captured;
        bool crewed;
        int side;
        int survivors;
    };
    Case const cases[] = {
        {900, 250, false, true, 0, 3},
        {900, 250, true, true, 0, 1},
        {100, 250, false, true, 0, 1},
        {5000, 250, false, true, 0, 5},
        {1250, 250, false, true, 0, 5},
        {1249, 250, false, true, 0, 4},
        {900, 0, false, true, 0, 0},
        {900, 250, false, false, 0, 0},
        {100, 250, true, true, 0, 1},
#if TV2_EDITION_QM
        {900, 250, false, true, 3, 0},
#endif
    };
    int n = 0;
    for (Case const& c : cases) {
        BuildingTypeClass* type = Type(("SURVIVE" + std::to_string(n)).c_str(), "1x1", c.cost);
        type->Crewed = c.crewed;
        Rule->AlliedSurvivorDivisor = c.divisor;
        Country->Side = c.side;
        BuildingClass building(type, Own);
        building.WasCaptured = c.captured;
        EXPECT_EQ(building.How_Many_Survivors(), c.survivors)
            << "cost " << c.cost << ", divisor " << c.divisor << (c.captured ? ", captured" : "");
        n++;
    }
}

// Each side reads its own divisor: 1000 over 250 gives 4, over 500 gives 2, over 1000 gives 1.
TEST_F(BuildingDamage, EachSideHasItsOwnDivisor) {
    BuildingTypeClass* type = Type("SURVIVESIDE", "1x1", 1000);
    type->Crewed = true;
    Rule->AlliedSurvivorDivisor = 250;
    Rule->SovietSurvivorDivisor = 500;
    Rule->ThirdSurvivorDivisor = 1000;
    BuildingClass building(type, Own);
    struct Case {
        int side;
        int survivors;
    };
#if TV2_EDITION_QM
    Case const cases[] = {{0, 4}, {1, 2}, {2, 1}};
#else
    // The base game knows two sides: every side but the second reads the first divisor.
    Case const cases[] = {{0, 4}, {1, 2}, {2, 4}};
#endif
    for (Case const& c : cases) {
        Country->Side = c.side;
        EXPECT_EQ(building.How_Many_Survivors(), c.survivors) << "side " << c.side;
    }
}

// A captured building's survivor roll per cell is random(0, 7) with a known planter (1 in 8) and
// random(0, 8) without (1 in 9); on a building still standing on its cells no survivor is placed and
// no cell takes a mark, so the rolls are all that is drawn.
TEST_F(BuildingDamage, ACapturedBuildingsSurvivorChanceFollowsTheModel) {
    BuildingTypeClass* type = Type("SURVIVE4X4", "4x4", 100);
    type->Crewed = true;
    Counted* building = Place<Counted>(type, Own, 12, 12);
    // An object standing in each of its cells keeps the debris off them (the building's own mark
    // does not), so the rolls are all that is drawn.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            CellClass& cell = Map[Cell(short(AT + 12 + x), short(AT + 12 + y))];
            cell.OccupationFlags = cell.OccupationFlags | 0x40u;
        }
    building->WasCaptured = true;
    building->NoCrew = true;
    UnitClass* planter = Park((AT + 30) * 256 + 128, (AT + 30) * 256 + 128, Other);
    int const rounds = 60;
    for (bool known : {true, false}) {
        building->C4Planter = known ? planter : nullptr;
        Scen->RandomNumber = Random2Class(4660);
        tv2test::ChildResult const run = tv2test::run_child(
            {"/usr/bin/python3", SURVIVOR_MODEL, "4660", known ? "7" : "8", "16", std::to_string(rounds)});
        ASSERT_EQ(run.status, 0) << run.output;
        std::istringstream lines(run.output);
        int total = 0;
        for (int round = 0; round < rounds; round++) {
            int expected = -1;
            lines >> expected;
            building->Crews = 0;
            building->Drop_Debris(nullptr);
            EXPECT_EQ(building->Crews, expected)
                << (known ? "with" : "without") << " a planter, round " << round;
            total += expected;
        }
        // 960 rolls: about 120 in 8, 107 in 9.
        EXPECT_GT(total, known ? 95 : 80);
        EXPECT_LT(total, known ? 145 : 130);
    }
}

// A building without survivors draws nothing in its debris: no chance and no mark on any cell.
TEST_F(BuildingDamage, NoSurvivorsMeansNoDebrisMarks) {
    BuildingTypeClass* type = Type("NOCREW3X3", "3x3", 900);
    type->Crewed = false;
    BuildingClass* building = Place(type, Own, 12, 12);
    building->Limbo();
    Random2Class const before = Scen->RandomNumber;
    building->Drop_Debris(nullptr);
    EXPECT_TRUE(Same_State(Scen->RandomNumber, before));
}

// Destruction marks the ground only under a building wider and deeper than one cell: with nothing
// else to draw, an uncrewed 1 x 1 or 2 x 1 building draws nothing and a 2 x 2 one does.
TEST_F(BuildingDamage, OnlyABroadBuildingLeavesACraterOrScorch) {
    struct Case {
        char const* foundation;
        bool draws;
    };
    Case const cases[] = {{"1x1", false}, {"2x1", false}, {"1x2", false}, {"2x2", true}};
    int n = 0;
    for (Case const& c : cases) {
        BuildingTypeClass* type = Type(("MARKS" + std::to_string(n)).c_str(), c.foundation);
        type->Crewed = false;
        BuildingClass* building = Place(type, Own, 10 + 4 * n, 10);
        Random2Class const before = Scen->RandomNumber;
        building->Do_Destruction(nullptr, nullptr, false, type->Occupy_List(false));
        EXPECT_EQ(!Same_State(Scen->RandomNumber, before), c.draws) << c.foundation;
        EXPECT_EQ(building->Strength, 0) << c.foundation;
        n++;
    }
}

// 3.5 units of stored resource come out as three single units; half a unit stays behind.
TEST_F(BuildingDamage, ARefinerySpillsItsWholeUnits) {
    BuildingTypeClass* type = Type("SPILLER", "1x1");
    BuildingClass* building = Place(type, Own, 10, 10);
    building->VerditeStorage.Amounts[0] = 3.5f;
    building->Do_Destruction(nullptr, nullptr, false, type->Occupy_List(false));
    EXPECT_FLOAT_EQ(building->VerditeStorage.Amounts[0], 0.5f);
    building->VerditeStorage.Amounts[0] = 1.0f;
    building->VerditeStorage.Amounts[1] = 2.0f;
    building->Do_Destruction(nullptr, nullptr, false, type->Occupy_List(false));
    EXPECT_FLOAT_EQ(building->VerditeStorage.Amounts[0], 0.0f);
    EXPECT_FLOAT_EQ(building->VerditeStorage.Amounts[1], 0.0f);
}

// The spilled units land on the ground around the building: three single placements of the first
// kind (a fresh cell starts at stage 1, each further unit adds one stage, so the stages sum to 3),
// each within the scatter's 768 leptons of the building's centre (three cells, the cell's own
// half included), none under the standing building; the owner's store loses the three units.
TEST_F(BuildingDamage, ARefinerysSpilledUnitsLieInTheCellsAround) {
    // One resource kind of twelve stages, its pictures the overlays from `first` on.
    int const first = OverlayTypes.Count();
    for (int stage = 0; stage < 12; stage++) {
        OverlayTypeClass* picture = new OverlayTypeClass(("TSPILL" + std::to_string(stage)).c_str());
        picture->IsVerdite = true;
        picture->Land = LAND_VERDITE;
    }
    ASSERT_EQ(Verdites.Count(), 0);
    VerditeClass* ore = new VerditeClass("TSPILLORE");
    ore->Image = OverlayTypes[first];
    ore->NumFrames = ore->NumImages = 12;
    ore->Value = 25;
    bool const buildable = Ground[LAND_CLEAR].Build;
    Ground[LAND_CLEAR].Build = true;
    VerditeClass::Init_Verdite_Growth_System();
    Scen->VerditeGrowthEnabled = true;
    BuildingTypeClass* type = Type("SPILLOUT", "1x1");
    BuildingClass* building = Place(type, Own, 10, 10);
    Cell const home = building->Get_Cell();
    building->VerditeStorage.Amounts[0] = 3.5f;
    Own->OwnedVerdite.Amounts[0] = 4.0f;
    int const balance = Own->Balance;
    building->Do_Destruction(nullptr, nullptr, false, type->Occupy_List(false));
    EXPECT_FLOAT_EQ(building->VerditeStorage.Amounts[0], 0.5f);
    // The spilt units leave the owner's store; its credits stay.
    EXPECT_FLOAT_EQ(Own->OwnedVerdite.Amounts[0], 1.0f);
    EXPECT_EQ(Own->Balance, balance);
    int stages = 0;
    int cells = 0;
    for (int y = 0; y < SIDE; y++) {
        for (int x = 0; x < SIDE; x++) {
            CellClass& cell = Map[Cell(short(x), short(y))];
            if (cell.Verdite_Type_Here() < 0) continue;
            EXPECT_EQ(cell.Verdite_Type_Here(), 0) << x << "," << y;
            EXPECT_LE(std::abs(x - home.X), 3) << x << "," << y;
            EXPECT_LE(std::abs(y - home.Y), 3) << x << "," << y;
            EXPECT_FALSE(x == home.X && y == home.Y);
            stages += cell.OverlayData;
            cells++;
        }
    }
    EXPECT_EQ(stages, 3);
    EXPECT_GE(cells, 1);
    VerditeClass::Deinit_Verdite_Growth_System();
    VerditeClass::Deinit_Verdite_Spread_System();
    Process_Deferred_Deletion();
    while (::Overlays.Count() > 0) delete ::Overlays[0];
    Ground[LAND_CLEAR].Build = buildable;
}

// Docked units closer than 256 leptons to the centre die with the building, those on a helipad
// wherever they stand; the others are told to go (message 23) and stop entering.
TEST_F(BuildingDamage, DockedUnitsDieOrLeaveByTheirDistance) {
    struct Case {
        int distance;
        bool helipad;
        bool dies;
    };
    Case const cases[] = {
        {255, false, true}, {256, false, false}, {257, false, false}, {0, false, true}, {700, true, true}};
    int n = 0;
    for (Case const& c : cases) {
        BuildingTypeClass* type = Type(("DOCK" + std::to_string(n)).c_str(), "1x1");
        type->Helipad = c.helipad;
        int const x = 6 + 6 * n;
        BuildingClass* building = Place(type, Own, x, 20);
        Coord const centre = building->Center_Coord();
        Docked* unit = Park(centre.X + c.distance, centre.Y, Own);
        ASSERT_EQ(unit->Center_Coord().X - centre.X, c.distance);
        building->Links[0] = unit;
        unit->EnterNearbyTarget = building;
        EXPECT_EQ(Hit(building, 1000, Plain), RESULT_DESTROYED) << c.distance;
        EXPECT_EQ(unit->IsAlive, !c.dies) << c.distance << (c.helipad ? " on a helipad" : "");
        bool const told = std::find(unit->Heard.begin(), unit->Heard.end(), 23) != unit->Heard.end();
        if (c.dies) {
            EXPECT_FALSE(told) << c.distance;
        }
        if (!c.dies) {
            // The contact may already have been signed off by the dying techno: the contacts are
            // gathered before the hit.
            EXPECT_NE(std::find(unit->Heard.begin(), unit->Heard.end(), 23), unit->Heard.end()) << c.distance;
            EXPECT_EQ(unit->EnterNearbyTarget, nullptr) << c.distance;
        }
        n++;
    }
}

// An ordinary kill deletes the building within the hit and lays its rubble then; one being sold
// or of an exploding type stays dead until its next frame, which drops the debris again with a
// fresh survivor count and then deletes it.
TEST_F(BuildingDamage, TheWreckWaitsOnlyWhenSoldOrExploding) {
    BuildingTypeClass* type = Type("WRECK", "2x2", 900);
    type->Crewed = true;
    Counted* ordinary = Place<Counted>(type, Own, 10, 10);
    ordinary->NoCrew = true;
    EXPECT_EQ(Hit(ordinary, 1000, Plain), RESULT_DESTROYED);
    EXPECT_FALSE(ordinary->IsAlive);
    EXPECT_EQ(ordinary->Counts, 1);

    BuildingTypeClass* bomb = Type("WRECKBOMB", "2x2", 900);
    bomb->Crewed = true;
    bomb->Explodes = true;
    Counted* exploding = Place<Counted>(bomb, Own, 20, 10);
    exploding->NoCrew = true;
    EXPECT_EQ(Hit(exploding, 1000, Plain), RESULT_DESTROYED);
    EXPECT_TRUE(exploding->IsAlive);
    EXPECT_EQ(exploding->Strength, 0);
    EXPECT_EQ(exploding->Counts, 1);
    void (*const was)(BuildingClass&) = Building_Techno_AI;
    Building_Techno_AI = [](BuildingClass&) {};
    exploding->AI();
    Building_Techno_AI = was;
    EXPECT_FALSE(exploding->IsAlive);
    EXPECT_EQ(exploding->Counts, 2);
}

} // namespace building_damage_test

namespace building_damage_test {

// A destroyed building deleted outright while it waits in the deletion queue, with fires riding
// on it, leaves nothing behind for the queue to reach.
TEST_F(BuildingDamage, ADestroyedBuildingDeletedWhileQueuedLeavesTheQueueClean) {
    AnimTypeClass* fire = AnimTypeClass::Find_Or_Make("TESTFIREQ");
    fire->End = 4;
    fire->LoopEnd = 4;
    for (int i = 0; i < 3; i++) Rule->OnFire.Add(fire);
    BuildingTypeClass* type = Type("QUEUED", "3x3");
    for (int i = 0; i < 3; i++) {
        BuildingClass* building = Place(type, Own, 10 + 4 * i, 10);
        Hit(building, 80, Sparks);
        if (i < 2) {
            EXPECT_EQ(Hit(building, 1000, Plain), RESULT_DESTROYED);
        } else {
            building->Delete_Me();
        }
        delete building;
        Process_Deferred_Deletion();
    }
    for (int i = 0; i < ::Anims.Count(); i++) EXPECT_EQ(::Anims[i]->OwnerObject, nullptr);
    EXPECT_EQ(Buildings.Count(), 0);
}

} // namespace building_damage_test

namespace building_damage_test {

// Two labellings split the cells alike when each label of one meets exactly one of the other.
template <class Label> bool Same_Partition(std::vector<Label> const& a, std::vector<Label> const& b) {
    if (a.size() != b.size()) return false;
    std::vector<std::pair<Label, Label>> ab;
    std::vector<std::pair<Label, Label>> ba;
    for (size_t i = 0; i < a.size(); i++) {
        for (auto const& seen : ab) {
            if (seen.first == a[i] && seen.second != b[i]) return false;
        }
        for (auto const& seen : ba) {
            if (seen.first == b[i] && seen.second != a[i]) return false;
        }
        ab.emplace_back(a[i], b[i]);
        ba.emplace_back(b[i], a[i]);
        if (ab.size() > 64) {
            std::sort(ab.begin(), ab.end());
            ab.erase(std::unique(ab.begin(), ab.end()), ab.end());
            std::sort(ba.begin(), ba.end());
            ba.erase(std::unique(ba.begin(), ba.end()), ba.end());
        }
    }
    return true;
}

struct Rubble : BuildingDamage {
    void SetUp() override {
        BuildingDamage::SetUp();
        std::vector<fixtures::ShapeFrame> frames;
        for (int f = 0; f < 8; ++f)
            frames.push_back(fixtures::pattern_frame(f, 2 * f, 2, 2, unsigned(40 + f), false));
        Picture = fixtures::make_shape_file(40, 30, frames);
        Crate = new OverlayTypeClass("TESTCRATE");
        Crate->IsCrate = true;
        Rule->WoodCrateImg = Rule->WaterCrateImg = Crate;
    }
    void TearDown() override {
        Process_Deferred_Deletion();
        while (Overlays.Count() > 0) delete Overlays[Overlays.Count() - 1];
        for (CrateClass& crate : Map.Crates) crate.CrateCell = CELL_NONE;
        BuildingDamage::TearDown();
    }
    BuildingTypeClass* Wreck(char const* id, bool picture) {
        BuildingTypeClass* type = Type(id, "3x3");
        type->LeaveRubble = true;
        type->CrateBeneath = true;
        type->ImageData = picture ? reinterpret_cast<ShapeSet const*>(Picture.data()) : nullptr;
        return type;
    }
    // The cell within three of (x, y) that holds the crate, or CELL_NONE.
    static Cell Crate_Near(int x, int y) {
        for (CrateClass const& crate : Map.Crates) {
            Cell const at = crate.CrateCell;
            if (at != CELL_NONE && std::abs(at.X - x) <= 3 && std::abs(at.Y - y) <= 3) return at;
        }
        return CELL_NONE;
    }
    std::vector<uint8_t> Picture;
    OverlayTypeClass* Crate = nullptr;
};

// A destroyed 3 x 3 building leaves rubble in its nine cells, names its type in the corner cell and
// leaves zones and subzones as a fresh count would make them.
TEST_F(Rubble, ADestroyedBuildingLeavesRubbleZonesAsFreshAndACrate) {
    BuildingTypeClass* type = Wreck("RUBBLE3X3", true);
    BuildingClass* building = Place(type, Own, 18, 18);
    Map.Zone_Reset();
    Map.Reset_All_Subzones();
    EXPECT_EQ(Hit(building, 1000, Plain), RESULT_DESTROYED);
    for (int dy = 0; dy < 3; dy++) {
        for (int dx = 0; dx < 3; dx++) {
            CellClass const& cell = Map[Cell(short(AT + 18 + dx), short(AT + 18 + dy))];
            EXPECT_EQ(cell.OverlayTypeIndex, 239) << dx << "," << dy;
            EXPECT_EQ(cell.Rubble, dx == 0 && dy == 0 ? type : nullptr) << dx << "," << dy;
        }
    }
    std::vector<unsigned> zones;
    std::vector<unsigned> passability;
    std::vector<std::vector<int>> subzones(3);
    for (int i = 0; i < Map.CellZoneCount; i++) {
        zones.push_back(Map.CellZones[i].Zone);
        passability.push_back(Map.CellZones[i].Passability);
        for (int layer = 0; layer < 3; layer++) subzones[layer].push_back(Map.CellSubzones[i].Subzone[layer]);
    }
    Map.Zone_Reset();
    Map.Reset_All_Subzones();
    std::vector<unsigned> fresh_zones;
    std::vector<unsigned> fresh_passability;
    std::vector<std::vector<int>> fresh_subzones(3);
    for (int i = 0; i < Map.CellZoneCount; i++) {
        fresh_zones.push_back(Map.CellZones[i].Zone);
        fresh_passability.push_back(Map.CellZones[i].Passability);
        for (int layer = 0; layer < 3; layer++)
            fresh_subzones[layer].push_back(Map.CellSubzones[i].Subzone[layer]);
    }
    EXPECT_EQ(passability, fresh_passability);
    EXPECT_TRUE(Same_Partition(zones, fresh_zones));
    for (int layer = 0; layer < 3; layer++)
        EXPECT_TRUE(Same_Partition(subzones[layer], fresh_subzones[layer])) << layer;
}

// Without a rubble picture the cells stay as they were; the crate comes all the same, holding money
// when the type says so.
TEST_F(Rubble, WithoutARubblePictureOnlyTheCrateComes) {
    BuildingTypeClass* type = Wreck("NORUBBLE", false);
    type->CrateBeneathIsMoney = true;
    BuildingClass* building = Place(type, Own, 18, 18);
    EXPECT_EQ(Hit(building, 1000, Plain), RESULT_DESTROYED);
    for (int dy = 0; dy < 3; dy++) {
        for (int dx = 0; dx < 3; dx++) {
            CellClass const& cell = Map[Cell(short(AT + 18 + dx), short(AT + 18 + dy))];
            if (cell.CellID == Crate_Near(AT + 19, AT + 19)) continue;
            EXPECT_EQ(cell.OverlayTypeIndex, -1) << dx << "," << dy;
            EXPECT_EQ(cell.Rubble, nullptr) << dx << "," << dy;
        }
    }
    Cell const crate = Crate_Near(AT + 19, AT + 19);
    ASSERT_NE(crate, CELL_NONE);
    EXPECT_EQ(Map[crate].OverlayData, 0) << "money";
}

// Whatever aimed at the ground the rubble now covers loses its aim; a tank aiming at a cell just
// outside keeps it, and without a rubble picture nothing is touched, so every aim stays.
TEST_F(Rubble, AimsAtTheRubbledGroundAreDropped) {
    for (bool const picture : {true, false}) {
        BuildingTypeClass* type = Wreck(picture ? "AIMRUBBLE" : "AIMNORUBBLE", picture);
        type->CrateBeneath = false;
        int const x = picture ? 6 : 14;
        BuildingClass* building = Place(type, Own, x, 10);
        Docked* inside = Park((AT + x + 6) * 256 + 128, (AT + 10) * 256 + 128, Other);
        Docked* outside = Park((AT + x + 6) * 256 + 128, (AT + 12) * 256 + 128, Other);
        CellClass* const under = &Map[Cell(short(AT + x + 2), short(AT + 11))];
        CellClass* const beside = &Map[Cell(short(AT + x + 3), short(AT + 11))];
        inside->Assign_Target(under);
        outside->Assign_Target(beside);
        ASSERT_EQ(inside->Target, under);
        EXPECT_EQ(Hit(building, 1000, Plain), RESULT_DESTROYED) << picture;
        EXPECT_EQ(inside->Target, picture ? nullptr : under) << picture;
        EXPECT_EQ(outside->Target, beside) << picture;
        inside->Assign_Target(nullptr);
        outside->Assign_Target(nullptr);
    }
}

// A survivor of a built-up building whose crew type is `Nominal` carries the released mark (shown
// as a technician); one of a building that never built up, or of another crew type, does not.
TEST_F(BuildingDamage, ANominalCrewFromABuiltUpBuildingIsMarked) {
    struct Case {
        bool buildup;
        bool nominal;
        bool marked;
    } const cases[] = {
        {true, true, true},
        {false, true, false},
        {true, false, false},
    };
    int n = 0;
    for (Case const& c : cases) {
        Crew->Nominal = c.nominal;
        BuildingTypeClass* type = Type(("NOMINAL" + std::to_string(n)).c_str(), "3x3", 5000);
        type->Crewed = true;
        BuildingClass* building = Place(type, Own, 6 + 5 * n, 10);
        building->HasBuildup = c.buildup;
        int const before = Infantry.Count();
        // One chance in three a cell: within twenty drops someone comes out.
        for (int tries = 0; tries < 20 && Infantry.Count() == before; tries++) building->Drop_Debris(nullptr);
        ASSERT_GT(Infantry.Count(), before) << n;
        for (int i = before; i < Infantry.Count(); i++) {
            EXPECT_EQ(Infantry[i]->Class, Crew);
            EXPECT_EQ(Infantry[i]->IsTechnician, c.marked) << n;
        }
        n++;
    }
    Crew->Nominal = false;
}

// The shake a fall would give: the cost over `ShakeScreen`, truncated, nothing below 1 or with no
// divisor; destruction itself leaves the view still.
TEST_F(BuildingDamage, AFallsShakeIsCostOverTheDivisorAndTheViewStaysStill) {
    struct Case {
        int cost;
        int divisor;
        int strength;
    } const cases[] = {
        {2000, 400, 5}, {2399, 400, 5}, {400, 400, 1}, {399, 400, 0},
        {2000, 0, 0},   {2000, -5, 0},  {0, 400, 0},
    };
    int n = 0;
    for (Case const& c : cases) {
        BuildingTypeClass* type = Type(("SHAKE" + std::to_string(n)).c_str(), "1x1", c.cost);
        Rule->ShakeScreen = c.divisor;
        BuildingClass building(type, Own);
        EXPECT_EQ(building.Shake_Strength(), c.strength) << c.cost << " / " << c.divisor;
        n++;
    }
    Rule->ShakeScreen = 400;
    Map.ShakeX = Map.ShakeY = 0;
    BuildingTypeClass* type = Type("SHAKEFALL", "2x2", 4000);
    BuildingClass* building = Place(type, Own, 10, 10);
    EXPECT_EQ(Hit(building, 1000, Plain), RESULT_DESTROYED);
    EXPECT_EQ(Map.ShakeX, 0);
    EXPECT_EQ(Map.ShakeY, 0);
}

// What the building points at lets go when that thing dies: the planter, an upgrade type, an
// overpowering soldier (the others keep their order) and a fire.
TEST_F(BuildingDamage, ADyingThingLeavesTheBuildingsPointers) {
    BuildingTypeClass* type = Type("POINTERS", "2x2");
    BuildingTypeClass* upgrade = Type("POINTERUP", "1x1");
    BuildingClass* building = Place(type, Own, 10, 10);
    UnitClass* planter = Park((AT + 20) * 256 + 128, (AT + 20) * 256 + 128, Other);
    building->C4Planter = planter;
    building->Upgrades[1] = upgrade;
    InfantryClass* first = new InfantryClass(Crew, Other);
    InfantryClass* second = new InfantryClass(Crew, Other);
    InfantryClass* third = new InfantryClass(Crew, Other);
    building->Overpowerers.Add(first);
    building->Overpowerers.Add(second);
    building->Overpowerers.Add(third);
    AnimTypeClass* flame = AnimTypeClass::Find_Or_Make("TESTFIRED");
    flame->End = 4;
    AnimClass* fire = new AnimClass(flame, building->Location);
    building->DamageFires[5] = fire;

    building->Detach(planter, true);
    EXPECT_EQ(building->C4Planter, nullptr);
    building->Detach(second, true);
    ASSERT_EQ(building->Overpowerers.Count(), 2);
    EXPECT_EQ(building->Overpowerers[0], first);
    EXPECT_EQ(building->Overpowerers[1], third);
    building->Detach(upgrade, true);
    EXPECT_EQ(building->Upgrades[1], nullptr);
    building->Detach(fire, true);
    EXPECT_EQ(building->DamageFires[5], nullptr);
    EXPECT_EQ(building->Class, type);
    building->Overpowerers.Clear();
    delete first;
    delete second;
    delete third;
}

} // namespace building_damage_test

namespace building_damage_test {

// A building saved while it waits dead for removal comes back with the same wait and drops the
// same debris: the same survivors from the same draws.
TEST_F(BuildingDamage, ASavedWreckWaitsAndDropsTheSameDebris) {
    BuildingTypeClass* type = Type("SAVEDWRECK", "3x3", 900);
    type->Crewed = true;
    type->Explodes = true;
    BuildingClass* building = Place(type, Own, 10, 10);
    UnitClass* planter = Park((AT + 30) * 256 + 128, (AT + 30) * 256 + 128, Other);
    building->C4Planter = planter;
    EXPECT_EQ(Hit(building, 1000, Plain), RESULT_DESTROYED);
    ASSERT_TRUE(building->IsAlive);
    Frame += 3;
    tv2test::Bytes const bytes =
        tv2test::Saved_In(false, [&](IStream* s) { return building->Save(s, FALSE); });
    BuildingClass* loaded = new BuildingClass();
    ASSERT_EQ(tv2test::Loaded_In(bytes, false, [&](IStream* s) { return loaded->Load(s); }), S_OK);
    for (void* thing : std::vector<void*>{planter, Own, type})
        Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<uintptr_t>(thing)), thing);
    Swizzler.Process_Tables();
    tv2test::Reset_Saving();
    EXPECT_EQ(loaded->Strength, 0);
    EXPECT_EQ(loaded->CountdownTimer.Value(), building->CountdownTimer.Value());
    EXPECT_EQ(loaded->C4Planter, planter);
    EXPECT_EQ(loaded->Location, building->Location);

    struct Survivor {
        Cell cell;
        int strength;
        bool operator==(Survivor const& other) const {
            return cell == other.cell && strength == other.strength;
        }
    };
    auto const survivors = [] {
        std::vector<Survivor> list;
        for (int i = 0; i < Infantry.Count(); i++) {
            if (!Infantry[i]->IsInLimbo) list.push_back({Infantry[i]->Get_Cell(), Infantry[i]->Strength});
        }
        return list;
    };
    // The crew that ran out when it was destroyed stands in its cells, which a building's own mark
    // leaves open: they go first, so that both drops start from the same map.
    EXPECT_FALSE(survivors().empty());
    while (Infantry.Count() > 0) {
        InfantryClass* man = Infantry[Infantry.Count() - 1];
        if (!man->IsInLimbo) man->Limbo();
        delete man;
    }
    building->Limbo();
    Random2Class const before = Scen->RandomNumber;
    building->Drop_Debris(building->C4Planter);
    Random2Class const after = Scen->RandomNumber;
    std::vector<Survivor> const first = survivors();
    EXPECT_FALSE(first.empty());
    while (Infantry.Count() > 0) {
        InfantryClass* man = Infantry[Infantry.Count() - 1];
        if (!man->IsInLimbo) man->Limbo();
        delete man;
    }
    Scen->RandomNumber = before;
    loaded->Drop_Debris(loaded->C4Planter);
    EXPECT_TRUE(Same_State(Scen->RandomNumber, after));
    EXPECT_TRUE(survivors() == first);
    loaded->C4Planter = nullptr;
    delete loaded;
}

} // namespace building_damage_test

namespace building_damage_test {

// Twenty buildings and thirty vehicles, docked or nearby, under a thousand seeded hits: each
// destroyed building leaves the map once, and afterwards neither a vehicle, a cell nor the owner's
// lists point at it; the owner's list is the standing buildings.
TEST_F(BuildingDamage, ABombardedBaseKeepsItsListsAndPointersSound) {
    struct Kind {
        char const* id;
        char const* foundation;
        int cost;
        bool explodes;
        bool helipad;
    };
    Kind const kinds[] = {{"BOMBYARD", "3x3", 3000, false, false}, {"BOMBPOWR", "2x2", 800, false, false},
                          {"BOMBBARR", "2x2", 500, false, false},  {"BOMBWEAP", "3x3", 2000, false, false},
                          {"BOMBPAD", "2x2", 500, false, true},    {"BOMBSILO", "1x1", 150, true, false}};
    std::vector<BuildingTypeClass*> types;
    for (Kind const& k : kinds) {
        BuildingTypeClass* type = Type(k.id, k.foundation, k.cost, 6000);
        type->Crewed = true;
        type->Explodes = k.explodes;
        type->Helipad = k.helipad;
        types.push_back(type);
    }
    std::vector<BuildingClass*> base;
    for (int n = 0; n < 20; n++)
        base.push_back(Place(types[n % types.size()], Own, 5 + (n % 5) * 6, 5 + (n / 5) * 6));
    std::minstd_rand pick(20261220);
    for (int i = 0; i < 30; i++) {
        BuildingClass* home = base[i % base.size()];
        Coord const corner = home->Location;
        // West of the building's corner cell, somewhere in the cell.
        Docked* unit =
            Park(corner.X - 256 + int(pick() % 200) - 100, corner.Y + int(pick() % 200) - 100, Own);
        if (i % 2 == 0) {
            for (int slot = 0; slot < home->Links.Length(); slot++) {
                if (home->Links[slot] == nullptr) {
                    home->Links[slot] = unit;
                    break;
                }
            }
        }
        unit->EnterNearbyTarget = home;
    }

    void (*const was)(BuildingClass&) = Building_Techno_AI;
    Building_Techno_AI = [](BuildingClass&) {};
    std::vector<BuildingClass*> gone;
    auto const is_gone = [&](void const* thing) {
        return std::find(gone.begin(), gone.end(), thing) != gone.end();
    };
    auto const note_gone = [&](BuildingClass* building) {
        EXPECT_FALSE(is_gone(building)) << "a building left twice";
        EXPECT_TRUE(building->IsInLimbo) << "a deleted building still on the map";
        gone.push_back(building);
    };
    std::vector<BuildingClass*> standing = base;
    for (int hit = 0; hit < 1000 && !standing.empty(); hit++) {
        BuildingClass* target = standing[pick() % standing.size()];
        if (target->Strength > 0) {
            int damage = 20 + int(pick() % 300);
            target->Take_Damage(damage, 0, pick() % 2 == 0 ? Sparks : Plain, nullptr, false);
        }
        if (hit % 10 == 9) {
            Frame++;
            for (BuildingClass* building : standing) {
                if (building->IsAlive && building->Strength <= 0) building->AI();
            }
        }
        for (size_t i = 0; i < standing.size();) {
            if (!standing[i]->IsAlive) {
                note_gone(standing[i]);
                standing.erase(standing.begin() + long(i));
            } else {
                i++;
            }
        }
        if (hit % 10 != 9) continue;
        Process_Deferred_Deletion();
        for (int i = 0; i < Units.Count(); i++) {
            UnitClass const* unit = Units[i];
            for (int slot = 0; slot < unit->Links.Length(); slot++) EXPECT_FALSE(is_gone(unit->Links[slot]));
            EXPECT_FALSE(is_gone(unit->EnterNearbyTarget));
            EXPECT_FALSE(is_gone(unit->Target));
        }
        for (BuildingClass* building : standing) {
            for (int slot = 0; slot < building->Links.Length(); slot++) {
                EXPECT_TRUE(building->Links[slot] == nullptr || building->Links[slot]->IsAlive);
            }
        }
        for (int i = 0; i < Infantry.Count(); i++) {
            InfantryClass const* man = Infantry[i];
            if (!man->IsInLimbo) {
                EXPECT_TRUE(Map.Is_Valid(man->Get_Cell()));
            }
        }
        std::vector<BuildingClass*> listed;
        for (int i = 0; i < Own->Buildings.Count(); i++) listed.push_back(Own->Buildings[i]);
        std::vector<BuildingClass*> alive = standing;
        std::sort(listed.begin(), listed.end());
        std::sort(alive.begin(), alive.end());
        ASSERT_EQ(listed, alive) << "after hit " << hit;
        for (int i = 0; i < Own->ConYards.Count(); i++)
            EXPECT_FALSE(is_gone(Own->ConYards[i]));
        for (int y = AT; y < AT + 32; y++) {
            for (int x = AT; x < AT + 36; x++) {
                Cell const cell = Cell(short(x), short(y));
                if (Map.Is_Valid(cell)) {
                    EXPECT_FALSE(is_gone(Map[cell].Cell_Building())) << x << "," << y;
                }
            }
        }
    }
    Building_Techno_AI = was;
    // The hits are enough to bring most of the base down.
    EXPECT_GT(gone.size(), 10u);
}

} // namespace building_damage_test

namespace building_damage_test {

// A hit that knocks the building below half: the base game tells a docked unit within 511 leptons
// of its centre to go (message 23) unless the building is a helipad; the expansion tells none.
TEST_F(BuildingDamage, ABadlyHitBuildingMayDriveItsDockedUnitOff) {
    struct Case {
        int distance;
        bool helipad;
        bool told;
    };
#if TV2_EDITION_QM
    Case const cases[] = {{300, false, false}, {511, false, false}, {512, false, false}};
#else
    Case const cases[] = {{300, false, true}, {511, false, true}, {512, false, false}, {300, true, false}};
#endif
    int n = 0;
    for (Case const& c : cases) {
        BuildingTypeClass* type = Type(("SCRAM" + std::to_string(n)).c_str(), "1x1");
        type->Helipad = c.helipad;
        BuildingClass* building = Place(type, Own, 6 + 6 * n, 20);
        Coord const centre = building->Center_Coord();
        Docked* unit = Park(centre.X + c.distance, centre.Y, Own);
        building->Links[0] = unit;
        unit->EnterNearbyTarget = building;
        EXPECT_EQ(Hit(building, 60, Plain), RESULT_BELOW_HALF) << c.distance;
        bool const told = std::find(unit->Heard.begin(), unit->Heard.end(), 23) != unit->Heard.end();
        EXPECT_EQ(told, c.told) << c.distance << (c.helipad ? " at a helipad" : "");
        EXPECT_EQ(unit->EnterNearbyTarget == nullptr, c.told) << c.distance;
        EXPECT_TRUE(unit->IsAlive);
        n++;
    }
}

} // namespace building_damage_test

namespace building_damage_test {

// A construction yard's crew is an engineer on a draw of 0 to 24 of 0..99; a captured yard and any
// other building take the side's crew.
TEST_F(BuildingDamage, AYardsCrewIsSometimesAnEngineer) {
    InfantryTypeClass* engineer = new InfantryTypeClass("TESTENGINEER");
    Rule->Engineer = engineer;
    BuildingTypeClass* yard = Type("CREWYARD", "3x3", 3000);
    yard->Crewed = true;
    yard->Factory = RTTI_BUILDINGTYPE;
    BuildingTypeClass* barracks = Type("CREWBARR", "2x2", 500);
    barracks->Crewed = true;
    barracks->Factory = RTTI_INFANTRYTYPE;
    BuildingClass building(yard, Own);
    int engineers = 0;
    for (int i = 0; i < 200; i++) {
        Random2Class copy = Scen->RandomNumber;
        InfantryTypeClass const* const expected = copy(0, 99) <= 24 ? engineer : Crew;
        InfantryTypeClass const* const crew = building.Crew_Type();
        EXPECT_EQ(crew, expected) << i;
        EXPECT_TRUE(Same_State(Scen->RandomNumber, copy)) << i;
        engineers += crew == engineer ? 1 : 0;
    }
    EXPECT_GT(engineers, 25);
    EXPECT_LT(engineers, 75);
    struct Case {
        BuildingTypeClass* type;
        bool captured;
    };
    for (Case const& c : {Case{yard, true}, Case{barracks, false}}) {
        BuildingClass other(c.type, Own);
        other.WasCaptured = c.captured;
        Random2Class const before = Scen->RandomNumber;
        EXPECT_EQ(other.Crew_Type(), Crew) << c.type->ID_Name();
        // Any building not captured draws, whatever it builds; a captured one draws nothing.
        EXPECT_EQ(Same_State(Scen->RandomNumber, before), c.captured) << c.type->ID_Name();
    }
}

// Leaving the game ends every radio contact; leaving the map only those of other sides.
TEST_F(BuildingDamage, LeavingEndsTheContactsItShould) {
    struct Case {
        bool all;
        bool friend_told;
        bool enemy_told;
    };
    Case const cases[] = {{true, true, true}, {false, false, true}};
    int n = 0;
    for (Case const& c : cases) {
        BuildingTypeClass* type = Type(("LEAVER" + std::to_string(n)).c_str(), "1x1");
        BuildingClass* building = Place(type, Own, 6 + 8 * n, 20);
        building->SetLinkCount(2);
        Coord const centre = building->Center_Coord();
        Docked* friendly = Park(centre.X + 600, centre.Y, Own);
        Docked* enemy = Park(centre.X, centre.Y + 600, Other);
        building->Links[0] = friendly;
        building->Links[1] = enemy;
        building->Detach_All(c.all);
        auto const told = [](Docked const* unit) {
            return std::find(unit->Heard.begin(), unit->Heard.end(), 3) != unit->Heard.end();
        };
        EXPECT_EQ(told(friendly), c.friend_told) << (c.all ? "the game" : "the map");
        EXPECT_EQ(told(enemy), c.enemy_told) << (c.all ? "the game" : "the map");
        building->Links[0] = building->Links[1] = nullptr;
        n++;
    }
}

} // namespace building_damage_test

namespace building_damage_test {

// A building without sounds of its own takes the rules' damage sound when badly hit and the rules'
// death sound when destroyed, each at the building; its own sounds keep the rules' ones away.
TEST_F(BuildingDamage, TheRulesSoundsStandInForABuildingsOwn) {
    Rule->BuildingDamageSound = 7;
    Rule->BuildingDieSound = 9;
    struct Case {
        bool own_sounds;
        int damage;
        int sound;
    };
    Case const cases[] = {{false, 80, 7}, {true, 80, -1}, {false, 1000, 9}, {true, 1000, -1}};
    int n = 0;
    for (Case const& c : cases) {
        BuildingTypeClass* type = Type(("SOUNDS" + std::to_string(n)).c_str(), "1x1");
        if (c.own_sounds) {
            type->DamageSound = 3;
            type->DieSound.Add(4);
        }
        BuildingClass* building = Place(type, Own, 6 + 4 * n, 20);
        Coord const at = building->Location;
        tv2test::HeardSounds.Clear();
        Hit(building, c.damage, Plain);
        int rules_sounds = 0;
        for (int i = 0; i < tv2test::HeardSounds.Count(); i++) {
            tv2test::HeardSound const play = tv2test::HeardSounds[i];
            if (play.Sound == 7 || play.Sound == 9) {
                rules_sounds++;
                EXPECT_EQ(play.Sound, c.sound) << n;
                EXPECT_EQ(play.At(), tv2test::Heard_At(at)) << n;
            }
        }
        EXPECT_EQ(rules_sounds, c.sound == -1 ? 0 : 1) << n;
        n++;
    }
    tv2test::HeardSounds.Clear();
}

} // namespace building_damage_test

namespace building_damage_test {

// A spied radar that is destroyed leaves its owner spied only by what its other radars were
// spied by; a spied building of another kind leaves the owner's mask alone.
TEST_F(BuildingDamage, ADestroyedRadarTakesItsSpiesWithIt) {
    BuildingTypeClass* radar = Type("SPYRADAR", "2x2");
    radar->Radar = true;
    BuildingTypeClass* plain = Type("SPYPLAIN", "2x2");
    BuildingClass* first = Place(radar, Own, 6, 20);
    BuildingClass* second = Place(radar, Own, 10, 20);
    BuildingClass* other = Place(plain, Own, 14, 20);
    first->SpiedByHouses = 0x3;
    second->SpiedByHouses = 0x4;
    other->SpiedByHouses = 0x10;
    Own->RadarSpiedBy = 0x7;
    other->Do_Destruction(nullptr, nullptr, false, plain->Occupy_List(false));
    EXPECT_EQ(other->SpiedByHouses, 0);
    EXPECT_EQ(Own->RadarSpiedBy, 0x7u);
    first->Do_Destruction(nullptr, nullptr, false, radar->Occupy_List(false));
    EXPECT_EQ(first->SpiedByHouses, 0);
    EXPECT_EQ(Own->RadarSpiedBy, 0x4u);
}

// An explosion from the type's list starts in each foundation cell, within 64 leptons of the
// cell's centre and after at most 3 frames; the wreck's animation starts once, at the render point.
TEST_F(BuildingDamage, ExplosionsFillTheFoundationAndTheWreckAnimationStartsOnce) {
    AnimTypeClass* blast = AnimTypeClass::Find_Or_Make("TESTBLAST");
    blast->End = 4;
    blast->LoopEnd = 4;
    AnimTypeClass* wreck = AnimTypeClass::Find_Or_Make("TESTWRECK");
    wreck->End = 4;
    wreck->LoopEnd = 4;
    BuildingTypeClass* type = Type("BLASTED", "2x2");
    type->Explosion.Add(blast);
    type->DestroyAnim.Add(wreck);
    BuildingClass* building = Place(type, Own, 10, 10);
    Coord const render = building->Render_Coord();
    Cell const home = building->Get_Cell();
    int const before = ::Anims.Count();
    building->Do_Destruction(nullptr, nullptr, false, type->Occupy_List(false));
    int blasts = 0;
    int wrecks = 0;
    for (int i = before; i < ::Anims.Count(); i++) {
        AnimClass const* anim = ::Anims[i];
        if (anim->Type == blast) {
            blasts++;
            Cell const at(short(anim->Location.X >> 8), short(anim->Location.Y >> 8));
            EXPECT_LE(std::abs(at.X - home.X - 0.5), 1.5);
            EXPECT_LE(std::abs(at.Y - home.Y - 0.5), 1.5);
            EXPECT_LE(anim->Delay, 3);
        } else if (anim->Type == wreck) {
            wrecks++;
            EXPECT_EQ(anim->Location.X, render.X);
            EXPECT_EQ(anim->Location.Y, render.Y);
        }
    }
    EXPECT_EQ(blasts, 4);
    EXPECT_EQ(wrecks, 1);
}

// The wreck's animation takes the type's own palette by name, at most 31 characters of it.
TEST_F(BuildingDamage, TheWreckAnimationTakesTheTypesPalette) {
    AnimTypeClass* wreck = AnimTypeClass::Find_Or_Make("TESTWRECKPAL");
    wreck->End = 4;
    struct Case {
        char const* palette;
        char const* taken;
    };
    Case const cases[] = {{"", ""},
                          {"DEMOPAL", "DEMOPAL"},
                          {"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"},
                          // A name filling the whole field, with no end mark of its own.
                          {"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"}};
    int n = 0;
    for (Case const& c : cases) {
        BuildingTypeClass* type = Type(("PALETTED" + std::to_string(n)).c_str(), "1x1");
        type->DestroyAnim.Add(wreck);
        std::memset(type->PaletteName, 0, sizeof type->PaletteName);
        std::memcpy(type->PaletteName, c.palette, std::strlen(c.palette));
        BuildingClass* building = Place(type, Own, 6 + 3 * n, 20);
        int const before = ::Anims.Count();
        building->Do_Destruction(nullptr, nullptr, false, type->Occupy_List(false));
        ASSERT_EQ(::Anims.Count(), before + 1) << c.palette;
        EXPECT_STREQ(::Anims[before]->PaletteName, c.taken) << c.palette;
        n++;
    }
}

} // namespace building_damage_test

namespace building_damage_test {

// The building's own frame runs its fuse and its wreck; the techno layer's frame is left out.
struct Fused : BuildingDamage {
    void SetUp() override {
        BuildingDamage::SetUp();
        saved = Building_Techno_AI;
        Building_Techno_AI = [](BuildingClass&) {};
    }
    void TearDown() override {
        Building_Techno_AI = saved;
        BuildingDamage::TearDown();
    }
    void (*saved)(BuildingClass&) = nullptr;
};

// A planted charge waits out its fuse, then takes the building's whole strength from the C4
// warhead.
TEST_F(Fused, APlantedChargeTakesTheWholeStrengthWhenItsFuseRunsOut) {
    BuildingTypeClass* type = Type("CHARGED", "1x1", 900, 300);
    BuildingClass* building = Place(type, Own, 10, 10);
    Docked* planter = Park((AT + 14) * 256 + 128, (AT + 10) * 256 + 128, Other);
    building->Strength = 170;
    building->HasC4 = true;
    building->C4Planter = planter;
    building->CountdownTimer = 3;
    for (int f = 0; f < 3; f++) {
        building->AI();
        EXPECT_TRUE(building->IsAlive) << f;
        EXPECT_EQ(building->Strength, 170) << f;
        Frame++;
    }
    building->AI();
    EXPECT_FALSE(building->IsAlive);
    EXPECT_EQ(building->Strength, 0);
    EXPECT_FALSE(building->IsOnMap);
}

// A bridge repair hut's charge takes the bridge it serves, of the family found within two cells,
// and leaves the hut standing with its charge gone.
TEST_F(Fused, ABridgeHutsChargeTakesItsBridgeOfTheRightFamily) {
    for (int base : {74, 205}) {
        Map.Free_Cells();
        tv2test::Make_Map(SIDE, SIDE);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, SIDE, SIDE));
        tv2test::Clear_Land();
        auto at = [](int x, int y) -> CellClass& { return Map[Cell(short(x), short(y))]; };
        // An east-west bridge on row 26 (cells 25-27): ends at x 23 and 27, middles between;
        // the hut stands two rows south of it.
        for (int x = 23; x <= 27; x++) {
            int const piece = x == 23 ? 20 : x == 27 ? 18 : 1;
            for (int y = 25; y <= 27; y++) at(x, y).OverlayTypeIndex = base + piece;
        }
        BuildingTypeClass* type = Type("BRIDGEHUT", "1x1", 0, 100);
        type->BridgeRepairHut = true;
        BuildingClass* hut = Place(type, Own, 26 - AT, 28 - AT);
        hut->HasC4 = true;
        hut->C4Planter = nullptr;
        hut->CountdownTimer = 0;
        hut->AI();
        EXPECT_TRUE(hut->IsAlive) << base;
        EXPECT_EQ(hut->Strength, 100) << base;
        EXPECT_FALSE(hut->HasC4) << base;
        // The middle slices are destroyed (offset 26 of the family).
        EXPECT_EQ(at(25, 26).OverlayTypeIndex, base + 26) << base;
        delete hut;
    }
}

// A wreck whose removal delay still runs stays where it is with its fires out; on the frame the
// delay runs out it leaves the map, drops its debris and is deleted.
TEST_F(Fused, AWreckWaitsOutItsDelayThenGoesInOneFrame) {
    AnimTypeClass* fire = AnimTypeClass::Find_Or_Make("TESTWRECKFIRE");
    fire->End = 4;
    fire->LoopEnd = 4;
    Rule->DamageFireTypes.Add(fire);
    BuildingTypeClass* type = Type("WAITING", "2x2", 900);
    type->DamageFireOffsets[0] = Point2D{6, 4};
    Counted* wreck = Place<Counted>(type, Own, 10, 10);
    wreck->NoCrew = true;
    wreck->Create_Damage_Fires();
    ASSERT_NE(wreck->DamageFires[0], nullptr);
    wreck->Strength = 0;
    wreck->CountdownTimer = 2;
    wreck->AI();
    EXPECT_EQ(wreck->DamageFires[0], nullptr);
    for (int f = 0; f < 2; f++) {
        EXPECT_TRUE(wreck->IsAlive) << f;
        EXPECT_TRUE(wreck->IsOnMap) << f;
        EXPECT_EQ(wreck->Counts, 0) << f;
        EXPECT_EQ(Map[Cell(short(AT + 10), short(AT + 10))].Cell_Building(), wreck) << f;
        Frame++;
        wreck->AI();
    }
    EXPECT_FALSE(wreck->IsAlive);
    EXPECT_FALSE(wreck->IsOnMap);
    EXPECT_EQ(wreck->Counts, 1);
    EXPECT_EQ(Map[Cell(short(AT + 10), short(AT + 10))].Cell_Building(), nullptr);
    Rule->DamageFireTypes.Clear();
}

// A hit from an enemy that the building cannot already answer makes it answer: a computer owner's
// (or, with the rules' return fire, a human's) building takes the shooter as its target, any other
// only turns its turret to a random heading; allies, selling buildings, unarmed ones and those
// with an anti-air gun do neither.
TEST_F(BuildingDamage, AHitBuildingAnswersTheShooterByItsOwnersRules) {
    BulletTypeClass* shell = new BulletTypeClass("RSHELL");
    BulletTypeClass* flak = new BulletTypeClass("RFLAK");
    flak->AA = true;
    auto gun = [](char const* name, BulletTypeClass* projectile) {
        WeaponTypeClass* weapon = new WeaponTypeClass(name);
        weapon->Damage = 10;
        weapon->Range = 1024;
        weapon->Projectile = projectile;
        weapon->Warhead = Warhead((std::string(name) + "H").c_str());
        return weapon;
    };
    WeaponTypeClass* cannon = gun("RCANNON", shell);
    WeaponTypeClass* aa = gun("RAAGUN", flak);
    struct Case {
        char const* name;
        bool human;
        bool return_fire;
        WeaponTypeClass* weapon;
        bool ally;
        bool selling;
        bool targets;
    };
    Case const cases[] = {
        {"computer owner", false, false, cannon, false, false, true},
        {"human owner", true, false, cannon, false, false, false},
        {"human owner with return fire", true, true, cannon, false, false, true},
        {"anti-air gun", false, false, aa, false, false, false},
        {"unarmed", false, false, nullptr, false, false, false},
        {"hit by its own side", false, false, cannon, true, false, false},
        {"selling", false, false, cannon, false, true, false},
    };
    int n = 0;
    for (Case const& c : cases) {
        BuildingTypeClass* type = Type(("ANSWER" + std::to_string(n)).c_str(), "1x1", 0, 1000);
        type->GetWeapon(0).WeaponType = c.weapon;
        // The techno layer's own answer is not the building's to test.
        type->CanRetaliate = false;
        Own->IsHuman = c.human;
        Rule->PlayerReturnFire = c.return_fire;
        BuildingClass* building = Place(type, Own, 4 + 3 * n, 20);
        // The shooter stands three cells off, within the gun's reach.
        Docked* shooter = Park((AT + 4 + 3 * n) * 256 + 128, (AT + 17) * 256 + 128, c.ally ? Own : Other);
        if (c.selling) building->Set_Mission(MISSION_SELLING);
        building->Assign_Target(nullptr);
        EXPECT_EQ(Hit(building, 30, Plain, shooter), RESULT_DAMAGED) << c.name;
        EXPECT_EQ(building->Target == shooter, c.targets) << c.name;
        if (!c.targets) {
            EXPECT_EQ(building->Target, nullptr) << c.name;
        }
        // What turns to a random heading turns to a whole multiple of 256.
        EXPECT_EQ(building->SecondaryFacing.Desired().Raw % 256, 0) << c.name;
        n++;
    }
    Own->IsHuman = false;
    Rule->PlayerReturnFire = false;
}

// The wreck animation of a type with a palette of its own is drawn in its owner's colours.
TEST_F(BuildingDamage, TheWreckAnimationOfAPalettedTypeTakesTheOwnersColours) {
    AnimTypeClass* wreck = AnimTypeClass::Find_Or_Make("TESTWRECKREMAP");
    wreck->End = 4;
    PaletteClass palette;
    BSurface surface{16, 16, 2};
    ColorScheme* scheme = new ColorScheme;
    scheme->Drawer = new LightConvertClass(palette, palette, surface, 1000, 1000, 1000, false, nullptr, 1);
    if (ColorSchemes.ID(scheme) == -1) ColorSchemes.Add(scheme);
    Own->ColorScheme = ColorSchemes.ID(scheme);
    for (bool const paletted : {true, false}) {
        BuildingTypeClass* type = Type(paletted ? "REMAPPED" : "UNREMAPPED", "1x1");
        type->DestroyAnim.Add(wreck);
        std::memset(type->PaletteName, 0, sizeof type->PaletteName);
        if (paletted) std::strcpy(type->PaletteName, "DEMOPAL");
        BuildingClass* building = Place(type, Own, paletted ? 6 : 10, 22);
        int const before = ::Anims.Count();
        building->Do_Destruction(nullptr, nullptr, false, type->Occupy_List(false));
        ASSERT_EQ(::Anims.Count(), before + 1);
        EXPECT_EQ(::Anims[before]->CustomDrawer == scheme->Drawer, paletted) << paletted;
        ::Anims[before]->CustomDrawer = nullptr;
    }
    Own->ColorScheme = 0;
    delete scheme;
}

#if TV2_EDITION_QM
// A building that everyone sees shows the local player the ground around it as it dies, when it is
// another house's; an ordinary one does not.
TEST_F(BuildingDamage, ARevealedToAllBuildingShowsThePlayerItsSurroundingsAsItDies) {
    PlayerPtr = Own;
    for (bool const to_all : {true, false}) {
        BuildingTypeClass* type = Type(to_all ? "SEENBYALL" : "SEENBYOWN", "1x1");
        type->RevealToAll = to_all;
        type->Sight = 3;
        BuildingClass* building = Place(type, Other, to_all ? 8 : 14, 8);
        for (int y = 0; y < SIDE; y++)
            for (int x = 0; x < SIDE; x++) Map[Cell(short(x), short(y))].Flags &= ~CellClass::FLAG_SEEN;
        Cell const beside(short(building->Get_Cell().X + 2), building->Get_Cell().Y);
        building->Do_Destruction(nullptr, nullptr, false, type->Occupy_List(false));
        EXPECT_EQ((Map[beside].Flags & CellClass::FLAG_SEEN) != 0, to_all) << to_all;
    }
    PlayerPtr = nullptr;
}
#endif

} // namespace building_damage_test
