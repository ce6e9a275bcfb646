// A computer house's super weapons: the valuation of enemy objects by the rules' lists, ties and
// hidden objects, the team leader's quarry, the dispatch by kind, the densest enemy groups, the
// shield over the threatened cell, and seeded battlefields against sw_target_model.py.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/super.h"
#include "combat/suprtype.h"
#include "effects/ionstorm.h"
#include "foundation/globals.h"
#include "foundation/random.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/factory.h"
#include "rules/rules.h"
#include "session/session.h"
#include "tests/engine/units/units_test_support.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/fixtures/test_feet.h"
#include "triggers/team.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace house_swai_test {

// Every launch the houses make, noted instead of fired (the folder's CMakeLists wraps
// SuperClass::Discharged at the link).
struct Firing {
    // The pointer is borrowed: the weapon belongs to its house, which TearDown deletes, so a
    // Firing is read only within the test that noted it.
    SuperClass const* Weapon;
    Cell Where;
};
// A global, because the wrapper below is a free function that knows no fixture. SetUp empties it,
// and a test that launches more than once clears it between the calls it wants to tell apart.
std::vector<Firing> Firings;

} // namespace house_swai_test

// The linker's wrap option sends calls of the mangled member to the same name with __wrap_ in
// front. extern "C" keeps that name as written, and the member's hidden this pointer arrives as
// the first plain parameter. If the signature of Discharged changes, its mangled name changes too,
// and this definition has to follow.
extern "C" bool __wrap__ZN10SuperClass10DischargedEbRK4Cell(SuperClass* weapon, bool, Cell const& cell) {
    house_swai_test::Firings.push_back({weapon, cell});
    // Nothing here touches the weapon, so it stays ready after a noted launch. Tests rely on that
    // when they run the dispatch several times without calling Ready again.
    return false;
}

namespace house_swai_test {

using tv2test::TestFoot;

#if TV2_EDITION_QM
// The word is written into each field line for the model and into the names of the files exchanged
// with it.
char const EDITION[] = "qm";
#else
char const EDITION[] = "tv2";
#endif

#if TV2_EDITION_QM
// The two editions name the same pick differently. These wrappers let one test body serve both,
// and the expected values differ only where a test has its own edition branch.
Cell Best_Target(HouseClass const* house) {
    return house->PickIonCannonTarget();
}
Cell Quarry_Target(HouseClass const* house, int quarry) {
    return house->PickTargetByType(QuarryType(quarry));
}
#else
Cell Best_Target(HouseClass const* house) {
    return house->Best_Super_Weapon_Target();
}
Cell Quarry_Target(HouseClass const* house, int quarry) {
    return house->Threat_Target_Cell(quarry);
}
#endif

// The tests' cells, (0, 0) to (50, 50) from a corner well inside the map's local area.
Cell At(int x, int y) {
    // Adding to a short gives an int, hence the casts back. At(20, 20) is the map cell (95, 95).
    return Cell(short(75 + x), short(75 + y));
}

// A valid cell of the map outside its local area.
Cell Outside() {
    // Walks row 20 from x 60 to 139 and takes the first cell that is valid but not in the local
    // area. It answers CELL_NONE when there is none, so callers assert the result before they
    // stand anything on it.
    for (int x = 60; x < 140; x++) {
        Cell const cell(short(x), 20);
        if (Map.Is_Valid(cell) && !Map.In_Local_Radar(cell, true)) return cell;
    }
    return CELL_NONE;
}

// The generator is taken by value, so the three draws advance the copy and leave the scenario's
// own untouched. Two equal lines mean the same position and the same next numbers, which is how
// the tests show that the engine made exactly the expected draws. The battlefields compare this
// text with the model's, so its format is shared with the script.
std::string State_Line(Random2Class generator) {
    std::ostringstream out;
    out << "state " << generator.Position;
    for (int i = 0; i < 3; i++) out << " " << unsigned(generator());
    return out.str();
}

// The rules' value lists by their names in the model, in the order of the rules' table.
struct ValueList {
    char const* Name;
    // A pointer to member, so that one table serves to fill the lists of whatever Rule points to,
    // in SetUp and again for each battlefield.
    TypeList<int> RulesClass::*List;
};
// The order carries the numbers of the tests: SetUp gives row r the value 10 x r, so ConYard is
// worth 10, Harvester 90 and Thief 130. Moving a row changes every literal expected from it.
ValueList const VALUE_LISTS[] = {
    {"ConYard", &RulesClass::AIIonCannonConYardValue},
    {"WarFactory", &RulesClass::AIIonCannonWarFactoryValue},
    {"Power", &RulesClass::AIIonCannonPowerValue},
    {"BaseDefense", &RulesClass::AIIonCannonBaseDefenseValue},
    {"Plug", &RulesClass::AIIonCannonPlugValue},
    {"Temple", &RulesClass::AIIonCannonTempleValue},
    {"Helipad", &RulesClass::AIIonCannonHelipadValue},
    {"TechCenter", &RulesClass::AIIonCannonTechCenterValue},
    {"Harvester", &RulesClass::AIIonCannonHarvesterValue},
    {"MCV", &RulesClass::AIIonCannonMCVValue},
    {"APC", &RulesClass::AIIonCannonAPCValue},
    {"Engineer", &RulesClass::AIIonCannonEngineerValue},
    {"Thief", &RulesClass::AIIonCannonThiefValue},
};

// Clears first, because the list may still hold the entries of an earlier call. The position is
// the difficulty's number: a house at DIFF_NORMAL reads v1.
void Set_List(TypeList<int>& list, int v0, int v1, int v2) {
    list.Clear();
    list.Add(v0);
    list.Add(v1);
    list.Add(v2);
}

// A foot object whose threat scan answers what the test says and notes the mask it was asked.
struct Scout : TestFoot {
    explicit Scout(HouseClass* house) : TestFoot(house) {}
    AbstractClass* Greatest_Threat(ThreatType threat, Coord const& from, bool enemy_only) const override {
        Asked.push_back(int(threat));
        From = from;
        EnemyOnly = enemy_only;
        return Answer;
    }
    // These are mutable because the overridden scan is const and still has to note its arguments.
    mutable std::vector<int> Asked;
    mutable Coord From = {};
    mutable bool EnemyOnly = false;
    // Null stands for a scan that finds no threat, and it is what a Scout answers until a test
    // sets it.
    AbstractClass* Answer = nullptr;
};

// A 100 x 100 map whose local area is the rectangle (4, 4) to (84, 84) of the visible grid, the
// cells of the tests inside it; four houses, house 0 picking against house 1; the value lists'
// entry 1 is 10 x the row number.
struct SwWorld : tv2test::UnitsWorld {
    void SetUp() override {
        UnitsWorld::SetUp();
        tv2test::Make_Map(100, 100);
        Map.Set_Local_Dimensions(TRect<int>(4, 4, 80, 80));
        tv2test::Clear_Land();
        scenario.Start();
        Session.Type = GAME_NORMAL;
        Firings.clear();
        // The kinds are made in the order of their numbers and before the houses. Kinds[k] and a
        // house's Supers[k] are then read by the same number in Ready and Fired_Kinds.
        for (int kind = 0; kind < SPECIAL_COUNT; kind++) {
            SuperWeaponTypeClass* type = new SuperWeaponTypeClass(("SWKIND" + std::to_string(kind)).c_str());
            type->Type = SuperWeaponType(kind);
#if TV2_EDITION_QM
            type->AIDefendAgainst = false;
#endif
            type->PostClick = false;
            Kinds.push_back(type);
        }
        for (char const* name : {"SwPicker", "SwEnemy", "SwThird", "SwFourth"}) {
            House.push_back(new HouseClass(new HouseTypeClass(name)));
        }
        Own = House[0];
        Foe = House[1];
        // Enemy is a house's number, not a pointer: 1 is the second house made, Foe.
        Own->Enemy = 1;
        Own->Difficulty = DIFF_NORMAL;
        // Above the threshold of 4 set in Rule->SuperWeapons below, so the campaign's IQ test
        // passes unless a test lowers it.
        Own->CurrentIQ = 5;
        int row = 1;
        for (ValueList const& list : VALUE_LISTS) {
            // The outer entries lie far from the middle one, so reading the list at the wrong
            // difficulty cannot pass unnoticed. The engineer's row 12 holds 1012, 120 and 2012.
            Set_List(Rule->*list.List, 1000 + row, 10 * row, 2000 + row);
            row++;
        }
        Rule->SuperWeapons = 4;
        // The number of frames a recorded defence cell stays good: the shield's test records at
        // frame 1000 and expects a launch at 1024 but none at 1025.
        Rule->AISuperDefenseFrames = 25;
        Soldier = new InfantryTypeClass("SWGI");
        Engineer = new InfantryTypeClass("SWENGI");
        Engineer->Engineer = true;
        Thief = new InfantryTypeClass("SWTHIEF");
        Thief->VehicleThief = true;
        Immune = new InfantryTypeClass("SWIMMUNE");
        Immune->ImmuneToPsionics = true;
        Yard = Building_Type("SWYARD");
        // The yard is both a factory of buildings and an entry of BuildConst. The second makes a
        // vehicle that deploys into it a mobile yard.
        Yard->Factory = RTTI_BUILDINGTYPE;
        Rule->BuildConst.Add(Yard);
    }
    void TearDown() override {
        // The cell lists were linked by hand with raw pointers and have to be emptied before the
        // objects are deleted. Both levels are cleared, since the bridge test also hangs soldiers
        // on the upper list of a cell recorded here.
        for (Cell const& cell : Linked) {
            Map[cell].OccupierPtr = nullptr;
            Map[cell].AltOccupierPtr = nullptr;
        }
        Linked.clear();
        for (TeamClass* team : TeamsMade) {
            // Teams go while their members still exist, each cut loose from its member first.
            team->Member = nullptr;
            Teams.Delete(team);
            delete team;
        }
        TeamsMade.clear();
        // The loop ends because deleting a factory takes it out of Factories. The object it held
        // is let go first, as it is deleted below with the other technos.
        while (Factories.Count() > 0) {
            Factories[0]->Object = nullptr;
            delete Factories[0];
        }
        // All are marked as off the map before the first is deleted, so no destructor finds
        // another techno still standing.
        for (int i = 0; i < Technos.Count(); i++) {
            Technos[i]->IsInLimbo = true;
            Technos[i]->IsOnMap = false;
        }
        while (Technos.Count() > 0) delete Technos[Technos.Count() - 1];
        while (Houses.Count() > 0) delete Houses[Houses.Count() - 1];
        // The houses are gone by now, so the pointer must not outlive them.
        PlayerPtr = nullptr;
        // The storm, the domination's status, the session type and the frame are globals. Tests
        // set them and leave them set, and without this the next test would inherit them.
        IonStormClass::Set_Ion_Storm_Active(false);
#if TV2_EDITION_QM
        PsyDom::Status = 0;
#endif
        Session.Type = GAME_NORMAL;
        Frame = 0;
        scenario.Stop();
        Map.Free_Cells();
        UnitsWorld::TearDown();
    }

    // Factory and both power fields start at nothing, so a type made here earns no row's value
    // through them until the test sets a field.
    static BuildingTypeClass* Building_Type(char const* id) {
        BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(id);
        type->Strength = 500;
        type->Factory = RTTI_NONE;
        type->PowerBonus = 0;
        type->PowerDrain = 0;
        return type;
    }
    // On the map at the cell's centre, alive and out of limbo; the cell's list takes it on request.
    template <class T> T* Stand(T* techno, Cell const& cell, bool linked = false) {
        // The fields are written directly instead of going through the game's own placement. No
        // cell knows of the object unless linked is set, which is enough for the valuation but not
        // for the group counts, as those walk the cells' lists.
        techno->Location = Cell_Centre(cell);
        techno->IsInLimbo = false;
        techno->IsAlive = true;
        if (linked) Link(techno, cell);
        return techno;
    }
    void Link(ObjectClass* object, Cell const& cell) {
        CellClass& at = Map[cell];
        // Pushes at the head, so the object linked last is the first one met in the cell. The test
        // with a building in front of three soldiers depends on this.
        object->NextObject = at.OccupierPtr;
        at.OccupierPtr = object;
        Linked.push_back(cell);
    }
    // The new object is left to the world: TearDown deletes whatever is still in Technos, so a
    // test deletes one itself only when the field must be empty again.
    InfantryClass* Man(InfantryTypeClass* type, HouseClass* house, Cell const& cell, bool linked = false) {
        return Stand(new InfantryClass(type, house), cell, linked);
    }
    UnitClass* Vehicle(UnitTypeClass* type, HouseClass* house, Cell const& cell) {
        return Stand(new UnitClass(type, house), cell);
    }
    BuildingClass* Structure(BuildingTypeClass* type, HouseClass* house, Cell const& cell) {
        return Stand(new BuildingClass(type, house), cell);
    }
    // The house's weapon of a kind, ready.
    SuperClass* Ready(HouseClass* house, int kind) {
        // Returned so that a test can pass the weapon to a single routine or take its readiness
        // back.
        SuperClass* weapon = house->Supers[kind];
        weapon->IsReady = true;
        weapon->IsGranted = true;
        return weapon;
    }
    // Teams are searched in the order of these calls, so the order in a test decides which team is
    // a house's first. A null member is allowed and stands for a team without a leader.
    TeamClass* Team_Of(HouseClass* house, FootClass* member) {
        TeamClass* team = new TeamClass();
        team->House = house;
        team->Member = member;
        Teams.Add(team);
        TeamsMade.push_back(team);
        return team;
    }
    // The cell of the object's centre, as the picks give it.
    static Cell Centre(AbstractClass const* thing) {
        // A building's centre need not lie in the cell it was stood on, so tests with structures
        // compare against this and not against the cell they passed.
        return Cell_Of(thing->Center_Coord());
    }

    tv2test::ScenarioInPlay scenario;
    std::vector<SuperWeaponTypeClass*> Kinds;
    std::vector<HouseClass*> House;
    HouseClass* Own = nullptr;
    HouseClass* Foe = nullptr;
    InfantryTypeClass* Soldier = nullptr;
    InfantryTypeClass* Engineer = nullptr;
    InfantryTypeClass* Thief = nullptr;
    InfantryTypeClass* Immune = nullptr;
    BuildingTypeClass* Yard = nullptr;
    std::vector<Cell> Linked;
    std::vector<TeamClass*> TeamsMade;
};

// ---- the valuation ----

using Valuation = SwWorld;

// Each row's object against a reference of one less and of one more: the object wins against the
// first and loses against the second only when its value is exactly the row's.
TEST_F(Valuation, EachRowIsWorthItsListEntryAtTheDifficulty) {
    BuildingTypeClass* war = Building_Type("SWWAR");
    war->Factory = RTTI_UNITTYPE;
    BuildingTypeClass* naval = Building_Type("SWNAVAL");
    // The naval yard has the same factory kind as the war factory and differs by Naval alone. That
    // flag drops it to a plain building's 4 in the QM edition and changes nothing in the other.
    naval->Factory = RTTI_UNITTYPE;
    naval->Naval = true;
    BuildingTypeClass* power = Building_Type("SWPOWER");
    power->PowerBonus = 100;
    BuildingTypeClass* defence = Building_Type("SWDEF");
    defence->IsBaseDefense = true;
    BuildingTypeClass* plug = Building_Type("SWPLUG");
    plug->IsPlug = true;
    BuildingTypeClass* temple = Building_Type("SWTEMPLE");
    temple->IsTemple = true;
    BuildingTypeClass* pad = Building_Type("SWPAD");
    pad->HoverPad = true;
    BuildingTypeClass* tech = Building_Type("SWTECH");
    // The tech centre is recognised by its place in this list, not by a flag of its type.
    Rule->BuildTech.Add(tech);
    BuildingTypeClass* drain = Building_Type("SWDRAIN");
    // A building that uses power and gives none. Its expected 4 shows that the drain alone does
    // not earn the power plant's 30.
    drain->PowerDrain = 50;
    UnitTypeClass* harvester = new UnitTypeClass("SWHARV");
    harvester->Harvester = true;
    UnitTypeClass* mcv = new UnitTypeClass("SWMCV");
    mcv->DeploysInto = Yard;
    UnitTypeClass* apc = new UnitTypeClass("SWAPC");
    apc->Passengers = 5;
    UnitTypeClass* truck = new UnitTypeClass("SWTRUCK");
    truck->Passengers = 0;
    AircraftTypeClass* plane = new AircraftTypeClass("SWPLANE");

    Cell const at = At(20, 20);
    Cell const ref_at = At(24, 24);
    struct Case {
        char const* name;
        int value;
        // A function rather than an object, because each case needs a fresh one for both steps and
        // deletes it after each.
        std::function<TechnoClass*()> make;
        // Set for the one case that is valued through the engineer's list, so that the reference
        // can use the thief's list instead.
        bool engineer;
    };
    // The tens are rows of VALUE_LISTS. The small numbers are what is left when no row fits: 4 for
    // a building, 2 for a soldier or vehicle, 1 for an aircraft.
    std::vector<Case> const cases = {
        {"engineer", 120, [&] { return Man(Engineer, Foe, at); }, true},
        {"thief", 130, [&] { return Man(Thief, Foe, at); }, false},
        {"plain soldier", 2, [&] { return Man(Soldier, Foe, at); }, false},
        {"war factory", 20, [&] { return Structure(war, Foe, at); }, false},
#if TV2_EDITION_QM
        {"naval factory", 4, [&] { return Structure(naval, Foe, at); }, false},
        {"tech centre", 80, [&] { return Structure(tech, Foe, at); }, false},
#else
        {"naval factory: a war factory", 20, [&] { return Structure(naval, Foe, at); }, false},
        {"tech centre: no row", 4, [&] { return Structure(tech, Foe, at); }, false},
#endif
        {"yard", 10, [&] { return Structure(Yard, Foe, at); }, false},
        {"power plant", 30, [&] { return Structure(power, Foe, at); }, false},
        {"drain only", 4, [&] { return Structure(drain, Foe, at); }, false},
        {"defence", 40, [&] { return Structure(defence, Foe, at); }, false},
        {"plug", 50, [&] { return Structure(plug, Foe, at); }, false},
        {"temple", 60, [&] { return Structure(temple, Foe, at); }, false},
        {"helipad", 70, [&] { return Structure(pad, Foe, at); }, false},
        {"harvester", 90, [&] { return Vehicle(harvester, Foe, at); }, false},
        {"mobile yard", 100, [&] { return Vehicle(mcv, Foe, at); }, false},
        {"APC", 110, [&] { return Vehicle(apc, Foe, at); }, false},
        {"truck without passengers", 2, [&] { return Vehicle(truck, Foe, at); }, false},
        {"aircraft", 1, [&] { return Stand(new AircraftClass(plane, Foe), at); }, false},
    };
    for (Case const& c : cases) {
        // For the power plant's 30 the reference is worth 29 and then 31, so the pick must go to
        // the plant and then to the reference. The reference is never set equal, since a tie would
        // leave the answer to a random draw.
        for (int step : {-1, +1}) {
            TechnoClass* object = c.make();
            // The reference is valued through a list the object does not use.
            InfantryTypeClass* ref_type = c.engineer ? Thief : Engineer;
            TypeList<int>& ref_list =
                c.engineer ? Rule->AIIonCannonThiefValue : Rule->AIIonCannonEngineerValue;
            // Put back after the pick, because a later case, such as the thief's, may be valued
            // through the same list.
            int const kept = ref_list[1];
            ref_list[1] = c.value + step;
            InfantryClass* reference = Man(ref_type, Foe, ref_at);
            // Taken while both objects are alive; they are deleted at the end of the step.
            Cell const expected = step < 0 ? Centre(object) : Centre(reference);
            EXPECT_EQ(Best_Target(Own), expected) << c.name << " against " << c.value + step;
            ref_list[1] = kept;
            // Both go before the next step, so each pick sees exactly one object and one
            // reference.
            delete reference;
            delete object;
        }
    }
}

TEST_F(Valuation, OnlyTheEnemysObjectsOnTheGroundAndAliveCount) {
    // Engineers are worth 120 here. Any of these four would beat the soldier's 2 at the end if it
    // were counted by mistake.
    InfantryClass* mine = Man(Engineer, Own, At(20, 20));
    InfantryClass* third = Man(Engineer, House[2], At(21, 21));
    EXPECT_EQ(Best_Target(Own), CELL_NONE) << "objects of other houses";
    InfantryClass* dead = Man(Engineer, Foe, At(22, 22));
    dead->IsAlive = false;
    InfantryClass* limbo = Man(Engineer, Foe, At(23, 23));
    limbo->IsInLimbo = true;
    EXPECT_EQ(Best_Target(Own), CELL_NONE) << "dead and in limbo";
    // An eligible object added last shows that the empty answers above came from the filters and
    // not from a pick that never finds anything.
    Man(Soldier, Foe, At(25, 25));
    EXPECT_EQ(Best_Target(Own), At(25, 25));
    (void)mine;
    (void)third;
}

TEST_F(Valuation, NoEnemyHouseAnswersTheEmptyCellWithoutADraw) {
    Man(Engineer, Foe, At(20, 20));
    // No enemy, the first number past the four houses, one far past them, and a negative one other
    // than -1. None may be used as an index into Houses.
    for (int enemy : {-1, 4, 99, -7}) {
        Own->Enemy = enemy;
        // A copy of the generator, to compare with after the call: the early answer must not use
        // up a random number.
        Random2Class const before = Scen->RandomNumber;
        EXPECT_EQ(Best_Target(Own), CELL_NONE) << enemy;
        EXPECT_EQ(State_Line(Scen->RandomNumber), State_Line(before)) << enemy;
    }
}

#if TV2_EDITION_QM
TEST_F(Valuation, AnObjectOutsideTheLocalAreaIsWorthNothing) {
    Cell const outside = Outside();
    ASSERT_NE(outside, CELL_NONE);
    // Makes sure the soldier's cell is inside the local area, or the comparison below would prove
    // nothing.
    ASSERT_TRUE(Map.In_Local_Radar(At(25, 25), true));
    Man(Engineer, Foe, outside);
    Man(Soldier, Foe, At(25, 25));
    EXPECT_EQ(Best_Target(Own), At(25, 25)) << "120 outside is 0, the soldier's 2 wins";
}
#endif

TEST_F(Valuation, AnEasyHouseAimsAtWhatARunningFactoryMakes) {
    InfantryClass* made = Man(Engineer, Foe, At(30, 30));
    // In limbo, so the ordinary walk passes it over and the pick can reach it through the factory
    // alone.
    made->IsInLimbo = true;
    FactoryClass* factory = new FactoryClass();
    factory->Object = made;
    struct Case {
        DiffType difficulty;
        int rate;
        bool suspended;
        bool eligible;
    } const cases[] = {
        {DIFF_EASY, 1, false, true},    {DIFF_EASY, 0, false, false}, {DIFF_EASY, 3, true, false},
        {DIFF_NORMAL, 1, false, false}, {DIFF_HARD, 1, false, false},
    };
    for (auto const& c : cases) {
        Own->Difficulty = c.difficulty;
        factory->Production.Rate = c.rate;
        factory->IsSuspended = c.suspended;
        EXPECT_EQ(Best_Target(Own), c.eligible ? At(30, 30) : CELL_NONE)
            << c.difficulty << " " << c.rate << " " << c.suspended;
    }
    factory->Object = nullptr;
}

// ---- ties and hidden objects ----

using Ties = SwWorld;

TEST_F(Ties, ThreeOfTheBestValueShareOneDraw) {
    Man(Soldier, Foe, At(20, 20));
    // Made in this order, which is also the order of the tied candidates, so the drawn index k
    // picks best[k].
    Cell const best[3] = {At(21, 21), At(22, 22), At(23, 23)};
    for (Cell const& cell : best) Man(Engineer, Foe, cell);
    // Worth 130, it would win outright and leave no tie if dead objects were counted.
    Man(Thief, Foe, At(24, 24))->IsAlive = false;
    for (unsigned seed : {1u, 2u, 3u, 77u, 0x1234u}) {
        Scen->RandomNumber = Random2Class(seed);
        Random2Class oracle(seed);
        // The range includes both ends, so the three candidates are 0, 1 and 2. The soldier was
        // the best at first and must have been dropped from the candidates when the first 120 came
        // up.
        int const k = oracle(0, 2);
        EXPECT_EQ(Best_Target(Own), best[k]) << seed;
        EXPECT_EQ(State_Line(Scen->RandomNumber), State_Line(oracle)) << seed;
    }
}

TEST_F(Ties, OnlyObjectsOfNoValueStillGiveOne) {
    // With a value of 0 both engineers must still become candidates, so the pick may not treat 0
    // as "nothing found".
    Rule->AIIonCannonEngineerValue[1] = 0;
    Cell const cells[2] = {At(21, 21), At(26, 20)};
    for (Cell const& cell : cells) Man(Engineer, Foe, cell);
    Scen->RandomNumber = Random2Class(9);
    Random2Class oracle(9);
    int const k = oracle(0, 1);
    EXPECT_EQ(Best_Target(Own), cells[k]);
    EXPECT_EQ(State_Line(Scen->RandomNumber), State_Line(oracle));
}

// A cloaked object draws its value from 0 to the best so far + 10, whoever owns it; an eligible
// cloaked one competes with what it drew.
TEST_F(Ties, HiddenObjectsDrawTheirValue) {
    Man(Soldier, Foe, At(20, 20));                       // best 2
    Man(Engineer, House[2], At(21, 21))->CloakState = 2; // a draw 0..12, not eligible
    InfantryClass* cloaked = Man(Soldier, Foe, At(22, 22));
    cloaked->CloakState = 2; // a draw 0..12
    BuildingClass* faded = Structure(Yard, House[3], At(23, 23));
    // A building faded this far counts as hidden like a cloaked object. House 3 is not the enemy,
    // so it uses up a draw without becoming a candidate.
    faded->AnimTranslucency = 15;
    Man(Soldier, Foe, At(24, 24))->CloakState = 1; // cloaking: not hidden yet
    // With a draw of 7 for the cloaked soldier, the best is 7, he is the sole candidate, and the
    // yard then draws from 0 to 17. With a draw of 2 he ties, and the candidates are the cells 20,
    // 22 and 24. With a draw of 1 he is out and 20 and 24 remain.
    for (unsigned seed = 1; seed < 40; seed++) {
        Scen->RandomNumber = Random2Class(seed);
        Random2Class oracle(seed);
        // The draw of the third house's engineer. Its result is unused, but leaving it out would
        // shift every number after it.
        oracle(0, 12);
        int const drawn = oracle(0, 12);
        int best = 2;
        std::vector<Cell> candidates = {At(20, 20)};
        if (drawn > best) {
            best = drawn;
            candidates = {At(22, 22)};
        } else if (drawn == best) {
            candidates.push_back(At(22, 22));
        }
        // The yard's draw, whose range depends on the best value so far. It therefore has to come
        // after the cloaked soldier has been settled.
        oracle(0, best + 10);
        // The soldier who is still cloaking keeps his fixed 2, so he joins only if nothing has
        // risen above 2.
        if (best == 2) candidates.push_back(At(24, 24));
        // The closing draw is asked for even with a single candidate, from 0 to 0, to match the
        // pick call for call.
        Cell const expected = candidates[size_t(oracle(0, int(candidates.size()) - 1))];
        EXPECT_EQ(Best_Target(Own), expected) << seed;
        EXPECT_EQ(State_Line(Scen->RandomNumber), State_Line(oracle)) << seed;
    }
}

// ---- the team leader's quarry ----

using Quarry = SwWorld;

TEST_F(Quarry, TheFirstTeamsLeaderIsAskedWithTheQuarrysMask) {
    Scout* leader = Stand(new Scout(Own), At(10, 12));
    InfantryClass* victim = Man(Soldier, Foe, At(33, 31));
    leader->Answer = victim;
    // This team is added before the house's own, so the search has to go by the owner and not
    // simply take the first team.
    Scout* other = Stand(new Scout(House[2]), At(10, 10));
    Team_Of(House[2], other);
    Team_Of(Own, leader);
    struct Case {
        int quarry;
        // Quarries without a mask of their own ask with 0, and the leader is still asked and his
        // answer still used.
        int mask;
    } const cases[] = {{0, 0}, {1, 0},  {8, 0},    {2, 32},     {3, 64},
                       {4, 8}, {5, 16}, {6, 4096}, {11, 65536}, {12, 0}};
    for (auto const& c : cases) {
        // Emptied for each case, so that the size below proves one question per pick.
        leader->Asked.clear();
        EXPECT_EQ(Quarry_Target(Own, c.quarry), At(33, 31)) << c.quarry;
        ASSERT_EQ(leader->Asked.size(), 1u) << c.quarry;
        EXPECT_EQ(leader->Asked[0], c.mask) << c.quarry;
        EXPECT_EQ(leader->From, leader->Center_Coord());
        EXPECT_TRUE(leader->EnemyOnly);
    }
    EXPECT_TRUE(other->Asked.empty()) << "another house's team";
    leader->Answer = nullptr;
    EXPECT_EQ(Quarry_Target(Own, 2), CELL_NONE) << "no threat";
}

TEST_F(Quarry, NoTeamOrNoMemberGivesNothing) {
    EXPECT_EQ(Quarry_Target(Own, 2), CELL_NONE) << "no team";
    Scout* later = Stand(new Scout(Own), At(10, 12));
    later->Answer = Man(Soldier, Foe, At(30, 30));
    // The first team of the house ends the search even though it has no member. The second team
    // has a leader with an answer ready, and he must not be asked.
    Team_Of(Own, nullptr);
    Team_Of(Own, later);
    EXPECT_EQ(Quarry_Target(Own, 2), CELL_NONE) << "the first team has no member";
    EXPECT_TRUE(later->Asked.empty());
}

// ---- the dispatch ----

using Dispatch = SwWorld;

// Turns the noted launches into kind numbers, in the order they were fired. A weapon whose type is
// not in the list is left out, so a test that compares cells also checks the size of Firings.
std::vector<int> Fired_Kinds(std::vector<SuperWeaponTypeClass*> const& kinds) {
    std::vector<int> fired;
    for (Firing const& firing : Firings) {
        for (size_t k = 0; k < kinds.size(); k++) {
            if (firing.Weapon->Type == kinds[k]) fired.push_back(int(k));
        }
    }
    return fired;
}

TEST_F(Dispatch, KindsFireWhereTheirRulesSay) {
    for (int kind = 0; kind < SPECIAL_COUNT; kind++) Ready(Own, kind);
    Man(Engineer, Foe, At(30, 30));
    // Three soldiers for the dominator and the mutator.
    for (int i = 0; i < 3; i++) Man(Soldier, Foe, At(28, 28), true);
#if TV2_EDITION_QM
    // BaseCenter is a cell in this edition and a coordinate in the other, hence the two forms.
    // Drops land two cells further on both axes: At(20, 20) gives At(22, 22).
    Foe->BaseCenter = At(20, 20);
    // The shield, kind 10, needs a cell to protect; without one it would be missing from the list.
    Own->DefenseOverrideCell = At(12, 14);
    Own->AI_Super_Weapons();
    std::vector<int> const kinds = Fired_Kinds(Kinds);
    EXPECT_EQ(kinds, (std::vector<int>{0, 2, 5, 6, 7, 8, 9, 10, 11}));
    // In the order of the kinds: 0 and 2 go to the engineer, 5, 6, 8 and 11 to the enemy's base, 7
    // and 9 to the three soldiers, and 10 to the override cell.
    std::vector<Cell> const cells = {At(30, 30), At(30, 30), At(22, 22), At(22, 22), At(28, 28),
                                     At(22, 22), At(28, 28), At(12, 14), At(22, 22)};
#else
    Foe->BaseCenter = Cell_Centre(At(20, 20));
    Own->AI_Super_Weapons();
    std::vector<int> const kinds = Fired_Kinds(Kinds);
    EXPECT_EQ(kinds, (std::vector<int>{0, 2, 5, 6}));
    std::vector<Cell> const cells = {At(30, 30), At(30, 30), At(22, 22), At(22, 22)};
#endif
    ASSERT_EQ(Firings.size(), cells.size());
    for (size_t i = 0; i < cells.size(); i++) EXPECT_EQ(Firings[i].Where, cells[i]) << "kind " << kinds[i];
}

TEST_F(Dispatch, OnlyReadyWeaponsFire) {
    Man(Engineer, Foe, At(30, 30));
    // Granted but not ready, so being granted is not enough to fire.
    Ready(Own, 0)->IsReady = false;
    Own->AI_Super_Weapons();
    EXPECT_TRUE(Firings.empty());
    Ready(Own, 0);
    Own->AI_Super_Weapons();
    EXPECT_EQ(Fired_Kinds(Kinds), std::vector<int>{0});
}

#if TV2_EDITION_QM
TEST_F(Dispatch, APreferredCellTakesMissilesStormsAndDropsAndNoDominator) {
    for (int kind = 0; kind < SPECIAL_COUNT; kind++) Ready(Own, kind);
    Man(Engineer, Foe, At(30, 30));
    for (int i = 0; i < 3; i++) Man(Soldier, Foe, At(28, 28), true);
    // One cell replaces the engineer and the base centre alike, and without the usual two cells of
    // offset. The dominator and the mutator hold back while it is set. The shield is silent for
    // another reason: no defence cell was recorded.
    Own->Set_Preferred_Target_Cell(At(17, 19));
    Own->AI_Super_Weapons();
    EXPECT_EQ(Fired_Kinds(Kinds), (std::vector<int>{0, 2, 5, 6, 8, 11}));
    for (Firing const& firing : Firings) EXPECT_EQ(firing.Where, At(17, 19));
    Firings.clear();
    Own->Reset_Preferred_Target_Cell();
    EXPECT_EQ(Own->PreferredTargetCell, CELL_NONE);
    Own->AI_Super_Weapons();
    std::vector<int> const again = Fired_Kinds(Kinds);
    // Only the two kinds that were held back are looked up here; the launches of the others are
    // covered by the tests above.
    EXPECT_NE(std::find(again.begin(), again.end(), 7), again.end()) << "the dominator again";
    EXPECT_NE(std::find(again.begin(), again.end(), 9), again.end()) << "the mutator again";
}
#endif

TEST_F(Dispatch, WithoutAnEnemyOnlyDropsAtTheOwnBase) {
    for (int kind = 0; kind < SPECIAL_COUNT; kind++) Ready(Own, kind);
    Own->Enemy = -1;
    Man(Engineer, Foe, At(30, 30));
#if TV2_EDITION_QM
    // With no enemy the drops fall back on the house's own base: At(14, 16) gives At(16, 18). The
    // other house's centre is set too, and would show as At(32, 32) if it were used.
    Own->BaseCenter = At(14, 16);
    Foe->BaseCenter = At(30, 30);
    for (int i = 0; i < 3; i++) Man(Soldier, Foe, At(28, 28), true);
    Own->AI_Super_Weapons();
    // The mutator needs no enemy.
    EXPECT_EQ(Fired_Kinds(Kinds), (std::vector<int>{5, 6, 8, 9, 11}));
#else
    Own->BaseCenter = Cell_Centre(At(14, 16));
    Foe->BaseCenter = Cell_Centre(At(30, 30));
    Own->AI_Super_Weapons();
    EXPECT_EQ(Fired_Kinds(Kinds), (std::vector<int>{5, 6}));
#endif
    for (Firing const& firing : Firings) {
        // The mutator, kind 9, goes to the group of soldiers and not to the base, so its cell is
        // not compared.
        if (int(firing.Weapon->Type->Type) != 9) {
            EXPECT_EQ(firing.Where, At(16, 18));
        }
    }
}

TEST_F(Dispatch, NoEligibleObjectFiresNothing) {
    Ready(Own, SPECIAL_MULTI_MISSILE);
    Ready(Own, SPECIAL_LIGHTNING_STORM);
    // An object of a house that is not the enemy, and one of the enemy's that is in limbo. Each
    // fails a different condition, so the pick gives no cell and nothing is launched at CELL_NONE.
    Man(Engineer, House[2], At(30, 30));
    Man(Engineer, Foe, At(31, 30))->IsInLimbo = true;
    Own->AI_Super_Weapons();
    EXPECT_TRUE(Firings.empty());
}

TEST_F(Dispatch, ARagingStormHoldsTheStorm) {
    Ready(Own, SPECIAL_MULTI_MISSILE);
    Ready(Own, SPECIAL_LIGHTNING_STORM);
    Man(Engineer, Foe, At(30, 30));
    // The flag is global and TearDown clears it. The missile still fires, so the storm holds back
    // its own kind and not the whole dispatch.
    IonStormClass::Set_Ion_Storm_Active(true);
    Own->AI_Super_Weapons();
    EXPECT_EQ(Fired_Kinds(Kinds), std::vector<int>{0});
}

TEST_F(Dispatch, TheCurtainTheSpawnAndTheWarpNeverFireHere) {
    for (int kind : {1, 3, 4}) Ready(Own, kind);
    Man(Engineer, Foe, At(30, 30));
    Own->AI_Super_Weapons();
    EXPECT_TRUE(Firings.empty());
}

TEST_F(Dispatch, WhoFiresAndFromWhichIQ) {
    Ready(Own, SPECIAL_MULTI_MISSILE);
    Man(Engineer, Foe, At(30, 30));
    // The IQ threshold of 4 holds in the campaign alone, where 4 fires and 3 does not; a skirmish
    // house fires at 0. Player control stops a campaign house but not a skirmish one, and a human
    // house fires in neither mode tried.
    struct Case {
        char const* name;
        GameType session;
        bool human, control;
        int iq;
        bool fires;
    } const cases[] = {
        {"campaign computer", GAME_NORMAL, false, false, 4, true},
        {"campaign below the IQ", GAME_NORMAL, false, false, 3, false},
        {"campaign player control", GAME_NORMAL, false, true, 5, false},
        {"campaign human", GAME_NORMAL, true, false, 5, false},
        {"skirmish at IQ 0", GAME_SKIRMISH, false, false, 0, true},
        {"skirmish player control", GAME_SKIRMISH, false, true, 0, true},
        {"network human", GAME_IPX, true, false, 5, false},
    };
    for (auto const& c : cases) {
        // One weapon serves all the cases, because a noted launch leaves it ready.
        Firings.clear();
        Session.Type = c.session;
        Own->IsHuman = c.human;
        Own->PlayerControl = c.control;
        Own->CurrentIQ = c.iq;
        Own->AI_Super_Weapons();
        EXPECT_EQ(Firings.size(), c.fires ? 1u : 0u) << c.name;
    }
}

#if TV2_EDITION_QM
TEST_F(Dispatch, ADropTakesTheScriptedBaseCentreFirst) {
    Ready(Own, SPECIAL_PARA_DROP);
    Foe->BaseCenter = At(20, 20);
    // Both centres are set, so the cell tells which was used: the scripted one gives At(35, 37),
    // the plain one would give At(22, 22).
    Foe->ScriptedBaseCenter = At(33, 35);
    Own->AI_Super_Weapons();
    ASSERT_EQ(Firings.size(), 1u);
    EXPECT_EQ(Firings[0].Where, At(35, 37));
}
#endif

TEST_F(Dispatch, DropsInOtherModesGoToTheQuarry) {
    SuperClass* drop = Ready(Own, SPECIAL_PARA_DROP);
    // The mode is used as the quarry's number: 3 asks the leader with mask 64, as in the quarry
    // tests. The drop then lands on the victim's own cell, without the offset used for a base.
    Own->SuperWeaponMode = 3;
    Scout* leader = Stand(new Scout(Own), At(10, 12));
    leader->Answer = Man(Soldier, Foe, At(27, 25));
    Team_Of(Own, leader);
    Own->AI_Super_Weapons();
    ASSERT_EQ(Firings.size(), 1u);
    EXPECT_EQ(Firings[0].Weapon, drop);
    EXPECT_EQ(Firings[0].Where, At(27, 25));
    ASSERT_EQ(leader->Asked.size(), 1u);
    EXPECT_EQ(leader->Asked[0], 64);
}

TEST_F(Dispatch, AnEnemyNamingNoHouseDropsNothing) {
    Ready(Own, SPECIAL_PARA_DROP);
    // A number that names no house is not the same as -1. With -1 the drop goes to the house's own
    // base, with 9 there is no drop at all.
    Own->Enemy = 9;
    Own->AI_Super_Weapons();
    EXPECT_TRUE(Firings.empty());
}

// ---- the shield ----

#if TV2_EDITION_QM
using Shield = SwWorld;

TEST_F(Shield, TheOverrideAlwaysTheRecordedCellForItsFrames) {
    SuperClass* shield = Ready(Own, SPECIAL_FORCE_SHIELD);
    // A late frame with nothing recorded, so an unset record must not pass for a recent one.
    Frame = 5000;
    Own->AI_Super_Weapons();
    EXPECT_TRUE(Firings.empty()) << "never recorded";
    // Set before the call below, because recording a cell stamps it with the current frame.
    Frame = 1000;
    Own->Set_Defense_Cell(At(15, 16));
    // Recorded at 1000 and good for 25 frames, so 1024 is the last frame that fires and 1025 the
    // first that does not.
    struct Case {
        int frame;
        bool fires;
    } const cases[] = {{1000, true}, {1024, true}, {1025, false}, {3000, false}};
    for (auto const& c : cases) {
        Firings.clear();
        Frame = c.frame;
        Own->AI_Super_Weapons();
        ASSERT_EQ(Firings.size(), c.fires ? 1u : 0u) << c.frame;
        if (c.fires) {
            EXPECT_EQ(Firings[0].Where, At(15, 16));
        }
    }
    Firings.clear();
    Own->Set_Defense_Override_Cell(At(9, 11));
    // Long after the recorded cell has lapsed, so this launch can come from the override alone,
    // which does not age.
    Frame = 90000;
    Own->Fire_ForceShield(shield);
    ASSERT_EQ(Firings.size(), 1u);
    EXPECT_EQ(Firings[0].Where, At(9, 11));
}

// ---- the densest groups ----

using Densest = SwWorld;

TEST_F(Densest, TheDominatorTakesTheLargerGroupOfVictims) {
    // The loops below also set up decoys: three groups of four, side by side. If own, allied or
    // immune soldiers were counted, that corner would beat the group of three.
    SuperClass* dominator = Ready(Own, SPECIAL_PSYCHIC_DOMINATOR);
    // Two at (30, 30) and three within radius 3 of (20, 20): one there, two two cells off.
    Man(Soldier, Foe, At(30, 30), true);
    Man(Soldier, Foe, At(30, 31), true);
    Man(Soldier, Foe, At(20, 20), true);
    Man(Soldier, Foe, At(22, 20), true);
    Man(Soldier, Foe, At(20, 22), true);
    // The picker's own and its ally's soldiers and the immune ones are nobody's victims.
    House[2]->Allies |= 1u << Own->ID;
    // Allies holds one bit for each house ID. The alliance is set on both sides, so the outcome
    // does not depend on which house is asked.
    Own->Allies |= 1u << House[2]->ID;
    for (int i = 0; i < 4; i++) Man(Soldier, Own, At(40, 40), true);
    for (int i = 0; i < 4; i++) Man(Soldier, House[2], At(40, 41), true);
    for (int i = 0; i < 4; i++) Man(Immune, Foe, At(41, 40), true);
    Own->Fire_PsyDom(dominator);
    // All three soldiers around (20, 20) reach the count of three. The first one met keeps the
    // place, because an equal count does not replace it.
    ASSERT_EQ(Firings.size(), 1u);
    // The walk runs from the last foot object: (20, 22) is the first with three.
    EXPECT_EQ(Firings[0].Where, At(20, 22));
    Firings.clear();
    // A domination already under way blocks another. The status is put back before the next check,
    // so that the missing enemy is the only reason left not to fire.
    PsyDom::Status = 1;
    Own->Fire_PsyDom(dominator);
    EXPECT_TRUE(Firings.empty()) << "a domination runs";
    PsyDom::Status = 0;
    Own->Enemy = -1;
    Own->Fire_PsyDom(dominator);
    EXPECT_TRUE(Firings.empty()) << "no enemy";
}

TEST_F(Densest, ACountStopsAtTheFirstObjectThatIsNoFootObject) {
    SuperClass* dominator = Ready(Own, SPECIAL_PSYCHIC_DOMINATOR);
    // The group that has to win with two. The soldiers at (20, 20) would win with three if the
    // count went past the building.
    Man(Soldier, Foe, At(30, 30), true);
    Man(Soldier, Foe, At(30, 30), true);
    for (int i = 0; i < 3; i++) Man(Soldier, Foe, At(20, 20), true);
    // A building heads the cell's list: the three behind it are not counted.
    Link(Structure(Yard, Foe, At(20, 20)), At(20, 20));
    // At (20, 20) the building comes first in the list and the count stays at 0, so the two at
    // (30, 30) are the larger group.
    Own->Fire_PsyDom(dominator);
    ASSERT_EQ(Firings.size(), 1u);
    EXPECT_EQ(Firings[0].Where, At(30, 30));
}

TEST_F(Densest, AGroupOutsideTheLocalAreaWaits) {
    SuperClass* dominator = Ready(Own, SPECIAL_PSYCHIC_DOMINATOR);
    SuperClass* mutator = Ready(Own, SPECIAL_GENETIC_CONVERTER);
    Cell const outside = Outside();
    ASSERT_NE(outside, CELL_NONE);
    // The larger group lies outside and the single soldier inside. Neither weapon settles for the
    // smaller group: the best is chosen first, and the launch is dropped if that cell is not in
    // the local area.
    for (int i = 0; i < 3; i++) Man(Soldier, Foe, outside, true);
    Man(Soldier, Foe, At(30, 30), true);
    Own->Fire_PsyDom(dominator);
    Own->Fire_GenMutator(mutator);
    EXPECT_TRUE(Firings.empty());
    Man(Soldier, Foe, At(20, 20), true);
    EXPECT_TRUE(Firings.empty());
}

// Soldiers on a bridge count the bridge level of the cells around them, those below the ground.
TEST_F(Densest, TheMutatorCountsOnTheSoldiersOwnLevel) {
    SuperClass* mutator = Ready(Own, SPECIAL_GENETIC_CONVERTER);
    Man(Soldier, Foe, At(30, 30), true);
    Man(Soldier, Foe, At(30, 30), true);
    Man(Soldier, Foe, At(20, 20), true);
    for (int i = 0; i < 3; i++) {
        InfantryClass* above = Man(Soldier, Foe, At(20, 20));
        above->OnBridge = true;
        CellClass& cell = Map[At(20, 20)];
        // Linked by hand, because Link knows the ground list only. TearDown still clears this
        // upper list, since the soldier standing below recorded the same cell.
        above->NextObject = cell.AltOccupierPtr;
        cell.AltOccupierPtr = above;
    }
    Own->Fire_GenMutator(mutator);
    ASSERT_EQ(Firings.size(), 1u);
    EXPECT_EQ(Firings[0].Where, At(20, 20)) << "three on the bridge, more than the two below";
    Firings.clear();
    // Only the flag changes; the three stay on the cell's upper list. They now count the ground
    // list, which holds one soldier at (20, 20), so the pair at (30, 30) wins.
    for (int i = 0; i < Infantry.Count(); i++) Infantry[i]->OnBridge = false;
    Own->Fire_GenMutator(mutator);
    ASSERT_EQ(Firings.size(), 1u);
    EXPECT_EQ(Firings[0].Where, At(30, 30)) << "all below: one at (20, 20), two at (30, 30)";
}

TEST_F(Densest, TheMutatorCountsInfantryWithinOneCell) {
    SuperClass* mutator = Ready(Own, SPECIAL_GENETIC_CONVERTER);
    // The mutator is expected to fire all the same, as it needs no enemy.
    Own->Enemy = -1;
    // Three within radius 1 of (21, 20), two at (30, 30); vehicles are not counted.
    UnitTypeClass* tank = new UnitTypeClass("SWTANK");
    // Four vehicles and one soldier share the cell. It would win with five if vehicles counted,
    // but it is worth one.
    for (int i = 0; i < 4; i++) Link(Vehicle(tank, Foe, At(35, 35)), At(35, 35));
    Man(Soldier, Foe, At(35, 35), true);
    Man(Soldier, Foe, At(30, 30), true);
    Man(Soldier, Foe, At(30, 30), true);
    Man(Soldier, Foe, At(20, 20), true);
    Man(Soldier, Foe, At(21, 20), true);
    // Immune and of another house, yet he makes up the third, so the mutator heeds neither. From
    // (21, 20) all three lie within one cell, while each end of the row sees two.
    Man(Immune, House[3], At(22, 20), true);
    Own->Fire_GenMutator(mutator);
    ASSERT_EQ(Firings.size(), 1u);
    EXPECT_EQ(Firings[0].Where, At(21, 20));
    Firings.clear();
    // A preferred cell silences the mutator rather than redirecting it.
    Own->Set_Preferred_Target_Cell(At(5, 5));
    Own->Fire_GenMutator(mutator);
    EXPECT_TRUE(Firings.empty());
}
#endif

// ---- the routines nothing dispatches ----

using Unused = SwWorld;

TEST_F(Unused, TheHunterGoesWithoutACellTheStrikeAtTheWorstCell) {
    // The kind does not matter here: the routines are called directly, and the weapon just has to
    // be one the launch can be noted for.
    SuperClass* hunter = Ready(Own, SPECIAL_MULTI_MISSILE);
    Own->AI_Hunter_Seeker(hunter);
    ASSERT_EQ(Firings.size(), 1u);
    // The launch itself is expected, with CELL_NONE as its cell. It still needs an enemy, as the
    // next call shows.
    EXPECT_EQ(Firings[0].Where, CELL_NONE);
    Firings.clear();
    Own->Enemy = -1;
    Own->AI_Hunter_Seeker(hunter);
    EXPECT_TRUE(Firings.empty());
    Own->Enemy = 1;
    // Nothing threatens the house: every cell is 0, and the last building of the list is kept.
    BuildingClass* first = Structure(Yard, Foe, At(20, 20));
    BuildingClass* last = Structure(Yard, Foe, At(25, 25));
    // Later in the list than the enemy's two but owned by another house, so it must not become the
    // last one kept.
    Structure(Yard, House[2], At(30, 30));
    Own->AI_Strike_Best_Building(hunter);
    ASSERT_EQ(Firings.size(), 1u);
    EXPECT_EQ(Firings[0].Where, Centre(last));
    (void)first;
}

TEST_F(Unused, TheSpecialWeaponTakesTheDearestBuildingItDoesNotPassOver) {
    BuildingTypeClass* cheap = Building_Type("SWCHEAP");
    cheap->Points = 10;
    BuildingTypeClass* dear = Building_Type("SWDEAR");
    dear->Points = 300;
    BuildingClass* a = Structure(cheap, Foe, At(20, 20));
    // Not the enemy's, yet a candidate: this routine passes over the house's own buildings and
    // takes those of any other house here.
    BuildingClass* b = Structure(dear, House[2], At(24, 24));
    BuildingClass* c = Structure(dear, Foe, At(28, 28));
    Structure(dear, Own, At(32, 32));
    BuildingClass* buildings[] = {a, b, c};
    // The test rests on these values, which come from Points, so they are checked before the picks
    // are compared.
    ASSERT_LT(a->Value(), b->Value());
    ASSERT_EQ(b->Value(), c->Value());
    for (unsigned seed = 1; seed < 30; seed++) {
        Firings.clear();
        Scen->RandomNumber = Random2Class(seed);
        Random2Class oracle(seed);
        BuildingClass* kept = nullptr;
        // Each of the three buildings takes one draw, even when a better one is already kept. The
        // house's own building takes none, or the state lines would differ.
        for (BuildingClass* building : buildings) {
            // Draws of 90 to 99 pass the building over, a chance of one in ten.
            if (oracle(0, 99) >= 90) continue;
            // Strictly greater, so of the two equal buildings the earlier one, b, stays unless its
            // own draw passed it over.
            if (kept == nullptr || building->Value() > kept->Value()) kept = building;
        }
        // The weapon was never made ready, and the launch is expected all the same: this routine
        // does not ask for readiness.
        Own->Special_Weapon_AI(SPECIAL_LIGHTNING_STORM);
        if (kept == nullptr) {
            EXPECT_TRUE(Firings.empty()) << seed;
        } else {
            ASSERT_EQ(Firings.size(), 1u) << seed;
            EXPECT_EQ(Firings[0].Where, Centre(kept)) << seed;
            EXPECT_EQ(Firings[0].Weapon, Own->Supers[SPECIAL_LIGHTNING_STORM]);
        }
        EXPECT_EQ(State_Line(Scen->RandomNumber), State_Line(oracle)) << seed;
    }
}

// ---- seeded battlefields against the model ----

using Battlefields = SwWorld;

// Runs the Python model on the fields and returns its answers as text. The files live in a
// temporary folder that goes with dir at the return, so the answers are read into a string first.
// If the script fails, the expectation below reports its output and the caller then stops at the
// first missing line.
std::string Model(std::string const& fields) {
    tv2test::TempDir dir;
    // The process number keeps the file names of test programs running at the same time apart.
    std::string const tag = std::string(EDITION) + "_" + std::to_string(getpid());
    std::string const in = dir.write("sw_fields_" + tag + ".txt", fields);
    std::string const out = dir.path() + "/sw_answers_" + tag + ".txt";
    auto const run = tv2test::run_child(
        {"/usr/bin/python3", std::string(TV2_SOURCE_DIR) + "/tests/engine/houses/sw_target_model.py", in,
         out});
    EXPECT_EQ(run.status, 0) << run.output;
    std::ifstream answer(out);
    std::stringstream text;
    text << answer.rdbuf();
    return text.str();
}

// Builds two texts side by side: fields, which the model reads, and engine, which holds the
// engine's own answers. The model is run once on all the fields, and the two sets of answers are
// then compared line by line.
TEST_F(Battlefields, ThreeHundredAgainstTheModel) {
    // A pool of types covering every row of the valuation and their overlaps.
    std::vector<InfantryTypeClass*> soldiers = {Soldier, Engineer, Thief, new InfantryTypeClass("SWBOTH")};
    // One type that fits two rows at once, to test which of them the valuation takes.
    soldiers.back()->Engineer = true;
    soldiers.back()->VehicleThief = true;
    std::vector<BuildingTypeClass*> structures;
    // A fixed seed, so that a failure comes back on the next run. Every choice below draws from
    // this one generator, so an added or removed draw changes all the fields after it.
    std::mt19937 draw(20261231u);
    for (int i = 0; i < 24; i++) {
        BuildingTypeClass* type = Building_Type(("SWB" + std::to_string(i)).c_str());
        // 1 gives a factory of units, 2 one of buildings, and both 0 and 3 none, so about half the
        // types make nothing.
        int const factory = int(draw() % 4);
        type->Factory = factory == 1 ? RTTI_UNITTYPE : factory == 2 ? RTTI_BUILDINGTYPE : RTTI_NONE;
        type->Naval = draw() % 3 == 0;
        type->PowerBonus = int(draw() % 3) * 50;
        type->PowerDrain = int(draw() % 3) * 50;
        type->IsBaseDefense = draw() % 3 == 0;
        type->IsPlug = draw() % 3 == 0;
        type->IsTemple = draw() % 3 == 0;
        type->HoverPad = draw() % 3 == 0;
        if (draw() % 3 == 0) Rule->BuildTech.Add(type);
        structures.push_back(type);
    }
    std::vector<UnitTypeClass*> vehicles;
    for (int i = 0; i < 12; i++) {
        UnitTypeClass* type = new UnitTypeClass(("SWU" + std::to_string(i)).c_str());
        type->Harvester = draw() % 3 == 0;
        int const deploys = int(draw() % 3);
        // structures[0] is not in BuildConst, so some vehicles deploy into a building without
        // being mobile yards.
        type->DeploysInto = deploys == 1 ? Yard : deploys == 2 ? structures[0] : nullptr;
        type->Passengers = int(draw() % 3);
        vehicles.push_back(type);
    }
    AircraftTypeClass* plane = new AircraftTypeClass("SWJET");
    auto in_list = [](TypeList<BuildingTypeClass const*> const& list, BuildingTypeClass const* type) {
        for (int i = 0; i < list.Count(); i++)
            if (list[i] == type) return 1;
        return 0;
    };

    // What the model is told. Only facts are written here, never the engine's value for an object,
    // so the model has to work out the valuation by itself.
    std::ostringstream fields;
    std::ostringstream engine;
    for (int n = 0; n < 300; n++) {
        // Each field starts empty, in the same order as TearDown. The factory lines below name
        // objects by their position in Technos, so nothing may be left from the field before.
        while (Factories.Count() > 0) {
            Factories[0]->Object = nullptr;
            delete Factories[0];
        }
        for (int i = 0; i < Technos.Count(); i++) {
            Technos[i]->IsInLimbo = true;
            Technos[i]->IsOnMap = false;
        }
        while (Technos.Count() > 0) delete Technos[Technos.Count() - 1];
        unsigned const seed = unsigned(draw());
        int const difficulty = int(draw() % 3);
        int const roll = int(draw() % 40);
        // One field in forty has no enemy and one has a number just past the houses. The rest take
        // 1 to 3, never the picker's own 0.
        int const enemy = roll == 0 ? -1 : roll == 1 ? 4 : 1 + int(draw() % 3);
        fields << "field " << n << " " << EDITION << " " << seed << " " << difficulty << " " << enemy << " "
               << Houses.Count() << "\n";
        for (ValueList const& list : VALUE_LISTS) {
            // Values from 0 to 6 are few enough that ties are common and that objects worth 0 turn
            // up.
            int const v0 = int(draw() % 7), v1 = int(draw() % 7), v2 = int(draw() % 7);
            Set_List(Rule->*list.List, v0, v1, v2);
            fields << "list " << list.Name << " " << v0 << " " << v1 << " " << v2 << "\n";
        }
        for (int i = 0; i < 80; i++) {
            HouseClass* owner = House[draw() % 4];
            // The range reaches beyond the local area, so some objects stand inside it and some
            // outside.
            Cell const cell(short(20 + draw() % 160), short(20 + draw() % 160));
            int const kind = int(draw() % 10);
            TechnoClass* techno = nullptr;
            std::ostringstream flags;
            char const* word = nullptr;
            if (kind < 4) {
                InfantryTypeClass* type = soldiers[draw() % soldiers.size()];
                techno = new InfantryClass(type, owner);
                word = "infantry";
                // The flags come last in the line, and their number and order depend on the word
                // in front. The model has to read them in the same order.
                flags << int(type->Engineer) << " " << int(type->VehicleThief);
            } else if (kind < 6) {
                BuildingTypeClass* type = structures[draw() % structures.size()];
                techno = new BuildingClass(type, owner);
                word = "building";
                int const factory = type->Factory == RTTI_UNITTYPE       ? 1
                                    : type->Factory == RTTI_BUILDINGTYPE ? 2
                                                                         : 0;
                flags << factory << " " << int(type->Naval) << " " << type->PowerBonus << " "
                      << type->PowerDrain << " " << int(type->IsBaseDefense) << " " << int(type->IsPlug)
                      << " " << int(type->IsTemple) << " " << int(type->HoverPad) << " "
                      << in_list(Rule->BuildTech, type);
            } else if (kind < 9) {
                UnitTypeClass* type = vehicles[draw() % vehicles.size()];
                techno = new UnitClass(type, owner);
                word = "unit";
                // Written as membership in BuildConst, which is what makes a mobile yard, and not
                // as whether the vehicle deploys at all.
                flags << int(type->Harvester) << " "
                      << (type->DeploysInto != nullptr ? in_list(Rule->BuildConst, type->DeploysInto) : 0)
                      << " " << type->Passengers;
            } else {
                techno = new AircraftClass(plane, owner);
                word = "aircraft";
            }
            Stand(techno, cell);
            // After Stand, which would otherwise undo the limbo and the death.
            if (draw() % 10 == 0) techno->IsInLimbo = true;
            if (draw() % 12 == 0) techno->IsAlive = false;
            if (draw() % 8 == 0) techno->CloakState = int(draw() % 4);
            int fade = 0;
            if (techno->Fetch_RTTI() == RTTI_BUILDING && draw() % 6 == 0) {
                // Half of the faded buildings get the full 15, which hides a building in the tie
                // test above; the others get 0 to 14.
                fade = draw() % 2 == 0 ? 15 : int(draw() % 15);
                static_cast<BuildingClass*>(techno)->AnimTranslucency = static_cast<signed char>(fade);
            }
            if (kind == 9 && draw() % 3 == 0) {
                // Lifts one aircraft in three high above the map, so that some of them may leave
                // the ground layer.
                techno->IsOnMap = true;
                techno->Location.Z = 2000;
            }
            // Taken after the height is set, from the final location.
            Cell const centre = Centre(techno);
            // The layer and the local area are written as the engine answers them. The model
            // therefore tests the choice among the objects and not the geometry of the map.
            fields << "techno " << word << " " << owner->ID << " " << centre.X << " " << centre.Y << " "
                   << int(techno->In_Which_Layer() == LAYER_GROUND) << " " << int(techno->IsAlive) << " "
                   << int(techno->IsInLimbo) << " " << int(kind >= 4 && kind < 6) << " " << techno->CloakState
                   << " " << fade << " " << int(Map.In_Local_Radar(centre, true)) << " " << flags.str()
                   << "\n";
        }
        for (int f = 0; f < 4; f++) {
            // Technos holds just this field's objects, so the index matches the order of the
            // techno lines. Two factories may name the same object.
            int const index = int(draw() % 80);
            FactoryClass* factory = new FactoryClass();
            factory->Object = Technos[index];
            // Rates of 0 and suspended factories are mixed in, since an easy house has to ignore
            // what those make.
            factory->Production.Rate = int(draw() % 2);
            factory->IsSuspended = draw() % 3 == 0;
            fields << "factory " << index << " " << factory->Production.Rate << " "
                   << int(factory->IsSuspended) << "\n";
        }
        fields << "end\n";
        Own->Difficulty = DiffType(difficulty);
        Own->Enemy = enemy;
        // Seeded right before the pick, so that random numbers used while the objects were made do
        // not matter. The model starts from the same seed.
        Scen->RandomNumber = Random2Class(seed);
        Cell const cell = Best_Target(Own);
        engine << "field " << n << " ";
        if (cell == CELL_NONE) {
            engine << "none\n";
        } else {
            engine << "cell " << cell.X << " " << cell.Y << "\n";
        }
        // The state goes on a line of its own, so a wrong number of draws shows even when the cell
        // happens to be right.
        engine << State_Line(Scen->RandomNumber) << "\n";
    }
    std::string const model = Model(fields.str());
    std::istringstream ours(engine.str()), theirs(model);
    int lines = 0;
    for (std::string a, b; std::getline(ours, a);) {
        // A missing line ends the test, while a differing one is reported and the comparison goes
        // on.
        ASSERT_TRUE(bool(std::getline(theirs, b))) << "the model stopped at line " << lines;
        EXPECT_EQ(a, b) << "line " << lines;
        lines++;
    }
    // Two lines for each of the 300 fields: the outcome and the generator's state.
    EXPECT_EQ(lines, 600);
    // The battlefields reach every outcome: a pick, no pick.
    EXPECT_NE(engine.str().find(" cell "), std::string::npos);
    EXPECT_NE(engine.str().find(" none"), std::string::npos);
}

} // namespace house_swai_test
